// Following the application in front: the settle time, our own window, a profile chosen by hand.
#include "appswitch/AppSwitcher.h"

#include <gtest/gtest.h>

namespace {

class FakeTimer : public SettleTimer {
public:
    bool armed = false;
    std::chrono::milliseconds delay{0};
    int arms = 0;
    void Arm(std::chrono::milliseconds d) override {
        armed = true;
        delay = d;
        ++arms;
    }
    void Cancel() override { armed = false; }
};

ActiveApp App(const std::string& wmClass, int pid) {
    ActiveApp app;
    app.wmClass = wmClass;
    app.wmInstance = wmClass;
    app.pid = pid;
    return app;
}

constexpr int kOwnPid = 4242;

class AppSwitcherTest : public ::testing::Test {
protected:
    FakeTimer timer;
    AppRuleSet rules{true, 0, {{"editor", 2}, {"game", 3}, {"ghost", 9}}};
    int current = 1;
    std::vector<int> switches;
    std::unique_ptr<AppSwitcher> switcher;

    void SetUp() override {
        AppSwitcherHooks hooks;
        hooks.rules = [this] { return rules; };
        hooks.currentProfile = [this] { return current; };
        hooks.profileExists = [](int profile) { return profile >= 1 && profile <= 4; };
        hooks.switchTo = [this](int profile, const ActiveApp&) {
            switches.push_back(profile);
            current = profile;
        };
        switcher = std::make_unique<AppSwitcher>(timer, hooks, kOwnPid);
    }

    // The application comes to the front and stays past the settle time.
    void Front(const ActiveApp& app) {
        switcher->OnActiveApp(app);
        if (timer.armed) {
            timer.armed = false;
            switcher->OnSettled();
        }
    }
};

TEST_F(AppSwitcherTest, OnlyAnApplicationThatStaysInFrontSwitches) {
    switcher->OnActiveApp(App("game", 10));
    EXPECT_TRUE(timer.armed);
    EXPECT_EQ(timer.delay, std::chrono::milliseconds(300));
    // Less than 300 ms later the editor is in front: the game never counted.
    switcher->OnActiveApp(App("editor", 11));
    EXPECT_TRUE(switches.empty());
    timer.armed = false;
    switcher->OnSettled();
    EXPECT_EQ(switches, std::vector<int>{2});

    // A flash of the game then back to the editor: the timer is off and nothing switches.
    switcher->OnActiveApp(App("game", 10));
    switcher->OnActiveApp(App("editor", 11));
    EXPECT_FALSE(timer.armed);
    switcher->OnSettled(); // a late tick of a timer already cancelled
    EXPECT_EQ(switches, std::vector<int>{2});
}

TEST_F(AppSwitcherTest, AManualChoiceHoldsUntilAnotherApplicationComesToTheFront) {
    Front(App("game", 10));
    ASSERT_EQ(switches, std::vector<int>{3});
    // The user goes to our window and picks profile 1 there: our window switches nothing.
    Front(App("mousecfg", kOwnPid));
    current = 1;
    // Back to the game: the same application, so the choice holds.
    Front(App("game", 10));
    EXPECT_EQ(switches, std::vector<int>{3});
    EXPECT_EQ(current, 1);
    // Another application and back: the rule applies again.
    Front(App("editor", 11));
    Front(App("game", 10));
    EXPECT_EQ(switches, (std::vector<int>{3, 2, 3}));
}

TEST_F(AppSwitcherTest, DefaultProfileOffSwitchAndMissingProfiles) {
    Front(App("terminal", 12)); // no rule, no default: stays
    EXPECT_TRUE(switches.empty());
    rules.defaultProfile = 4;
    Front(App("browser", 13));
    EXPECT_EQ(switches, std::vector<int>{4});
    Front(App("ghost", 14)); // its profile 9 does not exist
    EXPECT_EQ(switches, std::vector<int>{4});
    current = 1; // chosen by hand; any other application brings the default back
    Front(App("viewer", 0));
    Front(ActiveApp{}); // nothing active (the bare desktop) switches nothing
    EXPECT_EQ(switches, (std::vector<int>{4, 4}));

    rules.enabled = false;
    Front(App("editor", 11));
    EXPECT_EQ(switches.size(), 2U);
    // Turning the rules on applies them to what is in front without waiting for a change.
    rules.enabled = true;
    switcher->ApplyNow();
    EXPECT_EQ(switches, (std::vector<int>{4, 4, 2}));
    EXPECT_EQ(switcher->Front().wmClass, "editor");
}

} // namespace
