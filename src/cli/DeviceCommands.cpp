// list and info: the mice found and the selected mouse.

#include "catalogue/DeviceCatalogue.h"
#include "cli/CliOutput.h"
#include "cli/CliSession.h"
#include "cli/CommandTable.h"
#include "cli/Json.h"
#include "cli/JsonResult.h"
#include "device/FailureReaction.h"
#include "device/HidDeviceManager.h"
#include "i18n/LanguageText.h"
#include "profiles/DpiScale.h"
#include "profiles/PerformanceTables.h"
#include "profiles/Profiles.h"
#include "worker/tasks/DeviceMainCore.h"

namespace {

// The model of a record: by its identified type, else the one model whose connection mode has
// the record's ids (a receiver is not asked who it is while the cable is attached).
const DeviceModel* ModelOf(const AppConfig& config, const DeviceRecord& record) {
    for (const DeviceModel& model : config.models) {
        if (model.deviceType == record.deviceType) {
            return &model;
        }
    }
    const DeviceModel* found = nullptr;
    for (const ConnectionMode& mode : config.modes) {
        if (mode.vid == record.vendorId && mode.pid == record.productId) {
            if (found != nullptr && found->deviceType != mode.model.deviceType) {
                return nullptr;
            }
            for (const DeviceModel& model : config.models) {
                if (model.deviceType == mode.model.deviceType) {
                    found = &model;
                }
            }
        }
    }
    return found;
}

std::string ModelName(const AppConfig& config, const DeviceRecord& record) {
    const DeviceModel* model = ModelOf(config, record);
    return model != nullptr ? model->name : "unidentified mouse";
}

std::string DefinitionName(const AppConfig& config, const DeviceRecord& record) {
    const DeviceModel* model = ModelOf(config, record);
    return model != nullptr ? model->definitionName : "";
}

// What a record's state is: a receiver that answered for its absent mouse says it is asleep.
enum class RecordState { kOnline, kAsleep, kOffline };

RecordState StateOf(const DeviceRecord& record, const DeviceMainDef& state, int selected) {
    if (record.online != 0) {
        return RecordState::kOnline;
    }
    const bool asleep = record.mode == kModeReceiver && record.deviceType == selected && state.mouseAsleep;
    return asleep ? RecordState::kAsleep : RecordState::kOffline;
}

const char* StateWord(RecordState state) {
    switch (state) {
    case RecordState::kOnline:
        return "online";
    case RecordState::kAsleep:
        return "asleep";
    case RecordState::kOffline:
        break;
    }
    return "offline";
}

std::string StateText(RecordState state) {
    return state == RecordState::kAsleep ? LanguageText(kTextMouseAsleep) : StateWord(state);
}

bool IsWireless(const AppConfig& config, int deviceType) {
    for (const ConnectionMode& mode : config.modes) {
        if (mode.model.deviceType == deviceType && mode.mode == kModeReceiver) {
            return true;
        }
    }
    return false;
}

} // namespace

int CmdList(CommandContext& context, CliArgs& args) {
    args.End();
    CliSession& session = context.session;
    session.Scan();
    const AppConfig config = session.Config();
    HidDeviceManager& hid = session.Hid();
    const int selected = hid.SelectedDeviceType();
    const DeviceMainDef& state = session.Core().State();

    JsonWriter json = JsonDocument();
    json.Key("mice").BeginArray();
    TextTable table;
    table.Row({"", "MODEL", "DEFINITION", "CONNECTION", "STATE", "FIRMWARE"});
    for (const auto& record : hid.Records()) {
        const bool isSelected = record->deviceType == selected;
        const bool online = record->online != 0;
        const RecordState recordState = StateOf(*record, state, selected);
        const std::string firmware = isSelected && online && state.firmwareVersion != 0
                                         ? VersionText(state.firmwareVersion)
                                         : VersionText(record->releaseNumber);
        json.BeginObject()
            .Member("model", ModelName(config, *record))
            .Member("definition", DefinitionName(config, *record))
            .Member("device_type", record->deviceType)
            .Member("connection", record->mode == kModeCable ? "usb" : "receiver")
            .Member("online", online)
            .Member("state", StateWord(recordState))
            .Member("selected", isSelected)
            .Member("firmware", firmware)
            .Key("path");
        const std::string node = DeviceNode(record->path);
        if (node.empty()) {
            json.Null();
        } else {
            json.String(node);
        }
        json.Member("simulated", session.Simulation() != nullptr).EndObject();
        table.Row({isSelected ? "*" : "", ModelName(config, *record),
                   DefinitionName(config, *record), ConnectionName(record->mode),
                   StateText(recordState), firmware});
    }
    json.EndArray().EndObject();
    if (context.Json()) {
        PrintJson(json);
    } else {
        PrintText(table.Text());
    }
    return kExitOk;
}

int CmdInfo(CommandContext& context, CliArgs& args) {
    args.End();
    CliSession& session = context.session;
    session.Connect();
    const DeviceDefinition definition = session.Definition();
    HidDeviceManager& hid = session.Hid();
    const DeviceMainDef& state = session.Core().State();
    const int sensor = state.sensorId;
    const int mode = hid.SelectedMode();
    std::vector<int> rates;
    for (const ReportRateItem& item : ReportRatesForClass(state.reportRateClass)) {
        rates.push_back(std::atoi(item.text));
    }
    std::string rateText;
    for (int rate : rates) {
        rateText += (rateText.empty() ? "" : " ") + std::to_string(rate);
    }
    const int active = session.Store().GetActiveProfile();
    const std::string profileName = ShownProfileName(session.Store(), active);
    const std::string receiver = mode == kModeReceiver ? state.ReceiverVersion() : "";
    const bool wireless = IsWireless(session.Config(), hid.SelectedDeviceType());
    const int level = static_cast<int>(state.batteryA);
    const bool charging = state.batteryB != 0;
    const bool asleep = session.MouseAsleep();

    if (context.Json()) {
        JsonWriter json = JsonDocument();
        json.Member("model", definition.modelName)
            .Member("definition", definition.definitionName)
            .Member("device_type", hid.SelectedDeviceType())
            .Member("connection", mode == kModeCable ? "usb" : "receiver")
            .Member("mouse_asleep", asleep)
            .Member("firmware", VersionText(state.firmwareVersion))
            .Member("sensor", sensor)
            .Member("dpi_min", MinDpi(sensor))
            .Member("dpi_max", MaxDpi(sensor))
            .Key("report_rates_hz")
            .BeginArray();
        for (int rate : rates) {
            json.Int(rate);
        }
        json.EndArray()
            .Key("battery");
        if (wireless) {
            json.BeginObject().Member("level", level).Member("charging", charging).EndObject();
        } else {
            json.Null();
        }
        json.Member("receiver_version", receiver)
            .Member("lighting", definition.hasLighting)
            .Member("active_profile", active)
            .Member("active_profile_name", profileName)
            .EndObject();
        PrintJson(json);
        return kExitOk;
    }
    TextTable table;
    table.Row({"Model", definition.modelName + " (" + definition.definitionName + ")"});
    table.Row({"Connection", ConnectionName(mode) + (asleep ? ", " + LanguageText(kTextMouseAsleep) : "")});
    table.Row({"Firmware", VersionText(state.firmwareVersion)});
    if (!receiver.empty()) {
        table.Row({"Receiver", receiver});
    }
    table.Row({"Sensor", std::to_string(sensor) + ", " + std::to_string(MinDpi(sensor)) + " to " +
                             std::to_string(MaxDpi(sensor)) + " DPI"});
    table.Row({"Report rates", rateText + " Hz"});
    if (wireless) {
        table.Row({"Battery", std::to_string(level) + " %" + (charging ? ", charging" : "")});
    }
    table.Row({"Lighting", definition.hasLighting ? "yes" : "no"});
    table.Row({"Active profile", std::to_string(active) + ": " + profileName});
    PrintText(table.Text());
    return kExitOk;
}
