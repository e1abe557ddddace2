// mousectl --json: every command prints one JSON document with the documented fields, parsed
// here with a real JSON parser.

#include "cli/CliOutput.h"
#include "cli/CliJson.h"
#include "cli/CliRunner.h"

#include <nlohmann/json.hpp>

#include <fstream>

namespace {

// Parses what mousectl prints under --json and checks the documents field by field. Sim puts the
// option in front, compares the exit status and returns the parsed document; Check sends a table
// of commands through it and tests the fields they have in common. Other tests look at single
// values: the mouse list, the battery, what a change stored and whether it reached the mouse.
// Commands within a test share one home and build on each other, so their order matters.
class CliJsonTest : public ::testing::Test {
protected:
    // Takes the words by value because it inserts --json before them. A wrong status is reported
    // but does not stop the test, and the document is returned for failed commands too, since
    // these also print one.
    Json Sim(std::vector<std::string> words, int status = 0) {
        words.insert(words.begin(), "--json");
        const RunResult run = home.Sim(words);
        EXPECT_EQ(run.status, status) << run.out << run.err;
        return Document(run);
    }
    CliHome home;
};

struct CommandCase {
    std::vector<std::string> words;
    // The expected "command" field, which is the family and subcommand without arguments. It also
    // labels failures through SCOPED_TRACE.
    const char* command;
    int status;
};

class CliJsonDocuments : public CliJsonTest {
protected:
    // Runs the commands in turn; each prints one document of schema version 1 naming the
    // command, and a result document says whether the command succeeded.
    void Check(const std::vector<CommandCase>& cases) {
        for (const CommandCase& c : cases) {
            SCOPED_TRACE(c.command);
            const Json document = Sim(c.words, c.status);
            // ASSERT leaves Check at once, so the rows after a document that is no object are not
            // run.
            ASSERT_TRUE(document.is_object()) << document.dump();
            // value() with a default turns a missing field into 0 or an empty string, so it fails
            // the comparison instead of throwing.
            EXPECT_EQ(document.value("schema_version", 0), 1);
            EXPECT_EQ(document.value("command", ""), c.command);
            // Only result documents have "ok"; reading commands print their data without it. A
            // failed command must therefore never take the other branch.
            if (document.contains("ok")) {
                EXPECT_EQ(document["ok"].get<bool>(), c.status == 0) << document.dump();
                EXPECT_TRUE(document["stored"].is_object());
                EXPECT_TRUE(document["message"].is_string());
                EXPECT_EQ(document.contains("error"), c.status != 0);
            } else {
                EXPECT_EQ(c.status, 0) << "a failed command prints a result document";
            }
        }
    }
};

TEST_F(CliJsonDocuments, ReadingCommands) {
    Check({
        {{"list"}, "list", 0},
        {{"info"}, "info", 0},
        {{"show"}, "show", 0},
        {{"buttons"}, "buttons", 0},
        {{"lights"}, "lights", 0},
        {{"profile", "list"}, "profile list", 0},
        {{"macro", "list"}, "macro list", 0},
    });
}

TEST_F(CliJsonDocuments, SettingChanges) {
    // The last row is refused on purpose, to check the result document of a failure.
    Check({
        {{"dpi", "set", "2", "1600"}, "dpi set", 0},
        {{"dpi", "colour", "1", "FF8800"}, "dpi colour", 0},
        {{"dpi", "count", "3"}, "dpi count", 0},
        {{"dpi", "active", "1"}, "dpi active", 0},
        {{"dpi", "reset"}, "dpi reset", 0},
        {{"rate", "500"}, "rate", 0},
        {{"lod", "2"}, "lod", 0},
        {{"sensor", "ripple", "on"}, "sensor", 0},
        {{"response", "12"}, "response", 0},
        {{"sleep", "5"}, "sleep", 0},
        {{"wake", "off"}, "wake", 0},
        {{"lightoff", "on"}, "lightoff", 0},
        {{"button", "3", "media", "mute"}, "button", 0},
        {{"light", "steady", "colour", "00FF00"}, "light", 0},
        {{"reset", "--yes"}, "reset", 0},
        {{"rate", "999"}, "rate", 2},
    });
}

TEST_F(CliJsonDocuments, ProfileAndMacroCommands) {
    const std::string profileFile = home.File("profile.xml");
    const std::string macroFile = home.File("macro.xml");
    // The rows depend on each other: "macro create" makes macro 1 for the rows after it, the
    // exports write the files that the imports read, and the imported macro becomes number 2,
    // which the delete row removes.
    Check({
        {{"profile", "rename", "2", "Games"}, "profile rename", 0},
        {{"profile", "export", profileFile}, "profile export", 0},
        {{"profile", "import", profileFile}, "profile import", 0},
        {{"profile", "use", "2"}, "profile use", 0},
        {{"macro", "create", "Hello"}, "macro create", 0},
        {{"macro", "add", "1", "key", "h"}, "macro add", 0},
        {{"macro", "play", "1", "count", "2"}, "macro play", 0},
        {{"macro", "delay", "1", "fixed", "20"}, "macro delay", 0},
        {{"macro", "rename", "1", "Hi"}, "macro rename", 0},
        {{"macro", "show", "1"}, "macro show", 0},
        {{"macro", "list"}, "macro list", 0},
        {{"macro", "assign", "1", "4"}, "macro assign", 0},
        {{"macro", "export", "1", macroFile}, "macro export", 0},
        {{"macro", "import", macroFile}, "macro import", 0},
        {{"macro", "clear", "1"}, "macro clear", 0},
        {{"macro", "delete", "2"}, "macro delete", 0},
        {{"profile", "import", home.File("missing.xml")}, "profile import", 1},
    });
}

TEST_F(CliJsonTest, ListGivesTheDeviceNodeAndInfoTheBattery) {
    const Json list = Sim({"list"});
    ASSERT_TRUE(list["mice"].is_array());
    ASSERT_FALSE(list["mice"].empty());
    for (const Json& mouse : list["mice"]) {
        // The simulated mouse has no device node: no internal interface path is shown.
        EXPECT_TRUE(mouse["path"].is_null()) << mouse.dump();
        EXPECT_TRUE(mouse["simulated"].get<bool>());
        EXPECT_TRUE(mouse["connection"] == "usb" || mouse["connection"] == "receiver");
    }

    const Json info = Sim({"info"});
    ASSERT_TRUE(info["battery"].is_object()) << info.dump();
    EXPECT_TRUE(info["battery"]["level"].is_number_integer());
    EXPECT_TRUE(info["battery"]["charging"].is_boolean());
    EXPECT_TRUE(info["report_rates_hz"].is_array());

    // A model without a receiver has no battery.
    const RunResult wired = home.Run({"--simulate=basalt_c2", "--json", "info"});
    ASSERT_EQ(wired.status, 0) << wired.err;
    EXPECT_TRUE(Document(wired)["battery"].is_null());
}

TEST(CliDeviceNode, InterfacePathsBecomeTheirNodes) {
    EXPECT_EQ(DeviceNode("/dev/hidraw3"), "/dev/hidraw3");
    // The part after the last # decides: hidraw7 becomes /dev/hidraw7, while the ending of a
    // simulated mouse gives an empty string.
    EXPECT_EQ(DeviceNode(R"(\\?\HID#VID_1209&PID_0001&MI_02#hidraw7)"), "/dev/hidraw7");
    EXPECT_EQ(DeviceNode(R"(\\?\HID#VID_1209&PID_0001&MI_02#sim&0&0)"), "");
    EXPECT_EQ(DeviceNode(""), "");
}

TEST_F(CliJsonTest, ChangesSayWhatWasStoredAndWhetherTheMouseGotIt) {
    const Json active = Sim({"dpi", "set", "2", "1600"});
    EXPECT_EQ(active["profile"], 1);
    EXPECT_EQ(active["stored"]["dpi_group1_value"], 1600);
    // Stages count from 1 on the command line and from 0 in the store, so stage 2 is
    // dpi_group1_value and index 1.
    EXPECT_EQ(active["stored"]["dpi_index"], 1);
    EXPECT_EQ(active["sent_to_mouse"], true);

    // Profile 1 is the active one, as the change above reported, so a change to profile 2 is
    // stored but not sent.
    const Json other = Sim({"--profile", "2", "dpi", "set", "1", "3200"});
    EXPECT_EQ(other["profile"], 2);
    EXPECT_EQ(other["stored"]["dpi_group0_value"], 3200);
    EXPECT_EQ(other["sent_to_mouse"], false);

    const Json button = Sim({"button", "3", "media", "volume-up"});
    EXPECT_EQ(button["stored"]["button"], 3);
    EXPECT_EQ(button["stored"]["function"], "Volume up");

    const Json light = Sim({"light", "breathing", "brightness", "3", "colour", "FF0000"});
    EXPECT_EQ(light["stored"]["effect"], "breathing");
    EXPECT_EQ(light["stored"]["brightness"], 3);

    // What show reads back agrees with what the change reported.
    const Json show = Sim({"show"});
    EXPECT_EQ(show["dpi"]["stages"][1]["dpi"], 1600);
    // show counts the active stage from 1, so the stored index 1 appears here as 2, while the JSON
    // array above is still indexed from 0.
    EXPECT_EQ(show["dpi"]["active"], 2);
}

TEST_F(CliJsonTest, FirmwareFlashKeepsItsProgressOffStandardOutput) {
    const std::string file = home.File("fw.bin");
    // Written in binary mode, and closed at the end of the statement, so the command finds all 64
    // bytes.
    std::ofstream(file, std::ios::binary) << std::string(64, '\x5A');
    // Sim parses the whole of standard output as one document, so a progress line printed there
    // would make this fail.
    const Json flashed = Sim({"firmware", "flash", file});
    EXPECT_EQ(flashed["ok"], true) << flashed.dump();
    EXPECT_NE(flashed["message"].get<std::string>().find("written to the mouse"),
              std::string::npos);
}

} // namespace
