// Wrong commands and refused requests: one line on standard error naming what is wrong, a
// non-zero exit status, nothing on standard output and nothing changed in the store.

#include "cli/CliJson.h"
#include "cli/CliRunner.h"

#include <algorithm>

namespace {

// Drives mousectl through refused commands, unsupported rates, a missing mouse and the help text,
// checking exit status, standard error and standard output. The table of wrong commands runs
// against one home that is filled once for the suite, and a snapshot taken before the table must
// equal one taken after it. The other tests build homes of their own, because they store rates,
// edit the state of the simulated mouse or run without a mouse. Status 2 marks wrong arguments,
// status 1 a request that fails on a file or on the mouse.
struct ErrorCase {
    std::vector<std::string> words;
    std::string message; // part of the one line
    int status;
};

// The store as the reading commands see it.
std::string Snapshot(const CliHome& home) {
    // Joins the output of four reading commands into one string to compare. Their statuses are not
    // looked at, so macro 1 has to exist for the last part to show its events; SetUpTestSuite
    // creates it.
    return home.Sim({"--json", "show"}).out + home.Sim({"--json", "macro", "list"}).out +
           home.Sim({"--json", "profile", "list"}).out +
           home.Sim({"--json", "macro", "show", "1"}).out;
}

// Holds one home for the whole suite instead of one per test. That fits only tests that leave the
// store as they found it, which is what the table test asserts.
class CliErrorsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        home_ = new CliHome;
        // The first macro gets number 1, and the next line and several rows of the table rely on
        // that number.
        ASSERT_EQ(home_->Sim({"macro", "create", "First"}).status, 0);
        ASSERT_EQ(home_->Sim({"macro", "add", "1", "key", "a"}).status, 0);
        // With four stages in use, "dpi active 5" is refused with the range 1..4, although "dpi
        // set" takes stages up to 6. Another count here would change that expected message.
        ASSERT_EQ(home_->Sim({"dpi", "count", "4"}).status, 0);
    }
    static void TearDownTestSuite() {
        delete home_;
        home_ = nullptr;
    }
    // Static because SetUpTestSuite runs before a fixture object exists, and gtest makes a new
    // object for each test.
    static CliHome* home_;
};

CliHome* CliErrorsTest::home_ = nullptr;

TEST_F(CliErrorsTest, WrongArgumentsAreRefusedWithOneLineAndChangeNothing) {
    // A row gives the words, a part of the expected message and the status. Numbers are tried just
    // outside their range, such as stages 0 and 7 for 1..6. 99999999999 does not fit an int, so it
    // is refused as no whole number and not as out of range. The rows with status 1 are those that
    // name a file that does not exist.
    const std::vector<ErrorCase> cases = {
        {{"frobnicate"}, "unknown command 'frobnicate'", 2},
        {{}, "no command given", 2},
        {{"dpi"}, "dpi: missing subcommand", 2},
        {{"dpi", "spin"}, "dpi: unknown subcommand 'spin'", 2},
        {{"dpi", "set", "7", "1600"}, "dpi set: stage must be 1..6, got 7", 2},
        {{"dpi", "set", "0", "1600"}, "dpi set: stage must be 1..6, got 0", 2},
        {{"dpi", "set", "2"}, "dpi set: missing DPI", 2},
        {{"dpi", "set", "2", "fast"}, "dpi set: DPI must be a whole number, got 'fast'", 2},
        {{"dpi", "set", "2", "1600", "extra"}, "dpi set: unexpected 'extra'", 2},
        {{"dpi", "set", "2", "99999999999"}, "DPI must be a whole number", 2},
        {{"dpi", "colour", "2", "12345G"},
         "dpi colour: colour must be six hex digits RRGGBB, got '12345G'",
         2},
        {{"dpi", "colour", "2", "FFF"}, "colour must be six hex digits", 2},
        {{"dpi", "colour", "2", "000000"}, "black (000000) is not a stage colour", 2},
        {{"dpi", "count", "0"}, "dpi count: stage count must be 1..6, got 0", 2},
        {{"dpi", "active", "5"}, "dpi active: stage must be 1..4 (4 stages in use), got 5", 2},
        {{"rate", "333"},
         "rate: report rate must be one of 125 250 500 1000 2000 4000 8000 Hz, got 333",
         2},
        {{"lod", "3"}, "lod: lift-off distance (mm) must be 1..2, got 3", 2},
        {{"sleep", "7"}, "sleep: minutes must be one of 1 5 10 15 30, got 7", 2},
        {{"wake", "maybe"}, "wake: on or off must be on or off, got 'maybe'", 2},
        {{"sensor", "turbo", "on"}, "sensor: unknown option 'turbo'", 2},
        {{"sensor", "ripple"}, "sensor: missing ripple value", 2},
        {{"button", "3", "key", "ctrl+bogus"}, "button: unknown key name in 'ctrl+bogus'", 2},
        {{"button", "3", "media", "louder"}, "button: unknown media function 'louder'", 2},
        {{"button", "3", "teleport"}, "button: unknown function 'teleport'", 2},
        {{"button", "9", "disable"}, "button: no button with code 9 on this mouse", 2},
        {{"button", "back", "disable"},
         "button: button code must be a whole number, got 'back'",
         2},
        {{"button", "0", "disable"}, "button: button 0", 2},
        {{"button", "3", "macro", "42"}, "button: there is no macro 42", 2},
        {{"light", "disco"}, "light: unknown lighting effect 'disco'", 2},
        {{"light", "breathing", "brightness", "9"}, "light: brightness must be 0..4, got 9", 2},
        {{"light", "steady", "speed", "2"}, "light: steady has no speed", 2},
        {{"light", "steady", "colour", "112233", "445566"},
         "light: steady takes one colour, got 2",
         2},
        {{"light", "off", "colour", "112233"}, "light: off has no colour", 2},
        {{"profile", "use", "9"}, "profile use: there is no profile 9", 2},
        {{"profile", "rename", "2"}, "profile rename: missing new name", 2},
        {{"profile", "import", "/nonexistent/x.xml"},
         "profile import: /nonexistent/x.xml does not exist",
         1},
        {{"macro", "show", "42"}, "macro show: there is no macro 42", 2},
        {{"macro", "add", "1", "key", "nosuchkey"}, "macro add: unknown key name 'nosuchkey'", 2},
        {{"macro", "add", "1", "key", "b", "wiggle"}, "macro add: unknown event 'wiggle'", 2},
        {{"macro", "play", "1", "forever"},
         "macro play: play mode must be count N, hold or toggle",
         2},
        {{"macro", "import", "/nonexistent/m.xml"},
         "macro import: /nonexistent/m.xml does not exist",
         1},
        {{"firmware", "flash", "/nonexistent/fw.bin"},
         "firmware flash: /nonexistent/fw.bin does not exist",
         1},
        {{"--profile", "x", "show"}, "--profile: profile must be a number from 1, got 'x'", 2},
        {{"--profile", "7", "show"}, "--profile: there is no profile 7", 2},
        {{"--bogus", "show"}, "unknown option '--bogus'", 2},
        {{"--simulate=nosuch", "show"}, "--simulate=nosuch: no such model", 2},
    };
    // Taken once before the loop and compared once after it, so a difference shows that some row
    // changed the store, but not which one.
    const std::string before = Snapshot(*home_);
    for (const ErrorCase& c : cases) {
        std::vector<std::string> words = c.words;
        // rfind with position 0 tests for a prefix. The row that brings its own --simulate goes
        // through Run, so that the model it names is the one tried. The empty check comes first
        // because the "no command given" row has no words[0].
        const bool ownSimulate = !words.empty() && words[0].rfind("--simulate", 0) == 0;
        const RunResult run = ownSimulate ? home_->Run(words) : home_->Sim(words);
        std::string shown;
        for (const std::string& w : c.words) {
            shown += w + " ";
        }
        EXPECT_EQ(run.status, c.status) << shown << "\n" << run.err;
        // With exactly one line on standard error, the prefix and the message checked below must
        // both be in that same line.
        EXPECT_EQ(CountLines(run.err), 1) << shown << "\n" << run.err;
        EXPECT_EQ(run.err.rfind("mousectl: ", 0), 0u) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << shown << "\n" << run.err;
        EXPECT_EQ(run.out, "") << shown;
    }
    EXPECT_EQ(Snapshot(*home_), before);
}

// Each model offers the rates of its report-rate class; the others are refused.
TEST(CliRates, OnlyTheRatesTheMouseOffersAreTaken) {
    const std::vector<int> all = {125, 250, 500, 1000, 2000, 4000, 8000};
    for (const char* model : {"aurora_w1", "basalt_c2", "cirrus_s3"}) {
        // A new home per model, so a rate stored for one mouse cannot influence the next.
        CliHome home;
        const std::string simulate = std::string("--simulate=") + model;
        const RunResult info = home.Run({simulate, "--json", "info"});
        ASSERT_EQ(info.status, 0) << info.err;
        // The expectation comes from what the mouse itself reports, not from a table here. If a
        // model listed 125 to 1000, then 500 would have to succeed and 2000 to end with status 2.
        const Json offered = Document(info)["report_rates_hz"];
        ASSERT_TRUE(offered.is_array() && !offered.empty()) << info.out;
        for (int rate : all) {
            const bool isOffered =
                std::find(offered.begin(), offered.end(), Json(rate)) != offered.end();
            const RunResult run = home.Run({simulate, "rate", std::to_string(rate)});
            EXPECT_EQ(run.status, isOffered ? 0 : 2) << model << " " << rate << "\n" << run.err;
            if (!isOffered) {
                // These rates are valid in general, so the message speaks of this mouse; 333 in
                // the table above is no rate at all and gets the general list.
                EXPECT_NE(run.err.find("rate: this mouse offers"), std::string::npos) << run.err;
            }
        }
    }
}

TEST(CliNoMouse, NoMouseIsOneLineWithTheWayOut) {
    CliHome home;
    // Run without --simulate looks for real hardware, so the message depends on the machine
    // running the test. The test needs a machine where no catalogue mouse can be opened.
    const RunResult run = home.Run({"show"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(CountLines(run.err), 1) << run.err;
    // Without hidraw access to a catalogue mouse: the plain message; with nodes that cannot be
    // opened: the udev rule. Either names the way out.
    const bool plain = run.err.find("no mouse found") != std::string::npos &&
                       run.err.find("--simulate") != std::string::npos;
    const bool udev = run.err.find("udev rule is missing") != std::string::npos;
    EXPECT_TRUE(plain || udev) << run.err;
    EXPECT_EQ(run.out, "");
}

TEST(CliNoMouse, UnpluggedSimulatedMouseIsNoMouse) {
    CliHome home;
    // This run comes first so that there is a state file for StateFile to find.
    ASSERT_EQ(home.Sim({"list"}).status, 0);
    const std::filesystem::path state = home.StateFile();
    ASSERT_FALSE(state.empty());
    std::string text = ReadText(state);
    // Replaces the last character of the line holding each "plugged " with 0, so a line ending in
    // 1 then ends in 0. The length stays the same, which keeps the search position valid. Such a
    // line must end in a newline, since the character is found by stepping back from it.
    for (std::size_t at = text.find("plugged "); at != std::string::npos;
         at = text.find("plugged ", at + 1)) {
        text[text.find('\n', at) - 1] = '0';
    }
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before mousectl reads it.
    std::ofstream(state) << text;
    const RunResult run = home.Sim({"dpi", "set", "2", "1600"});
    // The arguments are valid, as stage 2 and 1600 DPI are accepted elsewhere, so the status is 1
    // for the mouse and not 2 for usage.
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(CountLines(run.err), 1) << run.err;
    EXPECT_NE(run.err.find("unplugged"), std::string::npos) << run.err;
}

TEST(CliHelp, HelpAndVersionNeedNoMouse) {
    CliHome home;
    const RunResult help = home.Run({"--help"});
    EXPECT_EQ(help.status, 0);
    for (const char* word : {"dpi set STAGE DPI", "profile export FILE", "macro import-all FILE",
                             "firmware flash FILE"}) {
        EXPECT_NE(help.out.find(word), std::string::npos) << word;
    }
    const RunResult version = home.Run({"--version"});
    EXPECT_EQ(version.status, 0);
    // Only the start is compared, so a new version number does not break the test.
    EXPECT_EQ(version.out.rfind("mousectl ", 0), 0u);
}

} // namespace
