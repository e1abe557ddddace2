// The window on the laid-out mouse: hot-plug through udev events and the sleeping mouse behind its
// receiver, seen from the nodes (what the window opens, writes, reads and closes).

#include "WindowOnDesk.h"

#include <algorithm>

namespace {

#ifdef MOUSECFG_BINARY_AVAILABLE
#define SKIP_WITHOUT_WINDOW() SKIP_WITHOUT_TESTBED()
#else
#define SKIP_WITHOUT_WINDOW() GTEST_SKIP() << "mousecfg is not built (MOUSECFG_BUILD_UI off)"
#endif

// What the window shows is not visible from the nodes: the case checks that after a remove event
// (node gone) and an add event the window opens and identifies the mouse again.
TEST(WindowOnDesk, AfterRemoveAndAddEventsTheWindowTakesTheMouseBackWithNothingLost) {
    SKIP_WITHOUT_WINDOW();
    WindowOnDesk window({"--model", "aurora_w1"});
    const int identified = window.WaitFor("W hidraw2 00 10");
    ASSERT_GE(identified, 0) << window.Log() << window.Errors();

    window.Control("remove");
    const int removed = window.WaitFor("C remove", identified);
    ASSERT_GE(removed, 0);

    window.Control("add");
    const int added = window.WaitFor("C add", removed);
    ASSERT_GE(added, 0);
    EXPECT_GE(window.WaitFor("O hidraw2", added), 0) << window.Log();
    EXPECT_GE(window.WaitFor("W hidraw2 00 10", added), 0) << "the window did not take the mouse back\n"
                                                            << window.Log();
    EXPECT_EQ(window.Log().find("W hidraw0"), std::string::npos);
    EXPECT_EQ(window.Log().find("W hidraw1"), std::string::npos);
    window.Close();

    // What the window stored and the mouse hold agree after the hot-plug.
    Desk& desk = window.desk();
    const RunResult shown = desk.Run({"--trace", "show"});
    EXPECT_RUN_OK(shown);
    EXPECT_TRUE(shown.ErrLines("W 00 0").empty()) << "changes were left unsent:\n" << shown.err;
}

TEST(WindowOnDesk, SleepingMouseWakesAndItsDpiButtonIsReadBehindTheReceiver) {
    SKIP_WITHOUT_WINDOW();
    // Only the receiver: its nodes are hidraw0..3, commands on hidraw2.
    WindowOnDesk window({"--model", "aurora_w1", "--receiver", "--asleep"});
    const int identified = window.WaitFor("W hidraw2 00 10");
    ASSERT_GE(identified, 0) << window.Log() << window.Errors();

    window.Control("wake");
    const int woken = window.WaitFor("C wake", identified);
    ASSERT_GE(woken, 0);
    EXPECT_GE(window.WaitFor("R hidraw2 C0 01", woken), 0) << "the presence notice was not read\n" << window.Log();

    window.Control("dpi 3 4");
    const int pressed = window.WaitFor("C dpi", woken);
    ASSERT_GE(pressed, 0);
    EXPECT_GE(window.WaitFor("R hidraw2 C2", pressed), 0) << "the DPI notice was not read\n" << window.Log();
}

// The window's start-up frames on the laid-out mouse are those it exchanges with the simulated
// mouse: the real path adds, drops and reorders nothing.
TEST(WindowOnDesk, StartUpTraceEqualsTheSimulatedMouses) {
    SKIP_WITHOUT_WINDOW();
    // Identification, the settings reads (0x10 twice, 0x11 to 0x17) and the closing 0x10, each
    // written and answered.
    constexpr std::size_t kStartUpLines = 20;
    WindowOnDesk onDesk({"--model", "aurora_w1"}, {"--trace"});
    WindowOnDesk simulated({}, {"--simulate=aurora_w1", "--trace"});
    const std::vector<std::string> deskLines = onDesk.WaitForErrorLines({"W ", "R "}, kStartUpLines);
    const std::vector<std::string> simLines = simulated.WaitForErrorLines({"W ", "R "}, kStartUpLines);
    ASSERT_GE(deskLines.size(), kStartUpLines) << onDesk.Errors();
    EXPECT_EQ(std::vector<std::string>(deskLines.begin(), deskLines.begin() + kStartUpLines),
              std::vector<std::string>(simLines.begin(), simLines.begin() + std::min(simLines.size(), kStartUpLines)));
}

} // namespace
