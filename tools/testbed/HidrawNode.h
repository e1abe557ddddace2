#pragma once
// One /dev/hidrawN of the testbed: answers the hidraw ioctls from its report descriptor and ids,
// takes each write whole (one report per write, as hidraw does) and hands it to its sink, and
// delivers queued reports one per read. The node is a pseudo-terminal only so that the program's
// poll() works: the pty carries one token byte per queued report; the reports themselves go
// through umockdev's read emulation, so a read never merges two reports or splits one.

#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

typedef struct _UMockdevTestbed UMockdevTestbed;
typedef struct _UMockdevIoctlBase UMockdevIoctlBase;
typedef struct _UMockdevIoctlClient UMockdevIoctlClient;

namespace testbed {

struct NodeIdentity {
    uint16_t vendorId = 0;
    uint16_t productId = 0;
    std::string name; // HIDIOCGRAWNAME
    std::string phys; // HIDIOCGRAWPHYS
    std::vector<uint8_t> descriptor;
};

// What happened at a node, for the testbed's log.
using NodeEventSink = std::function<void(const std::string& node, char kind, const uint8_t* data, std::size_t length)>;

class HidrawNode {
public:
    // Takes a written report; returns the bytes accepted or -errno.
    using WriteSink = std::function<int(const uint8_t* data, std::size_t length)>;

    HidrawNode(UMockdevTestbed* testbed, std::string devnode, NodeIdentity identity, NodeEventSink events);
    ~HidrawNode();
    HidrawNode(const HidrawNode&) = delete;
    HidrawNode& operator=(const HidrawNode&) = delete;

    const std::string& Devnode() const { return devnode_; }
    void SetWriteSink(WriteSink sink);

    // Makes the node file: a pty whose reads and writes the testbed serves, or (denied) a file
    // the user may not open. Clients from an earlier plug-in are refused from now on.
    bool Plug(bool denied);
    // The device went away: queued reports are dropped, the pty hangs up (poll reports POLLHUP),
    // reads fail with EIO and writes with ENODEV, as on a hidraw node whose device is gone.
    void Unplug();
    // Queues one input report (as read(), without a report id 0).
    void Deliver(const uint8_t* report, std::size_t length);

private:
    static int OnIoctl(UMockdevIoctlBase* base, UMockdevIoctlClient* client, void* self);
    static int OnRead(UMockdevIoctlBase* base, UMockdevIoctlClient* client, void* self);
    static int OnWrite(UMockdevIoctlBase* base, UMockdevIoctlClient* client, void* self);
    static void OnConnected(UMockdevIoctlBase* base, UMockdevIoctlClient* client, void* self);
    bool Current(UMockdevIoctlClient* client);
    void ClosePty();

    UMockdevTestbed* testbed_;
    std::string devnode_;
    NodeIdentity identity_;
    NodeEventSink events_;
    UMockdevIoctlBase* handler_ = nullptr;

    std::mutex lock_;
    WriteSink sink_;
    bool present_ = false;
    int generation_ = 0;
    int master_ = -1;
    int slave_ = -1; // ours: keeps the pty open and lets us take tokens back
    std::deque<std::vector<uint8_t>> reports_;
};

} // namespace testbed
