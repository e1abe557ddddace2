#pragma once
// The worker's online update tasks: 23 (software check), 24 (firmware check), 26 (software
// download and install) and 27 (firmware download and upgrade), registered on a DeviceMainCore.
// The first three run on its network worker; 27 writes the mouse and runs on the device worker.

#include <chrono>
#include <functional>
#include <memory>

class DeviceMainCore;
class InstallerLauncher;
class UpdateView;

// What the update tasks report to and start with. Set them after registration and before the
// worker starts (the worker reads them without a lock).
struct UpdateTaskHooks {
    UpdateView* view = nullptr;                  // null: nothing is shown
    std::shared_ptr<InstallerLauncher> launcher; // default: posix_spawn, then the process ends
    std::function<void(std::chrono::milliseconds)> sleep; // default: std::this_thread::sleep_for
    // Asked before a version check (task 23 or 24) runs; true keeps it back: the owner queues
    // the task again when it wants the check to run (the window, a few seconds after it is idle).
    std::function<bool(int task)> holdBackCheck;
};

// The hooks of a core's update tasks (created by RegisterUpdateTasks).
UpdateTaskHooks& UpdateHooks(DeviceMainCore& core);

// Task 27 closes the firmware popup this long after the transfer and waits as long again.
inline constexpr std::chrono::milliseconds kFirmwarePopupPause{100};
