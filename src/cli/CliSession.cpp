/*
 * Takes one command-line run from its options to a mouse and a store that commands can work on.
 * Open must come first, as it builds the backend, the device manager and the core, each on the one
 * before. Connect scans, checks the store and settles three things the rest relies on: the profile
 * in use, whether the mouse sleeps and whether changes are sent. Device tasks then run through the
 * core, and the failures counted by the view tell whether they succeeded.
 */
#include "cli/CliSession.h"

#include "catalogue/DeviceCatalogue.h"
#include "catalogue/StartupConfig.h"
#include "cli/CliArgs.h"
#include "device/HidDeviceManager.h"
#include "device/HidapiBackend.h"
#include "device/MouseLock.h"
#include "device/TracingBackend.h"
#include "i18n/LanguageText.h"
#include "platform/DebugLog.h"
#include "platform/FolderTree.h"
#include "platform/Paths.h"
#include "platform/StaleFiles.h"
#include "update/DownloadFolder.h"
#include "update/UpdateClient.h"
#include "platform/Utf8.h"
#include "sim/SimBackend.h"
#include "sim/SimCatalogue.h"
#include "worker/DeviceTask.h"
#include "worker/tasks/DeviceMainCore.h"
#include "worker/tasks/UpdateTasks.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

constexpr int kEnglish = 1033;
constexpr const char* kUdevRule = "udev/70-mousecfg.rules";

// A test aid of the simulated mouse: MOUSECFG_SIM_KILL_AFTER=<command in hex> kills the program
// the moment the mouse has taken the first frame of that command (when the next frame goes
// out), as a kill or a pulled cable would leave the mouse and the store.
constexpr const char* kKillAfterVariable = "MOUSECFG_SIM_KILL_AFTER";

void ArmKillAfter(SimBackend& sim) {
    const char* value = std::getenv(kKillAfterVariable);
    if (value == nullptr || *value == '\0') {
        return;
    }
    const long command = std::strtol(value, nullptr, 16);
    // The lambda keeps taken between frames and tests it before updating it, so the kill falls on
    // the frame after the match. The value "10" is read as hexadecimal and matches command 16. The
    // size test keeps a short frame from being read past its end.
    sim.SetWriteObserver([command, taken = false](const std::vector<uint8_t>& frame) mutable {
        if (taken) {
            std::raise(SIGKILL);
        }
        taken = frame.size() > Frame::kCommand && frame[Frame::kCommand] == command;
    });
}

std::string Join(const std::vector<std::string>& words, const char* separator) {
    std::string joined;
    for (const std::string& word : words) {
        joined += (joined.empty() ? "" : separator) + word;
    }
    return joined;
}

} // namespace

CliSession::CliSession(const CliOptions& options)
    : options_(options), view_(stderr, options.verbose) {}

CliSession::~CliSession() {
    // The core works through the device manager, so it goes first. Both go before the log sink is
    // cleared, which lets anything they log on the way out still be printed; mouseLock_, which the
    // core was handed, outlives this body.
    core_.reset();
    hid_.reset();
    SetDebugLogSink({});
}

void CliSession::Open() {
    if (options_.verbose) {
        SetDebugLogSink([](int level, const std::string& text) {
            std::fprintf(stderr, "debug[%d]: %s\n", level, utf8::Printable(text).c_str());
        });
    }
    // The leading :: picks the free function; without it the name would find the member DataDir().
    dataDir_ = ::DataDir();
    // The device name is read ahead of the full catalogue because the user folder, the settings
    // and the clean-up below depend on it.
    const std::optional<StartupConfig> startup = ReadStartupConfig(dataDir_ + "config.xml");
    deviceName_ = startup && startup->deviceName && !startup->deviceName->empty()
                      ? *startup->deviceName
                      : kFallbackDeviceName;
    // The simulated mouse keeps its own store (and state file) apart from a real mouse's.
    userDataDir_ = options_.simulate ? ::SimulationDataDir(deviceName_) : ::UserDataDir(deviceName_);
    CreateFolderTree(userDataDir_);
    settings_ = std::make_unique<Settings>(Settings::ForDevice(deviceName_));
    RemoveStaleTemporaryFiles(FolderOf(settings_->FilePath()));
    RemoveStaleTemporaryFiles(userDataDir_); // the simulated mouse's state files
    ClearAbandonedDownloads(UpdateTempDir(userDataDir_)); // what a killed update task left
    SetUpLanguage();

    // A catalogue of its own, loaded just for the list of models: the backend needs that list, and
    // the core, which loads its own catalogue further down, needs the backend.
    DeviceCatalogue catalogue;
    catalogue.LoadAppConfig(dataDir_, dataDir_ + "skins/", nullptr);
    const AppConfig config = catalogue.Config();
    // Must stay ahead of MakeBackend, which takes the first mode as the default model; front() of
    // an empty list is undefined.
    if (config.modes.empty()) {
        throw CliError("no mouse models in " + dataDir_ +
                           "config.xml (set MOUSECFG_DATA_DIR to the folder that holds config.xml)",
                       kExitFailed);
    }
    MakeBackend(config);

    DeviceMainPaths paths{dataDir_, dataDir_ + "skins/", userDataDir_};
    DeviceMainViews views;
    views.device = &view_;
    views.profile = &view_;
    views.catalogue = &view_;
    core_ = std::make_unique<DeviceMainCore>(store_, *hid_, *settings_, paths, views);
    // A command-line run asks the update server only when told to (firmware check, update
    // check), not after every scan as the window does.
    core_->RegisterTask(kTaskCheckFirmware, [] {});
    if (!core_->LoadCatalogue()) {
        throw CliError("cannot read " + dataDir_ + "config.xml", kExitFailed);
    }
    // Comes last because it needs the core as well as the model name that MakeBackend stored.
    ShareMouse();
}

void CliSession::ShareMouse() {
    // simModel_ is empty for a real mouse, so the lock's path is made from the user folder and, in
    // a simulation, the model too.
    mouseLock_ = std::make_unique<MouseLock>(MouseLockPath(userDataDir_, simModel_));
    mouseLock_->SetWaitReporter([](const std::string& holder) {
        std::fprintf(stderr, "mousectl: waiting for the mouse: %s is using it\n",
                     holder.empty() ? "another program" : holder.c_str());
    });
    core_->SetMouseLock(mouseLock_.get());
}

void CliSession::SetUpLanguage() {
    SetLanguageFolder(dataDir_ + "language/");
    // English unless the user chose a language in the window.
    const int stored =
        settings_->HasValue(kSettingLanguage) ? settings_->ReadInt(kSettingLanguage) : 0;
    // Zero stands for no stored choice, and a zero or negative stored value is treated the same
    // way: both give English.
    SetCurrentLanguageId(stored > 0 ? stored : kEnglish);
}

void CliSession::MakeBackend(const AppConfig& config) {
    // Points at the outermost layer built so far: the simulated mouse or hidapi, then the tracer
    // around it when tracing is on. The device manager is given whatever it points at last, so
    // tracing works the same for both.
    HidBackend* backend = nullptr;
    if (options_.simulate) {
        std::string model = options_.simulateModel;
        if (model.empty()) {
            model = config.modes.front().model.definitionName;
        }
        std::vector<std::string> known;
        for (const ConnectionMode& mode : config.modes) {
            // Several connection modes can share one model, and the error text should name it
            // once: modes A, A, B are listed as "A, B", in catalogue order.
            if (std::find(known.begin(), known.end(), mode.model.definitionName) == known.end()) {
                known.push_back(mode.model.definitionName);
            }
        }
        sim_ = MakeProgramSimulation(config.modes, model, userDataDir_);
        if (!sim_) {
            throw CliError("--simulate=" + model + ": no such model (models: " + Join(known, ", ") +
                           ")");
        }
        simModel_ = model;
        ArmKillAfter(*sim_);
        backend = sim_.get();
    } else {
        hidapi_ = std::make_unique<HidapiBackend>();
        backend = hidapi_.get();
    }
    if (options_.trace) {
        tracer_ = std::make_unique<TracingBackend>(
            *backend, [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); });
        backend = tracer_.get();
    }
    hid_ = std::make_unique<HidDeviceManager>(*backend);
    if (sim_) {
        // The simulated mouse answers at once; its waits would only slow the run down.
        hid_->SetSleep([](int) {});
    }
}

std::string CliSession::SimulationStateFile() const {
    return ::SimulationStateFile(userDataDir_, simModel_);
}

void CliSession::Scan() {
    if (scanned_) {
        return;
    }
    // Cleared first so that the count taken below belongs to this scan. It is saved in
    // scanFailures_ because each later device task clears the view's count again; Connect is what
    // judges it.
    view_.ClearFailures();
    core_->RunTask(kTaskScanAndRefresh);
    scanFailures_ = view_.FailureCount();
    scanned_ = true;
    // Type 0 means that no mouse was selected; a selected type without records is no more usable.
    if (hid_->SelectedDeviceType() == 0 || hid_->RecordsOfSelected().empty()) {
        FailNoMouse();
    }
}

void CliSession::Connect() {
    if (connected_) {
        return;
    }
    // The order decides which problem the user hears of first: no mouse, then an unusable store,
    // then a mouse that does not answer.
    Scan();
    RequireStore();
    const int selected = hid_->SelectedDeviceType();
    // A receiver that answers for its sleeping mouse: changes are stored and wait for it.
    asleep_ = core_->State().mouseAsleep;
    // A mouse that is awake must be online and have an open handle. A sleeping one can offer
    // neither, so it passes here and its failed reads are forgiven below.
    if (!asleep_ && (!hid_->IsOnline(selected) || hid_->Active() == kNoHidHandle)) {
        throw CliError("the mouse does not answer through its receiver: move it or press a button "
                       "to wake it, then try again",
                       kExitFailed);
    }
    if (!asleep_ && scanFailures_ > 0) {
        throw CliError("the mouse did not answer when asked for its settings: unplug it, plug it "
                       "in again and retry",
                       kExitFailed);
    }
    const int active = store_.GetActiveProfile();
    profile_ = core_->State().currentProfile;
    // Zero means that --profile was not given, and the core's current profile stands. A number
    // that was given must exist in the store before it is used.
    if (options_.profile != 0) {
        std::vector<ProfileRecord> profiles;
        store_.ListProfiles(profiles);
        bool found = false;
        for (const ProfileRecord& record : profiles) {
            found = found || record.profile == options_.profile;
        }
        if (!found) {
            throw CliError("--profile: there is no profile " + std::to_string(options_.profile) +
                           " (see mousectl profile list)");
        }
        profile_ = options_.profile;
        // The core's state follows, so that the session and the core name the same profile.
        core_->State().currentProfile = profile_;
    }
    // With profile 2 active, working on 2 sends and working on 3 only stores. When the store knows
    // no active profile (zero or less), changes are sent.
    sends_ = !asleep_ && (profile_ == active || active <= 0);
    connected_ = true;
}

void CliSession::RequireAwake(const std::string& what) const {
    // The flag is set by Connect; before that it is false and this check lets everything through.
    if (asleep_) {
        throw CliError(what + ": the mouse is asleep behind its receiver; move it or press one of its "
                              "buttons to wake it, then run the command again",
                       kExitFailed);
    }
}

void CliSession::RequireStore() const {
    if (store_.IsOpen()) {
        return;
    }
    const StoreStatus status = store_.Status();
    // A store that is closed without a recorded problem was not refused by the disk: the model has
    // none.
    if (status.problem == StoreProblem::kNone) {
        throw CliError("this model has no settings store (check its definition in config.xml)",
                       kExitFailed);
    }
    std::string line = "the settings store " + DescribeStoreStatus(status);
    if (status.problem == StoreProblem::kDamaged) {
        line += ": nothing was changed; move it aside to start with fresh settings (the window "
                "offers to), e.g. mv '" +
                status.path + "' '" + status.path + ".damaged'";
    } else {
        line += ": nothing was changed; check that you may read and write the file and its folder";
    }
    throw CliError(line, kExitFailed);
}

void CliSession::FailNoMouse() {
    // The causes are tried from the most specific to the plainest, and each path ends in a throw,
    // as [[noreturn]] demands. Records without a usable selection mean that something is attached
    // but not identified.
    if (!hid_->Records().empty()) {
        throw CliError("a mouse is attached but does not say which model it is: unplug it and plug "
                       "it in again (a wireless mouse: press a button to wake it)",
                       kExitFailed);
    }
    if (sim_) {
        throw CliError("the simulated mouse is unplugged (remove " + SimulationStateFile() +
                           " to start it afresh)",
                       kExitFailed);
    }
    // The node named is the one the program needs (a mouse also shows boot-mouse and keyboard
    // nodes, enumerated before it).
    for (const HidInterfaceInfo& info : hid_->Backend().Enumerate()) {
        if (!hid_->HasMode(info.vendorId, info.productId) || info.path.empty() ||
            !HidUsage::IsCommandInterface(info.usagePage, info.usage)) {
            continue;
        }
        // Both read and write access are needed. errno is looked at only once access has failed,
        // as it means nothing after a success; any reason but EACCES moves on to the next node.
        if (access(info.path.c_str(), R_OK | W_OK) != 0 && errno == EACCES) {
            throw CliError(
                "the mouse was found but " + info.path +
                    " cannot be opened (permission denied): the udev rule is missing; "
                    "install it with: sudo install -m 644 " +
                    dataDir_ + kUdevRule +
                    " /etc/udev/rules.d/ && sudo udevadm control --reload && sudo udevadm "
                    "trigger --subsystem-match=hidraw, then replug the mouse (README: Access "
                    "to the mouse)",
                kExitFailed);
        }
    }
    throw CliError("no mouse found: connect it by cable or receiver, or try the simulated mouse "
                   "with --simulate",
                   kExitFailed);
}

void CliSession::EnableUpdateChecks() {
    RegisterUpdateTasks(*core_);
    UpdateHooks(*core_).view = &view_;
}

int CliSession::Profile() const {
    return profile_;
}

bool CliSession::SendsToMouse() const {
    return sends_;
}

void CliSession::UseActiveProfile() {
    const int active = store_.GetActiveProfile();
    // Without a known active profile the present one is kept. Call this after Connect, which would
    // otherwise set the profile and sends_ anew.
    if (active > 0) {
        profile_ = active;
        core_->State().currentProfile = active;
    }
    sends_ = !asleep_;
}

bool CliSession::RunDeviceTask(int code, bool always) {
    // A skipped task also returns true: the result says that nothing failed, not that something
    // was sent. With always set, the task runs even for another profile or a sleeping mouse.
    if (!sends_ && !always) {
        return true;
    }
    // Failures of earlier tasks would otherwise be counted against this one.
    view_.ClearFailures();
    core_->RunTask(code);
    return view_.FailureCount() == 0;
}

AppConfig CliSession::Config() const {
    return core_->Catalogue().Config();
}

DeviceDefinition CliSession::Definition() const {
    return core_->Catalogue().Definition();
}

std::string CliSession::DefinitionFile() const {
    return core_->Catalogue().DefinitionFilePath();
}

bool CliSession::HasLighting() const {
    return core_->HasLighting();
}
