#pragma once
// One run of the command line program: the data folders, the language, the HID backend (the
// simulated mouse with its state file, or hidapi, optionally traced), the store and the core
// with the device tasks, which run on this thread. Connect() finds the mouse the way the window
// does at start-up; the commands then read and write the store and run the same tasks.

#include "catalogue/CatalogueTypes.h"
#include "cli/CliOptions.h"
#include "cli/TerminalView.h"
#include "platform/Settings.h"
#include "store/ConfigStore.h"

#include <memory>
#include <string>

class DeviceMainCore;
class HidBackend;
class MouseLock;
class HidDeviceManager;
class SimBackend;

// A tiny fallback when config.xml gives no device name.
inline constexpr const char* kFallbackDeviceName = "mousecfg";

class CliSession {
public:
    explicit CliSession(const CliOptions& options);
    ~CliSession();
    CliSession(const CliSession&) = delete;
    CliSession& operator=(const CliSession&) = delete;

    // Reads the catalogue and prepares the backend. Throws CliError when config.xml is unusable
    // or the simulated model does not exist.
    void Open();
    // Scans for mice and selects one as the window does at start-up. Throws CliError when no
    // mouse of the catalogue is attached (with the reason and the fix).
    void Scan();
    // Scans for the mouse and selects it as the window does at start-up; then applies
    // --profile. Throws CliError when there is no usable mouse (with the reason and the fix).
    void Connect();
    bool Connected() const { return connected_; }
    // The selected mouse sleeps behind its receiver (found at Connect): changes are stored and
    // kept as unsent, and go out at the next contact with the mouse awake.
    bool MouseAsleep() const { return asleep_; }
    // Throws CliError (status 1) saying that `what` needs the mouse awake, when it sleeps.
    void RequireAwake(const std::string& what) const;

    // The profile the commands read and write.
    int Profile() const;
    // Whether changes of Profile() are sent to the mouse: only when it is the active profile.
    bool SendsToMouse() const;
    // Makes the mouse's active profile the one commands read and write, whatever --profile
    // said: a macro belongs to no profile, and the buttons that play it on the mouse are the
    // active profile's.
    void UseActiveProfile();
    // Runs a device task on this thread. True when no command of it failed. Unless `always`,
    // nothing is sent while the profile is not the mouse's active one.
    bool RunDeviceTask(int code, bool always = false);

    // Lets the update tasks (23, 24) ask the update server, reporting to the view.
    void EnableUpdateChecks();

    const CliOptions& Options() const { return options_; }
    DeviceMainCore& Core() { return *core_; }
    ConfigStore& Store() { return store_; }
    HidDeviceManager& Hid() { return *hid_; }
    TerminalView& View() { return view_; }
    SimBackend* Simulation() { return sim_.get(); }
    AppConfig Config() const;
    DeviceDefinition Definition() const;
    std::string DefinitionFile() const;
    bool HasLighting() const;
    const std::string& DataDir() const { return dataDir_; }
    const std::string& UserDataDir() const { return userDataDir_; }
    std::string SimulationStateFile() const;

    // Throws CliError (status 1) with the store's path and problem when it cannot be used.
    void RequireStore() const;

private:
    void SetUpLanguage();
    void MakeBackend(const AppConfig& config);
    void ShareMouse();
    [[noreturn]] void FailNoMouse();

    CliOptions options_;
    std::string dataDir_;
    std::string deviceName_;
    std::string userDataDir_;
    std::unique_ptr<Settings> settings_;
    TerminalView view_;
    ConfigStore store_;
    std::unique_ptr<SimBackend> sim_;
    std::unique_ptr<HidBackend> hidapi_;
    std::unique_ptr<HidBackend> tracer_;
    std::unique_ptr<HidDeviceManager> hid_;
    std::unique_ptr<MouseLock> mouseLock_;
    std::unique_ptr<DeviceMainCore> core_;
    bool scanned_ = false;
    int scanFailures_ = 0;
    bool connected_ = false;
    int profile_ = 0;
    bool sends_ = true;
    bool asleep_ = false;
    std::string simModel_;
};
