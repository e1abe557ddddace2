// The hidraw nodes as real libudev lists them, over a umockdev testbed laid out as the kernel
// does: USB device -> interfaces -> HID devices (HID_ID, report_descriptor) -> hidraw nodes.
// Runs under umockdev's preload library: started without it, the program starts itself again
// with it. The nodes are never opened here, since enumeration must not open them.
#include "device/HidrawEnumeration.h"
#include "device/InterfaceChoice.h"
#include "device/UdevMonitor.h"

#include <gtest/gtest.h>

#ifdef MOUSECFG_HAVE_UMOCKDEV
#include <umockdev.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <poll.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

#ifdef MOUSECFG_HAVE_UMOCKDEV
// A bare library name, so the dynamic linker looks it up on its usual search path.
constexpr const char* kPreload = "libumockdev-preload.so.0";
// Set before the restart and inherited by the new process, where it prevents a second one.
constexpr const char* kRestarted = "MOUSECFG_TEST_UMOCKDEV_RESTARTED";

// Before main: starts this program again with umockdev's preload library (once; if it cannot be
// loaded the tests skip). A sanitizer runtime must then accept not coming first.
const bool kRestartUnderPreload = [] {
    const char* preload = std::getenv("LD_PRELOAD");
    // Either sign is enough to stay in this process. The marker matters when the library can't be
    // loaded: the linker then runs the program without it, and lacking the marker the program
    // could restart itself forever.
    if ((preload != nullptr && std::strstr(preload, "libumockdev-preload") != nullptr) ||
        std::getenv(kRestarted) != nullptr) {
        return false;
    }
    // The kernel gives the arguments here, each ended by a zero byte. They are needed because this
    // runs before main receives its argv.
    std::ifstream file("/proc/self/cmdline", std::ios::binary);
    const std::string line((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::vector<std::string> words;
    for (std::size_t at = 0; at < line.size();) {
        const std::size_t end = line.find('\0', at);
        // "a\0b\0" gives "a" and "b": the search resumes after each zero byte, and the last one
        // ends the loop without adding an empty word. An argument that is itself empty is kept.
        words.push_back(line.substr(at, end == std::string::npos ? std::string::npos : end - at));
        at = end == std::string::npos ? line.size() : end + 1;
    }
    std::vector<char*> argv;
    for (std::string& word : words) {
        // These pointers refer into the strings in words, so words must not change between here
        // and execv.
        argv.push_back(word.data());
    }
    // execv finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);
    const std::string asan = std::getenv("ASAN_OPTIONS") != nullptr ? std::getenv("ASAN_OPTIONS") : "";
    // Options already set are kept and the new one is joined with a colon: "a=1" becomes
    // "a=1:verify_asan_link_order=0".
    setenv("ASAN_OPTIONS", (asan + (asan.empty() ? "" : ":") + "verify_asan_link_order=0").c_str(), 1);
    // The umockdev library goes first, so its versions of the C library calls win over those of
    // any library already preloaded.
    setenv("LD_PRELOAD", (std::string(kPreload) + (preload != nullptr ? std::string(":") + preload : "")).c_str(), 1);
    setenv(kRestarted, "1", 1);
    // The link leads to the running binary whatever the working directory or argv[0]. On success
    // execv doesn't return, so the environment must be complete by now.
    execv("/proc/self/exe", argv.data());
    return false; // exec failed: run without it, and skip
}();
#endif

using Bytes = std::vector<uint8_t>;

// The boot mouse on interface 0; consumer control then the vendor collection on interface 2
// (zero bytes inside, as every real descriptor has).
const Bytes kBootMouse = {0x05, 0x01, 0x09, 0x02, 0xA1, 0x01, 0x09, 0x01, 0xA1, 0x00, 0x05, 0x09, 0x19, 0x01,
                          0x29, 0x03, 0x15, 0x00, 0x25, 0x01, 0x75, 0x01, 0x95, 0x03, 0x81, 0x02, 0xC0, 0xC0};
const Bytes kConsumerThenVendor = {0x05, 0x0C, 0x09, 0x01, 0xA1, 0x01, 0x85, 0x03, 0x15, 0x00, 0x75, 0x10,
                                   0x95, 0x01, 0x81, 0x00, 0xC0, 0x06, 0x01, 0xFF, 0x09, 0x10, 0xA1, 0x01,
                                   0x85, 0x04, 0x75, 0x08, 0x95, 0x3F, 0x81, 0x02, 0x91, 0x02, 0xC0};

// Returns the first match at or after from. A missing property and one with an empty value both
// give an empty string.
std::string Property(const HidInterfaceInfo& info, const std::string& name, std::size_t from = 0) {
    for (std::size_t i = from; i < info.udevProperties.size(); ++i) {
        if (info.udevProperties[i].first == name) {
            return info.udevProperties[i].second;
        }
    }
    return {};
}

#ifdef MOUSECFG_HAVE_UMOCKDEV

// Each test gets its own testbed. The device paths that umockdev returns are owned by the fixture
// and stay valid until TearDown, so tests can use them as parents or for later uevents.
class Testbed : public ::testing::Test {
protected:
    void SetUp() override {
        bed_ = umockdev_testbed_new(); // the preload library answers only once a testbed exists
        if (!umockdev_in_mock_environment()) {
            GTEST_SKIP() << "umockdev's preload library is not loaded (package umockdev)";
        }
    }
    // Also runs after SetUp has skipped the test, so the testbed made there is released in that
    // case too.
    void TearDown() override {
        for (char* path : paths_) {
            g_free(path);
        }
        if (bed_ != nullptr) {
            g_object_unref(bed_);
        }
    }

    // A USB mouse with one HID device and hidraw node per descriptor given (interface i).
    std::string AddMouse(const std::string& port, const char* product, const std::vector<const Bytes*>& interfaces,
                         int firstNode) {
        // The variable arguments are two lists of name and value pairs, first sysfs attributes,
        // then udev properties. Each list needs its own closing nullptr, even when empty; without
        // it the call would read on past its arguments.
        char* usb = Keep(umockdev_testbed_add_device(bed_, "usb", port.c_str(), nullptr, "idVendor", "1209",
                                                    "idProduct", product, "bcdDevice", "0105", nullptr, "DEVTYPE",
                                                    "usb_device", nullptr));
        for (std::size_t i = 0; i < interfaces.size(); ++i) {
            // Gives the two digits of bInterfaceNumber for interfaces 0 to 9 only.
            const std::string number = "0" + std::to_string(i);
            // Port "1-2" and interface 2 give "1-2:1.2", the kernel's name for interface 2 of
            // configuration 1.
            const std::string interfaceName = port + ":1." + std::to_string(i);
            char* usbInterface = Keep(umockdev_testbed_add_device(bed_, "usb", interfaceName.c_str(), usb,
                                                                 "bInterfaceNumber", number.c_str(), nullptr,
                                                                 "DEVTYPE", "usb_interface", nullptr));
            const std::string hidName = std::string("0003:1209:") + product + ".000" + std::to_string(firstNode + i);
            // HID_ID holds bus, vendor and product, the last two as eight hex digits. The four
            // zeros fill up the product, so it must be passed as four digits: "0001" becomes
            // "00000001".
            const std::string hidId = std::string("0003:00001209:0000") + product;
            char* hid = Keep(umockdev_testbed_add_device(bed_, "hid", hidName.c_str(), usbInterface, nullptr,
                                                        "HID_ID", hidId.c_str(), nullptr));
            // A copy, because the testbed call takes a pointer to non-const data.
            Bytes descriptor = *interfaces[i];
            // Set as binary with an explicit length, since a text attribute would end at the
            // descriptor's first zero byte.
            umockdev_testbed_set_attribute_binary(bed_, hid, "report_descriptor", descriptor.data(),
                                                  static_cast<gssize>(descriptor.size()));
            // The node is added last for each interface, so after AddMouse the last entry of
            // paths_ is the node of the last interface.
            AddNode(hid, firstNode + static_cast<int>(i));
        }
        return usb;
    }
    char* AddNode(const char* hid, int number) {
        const std::string name = "hidraw" + std::to_string(number);
        const std::string devname = "/dev/" + name;
        return Keep(umockdev_testbed_add_device(bed_, "hidraw", name.c_str(), hid, "dev",
                                               ("247:" + std::to_string(number)).c_str(), nullptr, "DEVNAME",
                                               devname.c_str(), nullptr));
    }
    // Takes ownership of the path and hands the same pointer back, so that calls can be nested.
    char* Keep(char* path) {
        paths_.push_back(path);
        return path;
    }

    UMockdevTestbed* bed_ = nullptr;
    std::vector<char*> paths_;
};

// The result points into nodes, so it is valid only while that vector exists unchanged. It is null
// if no node has the path.
const HidInterfaceInfo* Find(const std::vector<HidInterfaceInfo>& nodes, const std::string& path) {
    const auto found = std::find_if(nodes.begin(), nodes.end(), [&](const HidInterfaceInfo& info) { return info.path == path; });
    return found == nodes.end() ? nullptr : &*found;
}

TEST_F(Testbed, OneRecordPerNodeDescribedFromSysfs) {
    AddMouse("1-2", "0001", {&kBootMouse, &kBootMouse, &kConsumerThenVendor}, 0);
    // A HID device on no USB bus (uhid): no interface number, no release.
    char* virtualHid = Keep(umockdev_testbed_add_device(bed_, "hid", "0006:1209:0002.0009", nullptr, nullptr,
                                                        "HID_ID", "0006:00001209:00000002", nullptr));
    Bytes vendor = kConsumerThenVendor;
    umockdev_testbed_set_attribute_binary(bed_, virtualHid, "report_descriptor", vendor.data(),
                                          static_cast<gssize>(vendor.size()));
    AddNode(virtualHid, 9);

    const std::vector<HidInterfaceInfo> nodes = EnumerateHidrawNodes();
    // Three nodes from the USB mouse and one from the virtual device.
    ASSERT_EQ(nodes.size(), 4u);
    const HidInterfaceInfo* boot = Find(nodes, "/dev/hidraw0");
    const HidInterfaceInfo* command = Find(nodes, "/dev/hidraw2");
    const HidInterfaceInfo* uhid = Find(nodes, "/dev/hidraw9");
    // An assertion that stops the test, because all three pointers are dereferenced below.
    ASSERT_TRUE(boot && command && uhid);

    EXPECT_EQ(command->vendorId, 0x1209);
    EXPECT_EQ(command->productId, 0x0001);
    EXPECT_EQ(command->interfaceNumber, 2);
    // Comes from the bcdDevice attribute "0105" of the USB device, two levels above the HID
    // device, read as hex.
    EXPECT_EQ(command->releaseNumber, 0x0105);
    EXPECT_EQ(command->reportDescriptor, kConsumerThenVendor) << "read whole, zero bytes and all";
    // One pair for each top-level collection, in descriptor order.
    EXPECT_EQ(command->topLevelUsages, (std::vector<HidUsagePair>{{0x000C, 0x0001}, {0xFF01, 0x0010}}));
    EXPECT_TRUE(IsCommandNode(*command));
    EXPECT_FALSE(IsCommandNode(*boot));
    EXPECT_EQ(boot->interfaceNumber, 0);

    EXPECT_EQ(uhid->productId, 0x0002);
    EXPECT_EQ(uhid->interfaceNumber, -1);
    EXPECT_EQ(uhid->releaseNumber, 0);
    EXPECT_TRUE(IsCommandNode(*uhid));

    // The node's properties first, then its hid parent's.
    EXPECT_EQ(Property(*command, "DEVNAME"), "/dev/hidraw2");
    EXPECT_EQ(Property(*command, "SUBSYSTEM"), "hidraw");
    EXPECT_EQ(Property(*command, "HID_ID"), "0003:00001209:00000001");
    // Both devices have a DEVPATH, so its second occurrence marks the parent's part of the list.
    // Searching from there passes over the node's own SUBSYSTEM, "hidraw", and finds the parent's.
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < command->udevProperties.size(); ++i) {
        if (command->udevProperties[i].first == "DEVPATH") {
            starts.push_back(i);
        }
    }
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(Property(*command, "SUBSYSTEM", starts[1]), "hid");
}

TEST_F(Testbed, NodeWithoutHidParentOrIdsIsLeftOut) {
    // This node has a HID parent, but its HID_ID can't be parsed into vendor and product.
    char* hid = Keep(umockdev_testbed_add_device(bed_, "hid", "0003:1209:0001.0001", nullptr, nullptr, "HID_ID",
                                                 "garbage", nullptr));
    AddNode(hid, 1);
    // This one has no parent at all, so there is nowhere to take ids or a descriptor from.
    Keep(umockdev_testbed_add_device(bed_, "hidraw", "hidraw2", nullptr, "dev", "247:2", nullptr, "DEVNAME",
                                     "/dev/hidraw2", nullptr));
    EXPECT_TRUE(EnumerateHidrawNodes().empty());
}

// Every event waiting within a short while.
std::vector<PlugNotice> Drain(UdevMonitor& monitor) {
    std::vector<PlugNotice> notices;
    // Ends after three quiet rounds in a row, each waiting up to 50 ms, so about 150 ms of
    // silence. Any activity starts the count again.
    for (int quiet = 0; quiet < 3;) {
        pollfd ready{monitor.Fd(), POLLIN, 0};
        const bool waiting = poll(&ready, 1, 50) > 0;
        // Called even when the wait timed out, so notices the monitor returns without a readable
        // descriptor are collected too.
        const std::vector<PlugNotice> more = monitor.Poll();
        notices.insert(notices.end(), more.begin(), more.end());
        // A readable descriptor counts as activity even if it gave no notice, because further
        // events may follow it.
        quiet = waiting || !more.empty() ? 0 : quiet + 1;
    }
    return notices;
}

TEST_F(Testbed, MonitorTurnsUeventsIntoInterfacePaths) {
    UdevMonitor monitor;
    // Must come before the mouse is added, as a monitor receives only events sent after it started
    // listening.
    ASSERT_TRUE(monitor.Start());
    AddMouse("1-3", "000a", {&kBootMouse, &kBootMouse, &kConsumerThenVendor}, 4);
    // The node of interface 2: numbering starts at 4, so this is hidraw6.
    const std::string node = std::string(paths_.back());
    umockdev_testbed_uevent(bed_, node.c_str(), "add");
    // The product "000a" appears in upper case, the interface as two digits, and the node's path
    // ends the string.
    const std::string commandPath = "\\\\?\\HID#VID_1209&PID_000A&MI_02#/dev/hidraw6";
    const std::vector<PlugNotice> added = Drain(monitor);
    // The number of arrivals is left open: one must carry the command interface's path, and the
    // next check requires that none is a removal.
    EXPECT_TRUE(std::any_of(added.begin(), added.end(), [&](const PlugNotice& notice) {
        return notice.arrival && notice.interfacePath == commandPath;
    }));
    EXPECT_TRUE(std::all_of(added.begin(), added.end(), [](const PlugNotice& notice) { return notice.arrival; }));

    umockdev_testbed_uevent(bed_, node.c_str(), "remove");
    const std::vector<PlugNotice> removed = Drain(monitor);
    // The arrivals were drained above, so the removal is the only notice left. It must carry the
    // same path as the arrival, or the two couldn't be matched.
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_FALSE(removed[0].arrival);
    EXPECT_EQ(removed[0].interfacePath, commandPath);
}

#else

// Keeps one test in the program, so a build without the library reports a skip with its reason
// instead of running nothing.
TEST(Testbed, NeedsUmockdev) { GTEST_SKIP() << "libumockdev-dev is not installed: the udev testbed tests are not built"; }

#endif

} // namespace
