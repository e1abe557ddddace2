// firmware check | flash, update check.

#include "catalogue/CatalogueTypes.h"
#include "cli/CliOutput.h"
#include "cli/CliSession.h"
#include "cli/CommandTable.h"
#include "cli/Json.h"
#include "cli/JsonResult.h"
#include "device/FirmwareUpgrade.h"
#include "device/HidDeviceManager.h"
#include "device/UpgradeReport.h"
#include "platform/FileRead.h"
#include "platform/Utf8.h"
#include "sim/SimBackend.h"
#include "update/UpdateClient.h"
#include "worker/DeviceTask.h"
#include "worker/tasks/DeviceMainCore.h"

#include <algorithm>

static_assert(kMaxFirmwareImageBytes == UpgradeReport::kMaxImageBytes,
              "an update package holds no more than the mouse can take");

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

// What a server sent instead of a version, as a short quotable text.
std::string ShortAnswer(const std::string& answer) {
    constexpr std::size_t kShownChars = 40;
    if (utf8::Length(answer) <= kShownChars) {
        return answer;
    }
    return utf8::Left(answer, kShownChars) + "...";
}

// The one line of a check that reached no verdict: which of no connection, no answer in time,
// a server error or an answer that is not a version.
[[noreturn]] void FailCheck(const CliArgs& args, const std::optional<CheckFailure>& failure,
                            const std::string& url) {
    if (!failure) {
        throw CliError(args.Name() + ": no answer from " + url + " (check the network and try again)",
                       kExitFailed);
    }
    std::string line = args.Name() + ": ";
    switch (failure->problem) {
    case CheckProblem::kNoConnection:
        line += "cannot reach " + failure->url +
                (failure->reason.empty() ? "" : " (" + failure->reason + ")") +
                "; check the network and try again";
        break;
    case CheckProblem::kTimedOut:
        line += failure->url + " did not answer within " +
                std::to_string(http::kTextTimeLimit.count() / 1000) +
                " s; check the network and try again";
        break;
    case CheckProblem::kServerError:
        line += "the update server answered HTTP " + std::to_string(failure->httpStatus) +
                " for " + failure->url + "; try again later";
        break;
    case CheckProblem::kNotAVersion:
        line += "the answer from " + failure->url + " is not a version: \"" +
                ShortAnswer(failure->answer) + "\"";
        break;
    }
    throw CliError(line, kExitFailed);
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
        FailCheck(args, session.View().LastCheckFailure(UpdateKind::kFirmware),
                  FirmwareVersionUrl(definition.firmwareUrl));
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
    const FileRead read = ReadBoundedFile(path, kMaxFirmwareImageBytes, bytes);
    if (read != FileRead::kDone || bytes.empty()) {
        const std::string problem = read == FileRead::kDone
                                        ? "is empty"
                                        : DescribeFileRead(read, kMaxFirmwareImageBytes);
        throw CliError(args.Name() + ": " + path + " " + problem + " (an image holds 1 to " +
                           std::to_string(kMaxFirmwareImageBytes) + " bytes)",
                       kExitFailed);
    }
    const std::vector<uint8_t> image(bytes.begin(), bytes.end());
    CliSession& session = context.session;
    session.Connect();
    session.RequireAwake(args.Name());
    TerminalView& view = session.View();
    bool written = false;
    if (const MouseLock::Hold hold = session.Core().HoldMouse()) {
        written = WriteFirmware(session.Hid(), image, [&view](int textNumber, int percent) {
            view.FirmwareProgress(textNumber, percent);
        });
    }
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
        FailCheck(args, session.View().LastCheckFailure(UpdateKind::kSoftware),
                  SoftwareVersionUrl(config.upgradeUrl));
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
