// The hidraw backend over stand-in nodes: a pseudo-terminal stands in for /dev/hidrawN. The
// backend opens the terminal's path; what it writes arrives at the terminal's master side, and
// what the test writes there is read back as reports. This program answers the hidraw requests
// for those nodes itself (ioctl is defined here and takes precedence over the C library's; every
// other request goes on to the real one), and open() is defined here too: it counts the opens of
// a stand-in node and refuses a node marked denied with EACCES, as the kernel does for a user
// without the udev rule (the tests may run as root, which no file mode stops).
#include "device/HidDeviceManager.h"
#include "device/HidrawBackend.h"
#include "device/TracingBackend.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdarg>
#include <dlfcn.h>
#include <fcntl.h>
#include <linux/hidraw.h>
#include <map>
#include <mutex>
#include <poll.h>
#include <set>
#include <string>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// A stand-in node as the interposed calls see it.
struct FakeHidraw {
    Bytes descriptor;
    bool answersRawInfo = true;
};

std::mutex gNodesLock;
std::map<dev_t, FakeHidraw> gNodes;       // by device number of the node standing in
std::set<std::string> gDenied;            // paths whose open is refused with EACCES
std::map<std::string, std::vector<int>> gOpenFlags; // flags of every open of a watched path

constexpr uint16_t kFakeVendor = 0x1209;
constexpr uint16_t kFakeProduct = 0x0001;

bool FakeRequest(int fd, unsigned long request, void* argument, int& result) {
    struct stat node {};
    if ((request != HIDIOCGRDESCSIZE && request != HIDIOCGRDESC && request != HIDIOCGRAWINFO) ||
        fstat(fd, &node) != 0) {
        return false;
    }
    std::lock_guard<std::mutex> guard(gNodesLock);
    const auto found = gNodes.find(node.st_rdev);
    if (found == gNodes.end()) {
        return false;
    }
    const Bytes& bytes = found->second.descriptor;
    result = 0;
    if (request == HIDIOCGRDESCSIZE) {
        *static_cast<int*>(argument) = static_cast<int>(bytes.size());
    } else if (request == HIDIOCGRDESC) {
        auto* descriptor = static_cast<hidraw_report_descriptor*>(argument);
        descriptor->size = static_cast<__u32>(bytes.size());
        std::copy(bytes.begin(), bytes.end(), descriptor->value);
    } else if (found->second.answersRawInfo) {
        auto* info = static_cast<hidraw_devinfo*>(argument);
        info->bustype = 3;
        info->vendor = static_cast<__s16>(kFakeVendor);
        info->product = static_cast<__s16>(kFakeProduct);
    } else {
        return false; // a terminal knows no such request: the real call refuses it
    }
    return true;
}

using RealOpen = int (*)(const char*, int, ...);

int InterposedOpen(const char* symbol, const char* path, int flags, mode_t mode) {
    {
        std::lock_guard<std::mutex> guard(gNodesLock);
        if (path != nullptr) {
            const auto watched = gOpenFlags.find(path);
            if (watched != gOpenFlags.end()) {
                watched->second.push_back(flags);
            }
            if (gDenied.count(path) != 0) {
                errno = EACCES;
                return -1;
            }
        }
    }
    const auto real = reinterpret_cast<RealOpen>(dlsym(RTLD_NEXT, symbol));
    return real(path, flags, mode);
}

} // namespace

extern "C" int ioctl(int fd, unsigned long request, ...) __THROW {
    va_list arguments;
    va_start(arguments, request);
    void* argument = va_arg(arguments, void*);
    va_end(arguments);
    int result = -1;
    if (FakeRequest(fd, request, argument, result)) {
        return result;
    }
    using Real = int (*)(int, unsigned long, ...);
    static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "ioctl"));
    return real(fd, request, argument);
}

extern "C" int open(const char* path, int flags, ...) {
    mode_t mode = 0;
    if ((flags & (O_CREAT | O_TMPFILE)) != 0) {
        va_list arguments;
        va_start(arguments, flags);
        mode = static_cast<mode_t>(va_arg(arguments, int));
        va_end(arguments);
    }
    return InterposedOpen("open", path, flags, mode);
}

extern "C" int open64(const char* path, int flags, ...) {
    mode_t mode = 0;
    if ((flags & (O_CREAT | O_TMPFILE)) != 0) {
        va_list arguments;
        va_start(arguments, flags);
        mode = static_cast<mode_t>(va_arg(arguments, int));
        va_end(arguments);
    }
    return InterposedOpen("open64", path, flags, mode);
}

namespace {

// Report descriptors: a vendor interface with 64-byte input and output reports (as the mouse's
// command interface), one whose output report is 32 bytes, one with numbered reports (report
// 5 of 63 bytes, as the upgrade interface), and one without any output report.
const Bytes kVendor64 = {0x06, 0x01, 0xFF, 0x09, 0x10, 0xA1, 0x01, 0x15, 0x00, 0x26, 0xFF, 0x00, 0x75, 0x08,
                         0x95, 0x40, 0x09, 0x01, 0x81, 0x02, 0x95, 0x40, 0x09, 0x01, 0x91, 0x02, 0xC0};
const Bytes kVendor32 = {0x06, 0x01, 0xFF, 0x09, 0x10, 0xA1, 0x01, 0x75, 0x08, 0x95, 0x40,
                         0x09, 0x01, 0x81, 0x02, 0x95, 0x20, 0x09, 0x01, 0x91, 0x02, 0xC0};
const Bytes kNumbered = {0x06, 0xEF, 0xFF, 0x09, 0x00, 0xA1, 0x01, 0x85, 0x05, 0x75, 0x08, 0x95,
                         0x3F, 0x09, 0x01, 0x81, 0x02, 0x09, 0x01, 0x91, 0x02, 0xC0};
const Bytes kInputOnly = {0x05, 0x01, 0x09, 0x02, 0xA1, 0x01, 0x75, 0x08, 0x95, 0x04, 0x81, 0x02, 0xC0};

// A pseudo-terminal in raw mode whose slave path answers as a hidraw node with `descriptor`.
class FakeNode {
public:
    explicit FakeNode(const Bytes& descriptor, bool answersRawInfo = true) {
        master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) {
            return;
        }
        path_ = ptsname(master_);
        // Kept open so that the master never sees a hang-up between the test's steps.
        slave_ = open(path_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        termios raw{};
        tcgetattr(slave_, &raw);
        cfmakeraw(&raw);
        tcsetattr(slave_, TCSANOW, &raw);
        struct stat node {};
        fstat(slave_, &node);
        device_ = node.st_rdev;
        std::lock_guard<std::mutex> guard(gNodesLock);
        gNodes[device_] = FakeHidraw{descriptor, answersRawInfo};
        gOpenFlags[path_];
    }
    ~FakeNode() {
        Vanish();
        std::lock_guard<std::mutex> guard(gNodesLock);
        gNodes.erase(device_);
        gDenied.erase(path_);
        gOpenFlags.erase(path_);
    }
    FakeNode(const FakeNode&) = delete;
    FakeNode& operator=(const FakeNode&) = delete;

    bool Ready() const { return slave_ >= 0; }
    const std::string& Path() const { return path_; }

    // Whether a user may open the node (as the udev rule would grant).
    void SetDenied(bool denied) {
        std::lock_guard<std::mutex> guard(gNodesLock);
        if (denied) {
            gDenied.insert(path_);
        } else {
            gDenied.erase(path_);
        }
    }
    // The flags of every open of the node so far.
    std::vector<int> OpenFlags() const {
        std::lock_guard<std::mutex> guard(gNodesLock);
        return gOpenFlags.at(path_);
    }

    // What the host wrote, up to `size` bytes, waiting at most `timeoutMs` for the first.
    Bytes Written(std::size_t size = 256, int timeoutMs = 2000) {
        pollfd wait{master_, POLLIN, 0};
        if (poll(&wait, 1, timeoutMs) <= 0) {
            return {};
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5)); // the rest of the write
        Bytes bytes(size);
        const ssize_t count = read(master_, bytes.data(), bytes.size());
        bytes.resize(count > 0 ? static_cast<std::size_t>(count) : 0);
        return bytes;
    }
    // A report from the device (as delivered: no report id).
    void Send(const Bytes& report) { ASSERT_EQ(write(master_, report.data(), report.size()), static_cast<ssize_t>(report.size())); }
    // The device goes away: every later read and write of the node fails.
    void Vanish() {
        if (slave_ >= 0) {
            close(slave_);
            slave_ = -1;
        }
        if (master_ >= 0) {
            close(master_);
            master_ = -1;
        }
    }

private:
    int master_ = -1;
    int slave_ = -1;
    dev_t device_ = 0;
    std::string path_;
};

// A reply as the mouse delivers it: the command echoed, a status, 62 more bytes.
Bytes Reply(uint8_t command, uint8_t status, uint8_t payload) {
    Bytes reply(64, 0);
    reply[0] = command;
    reply[1] = status;
    reply[2] = 0x01;
    reply[4] = payload;
    return reply;
}

// Counts the reads the manager makes.
class CountingBackend : public TracingBackend {
public:
    explicit CountingBackend(HidBackend& inner) : TracingBackend(inner, nullptr) {}
    int Read(HidHandle handle, uint8_t* data, std::size_t length, int timeoutMs) override {
        ++reads;
        return TracingBackend::Read(handle, data, length, timeoutMs);
    }
    int reads = 0;
};

class HidrawNodeTest : public ::testing::Test {
protected:
    HidrawBackend backend;
    CountingBackend counting{backend};
    HidDeviceManager hid{counting};

    // Opens the node as the scan would and makes it the active interface.
    HidHandle Attach(FakeNode& node) {
        const HidHandle handle = backend.Open(node.Path());
        if (handle == kNoHidHandle) {
            return handle;
        }
        auto record = std::make_unique<DeviceRecord>();
        record->handle = handle;
        record->deviceType = 7;
        record->mode = kModeCable;
        hid.AppendRecord(std::move(record));
        hid.SetOpened(true);
        hid.SetSelectedDeviceType(7);
        return handle;
    }
};

TEST_F(HidrawNodeTest, WriteIsPaddedToTheOutputReportOfTheDescriptor) {
    struct Case {
        const Bytes* descriptor;
        std::size_t length;   // bytes handed to the manager
        uint8_t reportId;
        std::size_t written;  // bytes that reach the node
    } cases[] = {
        {&kVendor64, 33, 0x00, 65}, {&kVendor64, 65, 0x00, 65}, {&kVendor32, 17, 0x00, 33},
        {&kNumbered, 40, 0x05, 64}, {&kNumbered, 64, 0x05, 64}, {&kInputOnly, 33, 0x00, 65},
    };
    for (const Case& c : cases) {
        FakeNode node(*c.descriptor);
        ASSERT_TRUE(node.Ready());
        const HidHandle handle = backend.Open(node.Path());
        ASSERT_NE(handle, kNoHidHandle);
        Bytes request(c.length);
        for (std::size_t i = 0; i < request.size(); ++i) {
            request[i] = static_cast<uint8_t>(0xA0 + i);
        }
        request[0] = c.reportId;
        EXPECT_EQ(hid.WriteReport(handle, request.data(), request.size()), static_cast<int>(c.written));
        Bytes expected = request;
        expected.resize(c.written, 0);
        // hidraw takes report id 0 off on its way to the device; a terminal passes it on.
        EXPECT_EQ(node.Written(), expected) << "length " << c.length << " report " << int(c.reportId);
        backend.Close(handle);
    }
}

TEST_F(HidrawNodeTest, ExchangeWritesAFullReportAndTakesTheReplyWithinItsTimeOut) {
    FakeNode node(kVendor64);
    ASSERT_TRUE(node.Ready());
    ASSERT_NE(Attach(node), kNoHidHandle);
    Bytes received;
    std::thread mouse([&] {
        received = node.Written();
        std::this_thread::sleep_for(std::chrono::milliseconds(10)); // inside one 30 ms read
        node.Send(Reply(0x12, 0x00, 0x04));
    });
    HidReport request{};
    request[1] = 0x12;
    request[3] = 0x01;
    const bool ok = hid.Exchange(request, kShortFrame);
    mouse.join();
    EXPECT_TRUE(ok);
    ASSERT_EQ(received.size(), kHidReportSize);
    EXPECT_EQ(received[1], 0x12);
    EXPECT_EQ(Bytes(received.begin() + kShortFrame, received.end()), Bytes(kHidReportSize - kShortFrame, 0));
    EXPECT_EQ(request[0], 0x12);  // the reply, as delivered
    EXPECT_EQ(request[4], 0x04);
}

TEST_F(HidrawNodeTest, ReadWithNothingToReadTimesOut) {
    FakeNode node(kVendor64);
    ASSERT_TRUE(node.Ready());
    const HidHandle handle = Attach(node);
    ASSERT_NE(handle, kNoHidHandle);
    uint8_t buffer[65] = {};
    EXPECT_EQ(backend.Read(handle, buffer, sizeof buffer, 20), 0);
    // A report that arrives later is read by the next read.
    node.Send(Reply(0xC2, 0x25, 0));
    EXPECT_EQ(backend.Read(handle, buffer, sizeof buffer, 1000), 64);
    EXPECT_EQ(buffer[0], 0xC2);
}

TEST_F(HidrawNodeTest, OneDescriptorPerNodeOpenedReadWriteNonBlockingCloseOnExec) {
    FakeNode node(kVendor64);
    ASSERT_TRUE(node.Ready());
    const HidHandle handle = Attach(node);
    ASSERT_NE(handle, kNoHidHandle);
    const std::vector<int> flags = node.OpenFlags();
    ASSERT_EQ(flags.size(), 1u) << "the node is opened once, for the requests, the I/O and the wait";
    EXPECT_EQ(flags[0] & O_ACCMODE, O_RDWR);
    EXPECT_NE(flags[0] & O_NONBLOCK, 0);
    EXPECT_NE(flags[0] & O_CLOEXEC, 0);
    const int wait = backend.WaitHandle(handle);
    ASSERT_GE(wait, 0);
    EXPECT_NE(fcntl(wait, F_GETFD) & FD_CLOEXEC, 0);
}

TEST_F(HidrawNodeTest, WaitHandleIsReadableOnlyWhileAReportWaits) {
    FakeNode node(kVendor64);
    ASSERT_TRUE(node.Ready());
    const HidHandle handle = Attach(node);
    ASSERT_NE(handle, kNoHidHandle);
    const int wait = backend.WaitHandle(handle);
    ASSERT_GE(wait, 0);
    const auto readable = [wait](int timeoutMs) {
        pollfd ready{wait, POLLIN, 0};
        return poll(&ready, 1, timeoutMs) == 1;
    };
    EXPECT_FALSE(readable(0));
    node.Send(Reply(0xC2, 0x23, 0));
    EXPECT_TRUE(readable(1000)) << "a report from the mouse wakes a waiting thread";
    uint8_t buffer[65] = {};
    EXPECT_EQ(backend.Read(handle, buffer, sizeof buffer, 0), 64);
    EXPECT_EQ(buffer[0], 0xC2);
    EXPECT_FALSE(readable(0)) << "the report was taken through the same descriptor";
    EXPECT_EQ(backend.WaitHandle(kNoHidHandle), -1);
}

// The mouse is pulled: the read that notices it fails (EIO from the node), every later read and
// write fails at once, and the manager stops waiting on the node until the next scan.
TEST_F(HidrawNodeTest, VanishedNodeIsGone) {
    FakeNode node(kVendor64);
    ASSERT_TRUE(node.Ready());
    const HidHandle handle = Attach(node);
    ASSERT_NE(handle, kNoHidHandle);
    const int wait = backend.WaitHandle(handle);
    ASSERT_EQ(hid.PrepareNotificationWait().handles, std::vector<int>{wait});
    node.Vanish();
    pollfd ready{wait, POLLIN, 0};
    EXPECT_EQ(poll(&ready, 1, 1000), 1) << "a vanished node ends the wait";
    HidReport report{};
    EXPECT_FALSE(hid.ReadNotification(report, 1000));
    EXPECT_EQ(counting.reads, 1) << "the failure is seen at once, not after the time-out";
    EXPECT_TRUE(hid.PrepareNotificationWait().handles.empty());
    uint8_t buffer[65] = {};
    EXPECT_EQ(backend.Read(handle, buffer, sizeof buffer, 1000), -1);
    EXPECT_EQ(backend.Write(handle, buffer, sizeof buffer), -1);
}

TEST_F(HidrawNodeTest, NodeVanishingMidExchangeFailsItAndLaterWrites) {
    FakeNode node(kVendor64);
    ASSERT_TRUE(node.Ready());
    const HidHandle handle = Attach(node);
    ASSERT_NE(handle, kNoHidHandle);
    std::thread unplug([&] {
        node.Written();  // the request arrived; the mouse is pulled before it answers
        node.Vanish();
    });
    HidReport request{};
    request[1] = 0x13;
    request[3] = 0x01;
    EXPECT_FALSE(hid.Exchange(request, kShortFrame));
    unplug.join();
    // The exchange ends at the first failed read instead of trying all 50.
    EXPECT_LT(counting.reads, HidDeviceManager::kReplyAttempts);
    const uint8_t report[65] = {};
    EXPECT_EQ(backend.Write(handle, report, sizeof report), -1);
}

TEST_F(HidrawNodeTest, NodeThatDoesNotAnswerTheHidrawRequestsIsRefused) {
    // A terminal whose requests are not answered at all, and one that gives a descriptor but
    // no ids, are no hidraw nodes.
    const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    EXPECT_EQ(backend.Open(ptsname(master)), kNoHidHandle);
    close(master);
    FakeNode withoutIds(kVendor64, false);
    ASSERT_TRUE(withoutIds.Ready());
    EXPECT_EQ(backend.Open(withoutIds.Path()), kNoHidHandle);
    EXPECT_EQ(backend.Open("/dev/null"), kNoHidHandle);
    EXPECT_EQ(backend.Open("/dev/does-not-exist"), kNoHidHandle);
    EXPECT_TRUE(backend.DeniedPaths().empty()) << "only a refusal for want of permission is told";
    uint8_t buffer[4] = {};
    EXPECT_EQ(backend.Write(12345, buffer, sizeof buffer), -1);
    EXPECT_EQ(backend.Read(12345, buffer, sizeof buffer, 0), -1);
    EXPECT_EQ(backend.OutputReportLength(12345, 0), 0u);
    backend.Close(12345);
}

TEST_F(HidrawNodeTest, PermissionDeniedNodeIsRememberedUntilItOpens) {
    FakeNode node(kVendor64);
    ASSERT_TRUE(node.Ready());
    node.SetDenied(true);
    EXPECT_EQ(backend.Open(node.Path()), kNoHidHandle);
    EXPECT_EQ(backend.DeniedPaths(), std::vector<std::string>{node.Path()});
    EXPECT_EQ(counting.DeniedPaths(), std::vector<std::string>{node.Path()}) << "seen through --trace too";
    EXPECT_EQ(backend.Open(node.Path()), kNoHidHandle);
    EXPECT_EQ(backend.DeniedPaths().size(), 1u);

    node.SetDenied(false); // the rule is installed
    const HidHandle handle = backend.Open(node.Path());
    EXPECT_NE(handle, kNoHidHandle);
    EXPECT_TRUE(backend.DeniedPaths().empty());
    backend.Close(handle);
}

} // namespace
