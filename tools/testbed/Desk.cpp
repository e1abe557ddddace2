/*
 * Puts one simulated mouse behind umockdev device nodes and carries frames between a program that
 * opens them and the firmware model. Build picks the connections, adds the mouse to the model and
 * prepares the nodes before plugging them in. From then on a write passes through Forward into the
 * model, and DrainReplies queues the model's answers on the nodes. simLock_ guards the frame
 * exchange, plugging and unplugging; it is not recursive, so Plug and Unplug must be called
 * without it. A forced unplug has two steps: Forward marks the connection and wakes a pipe, then
 * TakePendingUnplugs removes the devices.
 */
#include "Desk.h"

#include <umockdev.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <sstream>
#include <unistd.h>

namespace testbed {
namespace {

constexpr int kMouse = 0;        // the one simulated mouse on the desk
// Cable and receiver sit on different ports, so their sysfs paths stay distinct when both are laid
// out at once.
constexpr int kCablePort = 2;    // 1-2
constexpr int kReceiverPort = 3; // 1-3
constexpr int kKeyboardInterface = 1;

// The collection a usage pair of the firmware model's enumeration stands for.
bool CollectionOf(uint16_t page, uint16_t usage, Collection& collection) {
    struct Pair {
        uint16_t page;
        uint16_t usage;
        Collection collection;
    };
    static constexpr Pair kPairs[] = {
        {0x0001, 0x0002, Collection::BootMouse},
        {0xFF01, 0x0010, Collection::VendorCommand},
        {0x0001, 0x0000, Collection::ReceiverCommand},
        {0xFFEF, 0x0000, Collection::Upgrade},
    };
    for (const Pair& pair : kPairs) {
        if (pair.page == page && pair.usage == usage) {
            collection = pair.collection;
            return true;
        }
    }
    // An unlisted pair leaves the output argument untouched, and SpecOf skips that entry.
    return false;
}

// Each byte takes three characters plus the terminator, which is why the buffer holds four: 04 A0
// becomes " 04 A0". The leading space separates the bytes from the node name in Log, and no data
// gives an empty string.
std::string Hex(const uint8_t* data, std::size_t length) {
    std::string text;
    char byte[4];
    for (std::size_t i = 0; i < length; ++i) {
        std::snprintf(byte, sizeof byte, " %02X", data[i]);
        text += byte;
    }
    return text;
}

} // namespace

Desk::Desk(UMockdevTestbed* testbed, const TestbedOptions& options)
    : testbed_(testbed), options_(options), layout_(testbed) {
    sim_.SetInstantTimeouts(true);
    // Both ends are non-blocking, so the drain loop in TakePendingUnplugs ends on an empty pipe
    // instead of waiting for more. If the pipe cannot be made, both ends stay at -1 and the
    // destructor skips them.
    if (pipe2(unplugPipe_, O_CLOEXEC | O_NONBLOCK) != 0) {
        unplugPipe_[0] = unplugPipe_[1] = -1;
    }
    if (!options_.log.empty()) {
        log_ = std::fopen(options_.log.c_str(), "a");
    }
}

Desk::~Desk() {
    // The nodes go first because their event callbacks call Log on this object. Left to the member
    // destructors they would outlive logLock_, which is declared after connections_, and the
    // closed log file.
    for (auto& connection : connections_) {
        for (Node& node : connection->nodes) {
            node.node.reset();
        }
    }
    if (log_ != nullptr) {
        std::fclose(log_);
    }
    for (int fd : unplugPipe_) {
        if (fd >= 0) {
            close(fd);
        }
    }
}

void Desk::Log(const std::string& node, char kind, const uint8_t* data, std::size_t length) {
    std::lock_guard<std::mutex> guard(logLock_);
    if (log_ == nullptr) {
        return;
    }
    // Keeps the part after the last slash, so "/dev/hidraw0" is logged as "hidraw0". Without a
    // slash, npos + 1 wraps to 0 and the whole name is kept.
    const std::size_t slash = node.rfind('/');
    std::fprintf(log_, "%c %s%s\n", kind, node.substr(slash + 1).c_str(), Hex(data, length).c_str());
    std::fflush(log_);
}

void Desk::LogLine(const std::string& line) {
    std::lock_guard<std::mutex> guard(logLock_);
    if (log_ != nullptr) {
        std::fprintf(log_, "%s\n", line.c_str());
        std::fflush(log_);
    }
}

// Merges the model's entries that share this connection's vendor and product id into one spec per
// interface number. The numbers for hidraw nodes come from the caller's counter, so they run on
// across connections: if the first has interfaces 0, 1 and 2 it takes hidraw0 to hidraw2, and the
// second starts at hidraw3.
ConnectionSpec Desk::SpecOf(const SimConnection& simConnection, int port, int& nextHidraw) {
    ConnectionSpec spec;
    spec.vendorId = simConnection.vendorId;
    spec.productId = simConnection.productId;
    spec.release = simConnection.releaseNumber;
    spec.port = port;
    spec.product = sim_.Spec(kMouse).name + (simConnection.mode == 0 ? "" : " Receiver");
    std::map<int, InterfaceSpec> byNumber;
    // A mouse also shows a keyboard with media keys: its buttons can send keys.
    byNumber[kKeyboardInterface].collections = {Collection::Keyboard, Collection::Consumer};
    for (const HidInterfaceInfo& info : sim_.Enumerate()) {
        Collection collection{};
        if (info.vendorId != spec.vendorId || info.productId != spec.productId ||
            !CollectionOf(info.usagePage, info.usage, collection)) {
            continue;
        }
        byNumber[info.interfaceNumber].collections.push_back(collection);
    }
    // The map yields the interfaces in ascending number, which keeps the node numbering the same
    // whatever order the model lists them in.
    for (auto& [number, interface] : byNumber) {
        interface.number = number;
        interface.hidraw = nextHidraw++;
        interface.hidInstance = interface.hidraw + 1;
        spec.interfaces.push_back(interface);
    }
    return spec;
}

bool Desk::Build(const std::vector<SimDeviceSpec>& mice) {
    if (mice.empty()) {
        std::fprintf(stderr, "mousecfg-testbed: the catalogue has no model \"%s\"\n", options_.model.c_str());
        return false;
    }
    SimDeviceSpec mouse = mice.front();
    const bool hasCable = std::any_of(mouse.connections.begin(), mouse.connections.end(),
                                      [](const SimConnection& c) { return c.mode == 0; });
    // With neither option set, a mouse that has a cable connection gets only that one, and a mouse
    // without it gets its receiver. With both options set, both kinds are laid out.
    const bool wantCable = options_.cable || (!options_.receiver && hasCable);
    const bool wantReceiver = options_.receiver || !hasCable;
    std::vector<SimConnection> chosen;
    for (const SimConnection& connection : mouse.connections) {
        if ((connection.mode == 0 && wantCable) || (connection.mode != 0 && wantReceiver)) {
            chosen.push_back(connection);
        }
    }
    if (chosen.empty()) {
        std::fprintf(stderr, "mousecfg-testbed: %s has no %s\n", mouse.name.c_str(),
                     wantReceiver ? "receiver" : "cable");
        return false;
    }
    mouse.connections = chosen;
    // Enumerate reports what the model holds, so the mouse has to be added before SpecOf runs. It
    // is added with the chosen connections only.
    sim_.AddDevice(mouse);
    if (!options_.state.empty() && !sim_.UseStateFile(options_.state)) {
        std::fprintf(stderr, "mousecfg-testbed: cannot keep the mouse in %s\n", options_.state.c_str());
        return false;
    }
    // Awake unless asked: a kept state may hold a mouse that was asleep when the last run ended.
    sim_.SetPresence(kMouse, !options_.asleep);

    int nextHidraw = 0;
    for (const SimConnection& simConnection : chosen) {
        auto connection = std::make_unique<Connection>();
        connection->mode = simConnection.mode;
        connection->spec = SpecOf(simConnection, simConnection.mode == 0 ? kCablePort : kReceiverPort, nextHidraw);
        const std::vector<HidInterfaceInfo> served = sim_.Enumerate();
        // Pairs each interface with the model's path for it. Interface 0 is left without a path on
        // purpose of the test below, so writes to it are accepted and logged but never reach the
        // model.
        for (const InterfaceSpec& interface : connection->spec.interfaces) {
            Node node;
            NodeIdentity identity;
            identity.vendorId = connection->spec.vendorId;
            identity.productId = connection->spec.productId;
            identity.name = "Example Devices " + connection->spec.product;
            identity.phys = DeskLayout::HidPhys(connection->spec, interface.number);
            identity.descriptor = InterfaceDescriptor(interface.collections);
            for (const HidInterfaceInfo& info : served) {
                if (info.vendorId == identity.vendorId && info.productId == identity.productId &&
                    info.interfaceNumber == interface.number && interface.number != 0) {
                    node.simPath = info.path;
                }
            }
            node.node = std::make_unique<HidrawNode>(
                testbed_, DeskLayout::Devnode(interface.hidraw), identity,
                [this](const std::string& devnode, char kind, const uint8_t* data, std::size_t length) {
                    Log(devnode, kind, data, length);
                });
            connection->nodes.push_back(std::move(node));
        }
        // The write sinks keep raw pointers to the connection and its nodes. That holds because
        // the connection stays at its heap address when the unique_ptr moves into connections_,
        // and because the nodes vector is already full: growing it after this point would move the
        // nodes and leave the pointers dangling.
        Connection* raw = connection.get();
        for (Node& node : raw->nodes) {
            Node* target = &node;
            node.node->SetWriteSink([this, raw, target](const uint8_t* data, std::size_t length) {
                return Forward(*raw, *target, data, length);
            });
        }
        connections_.push_back(std::move(connection));
    }
    // What the sleeping mouse's receiver said before the program started is not waiting for it.
    for (auto& connection : connections_) {
        if (!Plug(*connection)) {
            std::fprintf(stderr, "mousecfg-testbed: cannot lay out the mouse's nodes\n");
            return false;
        }
        uint8_t stale[simwire::kHostWriteBytes];
        for (Node& node : connection->nodes) {
            while (node.simHandle != kNoHidHandle && sim_.Read(node.simHandle, stale, sizeof stale, 0) > 0) {
            }
        }
    }
    return true;
}

// The order matters: sysfs devices, then node files and model handles, and the hidraw "add" events
// last, so that a program reacting to an event finds a node it can open. Clearing pulled lets
// Forward accept writes again after an earlier unplug.
bool Desk::Plug(Connection& connection) {
    std::lock_guard<std::mutex> guard(simLock_);
    connection.laidOut = layout_.Add(connection.spec);
    for (Node& node : connection.nodes) {
        if (!node.node->Plug(options_.deny)) {
            return false;
        }
        if (!node.simPath.empty()) {
            node.simHandle = sim_.Open(node.simPath);
        }
    }
    connection.pulled = false;
    connection.present = true;
    layout_.Announce(connection.laidOut);
    return true;
}

// Marks the connection first, so writes fail even while the devices are being taken down. Calling
// it for a connection that is already gone changes nothing else, which makes a repeated "remove"
// harmless.
void Desk::Unplug(Connection& connection) {
    std::lock_guard<std::mutex> guard(simLock_);
    connection.pulled = true;
    if (!connection.present) {
        return;
    }
    for (Node& node : connection.nodes) {
        node.node->Unplug();
        if (node.simHandle != kNoHidHandle) {
            sim_.Close(node.simHandle);
            node.simHandle = kNoHidHandle;
        }
    }
    layout_.Remove(connection.laidOut);
    connection.present = false;
}

// Returns the number of bytes taken or a negative errno, the form HidrawNode::OnWrite turns into
// the result of the write. pulled is atomic because it is read here before simLock_ is taken.
int Desk::Forward(Connection& connection, Node& node, const uint8_t* data, std::size_t length) {
    if (connection.pulled) {
        return -ENODEV;
    }
    if (node.simHandle == kNoHidHandle) {
        return static_cast<int>(length); // an interface without a firmware model: taken, logged
    }
    std::lock_guard<std::mutex> guard(simLock_);
    // Only frames bound for the model count, over all connections together. With a limit of 3,
    // three frames pass and the fourth fails; 0 fails the first, and a negative limit turns this
    // off.
    if (options_.unplugAfter >= 0 && framesTaken_ >= options_.unplugAfter) {
        // The cable is out: this frame and every later one fail; the main loop removes the devices.
        connection.pulled = true;
        const char wake = 1;
        // The result can be ignored for a full pipe: it is already readable, so the waiting side
        // wakes anyway.
        const ssize_t signalled = write(unplugPipe_[1], &wake, 1);
        (void)signalled;
        return -ENODEV;
    }
    ++framesTaken_;
    const int written = sim_.Write(node.simHandle, data, length);
    // Runs before the write is completed, so the answers are already queued when the program's
    // write returns. It goes through all nodes of the connection, since an answer need not come
    // back on the node that was written.
    DrainReplies(connection);
    return written < 0 ? -EIO : written;
}

// Under simLock_: every report the firmware model has for the connection goes to its node.
void Desk::DrainReplies(Connection& connection) {
    uint8_t report[simwire::kHostWriteBytes];
    for (Node& node : connection.nodes) {
        if (node.simHandle == kNoHidHandle) {
            continue;
        }
        // A timeout of 0 makes Read return at once, so the loop stops when the model has nothing
        // more or reports an error.
        for (int count; (count = sim_.Read(node.simHandle, report, sizeof report, 0)) > 0;) {
            node.node->Deliver(report, static_cast<std::size_t>(count));
        }
    }
}

void Desk::TakePendingUnplugs() {
    char drained[16];
    // The pipe is emptied before the connections are checked. Forward sets pulled before it writes
    // the byte, so a request that arrives during the check leaves the pipe readable for the next
    // call; draining last could swallow it.
    while (read(unplugPipe_[0], drained, sizeof drained) > 0) {
    }
    for (auto& connection : connections_) {
        if (connection->pulled && connection->present) {
            Unplug(*connection);
            LogLine("C unplugged after " + std::to_string(options_.unplugAfter) + " frames");
        }
    }
}

// An empty word selects every connection. An unknown word selects none, which makes Apply report
// the line as not understood.
std::vector<Desk::Connection*> Desk::Matching(const std::string& which) {
    std::vector<Connection*> found;
    for (auto& connection : connections_) {
        if (which.empty() || (which == "cable" && connection->mode == 0) ||
            (which == "receiver" && connection->mode != 0)) {
            found.push_back(connection.get());
        }
    }
    return found;
}

// Logs the line after it has been applied, so the frames and unplugs it causes may stand above it
// in the log. Lines that were refused are marked "C ? ".
bool Desk::Control(const std::string& line) {
    const bool understood = Apply(line);
    LogLine(std::string(understood ? "C " : "C ? ") + line);
    return understood;
}

bool Desk::Apply(const std::string& line) {
    std::istringstream words(line);
    std::string verb;
    std::string which;
    words >> verb >> which;
    if (verb == "remove" || verb == "add") {
        const std::vector<Connection*> targets = Matching(which);
        for (Connection* connection : targets) {
            if (verb == "remove") {
                Unplug(*connection);
            } else if (!connection->present) {
                Plug(*connection);
            }
        }
        return !targets.empty();
    }
    if (verb == "sleep" || verb == "wake") {
        std::lock_guard<std::mutex> guard(simLock_);
        sim_.SetPresence(kMouse, verb == "wake");
        // A change of presence can make the model produce reports without any write from the
        // program, so they are fetched here rather than at the next Forward.
        for (auto& connection : connections_) {
            if (connection->present) {
                DrainReplies(*connection);
            }
        }
        return true;
    }
    if (verb == "dpi") {
        // For "dpi 2 5" the second word gives stage 2 and the third gives count 5. A word that is
        // not a number, or a missing one, becomes 0.
        const int stage = std::atoi(which.c_str());
        int count = 0;
        words >> count;
        std::lock_guard<std::mutex> guard(simLock_);
        sim_.PressDpiButton(kMouse, stage, count);
        for (auto& connection : connections_) {
            if (connection->present) {
                DrainReplies(*connection);
            }
        }
        return true;
    }
    return false;
}

} // namespace testbed
