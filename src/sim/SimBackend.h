#pragma once
// The simulated mice behind the HidBackend seam: each mouse offers a command interface per
// connection (cable and/or receiver) and an upgrade interface, answers through its firmware
// model, keeps a log of every frame, and takes injected notifications, faults and battery
// levels. With a state file, every accepted change is saved at once and every frame first
// takes in what another program saved, so all programs see one mouse. Thread-safe: tests and
// the CLI inject from other threads while the worker reads.

#include "device/HidBackend.h"
#include "platform/WakeEvent.h"
#include "sim/SimMouse.h"
#include "sim/SimStateFile.h"
#include "sim/SimUpgrade.h"
#include "sim/SimWire.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

// One connection of a simulated mouse.
struct SimConnection {
    uint16_t vendorId = 0x1209;
    uint16_t productId = 0x0001;
    int mode = 0;                 // 0 cable, 1 receiver
    uint16_t releaseNumber = 0x0105;
    bool plugged = true;
};

// A simulated mouse as created from the catalogue: its connections and its firmware identity.
struct SimDeviceSpec {
    std::string name;
    int deviceType = 0;
    SimIdentity identity;
    std::vector<SimConnection> connections;
};

enum class SimInterfaceKind { Mouse, Command, Upgrade };

struct SimFrame {
    bool written = true;          // false: read by the host
    int device = 0;
    int mode = 0;
    SimInterfaceKind kind = SimInterfaceKind::Command;
    std::vector<uint8_t> bytes;   // as handed over (writes: report id first)
};

// Every interface a connection offers, in enumeration order.
inline constexpr SimInterfaceKind kSimInterfaceKinds[] = {SimInterfaceKind::Mouse, SimInterfaceKind::Command,
                                                          SimInterfaceKind::Upgrade};
// The command code's position in a write as handed over (the report id comes first).
inline constexpr std::size_t kSimWrittenCommand = 1 + simwire::kCommand;

// Interface numbers of a simulated connection ("&MI_nn" in its path).
inline constexpr int kSimMouseInterface = 0;
inline constexpr int kSimCommandInterface = 2;
inline constexpr int kSimUpgradeInterface = 3;

class SimBackend : public HidBackend {
public:
    explicit SimBackend(std::vector<SimDeviceSpec> devices = {});
    ~SimBackend() override;

    // --- HidBackend ---
    std::vector<HidInterfaceInfo> Enumerate() override;
    HidHandle Open(const std::string& path) override;
    int Write(HidHandle handle, const uint8_t* data, std::size_t length) override;
    int Read(HidHandle handle, uint8_t* data, std::size_t length, int timeoutMs) override;
    void Close(HidHandle handle) override;
    std::size_t OutputReportLength(HidHandle handle, uint8_t reportId) override;
    // An event descriptor per open handle, readable while a report waits on its interface or
    // the interface is unplugged, as a hidraw node polls.
    int WaitHandle(HidHandle handle) override;

    // A read with nothing to deliver returns at once (tests) or waits its time-out (programs).
    void SetInstantTimeouts(bool instant);

    // --- the mice ---
    int DeviceCount() const;
    int AddDevice(SimDeviceSpec spec);
    // Runs fn on a device's firmware model under the backend's lock (what it changes is saved
    // to the state file like an accepted command).
    void WithMouse(int device, const std::function<void(SimMouse&)>& fn);
    SimMouse MouseCopy(int device) const;
    SimUpgrade UpgradeCopy(int device) const;
    const SimDeviceSpec& Spec(int device) const { return devices_[device]->spec; }
    std::string CommandPath(int device, int mode) const;

    // --- injections ---
    // The DPI button: stores stage and count and sends 0xC2 on the connection that carries it.
    void PressDpiButton(int device, int stage, int count);
    // The receiver's mouse wakes or falls asleep (comes or goes): kept, and 0xC0 on the
    // receiver interface. On the cable the mouse answers whatever this says.
    void SetPresence(int device, bool present);
    // `drainMinutes` > 0 with batteryB 0 (discharging): from now on the level falls one percent
    // every that many minutes, down to 0, as seen at each command the mouse answers. Any other
    // call (charging, or no drain) stops a drain set before.
    void SetBattery(int device, int batteryA, int batteryB, int drainMinutes = 0);
    // The clock a drain is counted by: seconds since 1970 (tests set their own).
    void SetClock(std::function<long long()> secondsNow);
    // Any report (delivered form) queued on a connection's command interface.
    void InjectReport(int device, int mode, const std::vector<uint8_t>& report);
    // The next `count` frames written to the device get no reply.
    void FailNoReply(int device, int count);
    // The next `count` frames written get a reply with a non-zero status.
    void FailStatus(int device, int count);
    // Frames of one command code: the next `skip` are answered, the `count` after them get no
    // reply. Other commands are answered.
    void FailCommand(int device, uint8_t command, int count, int skip = 0);
    // Writes to the upgrade interface fail once `accepted` more reports have been taken.
    void FailUpgradeWrites(int device, int accepted);
    // Plugs or unplugs one connection; writes and reads of open handles then fail.
    void SetPlugged(int device, int mode, bool plugged);
    // Whether the device has a connection of this mode (0 cable, 1 receiver), and whether it is
    // plugged.
    bool HasConnection(int device, int mode) const;
    bool IsPlugged(int device, int mode) const;
    // Called with (interface path, arrival) when SetPlugged changes a connection.
    void SetPlugListener(std::function<void(const std::string&, bool)> listener);
    // Called (under the backend's lock, keep it short) with each frame written to a command
    // interface, as it reaches the simulated device.
    void SetWriteObserver(std::function<void(const std::vector<uint8_t>&)> observer);

    // --- the frame log ---
    std::vector<SimFrame> Log() const;
    // Frames written to command interfaces, optionally only those of one command code.
    std::vector<std::vector<uint8_t>> CommandWrites(int command = -1) const;
    std::vector<std::vector<uint8_t>> UpgradeWrites() const;
    void ClearLog();

    // --- persistence ---
    // Keeps the mice in `filePath`: loads it now when it exists, then saves after every
    // accepted change and takes in what other programs saved before each frame. A lock file
    // beside it (".lock") keeps programs from interleaving their changes. False when the state
    // cannot be kept there (the mice then live in memory only).
    bool UseStateFile(const std::string& filePath);
    // One-off save and load of the same file format.
    bool SaveState(const std::string& filePath) const;
    bool LoadState(const std::string& filePath);

    // --- one mouse for several programs ---
    // Watches the state file (after UseStateFile) for what other programs change, such as
    // mousectl's `sim sleep`, `sim wake` and `sim connect` while the window runs, and announces
    // it as the mouse would: a presence report (0xC0) on the receiver, plug events to the plug
    // listener. False when the folder cannot be watched.
    bool WatchStateFile();
    // Takes in what the state file holds now and announces what changed (what the watch does
    // on each change of the file).
    void TakeOutsideChanges();

private:
    struct Device {
        SimDeviceSpec spec;
        SimMouse mouse;
        SimUpgrade upgrade;
        int noReplyLeft = 0;
        int badStatusLeft = 0;
        struct CommandFault {
            int skip = 0;
            int count = 0;
        };
        std::map<uint8_t, CommandFault> commandFaults;
        int upgradeWritesLeft = -1; // -1: no fault
        SimDrain drain;
    };
    struct Endpoint {
        int device = 0;
        int connection = 0;
        SimInterfaceKind kind = SimInterfaceKind::Command;
    };
    struct OpenHandle {
        Endpoint endpoint;
        std::shared_ptr<WakeEvent> wake; // made by the first WaitHandle()
        bool signalled = false;
    };

    // What was last announced of a device: presence and each connection's plug.
    struct Announced {
        bool present = true;
        std::vector<bool> plugged;
    };

    bool FindPath(const std::string& path, Endpoint& endpoint) const;
    std::string PathOf(const Endpoint& endpoint) const;
    std::deque<simwire::Report>& Queue(const Endpoint& endpoint);
    bool Plugged(const Endpoint& endpoint) const;
    int CarrierConnection(int device) const;
    void PushLocked(int device, int connection, const simwire::Report& report);
    // Brings the wait handles of every open handle of the endpoint's connection up to date.
    void UpdateWaitHandlesLocked(int device, int connection);
    int WriteCommandLocked(Device& device, const Endpoint& endpoint, const uint8_t* data, std::size_t length);

    // A draining battery's level brought to the clock's time.
    void DrainLocked(Device& device);
    std::vector<SimPersisted> PersistedLocked() const;
    void ApplyPersistedLocked(const std::vector<SimPersisted>& mice);
    // Takes in what another program saved (under the file lock), when the file changed.
    void RefreshFromFileLocked();
    // Saves when something kept changed since the file was last read or written.
    void SaveIfChangedLocked();
    Announced AnnouncedOf(int device) const;
    // Announces what changed since the last announcement: presence reports are queued, plug
    // changes (interface path, arrival) collected for the listener, called without the lock.
    void AnnounceLocked(std::vector<std::pair<std::string, bool>>& plugs);
    // Takes the device's present state as announced (after a change made in this program).
    void MarkAnnouncedLocked(int device);
    void WatchLoop(int inotifyFd, std::string fileName);

    mutable std::mutex lock_;
    std::condition_variable arrived_;
    std::vector<std::unique_ptr<Device>> devices_;
    std::map<HidHandle, OpenHandle> handles_;
    std::map<std::tuple<int, int, int>, std::deque<simwire::Report>> queues_;
    HidHandle nextHandle_ = 1;
    bool instantTimeouts_ = true;
    std::vector<SimFrame> log_;
    std::function<void(const std::string&, bool)> plugListener_;
    std::function<void(const std::vector<uint8_t>&)> writeObserver_;
    std::function<long long()> clock_;

    std::string stateFile_;
    int stateLock_ = -1;         // open lock file beside the state file
    std::string stateText_;      // the text last read from or written to the file
    std::tuple<long long, long long, long long> stateStamp_{-1, -1, -1}; // inode, size, mtime
    std::vector<Announced> announced_;
    std::unique_ptr<WakeEvent> stopWatch_;
    std::thread watch_;
};
