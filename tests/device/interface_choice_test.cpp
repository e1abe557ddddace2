// Which HID nodes are taken: the top-level application collections of each node's report
// descriptor decide, the same way at the start-up scan, at arrival and for the upgrade.
#include "device/SimFixture.h"

#include "device/DeviceRefresh.h"
#include "device/FailureReaction.h"
#include "device/HidDeviceManager.h"
#include "device/InterfaceChoice.h"
#include "device/PlugEvent.h"
#include "device/ReportDescriptor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
using Pairs = std::vector<HidUsagePair>;

// Descriptors laid out as mice and receivers give them.
const Bytes kBootMouse = {0x05, 0x01, 0x09, 0x02, 0xA1, 0x01, 0x09, 0x01, 0xA1, 0x00, 0x05, 0x09, 0x19, 0x01,
                          0x29, 0x03, 0x75, 0x01, 0x95, 0x03, 0x81, 0x02, 0x05, 0x01, 0x09, 0x30, 0x09, 0x31,
                          0x75, 0x08, 0x95, 0x02, 0x81, 0x06, 0xC0, 0xC0};
// The vendor collection holds a nested application collection of its own.
const Bytes kVendorNested = {0x06, 0x01, 0xFF, 0x09, 0x10, 0xA1, 0x01, 0x09, 0x01, 0xA1, 0x01, 0x75, 0x08,
                             0x95, 0x40, 0x81, 0x02, 0x91, 0x02, 0xC0, 0xC0};
// Consumer control first, the vendor collection second.
const Bytes kConsumerThenVendor = {0x05, 0x0C, 0x09, 0x01, 0xA1, 0x01, 0x85, 0x03, 0x75, 0x10, 0x95, 0x01,
                                   0x81, 0x00, 0xC0, 0x06, 0x01, 0xFF, 0x09, 0x10, 0xA1, 0x01, 0x85, 0x04,
                                   0x75, 0x08, 0x95, 0x3F, 0x81, 0x02, 0x91, 0x02, 0xC0};
// The command collection and the upgrade collection on one node.
const Bytes kVendorAndUpgrade = {0x06, 0x01, 0xFF, 0x09, 0x10, 0xA1, 0x01, 0x75, 0x08, 0x95, 0x40, 0x91, 0x02,
                                 0xC0, 0x06, 0xEF, 0xFF, 0x09, 0x00, 0xA1, 0x01, 0x85, 0x05, 0x95, 0x3F,
                                 0x91, 0x02, 0xC0};
const Bytes kKeyboard = {0x05, 0x01, 0x09, 0x06, 0xA1, 0x01, 0x05, 0x07, 0x75, 0x01, 0x95, 0x08, 0x81, 0x02, 0xC0};

TEST(TopLevelCollections, ApplicationCollectionsAtDepthZeroOnly) {
    struct Case {
        const char* what;
        Bytes descriptor;
        Pairs pairs;
    } cases[] = {
        {"boot mouse: its physical collection is part of it", kBootMouse, {{0x0001, 0x0002}}},
        {"a nested application collection is no interface of its own", kVendorNested, {{0xFF01, 0x0010}}},
        {"every top-level collection, in order", kConsumerThenVendor, {{0x000C, 0x0001}, {0xFF01, 0x0010}}},
        {"a 4-byte usage carries its page", {0x05, 0x0C, 0x0B, 0x10, 0x00, 0x01, 0xFF, 0xA1, 0x01, 0xC0},
         {{0xFF01, 0x0010}}},
        {"a usage page after the usage still applies", {0x09, 0x10, 0x06, 0x01, 0xFF, 0xA1, 0x01, 0xC0},
         {{0xFF01, 0x0010}}},
        {"the first of several usages names the collection",
         {0x06, 0x01, 0xFF, 0x09, 0x10, 0x09, 0x20, 0xA1, 0x01, 0xC0}, {{0xFF01, 0x0010}}},
        {"a usage is forgotten after the main item it belongs to",
         {0x06, 0x01, 0xFF, 0x09, 0x10, 0x81, 0x02, 0xA1, 0x01, 0xC0}, {{0xFF01, 0x0000}}},
        {"pop restores the usage page", {0x06, 0x01, 0xFF, 0xA4, 0x05, 0x0C, 0xB4, 0x09, 0x10, 0xA1, 0x01, 0xC0},
         {{0xFF01, 0x0010}}},
        {"a top-level logical collection is not an application, nor what it holds",
         {0x06, 0x01, 0xFF, 0x09, 0x10, 0xA1, 0x02, 0x09, 0x10, 0xA1, 0x01, 0xC0, 0xC0}, {}},
        {"stray end collections do not lift a nested one to the top",
         {0xC0, 0xC0, 0x05, 0x01, 0x09, 0x02, 0xA1, 0x01, 0x09, 0x06, 0xA1, 0x01, 0xC0, 0xC0}, {{0x0001, 0x0002}}},
        {"a collection cut off at the end is not counted", {0x06, 0x01, 0xFF, 0x09, 0x10, 0xA1}, {}},
        {"an unclosed collection still counts", {0x06, 0x01, 0xFF, 0x09, 0x10, 0xA1, 0x01, 0x75, 0x08}, {{0xFF01, 0x0010}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TopLevelApplicationUsages(c.descriptor.data(), c.descriptor.size()), c.pairs) << c.what;
    }
    EXPECT_TRUE(TopLevelApplicationUsages(nullptr, 8).empty());
}

HidInterfaceInfo Node(const std::string& path, const Bytes& descriptor, uint16_t productId = 0x0001) {
    HidInterfaceInfo info;
    info.vendorId = 0x1209;
    info.productId = productId;
    info.path = path;
    info.reportDescriptor = descriptor;
    DescribeCollections(info);
    return info;
}

TEST(InterfaceRule, AnyTopLevelCollectionDecides) {
    struct Case {
        const Bytes* descriptor;
        bool command;
        bool upgrade;
        HidUsagePair knownBy;
    } cases[] = {
        {&kBootMouse, false, false, {0x0001, 0x0002}},
        {&kKeyboard, false, false, {0x0001, 0x0006}},
        {&kVendorNested, true, false, {0xFF01, 0x0010}},
        {&kConsumerThenVendor, true, false, {0xFF01, 0x0010}},
        {&kVendorAndUpgrade, true, true, {0xFF01, 0x0010}},
    };
    for (const Case& c : cases) {
        const HidInterfaceInfo info = Node("/dev/hidraw0", *c.descriptor);
        EXPECT_EQ(IsCommandNode(info), c.command) << info.usagePage;
        EXPECT_EQ(IsUpgradeNode(info), c.upgrade) << info.usagePage;
        EXPECT_EQ((HidUsagePair{info.usagePage, info.usage}), c.knownBy);
    }
    // A backend that lists one pair per entry and no collections is taken at that pair.
    HidInterfaceInfo listed;
    listed.usagePage = HidUsage::kUpgradePage;
    listed.usage = HidUsage::kUpgradeUsage;
    EXPECT_TRUE(IsUpgradeNode(listed));
    EXPECT_FALSE(IsCommandNode(listed));
}

// Nodes as udev lists them: one entry per node, whatever its descriptor holds. Opens succeed;
// the mouse behind them never answers (identification is not what is tested here).
class NodeListBackend : public HidBackend {
public:
    std::vector<HidInterfaceInfo> nodes;
    std::vector<std::string> opened;
    std::vector<std::string> denied; // nodes this user may not open

    std::vector<HidInterfaceInfo> Enumerate() override { return nodes; }
    std::vector<std::string> DeniedPaths() const override { return denied; }
    HidHandle Open(const std::string& path) override {
        if (std::find(denied.begin(), denied.end(), path) != denied.end()) {
            return kNoHidHandle;
        }
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            if (nodes[i].path == path) {
                opened.push_back(path);
                return static_cast<HidHandle>(i + 1);
            }
        }
        return kNoHidHandle;
    }
    int Write(HidHandle, const uint8_t*, std::size_t length) override { return static_cast<int>(length); }
    int Read(HidHandle, uint8_t*, std::size_t, int) override { return 0; }
    void Close(HidHandle) override {}
};

// A cable mouse whose nodes are a boot mouse, a keyboard, and one of the vendor layouts.
TEST(InterfaceRule, ScanAndArrivalTakeTheSameNodesOneRecordEach) {
    for (const Bytes* vendor : {&kVendorNested, &kConsumerThenVendor, &kVendorAndUpgrade}) {
        NodeListBackend backend;
        backend.nodes = {Node("/dev/hidraw4", kBootMouse), Node("/dev/hidraw5", kKeyboard),
                         Node("/dev/hidraw6", *vendor)};
        HidDeviceManager hid(backend);
        hid.SetSleep([](int) {});
        hid.AddMode({0x1209, 0x0001, "", 7, kModeCable, "M001"});
        hid.Scan();
        ASSERT_EQ(hid.Records().size(), 1u);
        EXPECT_EQ(hid.Records()[0]->path, "/dev/hidraw6");
        for (const HidInterfaceInfo& node : backend.nodes) {
            const std::string arrived = "\\\\?\\HID#VID_1209&PID_0001&MI_02#" + node.path;
            EXPECT_EQ(CheckCommandInterface(backend, arrived), node.path == "/dev/hidraw6") << node.path;
        }
    }
}

TEST(InterfaceRule, UpgradeInterfaceFoundBesideTheCommandCollection) {
    NodeListBackend backend;
    backend.nodes = {Node("/dev/hidraw4", kBootMouse), Node("/dev/hidraw6", kVendorAndUpgrade)};
    HidDeviceManager hid(backend);
    EXPECT_EQ(hid.OpenUpgradeInterface(0x1209, 0x0001), 2);
    EXPECT_EQ(backend.opened, std::vector<std::string>{"/dev/hidraw6"});
    hid.CloseUpgradeInterface();
    EXPECT_EQ(hid.OpenUpgradeInterface(0x1209, 0x0002), kNoHidHandle) << "another product's node";
}

// Without the udev rule the command node refuses to open: the refresh finds no mouse and names
// the node, so that the window can say which rule to install.
TEST(InterfaceRule, RefreshNamesTheNodeThatWasRefused) {
    NodeListBackend backend;
    backend.nodes = {Node("/dev/hidraw4", kBootMouse), Node("/dev/hidraw6", kConsumerThenVendor)};
    backend.denied = {"/dev/hidraw6"};
    HidDeviceManager hid(backend);
    hid.SetSleep([](int) {});
    ConfigStore store;
    DeviceMainDef state;
    RecordingView view;
    DeviceContext context{hid, store, state, view};
    ScanAndSelect(context, {{0x1209, 0x0001, "", 7, kModeCable, "M001"}}, {});
    EXPECT_FALSE(DeviceRefresh(context, {}));
    EXPECT_EQ(view.Count("access denied /dev/hidraw6"), 1);
    EXPECT_EQ(view.connectionTexts, std::vector<int>{kTextNoMouse});
    // Plugged in while the window runs: the arrival brings the rescan that says so; the boot
    // mouse node of the same mouse does not.
    EXPECT_TRUE(CheckCommandInterface(backend, "\\\\?\\HID#VID_1209&PID_0001&MI_02#/dev/hidraw6"));
    EXPECT_FALSE(CheckCommandInterface(backend, "\\\\?\\HID#VID_1209&PID_0001&MI_00#/dev/hidraw4"));

    backend.denied.clear(); // the rule is installed
    view.calls.clear();
    DeviceRefresh(context, {}, RefreshScan::kRescan);
    EXPECT_EQ(view.Count("access denied"), 0);
}

} // namespace
