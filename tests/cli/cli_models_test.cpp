// Models added as files, the probe, and recordings replayed: mousectl as a user runs it.

#include "cli/CliJson.h"
#include "cli/CliRunner.h"

#include <filesystem>
#include <fstream>
#include <regex>

namespace {

// Checks that a definition file placed in the data folder becomes a usable mouse, that a broken
// one is skipped with one line, that probe can write such a file for an unknown mouse, and that a
// recording replays only while the program writes the same frames. NimbusFile and DropModel
// prepare definitions before mousectl is run, and WrittenCommands turns the trace on standard
// error into the list of commands sent. Replays run in a home other than the one that made the
// recording, so nothing stored there can help them.
const std::string kShippedDefinition =
    std::string(MOUSECFG_TEST_DATA_DIR) + "/device/aurora_w1.xml";

// Aurora W1's definition with a <model> entry for new ids in front: a mouse the catalogue does
// not ship.
std::string NimbusFile(const std::string& entry) {
    std::string text = ReadText(kShippedDefinition);
    // The position just behind the opening mouse tag, so the new entry comes before the shipped
    // ones. The shipped file must hold that tag exactly as spelled here, without attributes,
    // because the result of find is not tested.
    const std::size_t root = text.find("<mouse>") + std::string("<mouse>").size();
    text.insert(root, "\n" + entry);
    return text;
}

// Only the model entry is new; stages, buttons and the rest come from the shipped definition that
// it is inserted into.
constexpr const char* kNimbusEntry = R"(  <model name="Nimbus X" device_type="1001" image="aurora_w1_small.png">
    <mode value="0" desc="USB cable" vid="0x1209" pid="0x0042" dev_id="NX01" hid_interface="MI_02"/>
  </model>)";

class CliModelsTest : public ::testing::Test {
protected:
    std::filesystem::path ModelFolder() const { return home.Root() / "data/mousecfg/devices"; }
    // Must be called before the run that should see the model. The stream is closed at the end of
    // its statement, so mousectl reads a complete file.
    void DropModel(const std::string& name, const std::string& text) const {
        std::filesystem::create_directories(ModelFolder());
        std::ofstream(ModelFolder() / name) << text;
    }
    // Keeps the trace lines that start with "W " and takes the second byte of each frame: a frame
    // starting 00 03 gives command 3. The run needs --trace, or the list is empty whatever was
    // sent.
    std::vector<int> WrittenCommands(const RunResult& run) const {
        std::vector<int> commands;
        for (const std::string& line : run.ErrLines("W ")) {
            commands.push_back(TraceBytes(line).at(1));
        }
        return commands;
    }
    CliHome home;
};

TEST_F(CliModelsTest, AModelFileAddsAMouseThatListsShowsAndKeepsItsSettings) {
    DropModel("nimbus.xml", NimbusFile(kNimbusEntry));
    // The model is picked by the name of the file without its extension, which is also what the
    // "definition" field reports below.
    const RunResult list = home.Run({"--simulate=nimbus", "--json", "list"});
    ASSERT_EQ(list.status, 0) << list.err;
    const Json mice = Document(list)["mice"];
    ASSERT_EQ(mice.size(), 1u) << list.out;
    // The file still holds the shipped entries, so this name shows that the entry inserted in
    // front is the one used.
    EXPECT_EQ(mice[0]["model"], "Nimbus X");
    EXPECT_EQ(mice[0]["definition"], "nimbus");
    EXPECT_EQ(mice[0]["device_type"], 1001);
    EXPECT_EQ(mice[0]["model_file"], "user");

    EXPECT_RUN_OK(home.Run({"--simulate=nimbus", "dpi", "set", "2", "1200"}));
    // A new run reads the stages back from the mouse.
    const RunResult show = home.Run({"--simulate=nimbus", "--json", "show"});
    ASSERT_EQ(show.status, 0) << show.err;
    EXPECT_EQ(Document(show)["dpi"]["stages"][1]["dpi"], 1200) << show.out;
}

TEST_F(CliModelsTest, ABadModelFileIsOneLineAndTheShippedMiceStay) {
    // The text breaks off inside an attribute, so the parser fails on the first line.
    DropModel("broken.xml", "<mouse><model name=");
    const RunResult list = home.Sim({"list"});
    EXPECT_EQ(list.status, 0) << list.err;
    // Ends after the line number, which leaves the rest of the parser's message open.
    const std::string expected = "mousectl: model file skipped: " +
                                 (ModelFolder() / "broken.xml").string() +
                                 ": not well-formed XML (line 1";
    EXPECT_EQ(list.err.rfind(expected, 0), 0u) << list.err;
    EXPECT_EQ(CountLines(list.err), 1) << list.err;
    EXPECT_NE(list.out.find("Aurora W1"), std::string::npos);

    const RunResult verbose = home.Sim({"--verbose", "info"});
    EXPECT_EQ(verbose.status, 0);
    // Only searched for and not counted, since a verbose run may print other lines as well.
    EXPECT_NE(verbose.err.find("model file skipped: " + (ModelFolder() / "broken.xml").string()),
              std::string::npos);
}

TEST_F(CliModelsTest, ProbeAsksAnUnknownMouseOnlyWhoItIsAndWritesAWorkingDefinition) {
    // Simulates the Aurora W1 under other USB ids, so that the catalogue does not recognise it
    // although it answers like a known mouse.
    const std::vector<std::string> unknown = {"--simulate=aurora_w1", "--sim-ids", "1209:0042"};
    // Puts these options in front of the words, so that all runs in this test see the same unknown
    // mouse.
    auto with = [&](std::vector<std::string> words) {
        words.insert(words.begin(), unknown.begin(), unknown.end());
        return home.Run(words);
    };
    const RunResult none = with({"list"});
    EXPECT_EQ(none.status, 1);
    EXPECT_NE(none.err.find("HID devices seen"), std::string::npos) << none.err;
    EXPECT_NE(none.err.find("mousectl probe"), std::string::npos) << none.err;

    const RunResult probe = with({"--trace", "probe"});
    ASSERT_EQ(probe.status, 0) << probe.err;
    // The cable's vendor node only: the receiver's command node has the generic pair, no
    // vendor collection, and is never written to.
    EXPECT_EQ(WrittenCommands(probe), std::vector<int>{0x10}) << probe.err;
    EXPECT_NE(probe.out.find("dev_id      AW01"), std::string::npos) << probe.out;
    EXPECT_NE(probe.out.find("not this protocol"), std::string::npos) << probe.out;
    EXPECT_NE(probe.out.find("ATTRS{idVendor}==\"1209\", ATTRS{idProduct}==\"0042\""),
              std::string::npos)
        << probe.out;

    const Json json = Document(with({"--json", "probe"}));
    const Json cable = Entry(json["nodes"], "result", "identified");
    EXPECT_EQ(cable["product_id"], "0042");
    EXPECT_EQ(cable["identity"]["dev_id"], "AW01");
    EXPECT_EQ(cable["identity"]["sensor"], 149);
    EXPECT_EQ(cable["identity"]["firmware"], "1.05");

    const std::string written = home.File("new-mouse.xml");
    const RunResult write = with({"probe", "--write-definition", written});
    ASSERT_EQ(write.status, 0) << write.err;
    const std::string text = ReadText(written);
    EXPECT_NE(text.find("Check before use"), std::string::npos);
    EXPECT_NE(text.find("pid=\"0x0042\""), std::string::npos) << text;
    EXPECT_EQ(with({"probe", "--write-definition", written}).status, 1); // never overwritten

    // Placed as the README says, it makes the mouse known: probe sends nothing, list shows it,
    // and a setting goes to the mouse.
    DropModel("mouse_1209_0042.xml", text);
    const RunResult known = with({"--trace", "probe"});
    EXPECT_EQ(known.status, 0) << known.err;
    // An empty list means something only because this run had --trace; without it a write would
    // not show.
    EXPECT_TRUE(WrittenCommands(known).empty()) << known.err;
    const RunResult list = with({"list"});
    ASSERT_EQ(list.status, 0) << list.err;
    // The name was made up by probe from the two ids, as the mouse was not in the catalogue.
    EXPECT_NE(list.out.find("Mouse 1209:0042"), std::string::npos) << list.out;
    EXPECT_RUN_OK(with({"dpi", "set", "2", "1200"}));
}

TEST_F(CliModelsTest, ARecordingOfDpiSetReplaysAndAChangedCommandFailsNamingTheFrame) {
    const std::string recording = home.File("dpi.rec");
    // The recording must succeed before anything else is checked, because the runs below replay
    // this file.
    ASSERT_EQ(home.Run({"--simulate=basalt_c2", "--record", recording, "dpi", "set", "2", "1200"})
                  .status,
              0);
    const std::string text = ReadText(recording);
    EXPECT_EQ(text.rfind("mousecfg-recording 1\n", 0), 0u);
    EXPECT_NE(text.find("command \"dpi set\""), std::string::npos);

    // A second home, without the DPI value that the recording run stored in the first.
    CliHome fresh;
    EXPECT_RUN_OK(fresh.Run({"--replay", recording, "dpi", "set", "2", "1200"}));
    // 1600 in place of 1200 changes the data but not the command, so both frames in the message
    // start with 00 03 and differ only further on.
    const RunResult changed = fresh.Run({"--replay", recording, "dpi", "set", "2", "1600"});
    EXPECT_EQ(changed.status, 1);
    EXPECT_EQ(CountLines(changed.err), 1) << changed.err;
    // The record number is left open, so frames added before this one do not break the test.
    EXPECT_TRUE(std::regex_search(changed.err,
                                  std::regex("replay: record [0-9]+ \\(command 0x03\\) differs: "
                                             "the program wrote 00 03 .*; the recording has 00 03")))
        << changed.err;

    const RunResult bad = fresh.Run({"--replay", home.File("missing.rec"), "list"});
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.err.find("missing.rec does not exist"), std::string::npos) << bad.err;
}

// The recordings shipped as test data: what we send for these commands must not change
// unnoticed. A failure names the record (the line of the file) and both frames.
TEST(CliShippedRecordings, ReplayCleanly) {
    // The command must be the one the recording was made with, down to the values, since other
    // values write other frames.
    const struct {
        const char* file;
        std::vector<std::string> command;
    } cases[] = {
        {"aurora_w1-dpi-set.rec", {"dpi", "set", "2", "1200"}},
        {"basalt_c2-dpi-set.rec", {"dpi", "set", "2", "1200"}},
        {"cirrus_s3-dpi-set.rec", {"dpi", "set", "2", "1200"}},
    };
    for (const auto& c : cases) {
        CliHome home;
        // No --simulate here: the recording takes the place of the mouse.
        std::vector<std::string> words = {"--replay", std::string(MOUSECFG_TEST_SOURCE_DIR) +
                                                          "/tests/data/recordings/" + c.file};
        words.insert(words.end(), c.command.begin(), c.command.end());
        const RunResult run = home.Run(words);
        // EXPECT and not ASSERT, so one recording that differs does not keep the others from being
        // checked.
        EXPECT_EQ(run.status, 0) << c.file << ": " << run.err;
    }
}

} // namespace
