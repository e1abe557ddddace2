// mousectl battery, sim battery and profile auto, run as a user runs them.

#include "cli/CliRunner.h"

namespace {

// Runs the command line against a simulated mouse and checks exit statuses and fragments of the
// output for the battery simulation and the profile rules kept per application. What one call
// stores in the test's home is read back by later calls, so the order of calls within a test
// matters. Output is compared by plain substring search, so the expected JSON fragments also fix
// the order and spacing of the fields. Refused arguments end with status 2, a file with the wrong
// content with status 1.
bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

class CliBatteryRulesTest : public ::testing::Test {
protected:
    // gtest builds a new fixture object per test, so a test starts with its own CliHome and sees
    // no rules or battery level set by another.
    CliHome home;
};

TEST_F(CliBatteryRulesTest, SimulatedBatteryIsSetAndReadBack) {
    EXPECT_RUN_OK(home.Sim({"sim", "battery", "15", "discharging"}));
    const RunResult json = home.Sim({"--json", "battery"});
    EXPECT_RUN_OK(json);
    // The comma after the level closes the number: 15 matches, 150 would not.
    EXPECT_TRUE(Has(json.out, R"("has_battery":true,"level":15,"charging":false,)")) << json.out;
    EXPECT_TRUE(Has(json.out, R"("estimate":{"state":"too_few_samples"})")) << json.out;
    EXPECT_RUN_OK(home.Sim({"sim", "battery", "40", "charging"}));
    const RunResult text = home.Sim({"battery"});
    EXPECT_TRUE(Has(text.out, "40 %")) << text.out;
    EXPECT_TRUE(Has(text.out, "Charging   yes")) << text.out;

    // A wired model has no battery to show or set; without --simulate there is nothing to set.
    const RunResult wired = home.Run({"--simulate=basalt_c2", "--json", "battery"});
    EXPECT_RUN_OK(wired);
    EXPECT_TRUE(Has(wired.out, R"("has_battery":false)")) << wired.out;
    EXPECT_EQ(home.Run({"--simulate=basalt_c2", "sim", "battery", "15", "charging"}).status, 2);
    EXPECT_EQ(home.Run({"sim", "battery", "15", "charging"}).status, 2);
    // One row per mistake: a level above 100, a state that is neither charging nor discharging,
    // and no state at all. The shortest row has three words, so words[2] is there for the message.
    for (const std::vector<std::string>& words :
         {std::vector<std::string>{"sim", "battery", "101", "charging"}, {"sim", "battery", "50", "full"},
          {"sim", "battery", "50"}}) {
        EXPECT_EQ(home.Sim(words).status, 2) << words[2];
    }
}

// "drain MINUTES" leaves the simulated battery falling (the fall itself is the simulated mouse's
// test, with its own clock); a charging battery does not drain, and the minutes are checked.
TEST_F(CliBatteryRulesTest, SimulatedBatteryCanBeLeftToDrain) {
    const RunResult set = home.Sim({"--json", "sim", "battery", "80", "discharging", "drain", "3"});
    EXPECT_RUN_OK(set);
    EXPECT_TRUE(Has(set.out, R"("drain_minutes":3)")) << set.out;
    EXPECT_TRUE(Has(home.Sim({"sim", "battery", "80", "discharging", "drain", "3"}).out, "falling 1 % every 3 min"));
    EXPECT_TRUE(Has(home.Sim({"--json", "battery"}).out, R"("level":80,)")) << "no time has passed";
    // The shortest row, the one without minutes, has five words, so words[4] in the message exists
    // for all of them.
    for (const std::vector<std::string>& words :
         {std::vector<std::string>{"sim", "battery", "80", "charging", "drain", "3"},
          {"sim", "battery", "80", "discharging", "drain", "0"},
          {"sim", "battery", "80", "discharging", "drain"},
          {"sim", "battery", "80", "discharging", "slowly", "3"},
          {"sim", "battery", "80", "discharging", "drain", "3", "4"}}) {
        EXPECT_EQ(home.Sim(words).status, 2) << words[3] << " " << words[4];
    }
}

TEST_F(CliBatteryRulesTest, ApplicationRulesAreKeptExportedAndImported) {
    EXPECT_RUN_OK(home.Sim({"profile", "auto", "add", "firefox", "2"}));
    EXPECT_RUN_OK(home.Sim({"profile", "auto", "add", "Google Chrome", "3"}));
    EXPECT_RUN_OK(home.Sim({"profile", "auto", "default", "4"}));
    EXPECT_RUN_OK(home.Sim({"profile", "auto", "on"}));
    // Wrong names and profiles change nothing.
    EXPECT_EQ(home.Sim({"profile", "auto", "add", "steam", "9"}).status, 2);
    EXPECT_EQ(home.Sim({"profile", "auto", "add", " firefox", "1"}).status, 2);
    EXPECT_EQ(home.Sim({"profile", "auto", "remove", "steam"}).status, 2);
    // The fragment runs from the command name to the closing brackets, so a rule added by a
    // refused command, a lost rule or a changed order would break the match.
    const std::string expected =
        R"("command":"profile auto","enabled":true,"default_profile":4,)"
        R"("rules":[{"app":"firefox","profile":2},{"app":"Google Chrome","profile":3}]})";
    EXPECT_TRUE(Has(home.Sim({"--json", "profile", "auto", "list"}).out, expected));

    const std::string file = home.File("rules.xml");
    EXPECT_RUN_OK(home.Sim({"profile", "auto", "export", file}));
    // Removal ignores case: FIREFOX takes out the rule stored as firefox. Together with the next
    // two calls it changes the rules, the switch and the default, so the import has to bring back
    // all three.
    EXPECT_RUN_OK(home.Sim({"profile", "auto", "remove", "FIREFOX"}));
    EXPECT_RUN_OK(home.Sim({"profile", "auto", "off"}));
    EXPECT_RUN_OK(home.Sim({"profile", "auto", "default", "none"}));
    EXPECT_RUN_OK(home.Sim({"profile", "auto", "import", file}));
    EXPECT_TRUE(Has(home.Sim({"--json", "profile", "auto", "list"}).out, expected));

    // A file that is no rules file leaves the rules as they are; one with a bad rule skips it.
    std::ofstream(home.File("other.xml")) << "<profile/>";
    // Status 1 rather than 2: the command is well formed, and it is the content of the file that
    // is refused.
    EXPECT_EQ(home.Sim({"profile", "auto", "import", home.File("other.xml")}).status, 1);
    std::ofstream(home.File("some.xml")) << R"(<app_rules enabled="1"><rule app="gimp" profile="3"/>)"
                                         << R"(<rule app="steam" profile="12"/></app_rules>)";
    const RunResult some = home.Sim({"profile", "auto", "import", home.File("some.xml")});
    EXPECT_RUN_OK(some);
    EXPECT_TRUE(Has(some.out, "note: rule 2 (steam): no profile 12, skipped")) << some.out;
    // An import replaces and does not merge: firefox and Google Chrome are gone, and the default
    // falls from 4 to 0 because the file names none.
    EXPECT_TRUE(Has(home.Sim({"--json", "profile", "auto", "list"}).out,
                    R"("enabled":true,"default_profile":0,"rules":[{"app":"gimp","profile":3}]})"));
}

} // namespace
