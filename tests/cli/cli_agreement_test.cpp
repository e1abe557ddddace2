// The store and the mouse agree across mousectl runs: what a run sends comes from the store of
// the profile it writes, and what it reads back never replaces what the user set.

#include "cli/CliRunner.h"

#include <fstream>
#include <regex>

namespace {

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Every frame of a command written in a run, as traced.
std::vector<std::vector<int>> Writes(const RunResult& result, const std::string& prefix) {
    std::vector<std::vector<int>> frames;
    for (const std::string& line : result.ErrLines(prefix)) {
        frames.push_back(TraceBytes(line));
    }
    return frames;
}

// Frame bytes 4..31 (length byte and payload) of the last frame of a command.
std::vector<int> LastPayload(const RunResult& result, const std::string& prefix) {
    const std::vector<std::vector<int>> frames = Writes(result, prefix);
    if (frames.empty() || frames.back().size() < 32) {
        return {};
    }
    return {frames.back().begin() + 4, frames.back().begin() + 32};
}

class CliAgreementTest : public ::testing::Test {
protected:
    CliHome home;
};

TEST_F(CliAgreementTest, ProfileSwitchSendsAndKeepsTheLightingOfTheProfileWritten) {
    EXPECT_RUN_OK(home.Sim({"--profile", "2", "light", "breathing", "colour", "112233"}));
    EXPECT_RUN_OK(home.Sim({"light", "steady", "colour", "445566"}));

    const RunResult use = home.Sim({"--trace", "profile", "use", "2"});
    EXPECT_RUN_OK(use);
    const std::vector<std::vector<int>> lighting = Writes(use, "W 00 05");
    ASSERT_EQ(lighting.size(), 1u) << use.err;
    EXPECT_EQ(lighting[0][5], 2);    // breathing
    EXPECT_EQ(lighting[0][8], 0x11); // colour 1, red first
    EXPECT_EQ(lighting[0][10], 0x33);

    const std::string two = home.Sim({"--json", "--profile", "2", "show"}).out;
    EXPECT_TRUE(Has(two, R"("name":"breathing")")) << two;
    const std::string one = home.Sim({"--json", "--profile", "1", "show"}).out;
    EXPECT_TRUE(Has(one, R"("name":"steady")")) << one;
}

TEST_F(CliAgreementTest, FirstSwitchOnAFreshStoreSendsTheDefaultLighting) {
    const RunResult use = home.Sim({"--trace", "profile", "use", "2"});
    EXPECT_RUN_OK(use);
    const std::vector<std::vector<int>> lighting = Writes(use, "W 00 05");
    ASSERT_EQ(lighting.size(), 1u) << use.err;
    const std::string shown = home.Sim({"--json", "show"}).out;
    const std::regex active(R"(\{"mode":)" + std::to_string(lighting[0][5]) +
                            R"(,[^}]*"active":true\})");
    EXPECT_TRUE(std::regex_search(shown, active)) << shown;
}

TEST_F(CliAgreementTest, ImportedLightingModeIsTheOneSent) {
    const std::string file = home.File("Glow.xml");
    EXPECT_RUN_OK(home.Sim({"profile", "export", file}));
    std::string text = ReadText(file);
    const std::size_t at = text.find("lightmode=\"");
    ASSERT_NE(at, std::string::npos) << text;
    text.replace(at, text.find('"', at + 11) + 1 - at, "lightmode=\"2\"");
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
        CliHome fresh;
        const std::string simulate = std::string("--simulate=") + model;
        const RunResult before = fresh.Run({simulate, "--trace", "button", "3", "reset"});
        EXPECT_RUN_OK(before);
        const std::string buttonsBefore = fresh.Run({simulate, "buttons"}).out;

        EXPECT_RUN_OK(fresh.Run({simulate, "button", "2", "key", "a"}));
        EXPECT_RUN_OK(fresh.Run({simulate, "reset", "--yes"}));
        const RunResult after = fresh.Run({simulate, "--trace", "button", "3", "reset"});
        EXPECT_RUN_OK(after);
        EXPECT_EQ(LastPayload(after, "W 00 09"), LastPayload(before, "W 00 09"));
        EXPECT_FALSE(Has(fresh.Run({simulate, "--json", "show"}).out, R"("assigned":true)"));

        const std::string buttons = fresh.Run({simulate, "buttons"}).out;
        EXPECT_EQ(buttons, buttonsBefore);
        const std::string show = fresh.Run({simulate, "show"}).out;
        for (const char* number : {"142", "146", "147"}) {
            EXPECT_FALSE(Has(buttons + show, std::string(" ") + number)) << buttons << show;
        }
    }
}

TEST_F(CliAgreementTest, DpiButtonsOfTheModelReachTheMouseWithTheirDefaultFunction) {
    const RunResult run = home.Run({"--simulate=aurora_w1", "--trace", "button", "3", "reset"});
    EXPECT_RUN_OK(run);
    const std::vector<int> table = LastPayload(run, "W 00 09");
    ASSERT_EQ(table.size(), 28u) << run.err;
    // Slots 6 and 7 (DPI + and DPI -) follow the five mouse buttons and the DPI cycle.
    const std::vector<int> slots(table.begin() + 1 + 18, table.begin() + 1 + 24);
    EXPECT_EQ(slots, (std::vector<int>{0x40, 0x02, 0x00, 0x40, 0x03, 0x00}));
    const std::string buttons = home.Run({"--simulate=aurora_w1", "buttons"}).out;
    EXPECT_TRUE(Has(buttons, "DPI +")) << buttons;
}

} // namespace
