// firmware check | flash, update check.

#include "catalogue/CatalogueTypes.h"
#include "cli/CliOutput.h"
#include "cli/CliSession.h"
#include "cli/CommandTable.h"
#include "cli/Json.h"
#include "cli/JsonResult.h"
#include "device/FirmwareUpgrade.h"
#include "device/HidDeviceManager.h"
#include "platform/AtomicFile.h"
#include "sim/SimBackend.h"
#include "update/UpdateClient.h"
#include "worker/DeviceTask.h"
#include "worker/tasks/DeviceMainCore.h"

#include <algorithm>

namespace {

constexpr int kStateNewer = 1;
constexpr int kStateNotNewer = 2;

// What the simulated mouse assembled, compared with the image sent.
std::string SimulationReport(CliSession& session, const std::vector<uint8_t>& image) {
    SimBackend* sim = session.Simulation();
    if (sim == nullptr) {
        return "";
    }
    for (int device = 0; device < sim->DeviceCount(); ++device) {
        if (sim->Spec(device).deviceType != session.Hid().SelectedDeviceType()) {
            continue;
        }
        const SimUpgrade upgrade = sim->UpgradeCopy(device);
        const std::vector<uint8_t>& got = upgrade.Image();
        const bool complete = upgrade.CurrentState() == SimUpgrade::State::Complete;
        const bool same = got.size() >= image.size() &&
                          std::equal(image.begin(), image.end(), got.begin()) &&
                          std::all_of(got.begin() + static_cast<long>(image.size()), got.end(),
                                      [](uint8_t b) { return b == 0xFF; });
        return "Simulated mouse: " + std::to_string(got.size()) + " bytes in " +
               std::to_string(upgrade.BlocksReceived()) + " blocks, " +
               (complete ? "transfer complete" : "transfer not complete") + ", " +
               (same ? "image matches" : "image differs");
    }
    return "";
}

} // namespace

int CmdFirmwareCheck(CommandContext& context, CliArgs& args) {
    args.End();
    CliSession& session = context.session;
    session.Connect();
    const DeviceDefinition definition = session.Definition();
    DeviceMainDef& state = session.Core().State();
    const std::string mouseVersion = VersionText(state.firmwareVersion);
    if (definition.firmwareUrl.empty()) {
        PrintText("Mouse firmware " + mouseVersion + ": this model has no firmware update address");
        return kExitOk;
    }
    state.firmwareState = 0;
    session.EnableUpdateChecks();
    session.Core().RunTask(kTaskCheckFirmware);
    const int verdict = state.firmwareState;
    const std::string newest = state.NewestFirmwareVersion();
    if (verdict != kStateNewer && verdict != kStateNotNewer) {
        throw CliError(args.Name() + ": no answer from " +
                           FirmwareVersionUrl(definition.firmwareUrl) +
                           " (check the network and try again)",
                       kExitFailed);
    }
    if (context.Json()) {
        JsonWriter json = JsonDocument();
        json.Member("mouse", mouseVersion)
            .Member("newest", newest)
            .Member("newer_available", verdict == kStateNewer)
            .EndObject();
        PrintJson(json);
        return kExitOk;
    }
    PrintText("Mouse firmware " + mouseVersion + ", newest " + FirmwareVersionLabel(newest) + ": " +
              (verdict == kStateNewer ? "an update is available" : "up to date"));
    return kExitOk;
}

int CmdFirmwareFlash(CommandContext& context, CliArgs& args) {
    const std::string path = args.Word("firmware image file");
    args.End();
    std::string bytes;
    if (!ReadWholeFile(path, bytes)) {
        throw CliError(args.Name() + ": cannot read " + path, kExitFailed);
    }
    if (bytes.empty() || bytes.size() > kMaxFirmwareImageBytes) {
        throw CliError(args.Name() + ": " + path + " is " +
                           (bytes.empty() ? "empty" : "too large") + " (an image holds 1 to " +
                           std::to_string(kMaxFirmwareImageBytes) + " bytes)",
                       kExitFailed);
    }
    const std::vector<uint8_t> image(bytes.begin(), bytes.end());
    CliSession& session = context.session;
    session.Connect();
    TerminalView& view = session.View();
    const bool written = WriteFirmware(session.Hid(), image, [&view](int textNumber, int percent) {
        view.FirmwareProgress(textNumber, percent);
    });
    view.FinishProgress();
    const std::string report = SimulationReport(session, image);
    if (!written) {
        throw CliError(args.Name() +
                           ": the mouse did not take the image; keep it plugged in and try again",
                       kExitFailed);
    }
    PrintText("Firmware image " + path + " (" + std::to_string(image.size()) +
              " bytes) written to the mouse" + (report.empty() ? "" : "\n" + report));
    return kExitOk;
}

int CmdUpdateCheck(CommandContext& context, CliArgs& args) {
    args.End();
    CliSession& session = context.session;
    const AppConfig config = session.Config();
    DeviceMainDef& state = session.Core().State();
    state.softwareState = 0;
    session.EnableUpdateChecks();
    session.Core().RunTask(kTaskCheckSoftware);
    const int verdict = state.softwareState;
    const std::string newest = state.NewestSoftwareVersion();
    if (verdict != kStateNewer && verdict != kStateNotNewer) {
        throw CliError(args.Name() + ": no answer from " + SoftwareVersionUrl(config.upgradeUrl) +
                           " (check the network and try again)",
                       kExitFailed);
    }
    if (context.Json()) {
        JsonWriter json = JsonDocument();
        json.Member("installed", config.version)
            .Member("newest", newest)
            .Member("newer_available", verdict == kStateNewer)
            .EndObject();
        PrintJson(json);
        return kExitOk;
    }
    PrintText("Software " + config.version + ", newest " + newest + ": " +
              (verdict == kStateNewer ? "an update is available" : "up to date"));
    return kExitOk;
}
