// The X11 detector under a private Xvfb: the test plays the window manager (it creates windows
// with WM_CLASS and _NET_WM_PID and sets the root's _NET_ACTIVE_WINDOW), and the profile the
// switcher picks is written to the simulated mouse.
#include "XvfbServer.h"

#include "appswitch/AppSwitcher.h"
#include "appswitch/X11ActiveWindow.h"
#include "profiles/Profiles.h"
#include "store/ConfigKeys.h"

#include "support/SimCore.h"

#include <xcb/xcb.h>

#include <cstring>
#include <poll.h>
#include <unistd.h>

namespace {

// The window manager's side, on the test's own connection.
class FakeWindowManager {
public:
    explicit FakeWindowManager(const std::string& display) {
        connection_ = xcb_connect(display.c_str(), nullptr);
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        active_ = Atom("_NET_ACTIVE_WINDOW");
        pid_ = Atom("_NET_WM_PID");
        const xcb_atom_t supported = Atom("_NET_SUPPORTED");
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, root_, supported, XCB_ATOM_ATOM, 32, 1, &active_);
        xcb_flush(connection_);
    }
    ~FakeWindowManager() { xcb_disconnect(connection_); }

    xcb_window_t CreateWindow(const std::string& instance, const std::string& wmClass, uint32_t pid) {
        const xcb_window_t window = xcb_generate_id(connection_);
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window, root_, 0, 0, 10, 10, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
        const std::string value = instance + '\0' + wmClass + '\0';
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                            static_cast<uint32_t>(value.size()), value.data());
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, pid_, XCB_ATOM_CARDINAL, 32, 1, &pid);
        xcb_flush(connection_);
        return window;
    }
    void Activate(xcb_window_t window) {
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, root_, active_, XCB_ATOM_WINDOW, 32, 1, &window);
        xcb_flush(connection_);
    }

private:
    xcb_atom_t Atom(const char* name) {
        auto* reply = xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
        const xcb_atom_t atom = reply != nullptr ? reply->atom : 0;
        std::free(reply);
        return atom;
    }

    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = 0;
    xcb_atom_t active_ = 0;
    xcb_atom_t pid_ = 0;
};

class FakeTimer : public SettleTimer {
public:
    bool armed = false;
    void Arm(std::chrono::milliseconds) override { armed = true; }
    void Cancel() override { armed = false; }
};

class X11SwitchTest : public ::testing::Test, protected simcore::SimCore {
protected:
    // What write-everything sends for a profile: the DPI stages frame.
    std::vector<uint8_t> WrittenDpiFrame() {
        const auto frames = sim.CommandWrites(0x03);
        return frames.empty() ? std::vector<uint8_t>{} : frames.back();
    }
    std::vector<uint8_t> ReferenceFrame(int profile) {
        SelectProfile(store, core->State(), profile, noView);
        core->RunTask(kTaskWriteEverything);
        return WrittenDpiFrame();
    }
    // Waits for the detector's events (the display answers within milliseconds).
    bool PumpUntil(X11ActiveWindow& detector, const std::function<bool()>& done) {
        for (int waited = 0; waited < 5000 && !done(); waited += 50) {
            pollfd wait{detector.Fd(), POLLIN, 0};
            poll(&wait, 1, 50);
            detector.Dispatch();
        }
        return done();
    }

    ProfileView noView;
};

TEST_F(X11SwitchTest, ActiveWindowChangesWriteTheRuleProfileToTheMouse) {
    XvfbServer server;
    if (server.Display().empty()) {
        GTEST_SKIP() << server.Failure();
    }
    Build(7, simcore::WirelessCable());
    ASSERT_TRUE(Scan());
    // Profiles 2 and 3 differ from each other and from profile 1 in their first DPI stage.
    store.SetConfigInt(2, ConfigKey::DpiValueKey(0), 1200);
    store.SetConfigInt(3, ConfigKey::DpiValueKey(0), 2000);
    const std::vector<uint8_t> profile2 = ReferenceFrame(2);
    const std::vector<uint8_t> profile3 = ReferenceFrame(3);
    const std::vector<uint8_t> profile1 = ReferenceFrame(1);
    ASSERT_NE(profile2, profile3);
    ASSERT_NE(profile2, profile1);
    store.SetAppRule("Editor", 2);
    store.SetAppRule("game.x86_64", 3);
    store.SetAppRuleOption(kAppRuleOptionEnabled, 1);

    FakeWindowManager wm(server.Display());
    const uint32_t ownPid = static_cast<uint32_t>(getpid());
    const xcb_window_t editor = wm.CreateWindow("editor", "Editor", 1);
    const xcb_window_t ours = wm.CreateWindow("mousecfg", "mousecfg", ownPid);
    // A window whose rule names its executable (this test program stands in for the game: its
    // /proc entry gives the name), while the switcher believes itself another process.
    const xcb_window_t game = wm.CreateWindow("unnamed", "Unnamed", ownPid);

    X11ActiveWindow detector;
    ASSERT_TRUE(detector.Open(server.Display().c_str()));
    EXPECT_TRUE(detector.WindowManagerReportsActive());
    FakeTimer timer;
    std::vector<ActiveApp> reports;
    int switcherPid = static_cast<int>(ownPid);
    AppSwitcherHooks hooks;
    hooks.rules = [this] { return LoadAppRules(store); };
    hooks.currentProfile = [this] { return core->State().currentProfile.load(); };
    hooks.switchTo = [this](int profile, const ActiveApp&) {
        SelectProfile(store, core->State(), profile, noView);
        core->RunTask(kTaskWriteEverything);
    };
    auto switcher = std::make_unique<AppSwitcher>(timer, hooks, switcherPid);
    detector.SetListener([&](const ActiveApp& app) {
        reports.push_back(app);
        switcher->OnActiveApp(app);
    });

    sim.ClearLog();
    wm.Activate(editor);
    ASSERT_TRUE(PumpUntil(detector, [&] { return reports.size() == 1; }));
    EXPECT_EQ(reports[0].wmClass, "Editor");
    EXPECT_EQ(reports[0].wmInstance, "editor");
    EXPECT_EQ(reports[0].pid, 1);
    EXPECT_TRUE(sim.CommandWrites().empty()); // nothing before the settle time
    ASSERT_TRUE(timer.armed);
    timer.armed = false;
    switcher->OnSettled();
    EXPECT_EQ(core->State().currentProfile, 2);
    EXPECT_EQ(store.GetActiveProfile(), 2);
    EXPECT_EQ(WrittenDpiFrame(), profile2);

    // Our own window comes to the front: nothing is armed, nothing written.
    sim.ClearLog();
    wm.Activate(ours);
    ASSERT_TRUE(PumpUntil(detector, [&] { return reports.size() == 2; }));
    EXPECT_FALSE(timer.armed);
    EXPECT_TRUE(sim.CommandWrites().empty());

    // The "game" matched by its executable name, as another process would see it.
    switcher = std::make_unique<AppSwitcher>(timer, hooks, 0);
    char self[256] = {};
    ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
    store.SetAppRule(std::filesystem::path(self).filename().string(), 3);
    wm.Activate(game);
    ASSERT_TRUE(PumpUntil(detector, [&] { return reports.size() == 3; }));
    ASSERT_TRUE(timer.armed);
    switcher->OnSettled();
    EXPECT_EQ(core->State().currentProfile, 3);
    EXPECT_EQ(WrittenDpiFrame(), profile3);
}

} // namespace
