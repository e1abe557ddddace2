/*
 * Joins the parts that talk to the mouse: configuration modes, the settings store, the shared
 * device state, the views and two workers. Work enters as a task code through Queue(), which picks
 * the worker; the handler registered for that code then builds a fresh DeviceContext and passes it
 * to the device routines. A scan leads to a selection, the selection loads the model's definition
 * and switches the store, and the pages are shown from the store before the mouse's own state is
 * read. Device handlers take the mouse's lock for their exchanges, while network codes run on
 * their own thread. Handlers must be registered, and the catalogue loaded, before the workers have
 * tasks to run.
 */
#include "worker/tasks/DeviceMainCore.h"

#include "battery/BatteryMonitor.h"
#include "catalogue/CatalogueView.h"
#include "catalogue/DeviceCatalogue.h"
#include "catalogue/FactoryDefaults.h"
#include "device/BatteryListener.h"
#include "device/ButtonCommands.h"
#include "device/DeviceRefresh.h"
#include "device/DeviceStatePoll.h"
#include "device/FailureReaction.h"
#include "device/HidDeviceManager.h"
#include "device/LightingCommands.h"
#include "device/PerformanceCommands.h"
#include "device/PlugEvent.h"
#include "platform/DebugLog.h"
#include "platform/Settings.h"
#include "profiles/Profiles.h"
#include "store/ConfigStore.h"
#include "worker/DeviceTask.h"
#include "worker/Worker.h"

namespace {
constexpr int kArrivalDelayMs = 1;
constexpr int kRemovalWaitMs = 500;
// The one argument is an int, the mode selected when the state read failed.
const char* const kRefreshFailed = "获取鼠标数据异常, 当前模式: %d";

// An empty folder stays empty, since adding a slash would turn it into the root directory. "data"
// becomes "data/" and "data/" is left as it is, so file names can be appended directly.
std::string WithSlash(std::string folder) {
    if (!folder.empty() && folder.back() != '/') {
        folder += '/';
    }
    return folder;
}
} // namespace

// Hands fresh readings of the selected mouse to the monitor.
class DeviceMainCore::BatteryRelay : public BatteryListener {
public:
    // The pointer is loaded once and then used, so a monitor being set to null in between cannot
    // turn the call into a null access. Any status other than 0 reaches the monitor as true.
    void OnBatteryReading(int level, int status) override {
        if (BatteryMonitor* monitor = monitor_.load()) {
            monitor->OnReading(level, status != 0);
        }
    }
    // Not owned. It is atomic because the monitor can be set on one thread while the worker
    // delivers a reading on another; null drops the reading.
    std::atomic<BatteryMonitor*> monitor_{nullptr};
};

// A missing device view is replaced by noView_, so view_ is never null and the code below calls it
// without a check.
DeviceMainCore::DeviceMainCore(ConfigStore& store, HidDeviceManager& hid, Settings& settings,
                               DeviceMainPaths paths, DeviceMainViews views)
    : store_(store),
      hid_(hid),
      settings_(settings),
      paths_(std::move(paths)),
      views_(views),
      view_(views.device != nullptr ? views.device : &noView_),
      catalogue_(std::make_unique<DeviceCatalogue>()),
      worker_(std::make_unique<Worker>()),
      networkWorker_(std::make_unique<Worker>()),
      noProfileView_(std::make_unique<ProfileView>()),
      batteryRelay_(std::make_unique<BatteryRelay>()) {
    paths_.dataDir = WithSlash(paths_.dataDir);
    paths_.skinDir = WithSlash(paths_.skinDir);
    paths_.userDataDir = WithSlash(paths_.userDataDir);
    RegisterDeviceTasks();
#ifdef MOUSECFG_HAVE_UPDATE_TASKS
    RegisterUpdateTasks(*this);
#endif
    // Only the device worker gets idle hooks. The network worker has none, so when idle it waits
    // for its queue alone.
    worker_->SetIdleHook([this] { return IdleWaitFor(); }, [this] { return IdlePoll(); });
}

// The task handlers and idle hooks capture this, so the workers are stopped before the members
// they use are destroyed.
DeviceMainCore::~DeviceMainCore() { Stop(); }

ProfileView& DeviceMainCore::Profiles() { return views_.profile != nullptr ? *views_.profile : *noProfileView_; }

// Built anew for each task or poll. The state and the store are shared with the core, but
// hasLighting is a copy of the value at this moment, so code that loads another definition
// afterwards has to set it again.
DeviceContext DeviceMainCore::Context() {
    DeviceContext context{hid_, store_, state_, *view_, hasLighting_};
    // Asks for the keys at the time of the call, not when the context is built. The lock covers
    // only the copying of the shared pointer; a caller keeps its list even if another model's keys
    // replace it meanwhile.
    context.modelKeys = [this] {
        std::lock_guard<std::mutex> guard(modelKeysLock_);
        return modelKeys_;
    };
    if (batteryRelay_->monitor_.load() != nullptr && HasBattery()) {
        context.battery = batteryRelay_.get();
    }
    return context;
}

void DeviceMainCore::SetBatteryMonitor(BatteryMonitor* monitor) { batteryRelay_->monitor_ = monitor; }

// Judged by the configured modes, not by the present connection: a type with a cable entry and a
// receiver entry counts as battery-powered even while on its cable, and a type with only a cable
// entry does not.
bool DeviceMainCore::HasBattery() const {
    const int type = state_.selectedDeviceType;
    for (const ModeEntry& entry : modes_) {
        if (entry.deviceType == type && entry.mode == kModeReceiver) {
            return true;
        }
    }
    return false;
}

bool DeviceMainCore::SampleBatteryIfDue() {
    BatteryMonitor* monitor = batteryRelay_->monitor_.load();
    // The tests that need no exchange come first, so the mouse is asked only when someone keeps
    // the reading, a battery model is present and the monitor wants a sample.
    if (monitor == nullptr || !state_.mousePresent || !HasBattery() || !monitor->SampleDue()) {
        return false;
    }
    DeviceContext context = Context();
    return ReadBatteryLevel(context);
}

// Rebuilds modes_ without a lock although tasks and plug events read it, so call this before
// Start(). No modes at all counts as an unusable configuration.
bool DeviceMainCore::LoadCatalogue() {
    catalogue_->LoadAppConfig(paths_.dataDir, paths_.skinDir, views_.catalogue);
    modes_.clear();
    for (const ConnectionMode& mode : catalogue_->Config().modes) {
        // Mode 0 in the configuration means cable; every other number is taken as receiver, which
        // is the entry HasBattery() looks for.
        modes_.push_back({mode.vid, mode.pid, "", mode.model.deviceType, mode.mode == 0 ? kModeCable : kModeReceiver,
                          mode.deviceId});
    }
    // Emptied first, so that loading the catalogue a second time does not add the same modes
    // twice.
    hid_.ClearModes();
    for (const ModeEntry& entry : modes_) {
        hid_.AddMode(entry);
    }
    return !modes_.empty();
}

void DeviceMainCore::LoadDefinition(int deviceType) {
    catalogue_->LoadDeviceDefinition(deviceType, store_, paths_.userDataDir, views_.catalogue);
    // Leaves before anything below is touched: with an unusable store, the lighting flag, the DPI
    // tips flag and the model keys keep the values of the model loaded before.
    if (!store_.IsOpen()) {
        ReportStoreProblem();
        return;
    }
    const DeviceDefinition definition = catalogue_->Definition();
    hasLighting_ = definition.hasLighting;
    showDpiTips_ = definition.showDpiTips;
    {
        std::lock_guard<std::mutex> guard(modelKeysLock_);
        // A new list is published instead of changing the old one, so a reader that already holds
        // the old list can finish with it.
        modelKeys_ = std::make_shared<const std::vector<KeyMacroRecord>>(definition.defaultKeys);
    }
    if (BatteryMonitor* monitor = batteryRelay_->monitor_.load()) {
        monitor->Reset(); // the store now holds this model's readings
    }
    // Comes before the lighting part, which makes rows for state_.currentProfile and reads the
    // active light from them.
    EnsureProfiles(store_, state_, catalogue_->DefinitionFilePath(), Profiles());
    if (definition.hasLighting) {
        EnsureDefaultLightRows(store_, state_.currentProfile, definition);
        const int active = store_.GetActiveLight(state_.currentProfile);
        // Without a positive active light the earlier mode stays: 3 sets currentLightMode to 3,
        // while 0 changes nothing.
        if (active > 0) {
            state_.currentLightMode = active;
        }
    }
}

// With no catalogue view the path is not remembered either, because nobody was told.
void DeviceMainCore::ReportStoreProblem() {
    const StoreStatus status = store_.Status();
    if (status.problem == StoreProblem::kNone || views_.catalogue == nullptr) {
        return;
    }
    {
        // Told once per file: a rescan of the same unusable file asks nothing again.
        std::lock_guard<std::mutex> guard(storeReportLock_);
        if (reportedStoreProblem_ == status.path) {
            return;
        }
        reportedStoreProblem_ = status.path;
    }
    // Called after storeReportLock_ is released. The view may come back into StoreUsableOrTold()
    // or MoveStoreAside() from here, and both take that same non-recursive lock.
    views_.catalogue->ShowStoreProblem(status);
}

void DeviceMainCore::ForgetReportedStoreProblem() {
    std::lock_guard<std::mutex> guard(storeReportLock_);
    reportedStoreProblem_.clear();
}

bool DeviceMainCore::StoreUsableOrTold() {
    if (store_.IsOpen()) {
        return true;
    }
    // Without this the path told earlier would match and ReportStoreProblem() would stay silent,
    // although the user has just asked for these settings.
    ForgetReportedStoreProblem();
    ReportStoreProblem();
    return false;
}

// An empty result from MoveAside() means the file was not moved, and then nothing is queued. The
// fresh store is opened by the queued scan on the device worker, not on the calling thread.
bool DeviceMainCore::MoveStoreAside() {
    if (store_.MoveAside().empty()) {
        return false;
    }
    ForgetReportedStoreProblem();
    Queue(kTaskScanAndRefresh);
    return true;
}

// --- the worker ---

bool DeviceMainCore::IsNetworkTask(int code) {
    return code == kTaskCheckSoftware || code == kTaskCheckFirmware || code == kTaskDownloadSoftware;
}

// Queue(), RunTask() and RegisterTask() all choose through here, so a code is run by the same
// dispatcher its handler was registered with. A new network code must be added to IsNetworkTask()
// before its handler is registered.
Worker& DeviceMainCore::WorkerFor(int code) { return IsNetworkTask(code) ? *networkWorker_ : *worker_; }

void DeviceMainCore::Start() {
    // Cleared before the threads start, or a network task already queued could see itself as
    // cancelled.
    stopping_ = false;
    networkWorker_->Start();
    worker_->Start();
}

bool DeviceMainCore::Stop() {
    // Raised before the wait below, because a network request in progress ends early only by
    // seeing this flag.
    stopping_ = true;
    // A request asks whether it is cancelled at least once a second.
    const bool networkEnded = networkWorker_->Stop(kNetworkStopWait);
    // worker_->Stop() stands on the left so that it runs even when the network worker timed out;
    // the other way round, a false networkEnded would skip it and leave the device worker running.
    return worker_->Stop() && networkEnded;
}

void DeviceMainCore::Queue(int code) { WorkerFor(code).Queue(code); }

bool DeviceMainCore::HasPendingTask() const { return worker_->HasPendingTask(); }

// Goes past the queue, so HasPendingTask() does not see the task. The result is dropped: a code
// without a handler does not produce the log line a queued one gets.
void DeviceMainCore::RunTask(int code) { WorkerFor(code).Dispatcher().Run(code); }

void DeviceMainCore::RegisterTask(int code, std::function<void()> handler) {
    WorkerFor(code).Dispatcher().Register(code, std::move(handler));
}

IdleWait DeviceMainCore::IdleWaitFor() {
    IdleWait wait;
    // The default IdleWait has watch false and no time-out, so without a mouse the worker sleeps
    // until a task is queued or Wake() is called.
    if (!state_.mousePresent) {
        return wait;
    }
    const NotificationWait notifications = hid_.PrepareNotificationWait();
    wait.watch = true;
    wait.ready = notifications.ready;
    wait.handles = notifications.handles;
    wait.timeoutMs = notifications.timeoutMs;
    return wait;
}

// The result feeds the worker's count of empty wakes: after three signalled wakes in a row that
// return false, it leaves the mouse's handles out of one 100 ms wait, so false must mean that
// nothing was read.
bool DeviceMainCore::IdlePoll() {
    if (!state_.mousePresent) {
        return false;
    }
    DeviceContext context = Context();
    // Called when the wait says a report is there: take it without waiting.
    if (!WorkerIdlePoll(context, showDpiTips_, 0)) {
        return false;
    }
    if (state_.mouseAsleep && hid_.IsOnline(state_.selectedDeviceType)) {
        // The receiver reported its sleeping mouse back: read it, and what was changed while it
        // slept goes out now.
        Queue(kTaskSelectWireless);
    }
    SampleBatteryIfDue(); // the mouse spoke: a reading now costs no extra wake-up
    return true;
}

// --- hooks the selection and plug routines use ---

struct DeviceMainCore::Hooks {
    // The hooks refer to the core and must not outlive it. Tasks asked for during a selection are
    // only queued, so they run in a later turn and not in the middle of the selection.
    static SelectionHooks Selection(DeviceMainCore& core) {
        SelectionHooks hooks;
        hooks.readStoredType = [&core] { return core.settings_.ReadInt(kSettingDeviceType); };
        hooks.storeType = [&core](int type) { core.settings_.WriteInt(kSettingDeviceType, type); };
        hooks.loadDefinition = [&core](int type) { core.LoadDefinition(type); };
        hooks.queue = [&core](int task) { core.Queue(task); };
        return hooks;
    }
};

void DeviceMainCore::OnPlugEvent(const std::string& interfacePath, bool arrival) {
    PlugEventHooks hooks;
    hooks.interfaceCheck = [this](const std::string& path) { return CheckCommandInterface(hid_.Backend(), path); };
    hooks.queue = [this](int task) { Queue(task); };
    HandlePlugEvent(interfacePath, arrival, modes_, state_.mousePresent, hooks);
}

// Runs on the caller's thread, so the loadDefinition hook can change the model while the worker is
// busy. That is why the lighting and DPI tips flags are atomic and the model keys are locked.
void DeviceMainCore::OnUserSelectDevice(int deviceType) {
    DeviceContext context = Context();
    UserSelectDevice(context, deviceType, Hooks::Selection(*this));
}

// --- task handlers ---

void DeviceMainCore::RefreshPages() {
    view_->RefreshKeyPage();
    view_->RefreshMacroPage();
    view_->RefreshDpiPage();
    if (hasLighting_) {
        view_->RefreshLightingPage();
    }
}

// Expects the mouse to be held and a scan to have just been made, which it reuses. The pages are
// filled twice: first with what the store holds, then again with what the mouse reported.
bool DeviceMainCore::FullRefresh(const SelectionHooks& hooks) {
    state_.presence = 0;
    DeviceContext context = Context();
    if (!DeviceRefresh(context, hooks, RefreshScan::kUseLastScan)) {
        return false;
    }
    if (!store_.IsOpen()) {
        view_->ShowDevicePages(false); // a store that cannot be read has no settings to show
        return false;
    }
    view_->RefreshProfileList();
    RefreshPages();
    // The context was built before DeviceRefresh(), which may have loaded another model. If that
    // went from a model with lighting to one without, the context would still say true during the
    // read.
    context.hasLighting = hasLighting_;
    if (DeviceStateRead(context)) {
        RefreshPages();
        view_->RefreshVersionLines();
        return true;
    }
    DebugLog(kDiagnosticLevel, kRefreshFailed, hid_.SelectedMode());
    return false;
}

// The inner block limits the lock to the scan and the refresh; the result is carried out of it in
// read, and a failed refresh asks for no firmware check.
void DeviceMainCore::ScanAndRefresh(int delayMs) {
    bool read = false;
    {
        MouseLock::Hold hold = HoldMouse();
        if (!hold) {
            return;
        }
        // One scan and one definition load (with the store opened once) for the whole refresh:
        // the device refresh takes the scan just made, and the model loaded for it is loaded
        // again only when the refresh picks another.
        hid_.Sleep(delayMs);
        SelectionHooks hooks = Hooks::Selection(*this);
        int loaded = 0;
        hooks.loadDefinition = [this, &loaded](int type) {
            // If the scan picks type 7, loaded goes from 0 to 7 and the definition is read; the
            // refresh asking for 7 again does nothing, and asking for 9 loads once more. Type 0
            // equals the starting value and loads nothing. The hook refers to the local variable,
            // so it must not be kept beyond this block.
            if (type != loaded) {
                loaded = type;
                LoadDefinition(type);
            }
        };
        DeviceContext context = Context();
        ScanAndSelect(context, modes_, hooks);
        read = FullRefresh(hooks);
    }
    // The update server is asked on the network worker, without keeping other programs from the
    // mouse or this worker from the next task.
    if (read) {
        Queue(kTaskCheckFirmware);
    }
}

// The caller must test the result and keep it alive for the whole exchange, since the lock lasts
// as long as the hold. On failure the view has already been told, so callers just return.
MouseLock::Hold DeviceMainCore::HoldMouse() {
    if (mouseLock_ == nullptr) {
        return MouseLock::Hold::Unguarded();
    }
    MouseLock::Hold hold = mouseLock_->Take();
    if (!hold) {
        DebugLog(kDiagnosticLevel, "the mouse is kept busy by %s", mouseLock_->Holder().c_str());
        view_->CommandFailed();
    }
    return hold;
}

// The lock is taken when the task runs, not when it is registered. If it cannot be had, the
// handler is skipped and the task is not queued again.
std::function<void()> DeviceMainCore::Guarded(std::function<void()> handler) {
    return [this, handler = std::move(handler)] {
        MouseLock::Hold hold = HoldMouse();
        if (hold) {
            handler();
        }
    };
}

void DeviceMainCore::EnsureLightRows() {
    if (hasLighting_) {
        EnsureDefaultLightRows(store_, state_.currentProfile, catalogue_->Definition());
    }
}

void DeviceMainCore::WriteEverything() {
    // Everything sent comes from the store of the profile being written; the page refreshes
    // below run later on the window's thread and must not be relied on.
    EnsureLightRows();
    view_->RefreshKeyPage();
    view_->RefreshDpiPage();
    if (hasLighting_) {
        view_->RefreshLightingPage();
    }
    DeviceContext context = Context();
    // No result is checked between the writes, so the later ones are attempted whatever became of
    // an earlier one.
    WriteButtonTable(context);
    if (hasLighting_) {
        WriteLightingMode(context);
    }
    WriteDpiStages(context);
    WriteDpiColours(context);
    WriteReportRate(context);
    WriteAdvanced(context);
    WritePower(context);
}

// Covers every profile in the store, not just the current one. The list is read before the loop,
// so the changes made inside do not affect which profiles are visited.
void DeviceMainCore::ResetStoreToFactory() {
    const std::string definitionFile = catalogue_->DefinitionFilePath();
    const DeviceDefinition definition = catalogue_->Definition();
    std::vector<ProfileRecord> profiles;
    store_.ListProfiles(profiles);
    for (const ProfileRecord& profile : profiles) {
        RestoreFactoryDefaults(store_, profile.profile, definitionFile, false);
        // Key rows exist only for buttons that differ from the model's defaults.
        store_.DeleteKeys(profile.profile);
        if (hasLighting_) {
            // The old rows go first, so that the defaults are made in an empty profile and not
            // beside changed rows.
            store_.DeleteLights(profile.profile);
            EnsureDefaultLightRows(store_, profile.profile, definition);
        }
    }
    EnsureProfiles(store_, state_, definitionFile, Profiles());
    if (hasLighting_) {
        // The rows were just replaced, so the mode in the shared state is taken again from the
        // store, as after loading a definition.
        const int active = store_.GetActiveLight(state_.currentProfile);
        if (active > 0) {
            state_.currentLightMode = active;
        }
    }
    view_->RefreshProfileList();
    RefreshPages();
}

void DeviceMainCore::RegisterDeviceTasks() {
    // Every device task talks to the mouse anyway; a battery reading due now rides along, under
    // the mouse's lock like the task itself.
    struct RidingTasks {
        DeviceMainCore& core;
        void Register(int code, std::function<void()> handler) {
            // The handler's own hold has ended when it returns, so the battery reading takes the
            // lock anew. The capture refers to the core itself and not to this local helper, which
            // is gone once registration is done. It registers with the device worker directly, so
            // network codes do not belong here.
            core.worker_->Dispatcher().Register(code, [&core = core, handler = std::move(handler)] {
                handler();
                if (const MouseLock::Hold hold = core.HoldMouse()) {
                    core.SampleBatteryIfDue();
                }
            });
        }
    } tasks{*this};
    tasks.Register(kTaskScanAndRefresh, [this] { ScanAndRefresh(0); });
    tasks.Register(kTaskDeviceArrival, [this] { ScanAndRefresh(kArrivalDelayMs); });
    // Every other device task is one exchange sequence under the mouse's lock. They read or
    // write the mouse's settings, so they do nothing while the store cannot be used (its zeros
    // are no settings to send).
    const auto guarded = [this, &tasks](int code, std::function<void()> handler) {
        tasks.Register(code, Guarded([this, handler = std::move(handler)] {
                           // Checked when the task runs and with the mouse held, since a task
                           // queued earlier may have changed the store. Only the handler is
                           // skipped; a battery reading that is due still follows.
                           if (store_.IsOpen()) {
                               handler();
                           }
                       }));
    };
    // Not registered through guarded: the refresh has to run even with an unusable store, because
    // it may select another model whose store can be opened.
    tasks.Register(kTaskDeviceRemoval, [this] {
        // Waits before taking the lock, so other programs are not kept from the mouse for this
        // half second.
        hid_.Sleep(kRemovalWaitMs);
        MouseLock::Hold hold = HoldMouse();
        if (!hold) {
            return;
        }
        DeviceContext context = Context();
        if (!DeviceRefresh(context, Hooks::Selection(*this)) || !store_.IsOpen()) {
            return;
        }
        context.hasLighting = hasLighting_;
        if (DeviceStateRead(context)) {
            RefreshPages();
            view_->RefreshVersionLines();
        }
    });
    // Makes no scan and loads no definition, so the lighting flag in the context needs no
    // correction before the read.
    guarded(kTaskSelectWireless, [this] {
        view_->RefreshProfileList();
        RefreshPages();
        DeviceContext context = Context();
        if (DeviceStateRead(context)) {
            RefreshPages();
            view_->RefreshVersionLines();
        }
    });
    guarded(kTaskWriteEverything, [this] { WriteEverything(); });
    guarded(kTaskWriteButtons, [this] {
        DeviceContext context = Context();
        WriteButtonTable(context);
    });
    guarded(kTaskWriteLighting, [this] {
        // The rows must exist before the write, which takes what it sends from the store.
        EnsureLightRows();
        DeviceContext context = Context();
        WriteLightingMode(context);
    });
    guarded(kTaskWriteDpiStages, [this] {
        DeviceContext context = Context();
        WriteDpiStages(context);
    });
    guarded(kTaskWriteDpiColours, [this] {
        DeviceContext context = Context();
        WriteDpiColours(context);
    });
    guarded(kTaskWriteReportRate, [this] {
        DeviceContext context = Context();
        WriteReportRate(context);
    });
    guarded(kTaskWriteAdvanced, [this] {
        DeviceContext context = Context();
        WriteAdvanced(context);
    });
    guarded(kTaskWritePower, [this] {
        DeviceContext context = Context();
        WritePower(context);
    });
    guarded(kTaskRestoreDpiDefaults, [this] {
        // The store is changed first, because the two writes below send what it holds.
        RestoreFactoryDefaults(store_, state_.currentProfile, catalogue_->DefinitionFilePath(), true);
        view_->RefreshDpiPage();
        DeviceContext context = Context();
        WriteDpiStages(context);
        WriteDpiColours(context);
    });
    guarded(kTaskFactoryReset, [this] {
        DeviceContext context = Context();
        // The store's part is handed over as a callback, which leaves it to RunFactoryReset() when
        // the stored settings are replaced.
        RunFactoryReset(context, [this] { ResetStoreToFactory(); });
    });
}
