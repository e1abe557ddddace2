// mousectl as a user runs it, against the simulated mouse: set, read back, export, import,
// macros, firmware, and the bytes that reached the mouse.

#include "cli/CliJson.h"
#include "cli/CliRunner.h"
#include "device/DpiCodec.h"
#include "profiles/DpiScale.h"

#include <map>
#include <numeric>
#include <regex>
#include <set>

namespace {

// The search is case-sensitive and takes the part literally, so an expected text may end in the
// middle of a sentence or a bracket.
bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// A number member of a JSON document ("sensor" of info --json).
int JsonInt(const std::string& json, const std::string& name) {
    // Only top-level members are found. An absent one gives -1, while text that is not JSON makes
    // the parser throw and so fails the test.
    return Json::parse(json).value(name, -1);
}

// What `show --json` says of one DPI stage, one button (by its number) or one lighting effect.
Json Stage(Json& shown, int stage) {
    // The document is taken by mutable reference because operator[] may add a null member when the
    // key is absent, so callers keep it in a non-const variable.
    return Entry(shown["dpi"]["stages"], "stage", stage);
}
Json Button(Json& shown, int code) {
    return Entry(shown["buttons"], "code", code);
}

// The last frame of a command written to the mouse, as traced.
std::vector<int> LastWrite(const RunResult& result, const std::string& prefix) {
    // A run may write the same command more than once, and the last frame is the one that leaves
    // the mouse in its final state. Without a match the result is empty, so callers assert the
    // size before they index. Index 0 is the report number and index 1 the command.
    const std::vector<std::string> lines = result.ErrLines(prefix);
    return lines.empty() ? std::vector<int>{} : TraceBytes(lines.back());
}

// GoogleTest builds a new fixture object for every test, so no settings pass from one test to
// another. Within a test all runs share this home, and a later run sees what an earlier one
// stored.
class CliRunTest : public ::testing::Test {
protected:
    CliHome home;
};

TEST_F(CliRunTest, DpiStageIsStoredSentAndReadBackFromTheMouse) {
    const RunResult set = home.Sim({"--trace", "dpi", "set", "2", "1600"});
    EXPECT_RUN_OK(set);
    EXPECT_TRUE(Has(set.out, "DPI stage 2: 1600 DPI")) << set.out;

    // The DPI frame: command 0x03, active stage 1 (0-based) in the high nibble, stage 2 in the
    // sensor's own units for x and y (bytes 10..13, little-endian), and the checksum.
    const int sensor = JsonInt(home.Sim({"--json", "info"}).out, "sensor");
    // The checksum at index 32 is the last byte read below, hence at least 33 bytes.
    const std::vector<int> frame = LastWrite(set, "W 00 03");
    ASSERT_GE(frame.size(), 33u) << set.err;
    EXPECT_EQ(frame[1], 0x03);
    EXPECT_EQ(frame[5] >> 4, 1);
    // The low byte comes first. The raw value means nothing without the sensor, so it is decoded
    // with the sensor number that info reported and not compared with a fixed constant.
    EXPECT_EQ(DecodeDpi(sensor, frame[10] | (frame[11] << 8)), 1600) << "sensor " << sensor;
    EXPECT_EQ(frame[12], frame[10]);
    EXPECT_EQ(frame[13], frame[11]);
    // The sum runs over bytes 5 to 31, since the end iterator is exclusive, and only its low eight
    // bits are kept: a sum of 0x1A3 would be sent as 0xA3.
    EXPECT_EQ(frame[32], std::accumulate(frame.begin() + 5, frame.begin() + 32, 0) & 0xFF);

    // A later run reads the mouse's settings back into the store before it shows them.
    const RunResult json = home.Sim({"--json", "show"});
    EXPECT_RUN_OK(json);
    Json shown = Document(json);
    EXPECT_EQ(Stage(shown, 2).value("dpi", -1), 1600) << json.out;
    // JSON counts stages from 1, the frame from 0: the stage that is 2 here was 1 in the high
    // nibble above.
    EXPECT_EQ(shown["dpi"].value("active", -1), 2) << json.out;
    const RunResult text = home.Sim({"show"});
    EXPECT_TRUE(std::regex_search(text.out, std::regex(R"(2 \*\s+1600 DPI)"))) << text.out;
}

TEST_F(CliRunTest, EveryTracedCommandWriteIsAFullOutputReport) {
    // Writing a profile sends every write command; the start-up scan sends the reads.
    for (const std::vector<std::string>& words :
         {std::vector<std::string>{"--trace", "profile", "use", "1"},
          std::vector<std::string>{"--trace", "reset", "--yes"}}) {
        const RunResult run = home.Sim(words);
        EXPECT_RUN_OK(run);
        const std::vector<std::string> writes = run.ErrLines("W ");
        // Without this check an empty trace would pass, as the loop below would have nothing to
        // look at.
        ASSERT_GT(writes.size(), 10u) << run.err;
        std::set<int> commands;
        for (const std::string& line : writes) {
            const std::vector<int> bytes = TraceBytes(line);
            // A full report is the report number plus 64 bytes of data, 65 in all, however few of
            // them the command uses.
            ASSERT_EQ(bytes.size(), 65u) << line;
            EXPECT_EQ(bytes[0], 0x00) << line;
            commands.insert(bytes[1]);
        }
        // The set keeps each command byte once, so a command that is repeated many times cannot
        // make up for missing ones.
        EXPECT_GE(commands.size(), 8u) << run.err;
    }
}

TEST_F(CliRunTest, SimulatedMouseKeepsItsOwnStoreApartFromARealMousesOne) {
    EXPECT_RUN_OK(home.Sim({"dpi", "set", "2", "1600"}));
    std::filesystem::path files;
    for (const auto& entry : std::filesystem::directory_iterator(home.Root() / "data")) {
        files = entry.path(); // "<name> Files", the only folder there
    }
    ASSERT_FALSE(files.empty());
    // Counts the .db files directly in one folder. With the error_code overload a folder that does
    // not exist yields an empty range instead of an exception, so it counts as 0, which is a valid
    // result for the real mouse's store.
    const auto databases = [](const std::filesystem::path& folder) {
        int count = 0;
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(folder, ignored)) {
            count += entry.path().extension() == ".db" ? 1 : 0;
        }
        return count;
    };
    EXPECT_EQ(databases(files / "db"), 0) << "a real mouse's store was touched";
    EXPECT_GE(databases(files / "simulated" / "db"), 1);
    EXPECT_EQ(home.StateFile().parent_path(), files / "simulated");
}

TEST_F(CliRunTest, ValuesOutsideTheSensorRangeAreClampedAndTheOutputSaysSo) {
    const std::string info = home.Sim({"--json", "info"}).out;
    const int sensor = JsonInt(info, "sensor");
    const int low = JsonInt(info, "dpi_min");
    const int high = JsonInt(info, "dpi_max");
    ASSERT_GT(high, low) << info;
    // Which values a sensor can take depends on the sensor, so the expected value for 1666 is
    // computed with the same snapping function and not written down as a number.
    const std::string odd = std::to_string(SnapDpi(sensor, 1666));
    struct Case {
        std::vector<std::string> words;
        std::string said;
        int stage; // the stage whose DPI is stored; 0: the response time
        int stored;
    };
    // The limits come from info, so the cases hold for whichever sensor is simulated. With a
    // maximum of 12000, the first case would ask for 13000, expect "12000 DPI (from 13000" in the
    // output and 12000 in the store.
    const std::vector<Case> cases = {
        {{"dpi", "set", "1", std::to_string(high + 1000)},
         std::to_string(high) + " DPI (from " + std::to_string(high + 1000), 1, high},
        {{"dpi", "set", "3", "1666"}, odd + " DPI (from 1666", 3, std::stoi(odd)},
        {{"dpi", "set", "4", "-5"}, std::to_string(low) + " DPI (from -5", 4, low},
        {{"response", "50"}, "20 ms (limited to 4..20)", 0, 20},
        {{"response", "1"}, "4 ms (limited to 4..20)", 0, 4},
    };
    for (const Case& c : cases) {
        const RunResult run = home.Sim(c.words);
        EXPECT_RUN_OK(run);
        EXPECT_TRUE(Has(run.out, c.said)) << run.out;
        // A separate run reads the value back, so the check covers what was kept and not just what
        // the first run printed.
        Json shown = Document(home.Sim({"--json", "show"}));
        EXPECT_EQ(c.stage > 0 ? Stage(shown, c.stage).value("dpi", -1)
                              : shown.value("response_ms", -1),
                  c.stored)
            << c.said;
    }
}

TEST_F(CliRunTest, PerformanceSettingsReachTheMouseAndReadBack) {
    EXPECT_RUN_OK(home.Sim({"rate", "250"}));
    EXPECT_RUN_OK(home.Sim({"lod", "2"}));
    // This run names only motion sync and angle snapping, yet the frame it sends also holds the
    // lift-off distance. The 2 expected in byte 5 was set by the separate lod run before it, so
    // the test also shows that a change to one setting carries the others along.
    const RunResult sensor =
        home.Sim({"--trace", "sensor", "motion-sync", "on", "angle-snap", "off"});
    EXPECT_RUN_OK(sensor);
    // 0x06: lift-off 2, angle snapping (bit 8) off, motion sync (bit 4) on.
    const std::vector<int> advanced = LastWrite(sensor, "W 00 06");
    ASSERT_GE(advanced.size(), 8u);
    EXPECT_EQ(advanced[5], 2);
    EXPECT_EQ(advanced[6], 0);
    EXPECT_EQ(advanced[7], 1);
    EXPECT_RUN_OK(home.Sim({"sleep", "10"}));
    EXPECT_RUN_OK(home.Sim({"wake", "off"}));
    // As with the sensor frame, one frame holds three settings made by three runs: sleep and wake
    // come from the two runs before, and only the last byte from this one.
    const RunResult power = home.Sim({"--trace", "lightoff", "off"});
    EXPECT_RUN_OK(power);
    // 0x07: sleep code 60, wake off, lights off while moving off.
    const std::vector<int> frame = LastWrite(power, "W 00 07");
    ASSERT_GE(frame.size(), 8u);
    EXPECT_EQ(frame[5], 60);
    EXPECT_EQ(frame[6], 0);
    EXPECT_EQ(frame[7], 0);

    Json shown = Document(home.Sim({"--json", "show"}));
    EXPECT_EQ(shown["report_rate_hz"], 250);
    EXPECT_EQ(shown["lift_off_mm"], 2);
    EXPECT_EQ(shown["sensor"]["motion_sync"], true);
    EXPECT_EQ(shown["sensor"]["angle_snap"], false);
    // The user's unit is minutes here, although the same setting travelled to the mouse as 60.
    EXPECT_EQ(shown["sleep_minutes"], 10);
    EXPECT_EQ(shown["wake_on_move"], false);
    EXPECT_EQ(shown["lights_off_on_move"], false);
}

TEST_F(CliRunTest, ButtonFunctionsAreStoredDescribedAndSentInTheButtonTable) {
    EXPECT_RUN_OK(home.Sim({"button", "3", "key", "ctrl+shift+a"}));
    EXPECT_RUN_OK(home.Sim({"button", "4", "media", "volume-up"}));
    EXPECT_RUN_OK(home.Sim({"button", "2", "dpi", "up"}));
    // Both numbers lie outside what rapid fire accepts: the interval of 2 ms is raised to 5 and
    // the 300 repeats are cut to 255. The run still succeeds and mentions the limit.
    const RunResult fire = home.Sim({"button", "1", "fire", "2", "300"});
    EXPECT_RUN_OK(fire);
    EXPECT_TRUE(Has(fire.out, "every 5 ms, 255 times (limited")) << fire.out;

    Json shown = Document(home.Sim({"--json", "show"}));
    // (button, name, function, type, value, value2). Keyboard: the HID usage of A (4) and the
    // mask Ctrl 1 + Shift 2; rapid fire: every 5 ms, 255 times.
    const std::tuple<int, const char*, const char*, int, int, int> expected[] = {
        {3, "Back button", "Shift+ Ctrl + A", 2, 4, 3},
        {4, "Forward button", "Volume up", 3, 6, 0},
        {2, "Middle button", "DPI +", 5, 1, 0},
        {1, "Right button", "Rapid fire", 7, 5, 255},
    };
    // The fallback values differ from every expected one, so an absent member fails its check
    // instead of matching by accident.
    for (const auto& [code, name, function, type, value, value2] : expected) {
        const Json button = Button(shown, code);
        EXPECT_EQ(button.value("name", ""), name);
        EXPECT_EQ(button.value("function", ""), function);
        EXPECT_EQ(button.value("type", -1), type) << function;
        EXPECT_EQ(button.value("value", -1), value) << function;
        EXPECT_EQ(button.value("value2", -1), value2) << function;
        EXPECT_EQ(button.value("assigned", false), true) << function;
    }

    const RunResult reset = home.Sim({"--trace", "button", "3", "reset"});
    EXPECT_RUN_OK(reset);
    EXPECT_FALSE(reset.ErrLines("W 00 09").empty()) << "the button table is sent again";
    EXPECT_TRUE(Has(home.Sim({"show"}).out, "Back (default)"));

    EXPECT_RUN_OK(home.Sim({"button", "all", "reset"}));
    Json reset_all = Document(home.Sim({"--json", "show"}));
    // The loop below would pass on an empty list, so the list must hold something first.
    ASSERT_FALSE(reset_all["buttons"].empty());
    for (const Json& button : reset_all["buttons"]) {
        // The fallback is true, the opposite of what is expected, so a button without this member
        // fails.
        EXPECT_EQ(button.value("assigned", true), false) << button.dump();
    }
}

TEST_F(CliRunTest, LightingEffectWithItsSettingsIsSentAndShown) {
    const RunResult run = home.Sim(
        {"--trace", "light", "breathing", "brightness", "2", "speed", "3", "colour", "FF0000"});
    EXPECT_RUN_OK(run);
    const std::vector<int> frame = LastWrite(run, "W 00 05");
    ASSERT_GE(frame.size(), 7u) << run.err;
    EXPECT_EQ(frame[5], 2);            // mode
    // Brightness takes the high nibble and speed the low one: 2 and 3 give 0x23, which is 35.
    EXPECT_EQ(frame[6], (2 << 4) | 3); // brightness and speed
    Json shown = Document(home.Sim({"--json", "show"}));
    const Json effect = Entry(shown["lighting"], "name", "breathing");
    EXPECT_EQ(effect.value("mode", -1), 2);
    EXPECT_EQ(effect.value("title", ""), "Breathing");
    EXPECT_EQ(effect.value("brightness", -1), 2);
    EXPECT_EQ(effect.value("speed", -1), 3);
    EXPECT_EQ(effect.value("active", false), true);
    // The fallback array makes a missing colour list count as empty, and the assertion then stops
    // the test before the next line reads element 0, which must exist.
    ASSERT_FALSE(effect.value("colours", Json::array()).empty()) << effect.dump();
    EXPECT_EQ(effect["colours"][0], "FF0000");
    EXPECT_TRUE(Has(home.Sim({"show"}).out, "Lighting                 Breathing"))
        << home.Sim({"show"}).out;
}

TEST_F(CliRunTest, ProfileExportAndImportRoundTrip) {
    EXPECT_RUN_OK(home.Sim({"dpi", "set", "3", "2000"}));
    EXPECT_RUN_OK(home.Sim({"dpi", "colour", "3", "123456"}));
    EXPECT_RUN_OK(home.Sim({"button", "4", "media", "mute"}));
    const std::string file = home.File("Work.xml");
    EXPECT_RUN_OK(home.Sim({"profile", "export", file}));
    ASSERT_TRUE(std::filesystem::exists(file));

    // The DPI value and the button are changed after the export. Otherwise the store would already
    // hold the exported values, and the checks below would pass even if the import did nothing.
    EXPECT_RUN_OK(home.Sim({"dpi", "set", "3", "800"}));
    EXPECT_RUN_OK(home.Sim({"button", "4", "reset"}));
    const RunResult imported = home.Sim({"--trace", "profile", "import", file});
    EXPECT_RUN_OK(imported);
    // Everything is written to the mouse: buttons, DPI stages and colours, rate, advanced, power.
    for (const char* command : {"W 00 09", "W 00 03", "W 00 04", "W 00 02", "W 00 06", "W 00 07"}) {
        EXPECT_FALSE(imported.ErrLines(command).empty()) << command;
    }
    Json shown = Document(home.Sim({"--json", "show"}));
    EXPECT_EQ(Stage(shown, 3).value("dpi", -1), 2000);
    EXPECT_EQ(Stage(shown, 3).value("colour", ""), "123456");
    EXPECT_EQ(Button(shown, 4).value("function", ""), "Mute");
    EXPECT_EQ(Button(shown, 4).value("type", -1), 3);
    // The profile takes the file's name.
    EXPECT_EQ(shown["profile"], (Json{{"id", 1}, {"name", "Work"}, {"active", true}}));
}

TEST_F(CliRunTest, ProfilesSwitchRenameAndTheProfileOption) {
    const RunResult list = home.Sim({"--json", "profile", "list"});
    EXPECT_RUN_OK(list);
    // With true as the fallback, an entry that lacks the member fails as well.
    EXPECT_EQ(Entry(Document(list)["profiles"], "id", 4).value("active", true), false) << list.out;

    // A profile that is not the mouse's active one is changed in the store only.
    const RunResult other = home.Sim({"--trace", "--profile", "2", "dpi", "set", "1", "1000"});
    EXPECT_RUN_OK(other);
    EXPECT_TRUE(other.ErrLines("W 00 03").empty());
    // The output names the command that would make this profile the active one and so bring the
    // change to the mouse.
    EXPECT_TRUE(Has(other.out, "profile use 2")) << other.out;
    Json second = Document(home.Sim({"--json", "--profile", "2", "show"}));
    EXPECT_EQ(Stage(second, 1).value("dpi", -1), 1000);
    Json first = Document(home.Sim({"--json", "show"}));
    EXPECT_NE(Stage(first, 1).value("dpi", -1), 1000);

    // The name is given as three separate words, and the check further down expects them joined by
    // single spaces.
    EXPECT_RUN_OK(home.Sim({"profile", "rename", "2", "Games", "at", "night"}));
    const RunResult use = home.Sim({"--trace", "profile", "use", "2"});
    EXPECT_RUN_OK(use);
    // Now the DPI frame must go out, since the switch brings to the mouse what the earlier run
    // changed in the store alone.
    EXPECT_FALSE(use.ErrLines("W 00 03").empty());
    Json after = Document(home.Sim({"--json", "show"}));
    EXPECT_EQ(after["profile"], (Json{{"id", 2}, {"name", "Games at night"}, {"active", true}}));
    EXPECT_EQ(Stage(after, 1).value("dpi", -1), 1000);
}

TEST_F(CliRunTest, MacroIsBuiltAssignedAndUploadedBeforeTheButtonTable) {
    const RunResult created = home.Sim({"--json", "macro", "create", "Greeting"});
    EXPECT_RUN_OK(created);
    const Json macro = Document(created);
    EXPECT_EQ(macro["id"], 1);
    EXPECT_EQ(macro["name"], "Greeting");
    // These words make 11 events: key h gives four (0 to 3), the delay one (4), shift down and up
    // two (5 and 6), and the click four (7 to 10).
    EXPECT_RUN_OK(home.Sim({"macro", "add", "1", "key", "h", "delay", "50", "down", "shift", "up",
                            "shift", "click", "left"}));
    EXPECT_RUN_OK(home.Sim({"macro", "play", "1", "count", "3"}));
    EXPECT_RUN_OK(home.Sim({"macro", "delay", "1", "fixed", "20"}));

    const Json shown = Document(home.Sim({"--json", "macro", "show", "1"}));
    // The count form of play is stored as type 0 with its 3 repeats, and the fixed form of delay
    // below as type 2 with its 20 ms.
    EXPECT_EQ(shown["play_type"], 0);
    EXPECT_EQ(shown["play_times"], 3);
    EXPECT_EQ(shown["delay_type"], 2);
    EXPECT_EQ(shown["delay_time"], 20);
    // key h: press, 10 ms, release, 10 ms; the typed delay; shift down and up; a left click group.
    const Json& events = shown["events"];
    ASSERT_EQ(events.size(), 11u) << shown.dump();
    EXPECT_EQ(events[0]["kind"], "key down");
    EXPECT_EQ(events[0]["value"], 72);
    EXPECT_EQ(events[4]["kind"], "delay");
    EXPECT_EQ(events[4]["value"], 50);
    EXPECT_EQ(events[7]["kind"], "button down");
    EXPECT_EQ(events[7]["value"], 1);

    const RunResult assigned = home.Sim({"--trace", "macro", "assign", "1", "3"});
    EXPECT_RUN_OK(assigned);
    const std::string& err = assigned.err;
    // The trace lists frames in the order they were written, so positions in the text can stand
    // for order in time. The search finds the first frame of each command.
    const std::size_t upload = err.find("W 00 08");
    const std::size_t table = err.find("W 00 09");
    ASSERT_NE(upload, std::string::npos) << err;
    // This has to be checked before the comparison: npos is the largest size_t, so a missing
    // button table would otherwise seem to come after the upload.
    ASSERT_NE(table, std::string::npos) << err;
    EXPECT_LT(upload, table);
    Json withMacro = Document(home.Sim({"--json", "show"}));
    EXPECT_EQ(Button(withMacro, 3).value("function", ""), "Greeting");
    EXPECT_EQ(Button(withMacro, 3).value("type", -1), 4);
    // The button refers to the macro by its id, with type 4 marking a macro.
    EXPECT_EQ(Button(withMacro, 3).value("value", -1), 1);

    // Both macro file forms round-trip.
    const std::string one = home.File("one.xml");
    const std::string all = home.File("all.xml");
    EXPECT_RUN_OK(home.Sim({"macro", "export", "1", one}));
    // This file is written before either import, so it holds just the one macro. Each import then
    // adds one under a new id, which makes 1 + 1 + 1 = 3 macros with ids 1, 2 and 3.
    EXPECT_RUN_OK(home.Sim({"macro", "export-all", all}));
    EXPECT_RUN_OK(home.Sim({"macro", "import", one}));
    EXPECT_RUN_OK(home.Sim({"macro", "import-all", all}));
    const Json list = Document(home.Sim({"--json", "macro", "list"}));
    ASSERT_EQ(list["macros"].size(), 3u) << list.dump();
    for (int i : {1, 2}) {
        EXPECT_EQ(list["macros"][i]["id"], i + 1);
        EXPECT_EQ(list["macros"][i]["name"], "Greeting");
        EXPECT_EQ(list["macros"][i]["events"], 11);
    }

    EXPECT_RUN_OK(home.Sim({"macro", "rename", "1", "Hello"}));
    EXPECT_TRUE(Has(home.Sim({"show"}).out, "Hello"))
        << "the button's description follows the name";
    // The macro deleted is an imported copy; the one assigned to button 3 keeps its id of 1.
    EXPECT_RUN_OK(home.Sim({"macro", "delete", "3"}));
    const Json left = Document(home.Sim({"--json", "macro", "list"}));
    EXPECT_EQ(left["macros"].size(), 2u) << left.dump();
    EXPECT_TRUE(Entry(left["macros"], "id", 3).empty()) << left.dump();
}

TEST_F(CliRunTest, FirmwareImageIsFlashedWithProgressAndAssembledByTheMouse) {
    std::string image(100, '\0');
    for (std::size_t i = 0; i < image.size(); ++i) {
        // The step of 7 gives 100 different byte values, wrapping at 256: index 36 holds 252 and
        // index 37 holds 3. Blocks that were swapped, repeated or shifted would therefore change
        // the image and show up.
        image[i] = static_cast<char>(i * 7);
    }
    const std::string file = home.File("fw.bin");
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before mousectl opens it.
    std::ofstream(file, std::ios::binary) << image;

    const RunResult run = home.Sim({"--trace", "firmware", "flash", file});
    EXPECT_RUN_OK(run);
    // Not a terminal: one plain line per progress step on standard error, rising to 100;
    // standard output keeps only the result.
    std::vector<int> steps;
    // The trace shares standard error with the progress lines. Requiring a colon, a number and a
    // percent sign at the end of the line picks out the progress alone.
    const std::regex step(R"(: (\d+)%$)");
    std::istringstream lines(run.err);
    for (std::string line; std::getline(lines, line);) {
        std::smatch match;
        if (std::regex_search(line, match, step)) {
            steps.push_back(std::stoi(match[1]));
        }
    }
    ASSERT_FALSE(steps.empty()) << run.err;
    EXPECT_FALSE(std::regex_search(run.out, std::regex(R"(\d+%)"))) << run.out;
    // Sorted order allows the same percentage twice in a row, but never a step back.
    EXPECT_TRUE(std::is_sorted(steps.begin(), steps.end()));
    EXPECT_EQ(steps.back(), 100);
    EXPECT_TRUE(Has(run.out, "written to the mouse")) << run.out;
    EXPECT_TRUE(Has(run.out, "transfer complete, image matches")) << run.out;

    // The data reports carry the image 16 bytes a block after a sequence number.
    std::string sent;
    for (const std::string& line : run.ErrLines("W 05 02")) {
        const std::vector<int> report = TraceBytes(line);
        // Byte 2 gives the length of the blocks in the report, 20 bytes each. Reports with a
        // length of zero or one that is not a multiple of 20 carry no image data and are passed
        // over.
        if (report.size() < 64 || report[2] % 20 != 0 || report[2] == 0) {
            continue;
        }
        for (int block = 0; block < report[2] / 20; ++block) {
            for (int k = 0; k < 16; ++k) {
                // Blocks start after four bytes, and each has two bytes before its data. A length
                // of 60 means three blocks, with data at 6 to 21, 26 to 41 and 46 to 61.
                sent += static_cast<char>(report[4 + block * 20 + 2 + k]);
            }
        }
    }
    // Whole blocks are collected, so more bytes arrive than the image has: 100 bytes need seven
    // blocks, which is 112. Only the first 100 are compared.
    ASSERT_GE(sent.size(), image.size());
    EXPECT_EQ(sent.substr(0, image.size()), image);
}

// Size and modification time of every file below the user folders (the program's own output
// files at the top are the test's, not the program's).
std::map<std::string, std::pair<std::uintmax_t, std::filesystem::file_time_type>> UserFiles(
    const std::filesystem::path& root) {
    std::map<std::string, std::pair<std::uintmax_t, std::filesystem::file_time_type>> files;
    for (const char* folder : {"home", "data", "config", "run"}) {
        // This iterator throws if its folder is missing, so all four must exist before the
        // function is called.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root / folder)) {
            if (entry.is_regular_file()) {
                files[entry.path().string()] = {entry.file_size(), entry.last_write_time()};
            }
        }
    }
    return files;
}

// A command that only reads leaves every file as it was: no settings, store or mouse state
// rewritten with what it already held, no file made or left behind.
TEST_F(CliRunTest, ReadOnlyCommandsWriteNothing) {
    // The macro and the DPI change give the reading commands something to show; macro show 1 needs
    // a macro with that id.
    EXPECT_RUN_OK(home.Sim({"macro", "create", "Greeting"}));
    EXPECT_RUN_OK(home.Sim({"macro", "add", "1", "key", "h"}));
    EXPECT_RUN_OK(home.Sim({"dpi", "set", "1", "800"}));
    // A first run makes the user's files (the store of a real mouse too, even without one).
    EXPECT_RUN_OK(home.Sim({"show"}));
    home.Run({"show"});
    const std::vector<std::vector<std::string>> commands = {
        {"--simulate", "show"},         {"--simulate", "list"},
        {"--simulate", "info"},         {"--simulate", "buttons"},
        {"--simulate", "lights"},       {"--simulate", "profile", "list"},
        {"--simulate", "macro", "list"}, {"--simulate", "macro", "show", "1"},
        {"--simulate", "--json", "show"}, {"--help"},
        {"show"},                       {"profile", "list"},
    };
    for (const auto& words : commands) {
        std::string line;
        for (const std::string& word : words) {
            line += word + " ";
        }
        // The snapshot is taken anew for each command, so a change is blamed on the command that
        // made it.
        const auto before = UserFiles(home.Root());
        const RunResult result = home.Run(words);
        // Without --simulate there is no mouse here: the run fails, and still writes nothing.
        if (words[0] == "--simulate" || words[0] == "--help") {
            EXPECT_RUN_OK(result) << line;
        }
        const auto after = UserFiles(home.Root());
        EXPECT_EQ(after.size(), before.size()) << line;
        for (const auto& [path, stamp] : before) {
            const auto found = after.find(path);
            // The test has to stop here for a removed file, since the next lines dereference the
            // iterator.
            ASSERT_NE(found, after.end()) << line << ": " << path << " removed";
            EXPECT_EQ(found->second.first, stamp.first) << line << ": " << path << " size";
            // The time catches a file that was rewritten with the same content, which the size
            // alone would not reveal.
            EXPECT_TRUE(found->second.second == stamp.second) << line << ": " << path << " rewritten";
        }
        for (const auto& [path, stamp] : after) {
            // The count above only tells that something was added; this names the file.
            EXPECT_TRUE(before.count(path) == 1) << line << ": " << path << " made";
        }
    }
}

TEST_F(CliRunTest, ListAndInfoDescribeTheSimulatedMouse) {
    const RunResult list = home.Sim({"--json", "list"});
    EXPECT_RUN_OK(list);
    const Json cable = Entry(Document(list)["mice"], "connection", "usb");
    EXPECT_EQ(cable.value("online", false), true) << list.out;
    EXPECT_EQ(cable.value("selected", false), true) << list.out;
    const RunResult info = home.Sim({"info"});
    EXPECT_RUN_OK(info);
    EXPECT_TRUE(std::regex_search(info.out, std::regex(R"(Firmware\s+\d\.\d\d)"))) << info.out;
    EXPECT_TRUE(Has(info.out, "Report rates")) << info.out;
}

TEST_F(CliRunTest, OtherModelsAreSimulatedByDefinitionName) {
    // The option is part of the words here because it carries the model's name, so the run goes
    // through Run and not Sim.
    const RunResult run = home.Run({"--simulate=basalt_c2", "--json", "info"});
    EXPECT_RUN_OK(run);
    EXPECT_EQ(Document(run).value("definition", ""), "basalt_c2") << run.out;
}

TEST_F(CliRunTest, FactoryResetRestoresTheDefaults) {
    EXPECT_RUN_OK(home.Sim({"dpi", "set", "1", "5000"}));
    const RunResult reset = home.Sim({"--trace", "reset"});
    EXPECT_RUN_OK(reset);
    EXPECT_FALSE(reset.ErrLines("W 00 0F").empty()) << reset.err;
    Json shown = Document(home.Sim({"--json", "show"}));
    // The fallback equals the value that must be gone, so a missing member fails too.
    EXPECT_NE(Stage(shown, 1).value("dpi", 5000), 5000);
}

// The usage section of the README: every example line runs as shown.
TEST_F(CliRunTest, ReadmeExamplesRun) {
    const std::string readme =
        ReadText(std::filesystem::path(MOUSECFG_TEST_SOURCE_DIR) / "README.md");
    const std::size_t section = readme.find("## Command line");
    ASSERT_NE(section, std::string::npos);
    // The section ends at the next heading of the same level. A deeper heading such as "### " does
    // not match, because a space must follow the second sign. If this is the last section, it runs
    // to the end of the file.
    const std::size_t end = readme.find("\n## ", section + 1);
    std::istringstream lines(
        readme.substr(section, end == std::string::npos ? std::string::npos : end - section));
    int examples = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("mousectl --simulate", 0) != 0) {
            continue;
        }
        // A remark starts at two spaces and a sign, so a single space before the sign does not cut
        // the command. Without a remark find returns npos, and substr keeps the whole line.
        const std::string command = line.substr(0, line.find("  #"));
        // The line is split at white space only, with no shell involved, so quotes in an example
        // would reach the program as ordinary characters.
        std::istringstream words(command.substr(std::string("mousectl ").size()));
        std::vector<std::string> argv;
        for (std::string word; words >> word;) {
            // All examples share one home and run in the order of the README, so one that reads a
            // file can use what an earlier one exported under the same name.
            argv.push_back(word.ends_with(".xml") ? home.File(word) : word); // files in the test home
        }
        const RunResult run = home.Run(argv);
        EXPECT_EQ(run.status, 0) << command << "\n" << run.err;
        ++examples;
    }
    // A minimum count keeps the test from passing when the README changes form and no line matches
    // any more.
    EXPECT_GE(examples, 10);
}

} // namespace
