/*
 * Imitates a hidraw device node with two parts: a pseudoterminal that a program can open and poll,
 * and a umockdev handler that answers its ioctls, reads and writes. Reports wait in reports_,
 * while the terminal carries just one token byte per report, so that poll sees the node as
 * readable. Deliver adds a report and its token, and OnRead takes both away again. Each Plug
 * starts a new generation, and clients of an earlier one are refused. lock_ guards the queue, the
 * terminal and the generation.
 */
#include "HidrawNode.h"

#include <umockdev.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/hidraw.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace testbed {
namespace {

constexpr char kGenerationKey[] = "testbed-generation";
// The byte's value is never looked at; only the number of tokens matters.
constexpr char kToken = 'r';
// An upper bound on a wait made with lock_ held, during which Deliver, Plug and Unplug have to
// wait as well.
constexpr int kTokenWaitMs = 1000;

// Maps a device path such as "/dev/hidraw0" to the file below the testbed's root directory, where
// Plug creates and deletes it.
std::string NodeFile(UMockdevTestbed* testbed, const std::string& devnode) {
    gchar* root = umockdev_testbed_get_root_dir(testbed);
    std::string path = std::string(root) + devnode;
    g_free(root);
    return path;
}

// Copies `text` (with its terminating zero, cut to the buffer) into the ioctl's buffer.
int CompleteWithText(UMockdevIoctlClient* client, UMockdevIoctlData* arg, std::size_t bufferSize,
                     const std::string& text) {
    UMockdevIoctlData* buffer = umockdev_ioctl_data_resolve(arg, 0, bufferSize, nullptr);
    if (buffer == nullptr) {
        umockdev_ioctl_client_complete(client, -1, EFAULT);
        return TRUE;
    }
    // The result counts the terminator: "mouse" in a 256-byte buffer returns 6. In a 4-byte buffer
    // it returns 4, and the program gets "mous" with no terminator.
    const std::size_t length = std::min(bufferSize, text.size() + 1);
    std::memset(buffer->data, 0, bufferSize);
    std::memcpy(buffer->data, text.c_str(), std::min(length, text.size()));
    g_object_unref(buffer);
    umockdev_ioctl_client_complete(client, static_cast<glong>(length), 0);
    return TRUE;
}

} // namespace

// The handler is attached for the object's whole life, not per plug, so a client that still holds
// the node after an unplug gets an error from the callbacks. They receive this as a raw pointer,
// so the object must not move.
HidrawNode::HidrawNode(UMockdevTestbed* testbed, std::string devnode, NodeIdentity identity, NodeEventSink events)
    : testbed_(testbed), devnode_(std::move(devnode)), identity_(std::move(identity)), events_(std::move(events)) {
    handler_ = umockdev_ioctl_base_new();
    g_signal_connect(handler_, "handle-ioctl", G_CALLBACK(OnIoctl), this);
    g_signal_connect(handler_, "handle-read", G_CALLBACK(OnRead), this);
    g_signal_connect(handler_, "handle-write", G_CALLBACK(OnWrite), this);
    g_signal_connect(handler_, "client-connected", G_CALLBACK(OnConnected), this);
    umockdev_testbed_attach_ioctl(testbed_, devnode_.c_str(), handler_, nullptr);
}

// Detaches first, so that the handler is no longer in use for this node when it and the terminal
// are released.
HidrawNode::~HidrawNode() {
    umockdev_testbed_detach_ioctl(testbed_, devnode_.c_str(), nullptr);
    g_object_unref(handler_);
    ClosePty();
}

void HidrawNode::SetWriteSink(WriteSink sink) {
    std::lock_guard<std::mutex> guard(lock_);
    sink_ = std::move(sink);
}

// Callers other than the destructor hold lock_. Resetting to -1 makes a second call harmless and
// tells Deliver that there is no terminal.
void HidrawNode::ClosePty() {
    if (master_ >= 0) {
        close(master_);
        master_ = -1;
    }
    if (slave_ >= 0) {
        close(slave_);
        slave_ = -1;
    }
}

// Starts from nothing: the old terminal, queued reports and file are dropped, and the new
// generation shuts out clients from before. Without that, a program could go on using its old
// handle after a replug.
bool HidrawNode::Plug(bool denied) {
    std::lock_guard<std::mutex> guard(lock_);
    ClosePty();
    reports_.clear();
    ++generation_;
    const std::string file = NodeFile(testbed_, devnode_);
    unlink(file.c_str());
    // A plain file without permissions stands in for the node, so an ordinary user's open is
    // refused. The node counts as present but has no terminal, and Deliver drops its reports.
    if (denied) {
        const int fd = open(file.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0);
        if (fd < 0) {
            return false;
        }
        close(fd);
        chmod(file.c_str(), 0);
        present_ = true;
        return true;
    }
    char name[128] = {};
    if (openpty(&master_, &slave_, name, nullptr, nullptr) != 0) {
        return false;
    }
    // Raw: the tokens pass unchanged and are never echoed back to the master.
    termios mode{};
    tcgetattr(slave_, &mode);
    cfmakeraw(&mode);
    tcsetattr(slave_, TCSANOW, &mode);
    // The slave end stays open here because OnRead takes the tokens out through it; non-blocking
    // mode keeps that read from hanging.
    fcntl(slave_, F_SETFL, fcntl(slave_, F_GETFL) | O_NONBLOCK);
    fcntl(master_, F_SETFD, FD_CLOEXEC);
    fcntl(slave_, F_SETFD, FD_CLOEXEC);
    if (symlink(name, file.c_str()) != 0) {
        ClosePty();
        return false;
    }
    present_ = true;
    return true;
}

// Closing the master end hangs up the terminal, which wakes a program blocked in poll. Its next
// call is then refused, because present_ is already false.
void HidrawNode::Unplug() {
    std::lock_guard<std::mutex> guard(lock_);
    present_ = false;
    reports_.clear();
    ClosePty();
    unlink(NodeFile(testbed_, devnode_).c_str());
}

void HidrawNode::Deliver(const uint8_t* report, std::size_t length) {
    std::lock_guard<std::mutex> guard(lock_);
    if (!present_ || master_ < 0) {
        return;
    }
    reports_.emplace_back(report, report + length);
    const ssize_t written = write(master_, &kToken, 1);
    (void)written; // a full pty only delays poll; the report is queued either way
}

void HidrawNode::OnConnected(UMockdevIoctlBase*, UMockdevIoctlClient* client, void* self) {
    auto* node = static_cast<HidrawNode*>(self);
    int generation = 0;
    {
        std::lock_guard<std::mutex> guard(node->lock_);
        generation = node->generation_;
    }
    // The number is stored in the pointer value itself, so there is nothing to allocate or free.
    g_object_set_data(G_OBJECT(client), kGenerationKey, GINT_TO_POINTER(generation));
    if (node->events_) {
        node->events_(node->devnode_, 'O', nullptr, 0);
    }
}

// Needs lock_ held by the caller. A client that opened the node in generation 1 stays refused
// after a remove and an add, because present_ is true again but generation_ is now 2.
bool HidrawNode::Current(UMockdevIoctlClient* client) {
    const int generation = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(client), kGenerationKey));
    return present_ && generation == generation_;
}

// Each path completes the client exactly once and returns TRUE to mark the signal as handled. The
// lock covers just the check; identity_ is filled in by the constructor and only read here.
int HidrawNode::OnIoctl(UMockdevIoctlBase*, UMockdevIoctlClient* client, void* self) {
    auto* node = static_cast<HidrawNode*>(self);
    const gulong request = umockdev_ioctl_client_get_request(client);
    UMockdevIoctlData* arg = umockdev_ioctl_client_get_arg(client);
    {
        std::lock_guard<std::mutex> guard(node->lock_);
        if (!node->Current(client)) {
            umockdev_ioctl_client_complete(client, -1, ENODEV);
            return TRUE;
        }
    }
    const NodeIdentity& id = node->identity_;
    if (request == HIDIOCGRDESCSIZE) {
        UMockdevIoctlData* size = umockdev_ioctl_data_resolve(arg, 0, sizeof(int), nullptr);
        if (size == nullptr) {
            umockdev_ioctl_client_complete(client, -1, EFAULT);
            return TRUE;
        }
        const int value = static_cast<int>(id.descriptor.size());
        std::memcpy(size->data, &value, sizeof value);
        g_object_unref(size);
        umockdev_ioctl_client_complete(client, 0, 0);
        return TRUE;
    }
    if (request == HIDIOCGRDESC) {
        UMockdevIoctlData* desc = umockdev_ioctl_data_resolve(arg, 0, sizeof(hidraw_report_descriptor), nullptr);
        if (desc == nullptr) {
            umockdev_ioctl_client_complete(client, -1, EFAULT);
            return TRUE;
        }
        auto* value = reinterpret_cast<hidraw_report_descriptor*>(desc->data);
        // As the kernel: the caller's size may not exceed the largest descriptor; a smaller one
        // gets that many bytes.
        if (value->size > HID_MAX_DESCRIPTOR_SIZE) {
            g_object_unref(desc);
            umockdev_ioctl_client_complete(client, -1, EINVAL);
            return TRUE;
        }
        // With a 60-byte descriptor, a requested size of 4096 copies 60 bytes and a size of 10
        // copies 10.
        const std::size_t count = std::min<std::size_t>(value->size, id.descriptor.size());
        std::memcpy(value->value, id.descriptor.data(), count);
        g_object_unref(desc);
        umockdev_ioctl_client_complete(client, 0, 0);
        return TRUE;
    }
    if (request == HIDIOCGRAWINFO) {
        UMockdevIoctlData* info = umockdev_ioctl_data_resolve(arg, 0, sizeof(hidraw_devinfo), nullptr);
        if (info == nullptr) {
            umockdev_ioctl_client_complete(client, -1, EFAULT);
            return TRUE;
        }
        hidraw_devinfo value{};
        value.bustype = 0x03; // BUS_USB
        // The kernel's struct has signed 16-bit fields. Ids above 0x7FFF turn negative but keep
        // their bits: 0x8001 is stored as -32767.
        value.vendor = static_cast<__s16>(id.vendorId);
        value.product = static_cast<__s16>(id.productId);
        std::memcpy(info->data, &value, sizeof value);
        g_object_unref(info);
        umockdev_ioctl_client_complete(client, 0, 0);
        return TRUE;
    }
    // The name and phys requests carry the buffer size in the request number.
    const std::size_t bufferSize = _IOC_SIZE(request);
    // Rebuilding the request with the size taken from it lets one comparison match whatever buffer
    // length the program chose.
    if (request == HIDIOCGRAWNAME(bufferSize)) {
        return CompleteWithText(client, arg, bufferSize, id.name);
    }
    if (request == HIDIOCGRAWPHYS(bufferSize)) {
        return CompleteWithText(client, arg, bufferSize, id.phys);
    }
    umockdev_ioctl_client_complete(client, -1, EINVAL); // hidraw's answer to what it does not know
    return TRUE;
}

int HidrawNode::OnWrite(UMockdevIoctlBase*, UMockdevIoctlClient* client, void* self) {
    auto* node = static_cast<HidrawNode*>(self);
    UMockdevIoctlData* arg = umockdev_ioctl_client_get_arg(client);
    const auto* data = static_cast<const uint8_t*>(arg->data);
    const std::size_t length = static_cast<std::size_t>(arg->data_len);
    // Every write attempt is logged, also those that fail because the device is gone.
    if (node->events_) {
        node->events_(node->devnode_, 'W', data, length);
    }
    WriteSink sink;
    {
        std::lock_guard<std::mutex> guard(node->lock_);
        if (!node->Current(client)) {
            umockdev_ioctl_client_complete(client, -1, ENODEV);
            return TRUE;
        }
        // The sink is copied and called after the lock is released. Desk's sink ends in Deliver,
        // which takes lock_ again, so calling it with the lock held would deadlock.
        sink = node->sink_;
    }
    const int result = sink ? sink(data, length) : static_cast<int>(length);
    // Splits the sink's single number into result and errno: 8 completes as 8 with no error,
    // -ENODEV as -1 with ENODEV. Without a sink all bytes count as written.
    umockdev_ioctl_client_complete(client, result < 0 ? -1 : result, result < 0 ? -result : 0);
    return TRUE;
}

int HidrawNode::OnRead(UMockdevIoctlBase*, UMockdevIoctlClient* client, void* self) {
    auto* node = static_cast<HidrawNode*>(self);
    UMockdevIoctlData* arg = umockdev_ioctl_client_get_arg(client);
    std::vector<uint8_t> report;
    {
        std::lock_guard<std::mutex> guard(node->lock_);
        if (!node->Current(client)) {
            // A read from a vanished device fails with EIO, as in the kernel's hidraw, while
            // writes and ioctls fail with ENODEV.
            umockdev_ioctl_client_complete(client, -1, EIO);
            return TRUE;
        }
        if (node->reports_.empty()) {
            // The program opens the node without blocking and polls first.
            umockdev_ioctl_client_complete(client, -1, EAGAIN);
            return TRUE;
        }
        report = std::move(node->reports_.front());
        node->reports_.pop_front();
        // The report's token was written with it, but the pty passes it on a moment later: wait
        // for it, or it would stay behind and the node would poll readable with nothing queued.
        pollfd token{node->slave_, POLLIN, 0};
        char byte = 0;
        // Takes exactly one token for the one report removed above, keeping the two counts equal.
        // If the wait runs out, the report is still handed over.
        if (poll(&token, 1, kTokenWaitMs) == 1) {
            const ssize_t taken = read(node->slave_, &byte, 1);
            (void)taken;
        }
    }
    // hidraw hands over one report per read, cut to the caller's buffer.
    const std::size_t count = std::min(report.size(), static_cast<std::size_t>(arg->data_len));
    // A 20-byte report read into a 64-byte buffer returns 20; into an 8-byte buffer it returns 8,
    // and the other 12 bytes are lost because the report has left the queue.
    std::memcpy(arg->data, report.data(), count);
    // Logged outside the lock and after the cut, so the log shows the bytes the program received.
    if (node->events_) {
        node->events_(node->devnode_, 'R', report.data(), count);
    }
    umockdev_ioctl_client_complete(client, static_cast<glong>(count), 0);
    return TRUE;
}

} // namespace testbed
