// The store and the mouse agree across mousectl runs: what a run sends comes from the store of
// the profile it writes, and what it reads back never replaces what the user set.

#include "cli/CliJson.h"
#include "cli/CliRunner.h"

#include <csignal>
#include <fstream>
#include <regex>

namespace {

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Every frame of a command written in a run, as traced.
std::vector<std::vector<int>> Writes(const RunResult& result, const std::string& prefix) {
    // Frame indexes count the words after the direction letter: "W 00 05 ..." gives frame[0] =
    // 0x00 and frame[1] = 0x05, so the command is at index 1. The prefix must match from the start
    // of the line, which is why callers include the "W".
    std::vector<std::vector<int>> frames;
    for (const std::string& line : result.ErrLines(prefix)) {
        frames.push_back(TraceBytes(line));
    }
    return frames;
}

// Frame bytes 4..31 (length byte and payload) of the last frame of a command.
std::vector<int> LastPayload(const RunResult& result, const std::string& prefix) {
    // A missing frame and one shorter than 32 bytes both give an empty vector, so callers check
    // the size or read with at(), which throws on an empty result.
    const std::vector<std::vector<int>> frames = Writes(result, prefix);
    if (frames.empty() || frames.back().size() < 32) {
        return {};
    }
    // Index n of the result is frame byte n + 4: 28 values, with the length byte first. The braces
    // select vector's iterator-range constructor, since iterators do not convert to int.
    return {frames.back().begin() + 4, frames.back().begin() + 32};
}

class CliAgreementTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture per test, so the runs inside one test share a store and a
    // simulated mouse, while different tests share neither.
    CliHome home;
};

TEST_F(CliAgreementTest, ProfileSwitchSendsAndKeepsTheLightingOfTheProfileWritten) {
    // Profile 2 gets its lighting while profile 1 is active, and the next run, which names no
    // profile, writes profile 1. The switch then has two different lightings to choose from.
    EXPECT_RUN_OK(home.Sim({"--profile", "2", "light", "breathing", "colour", "112233"}));
    EXPECT_RUN_OK(home.Sim({"light", "steady", "colour", "445566"}));

    const RunResult use = home.Sim({"--trace", "profile", "use", "2"});
    EXPECT_RUN_OK(use);
    const std::vector<std::vector<int>> lighting = Writes(use, "W 00 05");
    // An assertion rather than an expectation, because the lines below index lighting[0].
    ASSERT_EQ(lighting.size(), 1u) << use.err;
    EXPECT_EQ(lighting[0][5], 2);    // breathing
    EXPECT_EQ(lighting[0][8], 0x11); // colour 1, red first
    EXPECT_EQ(lighting[0][10], 0x33);

    // Not const: if parsing failed, operator[] on the null document inserts a null member, which
    // Entry reports as not an array.
    Json two = Document(home.Sim({"--json", "--profile", "2", "show"}));
    EXPECT_EQ(Entry(two["lighting"], "active", true).value("name", ""), "breathing") << two.dump();
    Json one = Document(home.Sim({"--json", "--profile", "1", "show"}));
    EXPECT_EQ(Entry(one["lighting"], "active", true).value("name", ""), "steady") << one.dump();
}

TEST_F(CliAgreementTest, FirstSwitchOnAFreshStoreSendsTheDefaultLighting) {
    const RunResult use = home.Sim({"--trace", "profile", "use", "2"});
    EXPECT_RUN_OK(use);
    const std::vector<std::vector<int>> lighting = Writes(use, "W 00 05");
    ASSERT_EQ(lighting.size(), 1u) << use.err;
    Json shown = Document(home.Sim({"--json", "show"}));
    // The expected mode is read from the store's own output, so this holds whatever the default
    // is. The fallback -1 cannot equal a traced byte.
    EXPECT_EQ(Entry(shown["lighting"], "active", true).value("mode", -1), lighting[0][5])
        << shown.dump();
}

TEST_F(CliAgreementTest, ImportedLightingModeIsTheOneSent) {
    const std::string file = home.File("Glow.xml");
    EXPECT_RUN_OK(home.Sim({"profile", "export", file}));
    std::string text = ReadText(file);
    const std::size_t at = text.find("lightmode=\"");
    ASSERT_NE(at, std::string::npos) << text;
    // The text lightmode=" is 11 characters, so the search for the closing quote starts at the
    // value. For lightmode="3" at position 0 that quote is at 12, and 12 + 1 - 0 = 13 characters
    // are replaced.
    text.replace(at, text.find('"', at + 11) + 1 - at, "lightmode=\"2\"");
    // The temporary stream closes at the end of this statement, so the whole file is on disk
    // before the import reads it.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;

    const RunResult imported = home.Sim({"--trace", "profile", "import", file});
    EXPECT_RUN_OK(imported);
    const std::vector<std::vector<int>> lighting = Writes(imported, "W 00 05");
    ASSERT_EQ(lighting.size(), 1u) << imported.err;
    EXPECT_EQ(lighting[0][5], 2);
}

TEST_F(CliAgreementTest, FactoryResetLeavesTheButtonFrameAndTheListsAsOnAFreshStore) {
    for (const char* model : {"aurora_w1", "cirrus_s3"}) {
        SCOPED_TRACE(model);
        // A home per model, in place of the fixture's, so that the second model does not start
        // from the first one's store.
        CliHome fresh;
        const std::string simulate = std::string("--simulate=") + model;
        // Resetting a button that was not assigned serves as a probe: it makes the program write
        // the button table, and the same command after the factory reset gives a comparable frame.
        const RunResult before = fresh.Run({simulate, "--trace", "button", "3", "reset"});
        EXPECT_RUN_OK(before);
        const std::string buttonsBefore = fresh.Run({simulate, "buttons"}).out;

        EXPECT_RUN_OK(fresh.Run({simulate, "button", "2", "key", "a"}));
        EXPECT_RUN_OK(fresh.Run({simulate, "reset", "--yes"}));
        const RunResult after = fresh.Run({simulate, "--trace", "button", "3", "reset"});
        EXPECT_RUN_OK(after);
        EXPECT_EQ(LastPayload(after, "W 00 09"), LastPayload(before, "W 00 09"));
        Json shown = Document(fresh.Run({simulate, "--json", "show"}));
        EXPECT_TRUE(Entry(shown["buttons"], "assigned", true).empty()) << shown.dump();

        const std::string buttons = fresh.Run({simulate, "buttons"}).out;
        EXPECT_EQ(buttons, buttonsBefore);
        const std::string show = fresh.Run({simulate, "show"}).out;
        for (const char* number : {"142", "146", "147"}) {
            // The leading space keeps a number from matching the tail of a longer one, such as 142
            // in 1142.
            EXPECT_FALSE(Has(buttons + show, std::string(" ") + number)) << buttons << show;
        }
    }
}

// The mouse keeps one macro per button: the macro a button of the active profile plays is sent
// again when it changes and whenever its profile is used, so no button plays a stale macro.
TEST_F(CliAgreementTest, TheMacroAButtonPlaysReachesTheMouseWhenItChangesAndWithItsProfile) {
    for (const std::vector<std::string>& words : std::vector<std::vector<std::string>>{
             {"macro", "create", "one"},
             {"macro", "create", "two"},
             {"macro", "add", "1", "key", "A"},
             {"macro", "add", "2", "key", "B", "key", "C"},
             {"macro", "assign", "1", "3"},
             {"--profile", "2", "macro", "assign", "2", "3"}}) {
        EXPECT_RUN_OK(home.Sim(words));
    }
    // The upload's slot byte and records, from the first packet.
    const auto upload = [](const RunResult& run) {
        // Byte 4 is the length and the content starts at byte 5. A length of 1 gives just the slot
        // byte, as for the cleared macro below.
        const std::vector<std::vector<int>> frames = Writes(run, "W 00 08");
        return frames.empty() ? std::vector<int>{}
                              : std::vector<int>(frames.front().begin() + 5,
                                                 frames.front().begin() + 5 + frames.front()[4]);
    };
    // Profile 1 is active and its button 3 plays macro 1, now A then D. This upload is the
    // reference for the last check of the test.
    const RunResult changed = home.Sim({"--trace", "macro", "add", "1", "key", "D"});
    EXPECT_RUN_OK(changed);
    const std::vector<int> one = upload(changed);
    ASSERT_FALSE(one.empty()) << changed.err;
    EXPECT_EQ(one.front(), 3);
    EXPECT_FALSE(Writes(changed, "W 00 09").empty()) << "the table follows the macro";
    // A macro belongs to no profile: naming another one changes nothing of that.
    const RunResult named = home.Sim({"--trace", "--profile", "2", "macro", "clear", "1"});
    EXPECT_RUN_OK(named);
    EXPECT_EQ(upload(named), std::vector<int>{3});
    // Rebuilds macro 1 as A, D after the clear, so that switching back to profile 1 can be
    // compared with the first upload.
    EXPECT_RUN_OK(home.Sim({"macro", "add", "1", "key", "A", "key", "D"}));

    // Profile 2 is not on the mouse: its macro changes in the store only.
    const RunResult stored = home.Sim({"--trace", "macro", "add", "2", "key", "E"});
    EXPECT_RUN_OK(stored);
    EXPECT_TRUE(Writes(stored, "W 00 08").empty());

    const RunResult used = home.Sim({"--trace", "profile", "use", "2"});
    EXPECT_RUN_OK(used);
    const std::vector<int> two = upload(used);
    ASSERT_FALSE(two.empty()) << used.err;
    EXPECT_EQ(two.front(), 3);
    // Both uploads begin with slot 3, so the difference has to be in the records: B, C, E against
    // A, D.
    EXPECT_NE(two, one);
    EXPECT_EQ(upload(home.Sim({"--trace", "profile", "use", "1"})), one);
}

TEST_F(CliAgreementTest, DpiButtonsOfTheModelReachTheMouseWithTheirDefaultFunction) {
    const RunResult run = home.Run({"--simulate=aurora_w1", "--trace", "button", "3", "reset"});
    EXPECT_RUN_OK(run);
    const std::vector<int> table = LastPayload(run, "W 00 09");
    ASSERT_EQ(table.size(), 28u) << run.err;
    // Slots 6 and 7 (DPI + and DPI -) follow the five mouse buttons and the DPI cycle.
    const std::vector<int> slots(table.begin() + 1 + 18, table.begin() + 1 + 24);
    // Three bytes describe a slot. After the length byte, slots 0 to 5 take 6 * 3 = 18 bytes, so
    // slots 6 and 7 are the next six.
    EXPECT_EQ(slots, (std::vector<int>{0x40, 0x02, 0x00, 0x40, 0x03, 0x00}));
    const std::string buttons = home.Run({"--simulate=aurora_w1", "buttons"}).out;
    EXPECT_TRUE(Has(buttons, "DPI +")) << buttons;
}

// The DPI values of `show --json`, stage by stage.
std::vector<int> StageValues(const std::string& json) {
    std::vector<int> values;
    // Matches the compact text, with "dpi" directly after "stage" and no spaces; any other layout
    // yields no values. {"stage":2,"dpi":1600} yields 1600.
    const std::regex stage(R"re("stage":\d+,"dpi":(\d+))re");
    for (std::sregex_iterator it(json.begin(), json.end(), stage), end; it != end; ++it) {
        values.push_back(std::stoi((*it)[1]));
    }
    return values;
}

TEST_F(CliAgreementTest, RepeatedRunsOnASensorWhoseTablesDoNotInvertKeepEveryStage) {
    const std::vector<std::string> model = {"--simulate=cirrus_s3"};
    const auto run = [&](std::vector<std::string> words) {
        words.insert(words.begin(), model.begin(), model.end());
        return home.Run(words);
    };
    const std::vector<int> before = StageValues(run({"--json", "show"}).out);
    // Also keeps the final comparison from passing on two empty lists.
    ASSERT_EQ(before.size(), 6u);
    // Selecting a stage should leave the DPI values alone. Repeating it lets a small conversion
    // error add up until it shows.
    for (int i = 0; i < 20; ++i) {
        ASSERT_EQ(run({"dpi", "active", "1"}).status, 0);
    }
    EXPECT_EQ(StageValues(run({"--json", "show"}).out), before);
}

TEST_F(CliAgreementTest, ValuesTheMouseDoesNotReportSurviveTheNextRun) {
    EXPECT_RUN_OK(home.Sim({"sensor", "ripple", "on"}));
    const std::string shown = home.Sim({"--json", "show"}).out;
    EXPECT_TRUE(Has(shown, R"("ripple_control":true)")) << shown;
}

TEST_F(CliAgreementTest, AnImportKilledAfterItsFirstFrameIsCompletedByTheNextRun) {
    EXPECT_RUN_OK(home.Sim({"dpi", "set", "2", "1600"}));
    EXPECT_RUN_OK(home.Sim({"rate", "500"}));
    EXPECT_RUN_OK(home.Sim({"sleep", "30"}));
    EXPECT_RUN_OK(home.Sim({"light", "steady", "colour", "112233"}));
    const std::string file = home.File("Saved.xml");
    EXPECT_RUN_OK(home.Sim({"profile", "export", file}));
    // Each setting now differs from the exported one, so a value left over from before the import
    // cannot pass for an imported one.
    EXPECT_RUN_OK(home.Sim({"dpi", "set", "2", "3200"}));
    EXPECT_RUN_OK(home.Sim({"rate", "1000"}));
    EXPECT_RUN_OK(home.Sim({"sleep", "5"}));
    EXPECT_RUN_OK(home.Sim({"light", "neon"}));

    home.environment = {{"MOUSECFG_SIM_KILL_AFTER", "09"}};
    const RunResult killed = home.Sim({"--trace", "profile", "import", file});
    // Cleared before the next run, which has to finish the work without being killed itself.
    home.environment.clear();
    ASSERT_EQ(killed.signal, SIGKILL) << killed.out << killed.err;
    ASSERT_EQ(Writes(killed, "W 00 09").size(), 1u);

    // A command that just reads is enough to complete the import: the four settings whose frames
    // had not been sent go out once each.
    const RunResult next = home.Sim({"--trace", "--json", "show"});
    EXPECT_RUN_OK(next);
    for (const char* command : {"W 00 02", "W 00 03", "W 00 05", "W 00 07"}) {
        EXPECT_EQ(Writes(next, command).size(), 1u) << command << next.err;
    }
    // Payload index 1 is frame byte 5, the first byte after the length.
    EXPECT_EQ(LastPayload(next, "W 00 02").at(1), 2); // 500 Hz
    // Checks the completing run and one after it, so the restored values must also last. Index 1
    // is stage 2, set to 1600 before the export.
    for (const std::string& json : {next.out, home.Sim({"--json", "show"}).out}) {
        EXPECT_EQ(StageValues(json).at(1), 1600) << json;
        EXPECT_TRUE(Has(json, R"("report_rate_hz":500)")) << json;
        EXPECT_TRUE(Has(json, R"("sleep_minutes":30)")) << json;
        // [^}]* cannot cross a closing brace, so the mode and the active flag must belong to the
        // same lighting entry.
        EXPECT_TRUE(std::regex_search(json, std::regex(R"(\{"mode":3,[^}]*"active":true\})")))
            << json;
    }
}

} // namespace
