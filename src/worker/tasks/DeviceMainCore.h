#pragma once
// The core half of the main window, owned by both the Qt window and the CLI: the shared device
// state, the catalogue, the worker with its device task handlers, the plug-event routine and the
// user's device selection. It never touches a widget: everything shown goes through the views.

#include "catalogue/ModelFiles.h"
#include "device/DeviceContext.h"
#include "device/DeviceView.h"
#include "device/MouseLock.h"
#include "worker/DeviceMainDef.h"
#include "worker/Worker.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct SelectionHooks;

struct ModeEntry;

class ConfigStore;
class HidDeviceManager;
class DeviceCatalogue;
class Settings;
class ProfileView;
class CatalogueView;
class BatteryMonitor;

struct DeviceMainPaths {
    std::string dataDir;     // config.xml, device/, language/
    std::string skinDir;
    std::string userDataDir; // holds db/ and temp/
};

// Views the core reports to; a null pointer means "show nothing".
struct DeviceMainViews {
    DeviceView* device = nullptr;
    ProfileView* profile = nullptr;
    CatalogueView* catalogue = nullptr;
};

class DeviceMainCore {
public:
    // How long Stop() waits for a network task to end (its request is cancelled within a second).
    static constexpr std::chrono::milliseconds kNetworkStopWait{3000};

    DeviceMainCore(ConfigStore& store, HidDeviceManager& hid, Settings& settings,
                   DeviceMainPaths paths, DeviceMainViews views);
    ~DeviceMainCore();
    DeviceMainCore(const DeviceMainCore&) = delete;
    DeviceMainCore& operator=(const DeviceMainCore&) = delete;

    // Reads config.xml and registers its connection modes. False when the file is unusable.
    bool LoadCatalogue();

    // --- the workers ---
    // Two threads: the device worker runs the tasks that talk to the mouse and the store; the
    // network worker runs the update checks and the software download, so a slow or silent
    // server never holds back a settings write queued behind it.
    void Start();
    // Stops both; a network request in progress is cancelled. True when both threads ended.
    bool Stop();
    // Appends a task code (DeviceTask) for the worker that runs it; what pages and the CLI call.
    void Queue(int code);
    // True while a device task waits (network tasks are not counted).
    bool HasPendingTask() const;
    // Runs one task on the calling thread (the CLI without a worker thread, tests).
    void RunTask(int code);
    // True for the tasks of the network worker: tasks 23, 24 and 26. Task 27 writes the mouse
    // and stays on the device worker.
    static bool IsNetworkTask(int code);
    // True from Stop() until the next Start(): network requests end as cancelled.
    bool IsStopping() const { return stopping_; }
    // What the idle worker waits on: the mouse's interfaces while a mouse is present.
    IdleWait IdleWaitFor();
    // One notification read without waiting, when a mouse is present; true when one was read.
    bool IdlePoll();
    // Adds or replaces a task handler (the update tasks register here).
    void RegisterTask(int code, std::function<void()> handler);

    // --- user-interface thread entries ---
    // A device interface arrived (arrival = true) or went away; path as the system gives it.
    void OnPlugEvent(const std::string& interfacePath, bool arrival);
    // The user chose a mouse in the device list.
    void OnUserSelectDevice(int deviceType);

    // --- shared parts ---
    DeviceMainDef& State() { return state_; }
    ConfigStore& Store() { return store_; }
    HidDeviceManager& Hid() { return hid_; }
    // The folders of model files LoadCatalogue reads after config.xml (none unless set).
    void SetModelFolders(std::vector<ModelFolder> folders) { modelFolders_ = std::move(folders); }
    Settings& AppSettings() { return settings_; }
    DeviceCatalogue& Catalogue() { return *catalogue_; }
    Worker& TaskWorker() { return *worker_; }
    DeviceView& View() { return *view_; }
    const DeviceMainPaths& Paths() const { return paths_; }
    // True when the current mouse's definition has lighting.
    bool HasLighting() const { return hasLighting_; }
    // The context the device commands run in (worker thread).
    DeviceContext Context();
    // --- battery readings ---
    // Fresh readings of a battery-powered model go to `monitor` (null: nobody keeps them), and a
    // task or notification that talked to the mouse adds one reading when the monitor wants one.
    void SetBatteryMonitor(BatteryMonitor* monitor);
    // True when the selected model can run on battery (it has a receiver connection).
    bool HasBattery() const;
    // Reads the battery when a reading is due and the mouse is there; false when nothing was read.
    bool SampleBatteryIfDue();
    // While the mouse runs on its receiver the idle worker reads its battery this often (and at
    // once when the receiver reports it back), so that notices come without a task; on the
    // cable, or for a wired model, the idle worker never wakes for it.
    static constexpr long long kIdleBatteryReadSeconds = 180;
    // Milliseconds until the idle worker's next battery read (0: due), -1 when none is wanted.
    int MsUntilIdleBatteryRead();

    // Loads a model's definition, switches the store, makes sure its profiles and lighting rows
    // exist (what selecting a mouse does). A store that cannot be used is reported to the
    // catalogue view and left alone.
    void LoadDefinition(int deviceType);
    // Moves the current model's unusable store file aside (kept, renamed with the date) and
    // queues a rescan, which starts a fresh store. False when the file could not be moved.
    bool MoveStoreAside();
    // True when the current model's store can be used. Otherwise its problem is told again (the
    // user asked for the settings it holds) and false is returned.
    bool StoreUsableOrTold();

    // The lock this program shares with the others that talk to the same mouse; every device
    // task runs as one sequence under it. Without one, nothing is guarded.
    void SetMouseLock(MouseLock* lock) { mouseLock_ = lock; }
    // Holds the mouse for the caller's exchange sequence; false (and the view told of a failed
    // command) when another program kept it past the limit.
    MouseLock::Hold HoldMouse();

private:
    struct Hooks;
    class BatteryRelay;
    void RegisterDeviceTasks();
    bool IdleBatteryReadWanted() const;
    // The idle worker's battery read, when its time has come (worker thread).
    void ReadBatteryIfScheduled();
    // The device part of the full refresh; true when the state read succeeded (the firmware
    // check follows, outside the mouse's lock).
    bool FullRefresh(const SelectionHooks& hooks);
    void ScanAndRefresh(int delayMs);
    // The worker that runs `code`.
    Worker& WorkerFor(int code);
    // The handler run under the mouse's lock.
    std::function<void()> Guarded(std::function<void()> handler);
    void RefreshPages();
    void WriteEverything();
    // Default lighting rows for the current profile when it has none (lighting models only).
    void EnsureLightRows();
    // The store's side of the factory reset (inside its transaction); false when a write failed.
    bool ResetStoreToFactory();
    // Shows the reset profiles once they are stored.
    void ShowResetStore();
    // Tells the catalogue view why the selected model's store cannot be used (once per file).
    void ReportStoreProblem();
    // The next report of a store problem is told again even for the same file.
    void ForgetReportedStoreProblem();

    ProfileView& Profiles();

    ConfigStore& store_;
    HidDeviceManager& hid_;
    Settings& settings_;
    DeviceMainPaths paths_;
    std::vector<ModelFolder> modelFolders_;
    DeviceMainViews views_;
    DeviceMainDef state_;
    DeviceView noView_;
    DeviceView* view_;
    std::unique_ptr<DeviceCatalogue> catalogue_;
    std::unique_ptr<Worker> worker_;
    std::unique_ptr<Worker> networkWorker_;
    std::atomic<bool> stopping_{false};
    std::unique_ptr<ProfileView> noProfileView_;
    std::unique_ptr<BatteryRelay> batteryRelay_;
    // When the idle worker reads the battery next, on the monitor's clock (worker thread only;
    // kNotScheduled until the first idle turn that wants one).
    static constexpr long long kNotScheduled = -1;
    long long nextIdleBatteryRead_ = kNotScheduled;
    std::vector<ModeEntry> modes_;
    std::atomic<bool> hasLighting_{true};
    std::atomic<bool> showDpiTips_{true};
    mutable std::mutex modelKeysLock_;
    std::shared_ptr<const std::vector<KeyMacroRecord>> modelKeys_;
    MouseLock* mouseLock_ = nullptr;
    std::mutex storeReportLock_;
    std::string reportedStoreProblem_; // the path last told to the catalogue view
};

// Registers the update tasks 23, 24, 26 and 27 (worker/tasks/UpdateTasks.cpp). Called by the
// constructor when that file is part of the build.
void RegisterUpdateTasks(DeviceMainCore& core);
