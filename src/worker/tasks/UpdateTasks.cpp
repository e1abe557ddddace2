/*
 * Connects the worker's update tasks to the functions that check, download and install.
 * RegisterUpdateTasks stores a set of hooks per core in a map, and each task's lambda shares
 * ownership of that set. When a task runs, it builds its settings afresh from the core, picks the
 * view and calls its update function. Register before calling UpdateHooks: registration replaces
 * the map entry, so hooks set on an earlier entry would not reach the tasks.
 */
#include "worker/tasks/UpdateTasks.h"

#include "catalogue/DeviceCatalogue.h"
#include "device/FirmwareUpgrade.h"
#include "update/InstallerLauncher.h"
#include "update/UpdateClient.h"
#include "update/UpdateView.h"
#include "worker/DeviceTask.h"
#include "worker/tasks/DeviceMainCore.h"

#include <cstdio>
#include <map>
#include <mutex>
#include <thread>

namespace {

// Guards the map alone. The fields inside a set of hooks are read and written without it.
std::mutex hooksLock;
std::map<const DeviceMainCore*, std::shared_ptr<UpdateTaskHooks>> hooksByCore;

// Gives callers a view in every case, so they need no null test. The silent one is a single object
// shared by all cores.
UpdateView& ViewOf(const UpdateTaskHooks& hooks) {
    static UpdateView silent;
    return hooks.view != nullptr ? *hooks.view : silent;
}

// The settings keep a reference to the core in their cancel callback, so they must not outlive it.
UpdateSettings SettingsOf(DeviceMainCore& core) {
    const AppConfig config = core.Catalogue().Config();
    UpdateSettings settings;
    settings.softwareVersion = config.version;
    settings.upgradeUrl = config.upgradeUrl;
    settings.signingKey = config.signingKey;
    settings.firmwareUrl = core.Catalogue().Definition().firmwareUrl;
    settings.userDataDir = core.Paths().userDataDir;
    // A request in progress when the program stops ends at once instead of at its time limit.
    settings.limits.cancelled = [&core] { return core.IsStopping(); };
    return settings;
}

// The mouse's firmware version as the version lines show it ("%X"); empty when not read.
std::string MouseFirmwareText(const DeviceMainDef& state) {
    const unsigned version = state.firmwareVersion;
    if (version == 0) {
        return {};
    }
    char text[8];
    // No leading zeros are written: 0x0104 becomes "104".
    std::snprintf(text, sizeof text, "%X", version);
    return text;
}

} // namespace

UpdateTaskHooks& UpdateHooks(DeviceMainCore& core) {
    std::lock_guard guard(hooksLock);
    std::shared_ptr<UpdateTaskHooks>& hooks = hooksByCore[&core];
    if (!hooks) {
        hooks = std::make_shared<UpdateTaskHooks>();
    }
    return *hooks;
}

void RegisterUpdateTasks(DeviceMainCore& core) {
    auto hooks = std::make_shared<UpdateTaskHooks>();
    hooks->launcher = std::make_shared<ProcessInstallerLauncher>();
    hooks->sleep = [](std::chrono::milliseconds pause) { std::this_thread::sleep_for(pause); };
    {
        // The lock is needed only for the map store; the lambdas below hold the shared pointer and
        // do not look the core up again.
        std::lock_guard guard(hooksLock);
        hooksByCore[&core] = hooks;
    }
    DeviceMainCore* owner = &core;

    core.RegisterTask(kTaskCheckSoftware, [owner, hooks] {
        if (hooks->holdBackCheck && hooks->holdBackCheck(kTaskCheckSoftware)) {
            return;
        }
        CheckSoftwareUpdate(SettingsOf(*owner), owner->State(), ViewOf(*hooks));
    });
    core.RegisterTask(kTaskCheckFirmware, [owner, hooks] {
        if (hooks->holdBackCheck && hooks->holdBackCheck(kTaskCheckFirmware)) {
            return;
        }
        DeviceMainDef& state = owner->State();
        CheckFirmwareUpdate(SettingsOf(*owner), MouseFirmwareText(state), state, ViewOf(*hooks));
    });
    core.RegisterTask(kTaskDownloadSoftware, [owner, hooks] {
        // The local copy keeps the launcher alive for the whole call, even if the hook is given
        // another one meanwhile.
        std::shared_ptr<InstallerLauncher> launcher = hooks->launcher;
        if (!launcher) {
            launcher = std::make_shared<ProcessInstallerLauncher>();
        }
        DownloadSoftwareUpdate(SettingsOf(*owner), owner->State(), ViewOf(*hooks), *launcher);
    });
    core.RegisterTask(kTaskUpgradeFirmware, [owner, hooks] {
        UpdateView& view = ViewOf(*hooks);
        const FirmwareWriter writer = [owner](const std::vector<std::uint8_t>& image,
                                              const FirmwareProgress& progress) {
            // The mouse is held from here until the writer returns, not before the writer is
            // called. Without the hold, && stops before anything is written and the writer reports
            // false.
            const MouseLock::Hold hold = owner->HoldMouse();
            return hold && WriteFirmware(owner->Hid(), image, progress);
        };
        DownloadFirmwareUpdate(SettingsOf(*owner), owner->State(), view, writer);
        // Whatever the outcome, the popup closes.
        const auto pause = [&hooks] {
            if (hooks->sleep) {
                hooks->sleep(kFirmwarePopupPause);
            }
        };
        pause();
        view.CloseFirmwarePopup();
        pause();
    });
}
