// probe: every HID node, and what an unknown one with this protocol's vendor collection says
// when asked who it is; --write-definition makes a starting model file for it.

#include "catalogue/ModelFileWriter.h"
#include "cli/CliOutput.h"
#include "cli/CliSession.h"
#include "cli/CommandTable.h"
#include "cli/Json.h"
#include "cli/JsonResult.h"
#include "device/HidDeviceManager.h"
#include "device/Probe.h"
#include "device/SettingsRead.h"
#include "platform/Utf8.h"
#include "profiles/DpiScale.h"
#include "profiles/PerformanceTables.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

std::string Ids(const ProbeNode& node) {
    char text[16];
    std::snprintf(text, sizeof text, "%04x:%04x", node.vendorId, node.productId);
    return text;
}

std::string Usages(const ProbeNode& node) {
    std::string text;
    char pair[16];
    for (const auto& [page, usage] : node.usages) {
        std::snprintf(pair, sizeof pair, "%04x:%04x", page, usage);
        text += (text.empty() ? "" : " ") + std::string(pair);
    }
    return text;
}

const char* VerdictWord(ProbeVerdict verdict) {
    switch (verdict) {
    case ProbeVerdict::kNotThisProtocol:
        return "not-this-protocol";
    case ProbeVerdict::kKnownModel:
        return "known";
    case ProbeVerdict::kNoAccess:
        return "no-access";
    case ProbeVerdict::kNoAnswer:
        return "no-answer";
    case ProbeVerdict::kIdentified:
        return "identified";
    }
    return "";
}

std::string ModelNameOf(const AppConfig& config, int deviceType) {
    for (const DeviceModel& model : config.models) {
        if (model.deviceType == deviceType) {
            return model.name + " (" + model.definitionName + ")";
        }
    }
    return "a known model";
}

std::string NodeName(const ProbeNode& node) {
    const std::string device = DeviceNode(node.path);
    return device.empty() ? node.path : device;
}

std::string RatesText(int wireClass) {
    std::string text;
    for (const ReportRateItem& item : ReportRatesForClass(ReportRateClassOf(wireClass))) {
        text += (text.empty() ? "" : " ") + std::string(item.text);
    }
    return text;
}

std::string Result(const AppConfig& config, const ProbeNode& node) {
    switch (node.verdict) {
    case ProbeVerdict::kNotThisProtocol:
        return "not this protocol (never written to)";
    case ProbeVerdict::kKnownModel:
        return ModelNameOf(config, node.knownDeviceType) + ": see mousectl list";
    case ProbeVerdict::kNoAccess:
        return "cannot be opened: " + node.accessProblem;
    case ProbeVerdict::kNoAnswer:
        return "has the vendor collection but did not answer the identification request";
    case ProbeVerdict::kIdentified:
        return "unknown model, answered (below)";
    }
    return {};
}

bool NeedsRule(const ProbeNode& node) {
    return node.verdict != ProbeVerdict::kNotThisProtocol &&
           !ShippedRuleCovers(node.vendorId, node.productId);
}

void PrintIdentity(const ProbeNode& node) {
    const ProbeIdentity& id = node.identity;
    TextTable table;
    table.Row({"dev_id", id.deviceId});
    table.Row({"firmware", VersionText(id.firmware)});
    table.Row({"sensor", std::to_string(id.sensorId) + ", " + std::to_string(MinDpi(id.sensorId)) +
                             " to " + std::to_string(MaxDpi(id.sensorId)) + " DPI"});
    table.Row({"rate class", std::to_string(id.rateClass) + ": " + RatesText(id.rateClass)});
    table.Row({"battery", std::to_string(id.batteryA) + " % (second byte " +
                              std::to_string(id.batteryB) + ")"});
    table.Row({"connection", id.present ? "the mouse answers (presence byte set)"
                                        : "a receiver whose mouse is away (presence byte 0)"});
    std::printf("\n%s (%s) answered the identification request:\n", NodeName(node).c_str(),
                Ids(node).c_str());
    PrintText(table.Text("  "));
}

// Writes the file only when it does not exist yet: a model file the user edited is never
// overwritten.
void WriteNewFile(const std::string& path, const std::string& text) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0644);
    if (fd < 0) {
        throw CliError("probe: cannot create " + path + ": " + std::strerror(errno) +
                           (errno == EEXIST ? " (it exists; choose another name)" : ""),
                       kExitFailed);
    }
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t written = write(fd, text.data() + done, text.size() - done);
        if (written <= 0) {
            const int error = errno;
            close(fd);
            unlink(path.c_str());
            throw CliError("probe: cannot write " + path + ": " + std::strerror(error), kExitFailed);
        }
        done += static_cast<std::size_t>(written);
    }
    if (close(fd) != 0) {
        throw CliError("probe: cannot write " + path + ": " + std::strerror(errno), kExitFailed);
    }
}

std::string WriteDefinition(const AppConfig& config, const ProbeNode& node,
                            const std::string& path) {
    StartingModel model;
    model.vendorId = node.vendorId;
    model.productId = node.productId;
    model.deviceId = node.identity.deviceId;
    model.receiver = !node.identity.present;
    model.deviceType = FreeDeviceType(config);
    char name[32];
    std::snprintf(name, sizeof name, "mouse_%04x_%04x", node.vendorId, node.productId);
    model.definitionName = name;
    model.modelName = "Mouse " + Ids(node);
    model.sensorId = node.identity.sensorId;
    model.rateClass = node.identity.rateClass;
    model.firmware = node.identity.firmware;
    model.battery = node.identity.batteryA;
    const DeviceModel* base = NearestModel(config, model.deviceId, model.receiver);
    if (base == nullptr) {
        throw CliError("probe: the catalogue has no model to start the definition from", kExitFailed);
    }
    std::string error;
    const std::string text = StartingModelFile(model, *base, error);
    if (text.empty()) {
        throw CliError("probe: " + error, kExitFailed);
    }
    WriteNewFile(path, text);
    return base->name;
}

} // namespace

int CmdProbe(CommandContext& context, CliArgs& args) {
    args.End();
    CliSession& session = context.session;
    const AppConfig config = session.Config();
    const std::vector<ProbeNode> nodes =
        ProbeHidNodes(session.Hid().Backend(), session.Hid().Modes());

    const ProbeNode* identified = nullptr;
    for (const ProbeNode& node : nodes) {
        if (node.verdict == ProbeVerdict::kIdentified && identified == nullptr) {
            identified = &node;
        }
    }
    const std::string& target = context.options.writeDefinition;
    std::string base;
    if (!target.empty()) {
        if (identified == nullptr) {
            throw CliError("probe: --write-definition: no unknown mouse answered the "
                           "identification request",
                           kExitFailed);
        }
        base = WriteDefinition(config, *identified, target);
    }

    if (context.Json()) {
        JsonWriter json = JsonDocument();
        json.Key("nodes").BeginArray();
        for (const ProbeNode& node : nodes) {
            json.BeginObject()
                .Member("node", NodeName(node))
                .Member("vendor_id", Ids(node).substr(0, 4))
                .Member("product_id", Ids(node).substr(5))
                .Key("collections")
                .BeginArray();
            for (const auto& [page, usage] : node.usages) {
                char pair[16];
                std::snprintf(pair, sizeof pair, "%04x:%04x", page, usage);
                json.String(pair);
            }
            json.EndArray().Member("result", VerdictWord(node.verdict));
            if (node.verdict == ProbeVerdict::kKnownModel) {
                json.Member("model", ModelNameOf(config, node.knownDeviceType));
            }
            if (node.verdict == ProbeVerdict::kNoAccess) {
                json.Member("reason", node.accessProblem);
            }
            if (node.verdict == ProbeVerdict::kIdentified) {
                const ProbeIdentity& id = node.identity;
                json.Key("identity")
                    .BeginObject()
                    .Member("dev_id", id.deviceId)
                    .Member("firmware", VersionText(id.firmware))
                    .Member("sensor", id.sensorId)
                    .Member("dpi_min", MinDpi(id.sensorId))
                    .Member("dpi_max", MaxDpi(id.sensorId))
                    .Member("rate_class", id.rateClass)
                    .Member("battery", id.batteryA)
                    .Member("battery_second_byte", id.batteryB)
                    .Member("present", id.present)
                    .EndObject();
            }
            json.Key("udev_rule");
            if (NeedsRule(node)) {
                json.String(UdevRuleLine(node.vendorId, node.productId));
            } else {
                json.Null();
            }
            json.EndObject();
        }
        json.EndArray().Key("definition_written");
        if (target.empty()) {
            json.Null();
        } else {
            json.BeginObject().Member("file", target).Member("based_on", base).EndObject();
        }
        json.EndObject();
        PrintJson(json);
        return kExitOk;
    }

    TextTable table;
    table.Row({"NODE", "IDS", "COLLECTIONS", "RESULT"});
    for (const ProbeNode& node : nodes) {
        table.Row({utf8::Printable(NodeName(node)), Ids(node), Usages(node), Result(config, node)});
    }
    PrintText(table.Text());
    if (nodes.empty()) {
        std::printf("no HID devices seen\n");
    }
    std::vector<std::string> rules;
    for (const ProbeNode& node : nodes) {
        if (node.verdict == ProbeVerdict::kIdentified) {
            PrintIdentity(node);
        }
        if (NeedsRule(node)) {
            const std::string rule = UdevRuleLine(node.vendorId, node.productId);
            if (std::find(rules.begin(), rules.end(), rule) == rules.end()) {
                rules.push_back(rule);
            }
        }
    }
    if (!rules.empty()) {
        std::printf("\nTo open these nodes without root, add to /etc/udev/rules.d/70-mousecfg.rules "
                    "(then: sudo udevadm control --reload && sudo udevadm trigger "
                    "--subsystem-match=hidraw):\n");
        for (const std::string& rule : rules) {
            std::printf("  %s\n", rule.c_str());
        }
    }
    if (!target.empty()) {
        std::printf("\nWrote %s (from the definition of %s): check the buttons and lighting it "
                    "lists at its top, then copy it to ~/.local/share/mousecfg/devices/.\n",
                    target.c_str(), base.c_str());
    }
    return kExitOk;
}
