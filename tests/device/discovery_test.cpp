// Plug events, udev paths, the device refresh and the user's selection.
#include "device/SimFixture.h"

#include "device/DeviceRefresh.h"
#include "device/FailureReaction.h"
#include "device/PlugEvent.h"
#include "device/UdevMonitor.h"
#include "worker/DeviceTask.h"

#include <chrono>

namespace {

// The first two entries share vendor and product id and differ in type and device id, so a path
// alone cannot tell them apart.
std::vector<ModeEntry> Entries() {
    return {{0x1209, 0x0001, "", 3, 0, "AAAA"}, {0x1209, 0x0001, "", 4, 0, "BBBB"}, {0x1209, 0x000A, "", 5, 1, "CCCC"}};
}

TEST(PlugEventRoutine, MatchesIdsAndInterface) {
    // Arrival and removal follow different rules. An arrival with known ids is decided by the
    // interface check, which opens the way for any interface number. A removal cannot check a
    // device that is gone, so it relies on MI_02 in the path and on a mouse being present. Ids
    // match in either letter case.
    struct Case {
        const char* path;
        bool arrival;
        bool mousePresent;
        bool checkPasses;
        int task;
        int checks;
    } cases[] = {
        {"\\\\?\\hid#vid_1209&pid_0001&mi_02#7&1a&0&0000#{4d1e55b2}", true, false, true, kTaskDeviceArrival, 1},
        {"\\\\?\\HID#VID_1209&PID_000A&MI_00#x", true, true, false, 0, 1},   // check fails: nothing queued
        {"\\\\?\\HID#VID_1209&PID_0002&MI_02#x", true, true, true, 0, 0},    // not in the catalogue
        {"\\\\?\\HID#VID_1209&PID_000A&MI_02#x", false, true, true, kTaskDeviceRemoval, 0},
        {"\\\\?\\HID#VID_1209&PID_000A&MI_01#x", false, true, true, 0, 0},   // not interface 2
        {"\\\\?\\HID#VID_1209&PID_000A&MI_02#x", false, false, true, 0, 0},  // no mouse present
    };
    for (const Case& c : cases) {
        std::vector<int> queued;
        int checks = 0;
        PlugEventHooks hooks;
        hooks.interfaceCheck = [&](const std::string& path) {
            ++checks;
            EXPECT_EQ(path, c.path); // checked as received, not upper-cased
            return c.checkPasses;
        };
        hooks.queue = [&](int task) { queued.push_back(task); };
        // The return value names the queued task, and 0 means that nothing was queued.
        EXPECT_EQ(HandlePlugEvent(c.path, c.arrival, Entries(), c.mousePresent, hooks), c.task) << c.path;
        EXPECT_EQ(queued.size(), c.task != 0 ? 1u : 0u) << c.path;
        // Two entries share the ids: the first match decides and only one check is made.
        EXPECT_EQ(checks, c.checks) << c.path;
    }
}

TEST(UdevPaths, FromSysfsDevpath) {
    // The ids come from the bus:vendor:product part, so 0003:1209:000A gives VID_1209 and
    // PID_000A. The interface is the number after the dot in the USB part: 1-2:1.2 gives MI_02. A
    // virtual device has no USB part and gets no MI field, and a path without a HID part gives an
    // empty string.
    struct Case {
        const char* devpath;
        const char* expected;
    } cases[] = {
        {"/devices/pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.2/0003:1209:000A.0005/hidraw/hidraw3",
         "\\\\?\\HID#VID_1209&PID_000A&MI_02#/dev/hidraw3"},
        {"/devices/pci0000:00/0000:00:14.0/usb1/1-2/1-2.4/1-2.4:1.0/0003:046D:C52B.0011/hidraw/hidraw3",
         "\\\\?\\HID#VID_046D&PID_C52B&MI_00#/dev/hidraw3"},
        {"/devices/virtual/misc/uhid/0005:1209:0001.0001/hidraw/hidraw3", "\\\\?\\HID#VID_1209&PID_0001#/dev/hidraw3"},
        {"/devices/pci0000:00/0000:00:14.0/usb1/1-2", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UdevMonitor::InterfacePathFromDevpath(c.devpath, "/dev/hidraw3"), c.expected) << c.devpath;
    }
}

TEST(UdevMonitorTest, PollNeverBlocks) {
    UdevMonitor monitor;
    // A container may have no udev. Start() then fails, and the monitor must still be usable: no
    // descriptor and an empty poll.
    if (!monitor.Start()) {
        EXPECT_EQ(monitor.Fd(), -1);
        EXPECT_TRUE(monitor.Poll().empty());
        GTEST_SKIP() << "no udev monitor in this environment";
    }
    EXPECT_GE(monitor.Fd(), 0);
    const auto started = std::chrono::steady_clock::now();
    monitor.Poll();
    // The bound is far above what a poll that does not wait needs, so a slow machine does not fail
    // the test, while a blocking read would not get past it.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
    monitor.Stop();
    EXPECT_EQ(monitor.Fd(), -1);
}

// Adds no mouse during set-up, so tests can start with nothing attached. The hooks only record,
// which shows what the selection code asked for without a real definition or task queue.
class DiscoveryTest : public SimFixture {
protected:
    int storedType = kTestType;
    std::vector<int> loaded;
    std::vector<int> stored;
    std::vector<int> queued;

    SelectionHooks Hooks() {
        SelectionHooks hooks;
        // Reads the member when called, so a test may change storedType up to the moment the
        // refresh runs.
        hooks.readStoredType = [this] { return storedType; };
        hooks.storeType = [this](int type) { stored.push_back(type); };
        hooks.loadDefinition = [this](int type) { loaded.push_back(type); };
        hooks.queue = [this](int task) { queued.push_back(task); };
        return hooks;
    }
};

TEST_F(DiscoveryTest, InterfaceCheckUsesEnumeratedUsage) {
    AddMouse({Cable()});
    const std::string command = sim.CommandPath(0, 0);
    EXPECT_TRUE(CheckCommandInterface(sim, command));
    std::string mouse = command;
    // Swaps the interface number only, five characters for five, so the path stays well formed but
    // names the mouse's other interface.
    mouse.replace(mouse.find("MI_02"), 5, "MI_00");
    EXPECT_FALSE(CheckCommandInterface(sim, mouse));
    // Well-formed ids and interface are not enough: this path is not among the enumerated ones and
    // is refused.
    EXPECT_FALSE(CheckCommandInterface(sim, "\\\\?\\HID#VID_1209&PID_0001&MI_02#/dev/nothing"));
}

TEST_F(DiscoveryTest, RefreshWithCableSelectsAndShowsText51) {
    AddMouse({Cable()});
    DeviceContext context = Context();
    // Attach() has already selected the mouse, but without these hooks, so loaded and stored show
    // only what the refresh does.
    ASSERT_TRUE(DeviceRefresh(context, Hooks()));
    EXPECT_TRUE(state.mousePresent);
    EXPECT_EQ(state.selectedDeviceType, kTestType);
    EXPECT_EQ(view.connectionTexts, std::vector<int>{kTextCableConnected});
    EXPECT_EQ(view.Count("all 0"), 1);
    EXPECT_EQ(view.Count("state 7 0 1"), 1);
    // 261 is the release 0x0105 from Cable() in decimal.
    EXPECT_EQ(view.Count("version 7 261"), 1);
    EXPECT_EQ(view.Count("pages shown"), 1);
    // Closing the popups is the last call recorded, after the pages have been shown.
    EXPECT_EQ(view.calls.back(), "close popups");
    EXPECT_EQ(loaded, std::vector<int>{kTestType});
    EXPECT_EQ(stored, std::vector<int>{kTestType});
    EXPECT_TRUE(state.connectionTextShown);
}

TEST_F(DiscoveryTest, StoredTypeNotFoundTakesTheListsChoice) {
    AddMouse({Receiver()});
    // No mouse of type 99 is attached. The refresh asks the list for 99, gets 7 back, and from
    // then on 7 is the type that is selected and stored.
    storedType = 99;
    view.selectAnswer = kTestType;
    DeviceContext context = Context();
    ASSERT_TRUE(DeviceRefresh(context, Hooks()));
    EXPECT_EQ(view.Count("select 99"), 1);
    EXPECT_EQ(hid.SelectedDeviceType(), kTestType);
    EXPECT_EQ(stored, std::vector<int>{kTestType});
    EXPECT_EQ(view.connectionTexts, std::vector<int>{kTextReceiverConnected});
}

TEST_F(DiscoveryTest, AStoredTypeThatIsNotFoundLeavesTheFoundMouseHighlighted) {
    AddMouse({Cable()});
    storedType = 99; // a card of the catalogue, but no such mouse is attached
    // selectAnswer is still 0, so the view accepts 99 as asked. The refresh therefore has to
    // select once more with the type that is really open.
    DeviceContext context = Context();
    ASSERT_TRUE(DeviceRefresh(context, Hooks()));
    EXPECT_EQ(state.selectedDeviceType, kTestType);
    std::vector<std::string> selections;
    for (const std::string& call : view.calls) {
        if (call.rfind("select ", 0) == 0) {
            selections.push_back(call);
        }
    }
    ASSERT_FALSE(selections.empty());
    // Only the last selection counts, since an earlier request for 99 is allowed.
    EXPECT_EQ(selections.back(), "select 7") << "the highlighted card is the open mouse";
}

TEST_F(DiscoveryTest, NoMouseHidesTheList) {
    DeviceContext context = Context();
    // Without a mouse the refresh returns false and no definition is loaded, even though a stored
    // type exists.
    EXPECT_FALSE(DeviceRefresh(context, Hooks()));
    EXPECT_FALSE(state.mousePresent);
    EXPECT_EQ(view.connectionTexts, std::vector<int>{kTextNoMouse});
    EXPECT_EQ(view.Count("list hidden"), 1);
    EXPECT_TRUE(loaded.empty());
}

// Loading a model opens (and first creates) its store: the model remembered from an earlier run
// is loaded at start-up only when it is attached.
TEST_F(DiscoveryTest, ScanAndSelectLoadsTheStoredModelOnlyWhenAttached) {
    const std::vector<ModeEntry> modes = {{kTestVendor, kTestCablePid, "", kTestType, kModeCable, SimIdentity{}.deviceId}};
    DeviceContext context = Context();
    ScanAndSelect(context, modes, Hooks()); // nothing attached
    EXPECT_TRUE(loaded.empty());

    // AddMouse() attaches without going through the hooks, so the single load checked below comes
    // from ScanAndSelect().
    AddMouse({Cable()});
    ScanAndSelect(context, modes, Hooks());
    EXPECT_EQ(loaded, std::vector<int>{kTestType});
}

TEST_F(DiscoveryTest, UnidentifiedInterfacesHidePages) {
    AddMouse({Cable()});
    // Has to follow AddMouse(), whose own scan would otherwise use up the two missing replies.
    sim.FailNoReply(0, 2); // both identification attempts go unanswered
    DeviceContext context = Context();
    EXPECT_FALSE(DeviceRefresh(context, Hooks()));
    // The interfaces are there even though none could be identified, so the mouse counts as
    // present while the refresh fails and the pages are hidden.
    EXPECT_TRUE(state.mousePresent);
    EXPECT_EQ(view.connectionTexts, std::vector<int>{kTextNoMouse});
    EXPECT_EQ(view.Count("pages hidden"), 1);
}

TEST_F(DiscoveryTest, UserSelection) {
    AddMouse({Receiver()});
    DeviceContext context = Context();
    // Attach() already made 7 the selected type; clearing it makes the pick below a real change.
    state.selectedDeviceType = 0;
    UserSelectDevice(context, kTestType, Hooks());
    EXPECT_EQ(queued, std::vector<int>{kTaskSelectWireless});
    EXPECT_EQ(loaded, std::vector<int>{kTestType});
    EXPECT_EQ(view.connectionTexts, std::vector<int>{kTextReceiverConnected});

    // A mouse that is not online: a message and nothing else.
    hid.SetOnline(kTestType, kModeReceiver, 0);
    UserSelectDevice(context, kTestType, Hooks());
    EXPECT_EQ(view.Count("message 57 56"), 1);
    // The one task is still the one from the first selection.
    EXPECT_EQ(queued.size(), 1u);
}

} // namespace
