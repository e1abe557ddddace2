#pragma once
// A desk with one mouse of the catalogue: its connections laid out in the testbed's sysfs, a
// hidraw node per interface, and the simulated firmware answering behind the command and
// upgrade nodes. Plugs, unplugs, sleeps and wakes on request (control lines), and logs every
// open, write and read per node.

#include "DeskLayout.h"
#include "HidrawNode.h"
#include "TestbedOptions.h"

#include "sim/SimBackend.h"

#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace testbed {

class Desk {
public:
    Desk(UMockdevTestbed* testbed, const TestbedOptions& options);
    ~Desk();
    Desk(const Desk&) = delete;
    Desk& operator=(const Desk&) = delete;

    // False (with a message) when the model is unknown or a connection cannot be laid out.
    bool Build(const std::vector<SimDeviceSpec>& mice);
    // One control line: "remove [cable|receiver]", "add [cable|receiver]", "sleep", "wake",
    // "dpi STAGE COUNT". False when it is not understood.
    bool Control(const std::string& line);
    // A descriptor that turns readable when a connection asked to be unplugged (--unplug-after);
    // then call TakePendingUnplugs().
    int UnplugRequests() const { return unplugPipe_[0]; }
    void TakePendingUnplugs();

private:
    struct Node {
        std::unique_ptr<HidrawNode> node;
        std::string simPath;   // empty: an interface the firmware model does not serve
        HidHandle simHandle = kNoHidHandle;
    };
    struct Connection {
        int mode = 0; // 0 cable, 1 receiver
        ConnectionSpec spec;
        LaidOutConnection laidOut;
        std::vector<Node> nodes;
        bool present = false;
        std::atomic<bool> pulled{false}; // unplug asked for; every write fails from now on
    };

    ConnectionSpec SpecOf(const SimConnection& simConnection, int port, int& nextHidraw);
    bool Plug(Connection& connection);
    void Unplug(Connection& connection);
    int Forward(Connection& connection, Node& node, const uint8_t* data, std::size_t length);
    void DrainReplies(Connection& connection);
    bool Apply(const std::string& line);
    void LogLine(const std::string& line);
    void Log(const std::string& node, char kind, const uint8_t* data, std::size_t length);
    std::vector<Connection*> Matching(const std::string& which);

    UMockdevTestbed* testbed_;
    TestbedOptions options_;
    DeskLayout layout_;
    SimBackend sim_;
    std::vector<std::unique_ptr<Connection>> connections_;
    std::mutex simLock_; // one frame at a time through the firmware model
    int framesTaken_ = 0;
    int unplugPipe_[2] = {-1, -1};
    std::mutex logLock_;
    std::FILE* log_ = nullptr;
};

} // namespace testbed
