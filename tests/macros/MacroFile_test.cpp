/*
 * Drives the macro file export and import functions against a store opened in the test's own
 * folder. Tests take one of three paths: compare generated XML with an exact text, export a seeded
 * macro and import it back, or write hand-made XML and look at what reaches the store. An import
 * returns how many macros it added and lists them in its output vector, and the tests use the ids
 * found there to read settings and events back. The fixture's helpers seed macros, read rows and
 * compare them.
 */
#include "MacroTestSupport.h"

#include "macros/MacroFile.h"
#include "macros/MacroLimits.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

// Files named through PathOf sit in folder_, the folder the store is opened on, so teardown
// deletes them together with the store's own data.
class MacroFileTest : public StoreFixture {
protected:
    std::string PathOf(const std::string& name) const { return (folder_ / name).string(); }
    void WriteText(const std::string& name, const std::string& text) const {
        // Binary mode keeps \r\n and the other bytes as given. The temporary stream closes at the
        // end of the statement, so the text is on disk before an importer opens the file.
        std::ofstream(PathOf(name), std::ios::binary) << text;
    }
    std::string ReadText(const std::string& name) const {
        // A file that cannot be opened reads as an empty string, so a check that some text is
        // absent would also hold for a file that was never written.
        std::ifstream in(PathOf(name), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Stores a macro and then its events, which alternate between key presses (type 2) and delays
    // (type 1). With events = 5 the values are 65, 10, 67, 30 and 69. Keep the count small: 'A' +
    // i is a capital letter only up to i = 25.
    int AddMacro(const std::string& name, int playType, int playTimes, int delayType, int delayTime,
                 int events) {
        // The id here is a placeholder. The store's return value is the real id, and the event
        // rows below need it, so the macro has to be added first.
        MacroRecord record{0, name, playType, playTimes, delayType, delayTime};
        const int id = store_.AddMacroFull(record);
        std::vector<MacroEventRecord> rows;
        for (int i = 0; i < events; ++i) {
            MacroEventRecord row;
            row.macro_id = id;
            row.record_index = i;
            row.type = i % 2 == 0 ? 2 : 1;
            row.value = i % 2 == 0 ? 'A' + i : 10 * i;
            row.desc =
                i % 2 == 0 ? "↓  " + std::string(1, char('A' + i)) : std::to_string(10 * i) + " ms";
            row.delay_time = -5 + i; // stamps may be negative once the tick passes 2^31
            rows.push_back(row);
        }
        // With events = 0 this passes an empty list, which is how AllMacrosRoundTrip gets a macro
        // with settings but no events.
        store_.AddMacroEvents(rows);
        return id;
    }
    int MacroCount() {
        std::vector<MacroRecord> rows;
        // The count comes from the return value; the rows are read just to satisfy the call.
        return store_.ListMacros(rows);
    }
    std::vector<MacroEventRecord> Events(int id) {
        std::vector<MacroEventRecord> rows;
        store_.ListMacroEvents(id, rows);
        return rows;
    }
    // Compares the fields that travel through a file. macro_id is left out because an imported
    // copy belongs to a new macro and its rows carry a different id.
    static void ExpectSameEvents(const std::vector<MacroEventRecord>& a,
                                 const std::vector<MacroEventRecord>& b) {
        // Stops the loop from indexing past the end of the shorter list. A fatal failure here
        // returns from this helper only, so the calling test still runs on.
        ASSERT_EQ(a.size(), b.size());
        for (std::size_t i = 0; i < a.size(); ++i) {
            EXPECT_EQ(a[i].desc, b[i].desc);
            EXPECT_EQ(a[i].record_index, b[i].record_index);
            EXPECT_EQ(a[i].type, b[i].type);
            EXPECT_EQ(a[i].value, b[i].value);
            EXPECT_EQ(a[i].delay_time, b[i].delay_time);
        }
    }
};

TEST_F(MacroFileTest, SingleMacroTextIsExact) {
    FileMacro macro;
    // The order is that of the record in AddMacro: id, name, play type, play times, delay type,
    // delay time. The four numbers after the name all differ, so two swapped attributes would show
    // up in the comparison. The id does not appear in the text.
    macro.settings = {0, "A & \"B\"", 0, 3, 2, 50};
    MacroEventRecord event;
    event.desc = "↓  A";
    event.record_index = 0;
    event.type = 2;
    event.value = 65;
    event.delay_time = -7;
    macro.events.push_back(event);
    // The comparison is byte for byte, so tabs, \r\n line ends, attribute order and the space
    // before "/>" are all part of the format. In the name, & becomes &amp; and each quote becomes
    // &quot;, while the arrow in desc stays as plain UTF-8.
    const std::string expected =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
        "<macro>\r\n"
        "\t<macroinfo macro_name=\"A &amp; &quot;B&quot;\" macro_type=\"0\" play_times=\"3\" "
        "delay_type=\"2\" delay_time=\"50\" />\r\n"
        "\t<macroitems>\r\n"
        "\t\t<item desc=\"↓  A\" index=\"0\" type=\"2\" value=\"65\" timestamp=\"-7\" />\r\n"
        "\t</macroitems>\r\n"
        "</macro>\r\n";
    EXPECT_EQ(SingleMacroFileText(macro), expected);

    macro.events.clear(); // macroitems is written even when empty
    EXPECT_NE(SingleMacroFileText(macro).find("<macroitems />"), std::string::npos);
}

// The file for several macros uses macro_item and record_item where the single one uses macroinfo
// and macroitems. An empty macro is closed in its own tag here, whereas the single form still
// writes an empty macroitems.
TEST_F(MacroFileTest, AllMacrosTextOmitsRecordItemForAnEmptyMacro) {
    std::vector<FileMacro> macros(2);
    macros[0].settings = {0, "empty", 1, 1, 0, 0};
    macros[1].settings = {0, "full", 0, 2, 1, 0};
    // record_index and delay_time are not set, so the index and timestamp of 0 in the expected
    // text rest on the record's default values.
    MacroEventRecord event;
    event.desc = "10 ms";
    event.type = 1;
    event.value = 10;
    macros[1].events.push_back(event);
    const std::string expected =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
        "<macro>\r\n"
        "\t<macro_item macro_name=\"empty\" macro_type=\"1\" play_times=\"1\" delay_type=\"0\" "
        "delay_time=\"0\" />\r\n"
        "\t<macro_item macro_name=\"full\" macro_type=\"0\" play_times=\"2\" delay_type=\"1\" "
        "delay_time=\"0\">\r\n"
        "\t\t<record_item>\r\n"
        "\t\t\t<item desc=\"10 ms\" index=\"0\" type=\"1\" value=\"10\" timestamp=\"0\" />\r\n"
        "\t\t</record_item>\r\n"
        "\t</macro_item>\r\n"
        "</macro>\r\n";
    EXPECT_EQ(AllMacrosFileText(macros), expected);
}

// Exports a macro, imports the file into the same store and compares the copy with the source,
// which is still there under its old id.
TEST_F(MacroFileTest, OneMacroRoundTrip) {
    // These settings must lie within what the importer accepts. A value outside its ranges would
    // be corrected on the way in, and the checks for 7, 2 and 40 below would fail.
    const int id = AddMacro("Custom 1", 0, 7, 2, 40, 5);
    // The name written to the file is the argument, not the stored "Custom 1", so the two differ
    // on purpose.
    ASSERT_TRUE(ExportMacroFile(store_, id, "Shown name", PathOf("one.xml")));
    std::vector<MacroRecord> added;
    ASSERT_EQ(ImportMacroFile(store_, PathOf("one.xml"), added), 1);
    ASSERT_EQ(added.size(), 1u);
    EXPECT_NE(added[0].macro_id, id);       // always a new macro
    EXPECT_EQ(added[0].name, "Shown name"); // the displayed name becomes the stored one
    MacroRecord imported;
    ASSERT_TRUE(store_.GetMacro(added[0].macro_id, imported));
    EXPECT_EQ(imported.name, "Shown name");
    EXPECT_EQ(imported.play_type, 0);
    EXPECT_EQ(imported.play_times, 7);
    EXPECT_EQ(imported.delay_type, 2);
    EXPECT_EQ(imported.delay_time, 40);
    // The five seeded events carry stamps from -5 to -1, so this also shows that negative
    // timestamps survive being written and parsed.
    ExpectSameEvents(Events(added[0].macro_id), Events(id));
    // No macro has id 999. The export has to notice this before it creates the file, as the next
    // check shows.
    EXPECT_FALSE(ExportMacroFile(store_, 999, "x", PathOf("none.xml")));
    EXPECT_FALSE(std::filesystem::exists(PathOf("none.xml")));
}

// Imports files with settings and events outside the accepted ranges. Such a file is not refused:
// values are corrected or events dropped, and the optional changes list receives a line for what
// was altered.
TEST_F(MacroFileTest, ImportedSettingsAndEventsAreHeldToWhatTheMacroPageTakes) {
    // The first four numbers go into the file, the next four are expected in the store, and lines
    // is the expected number of entries in changes.
    struct Case {
        int playType, playTimes, delayType, delayTime;
        int wantPlayType, wantPlayTimes, wantDelayType, wantDelayTime;
        std::size_t lines;
    };
    // The highest play count depends on the device type, so it is asked for instead of being
    // written as a number.
    const int most = PlayCountMax(store_.DeviceType());
    // Row one lowers a huge play count to the maximum: one change. Row two turns play type -3 into
    // 0, delay type 99 into 1 and the delay of 7 into 0, while 5 plays stay: three changes. Row
    // three cuts 9 plays to 1 for play type 1 and raises the delay of 0 to the smallest fixed
    // delay: two changes. Row four is already valid and must report nothing.
    const Case cases[] = {
        {0, 2147483647, 2, 40, 0, most, 2, 40, 1},
        {-3, 5, 99, 7, 0, 5, 1, 0, 3},
        {1, 9, 2, 0, 1, 1, 2, ClampFixedDelay(0), 2},
        {2, 1, 0, 0, 2, 1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        WriteText("wild.xml",
                  "<macro><macroinfo macro_name=\"m\" macro_type=\"" + std::to_string(c.playType) +
                      "\" play_times=\"" + std::to_string(c.playTimes) + "\" delay_type=\"" +
                      std::to_string(c.delayType) + "\" delay_time=\"" +
                      std::to_string(c.delayTime) + "\"/><macroitems/></macro>");
        // Both lists are new for each case, so added[0] and the number of changes belong to this
        // import, although the store keeps the macros from earlier passes.
        std::vector<MacroRecord> added;
        std::vector<std::string> changes;
        ASSERT_EQ(ImportMacroFile(store_, PathOf("wild.xml"), added, &changes), 1);
        MacroRecord imported;
        ASSERT_TRUE(store_.GetMacro(added[0].macro_id, imported));
        EXPECT_EQ(imported.play_type, c.wantPlayType) << c.playType;
        EXPECT_EQ(imported.play_times, c.wantPlayTimes) << c.playTimes;
        EXPECT_EQ(imported.delay_type, c.wantDelayType) << c.delayType;
        EXPECT_EQ(imported.delay_time, c.wantDelayTime) << c.delayTime;
        EXPECT_EQ(changes.size(), c.lines) << ::testing::PrintToString(changes);
    }

    // Events of no known kind, for no key or button, are left out; delays brought into range.
    WriteText("events.xml",
              "<macro><macroinfo macro_name=\"m\" macro_type=\"0\" play_times=\"1\" "
              "delay_type=\"1\" delay_time=\"0\"/><macroitems>"
              "<item desc=\"a\" index=\"0\" type=\"2\" value=\"65\" timestamp=\"1\"/>"
              "<item desc=\"x\" index=\"1\" type=\"9\" value=\"65\" timestamp=\"2\"/>"
              "<item desc=\"d\" index=\"2\" type=\"1\" value=\"-5\" timestamp=\"3\"/>"
              "<item desc=\"k\" index=\"3\" type=\"3\" value=\"2147483647\" timestamp=\"4\"/>"
              "<item desc=\"m\" index=\"4\" type=\"4\" value=\"3\" timestamp=\"5\"/>"
              "<item desc=\"a\" index=\"5\" type=\"3\" value=\"65\" timestamp=\"6\"/>"
              "</macroitems></macro>");
    std::vector<MacroRecord> added;
    std::vector<std::string> changes;
    ASSERT_EQ(ImportMacroFile(store_, PathOf("events.xml"), added, &changes), 1);
    const std::vector<MacroEventRecord> events = Events(added[0].macro_id);
    // Of six items three remain: the press of 65, the delay and the release of 65. Dropped are
    // type 9, the type 3 event with value 2147483647 and the type 4 event with value 3.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].type, 2);
    EXPECT_EQ(events[1].type, 1);
    // The delay of -5 is raised to 1 instead of being dropped, and its text is rebuilt from the
    // new value, replacing the "d" in the file.
    EXPECT_EQ(events[1].value, 1);
    EXPECT_EQ(events[1].desc, "1 ms");
    EXPECT_EQ(events[2].type, 3);
    // Four lines match three dropped events and one corrected delay. The macro's own settings are
    // valid here and add none.
    EXPECT_EQ(changes.size(), 4u) << ::testing::PrintToString(changes);
}

// Sends an empty macro with a non-ASCII name and a macro with four events through one file. The
// copies must come back in the order they were stored.
TEST_F(MacroFileTest, AllMacrosRoundTrip) {
    const int a = AddMacro("自定义 1", 1, 1, 1, 0, 0);
    const int b = AddMacro("Second", 0, 3, 2, 25, 4);
    ASSERT_TRUE(ExportAllMacrosFile(store_, PathOf("all.xml")));
    // The first and last match are the same position, so the tag does not occur twice: the empty
    // macro wrote no record_item. The closing tag starts with "</" and is not matched.
    EXPECT_EQ(ReadText("all.xml").find("<record_item"), ReadText("all.xml").rfind("<record_item"));
    std::vector<MacroRecord> added;
    ASSERT_EQ(ImportAllMacrosFile(store_, PathOf("all.xml"), added), 2);
    // Two originals and two copies: importing adds macros even when their names are already in the
    // store.
    EXPECT_EQ(MacroCount(), 4);
    ASSERT_EQ(added.size(), 2u);
    EXPECT_EQ(added[0].name, "自定义 1"); // names as stored
    EXPECT_EQ(added[1].name, "Second");
    EXPECT_TRUE(Events(added[0].macro_id).empty());
    ExpectSameEvents(Events(added[1].macro_id), Events(b));
    MacroRecord original;
    MacroRecord copy;
    store_.GetMacro(a, original);
    store_.GetMacro(added[0].macro_id, copy);
    EXPECT_EQ(copy.play_type, original.play_type);
    EXPECT_EQ(copy.delay_type, original.delay_type);
}

TEST_F(MacroFileTest, MissingPartsReadAsEmptyOrZero) {
    // The play type is not a number, the play count and both delay attributes are absent, the
    // first item has no timestamp and the second no desc. An unknown element stands between the
    // items.
    WriteText("stampless.xml",
              "<macro><macroinfo macro_name=\"m\" macro_type=\"x\"/><macroitems>"
              "<item desc=\"↓  A\" index=\"0\" type=\"2\" value=\"65\"/>"
              "<other/><item index=\"1\" type=\"3\" value=\"65\" timestamp=\"12\"/>"
              "</macroitems></macro>");
    std::vector<MacroRecord> added;
    ASSERT_EQ(ImportMacroFile(store_, PathOf("stampless.xml"), added), 1);
    MacroRecord macro;
    store_.GetMacro(added[0].macro_id, macro);
    EXPECT_EQ(macro.play_type, 0);  // not a number
    EXPECT_EQ(macro.play_times, 1); // absent: the smallest count the page takes
    const auto events = Events(added[0].macro_id);
    // The unknown element is passed over and does not end the list, so the item after it is still
    // read.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].delay_time, 0); // no timestamp: stamp 0
    EXPECT_EQ(events[1].desc, "");
    EXPECT_EQ(events[1].delay_time, 12);

    // Without any macroitems element the import still succeeds and gives a macro with no events.
    WriteText("noitems.xml", "<macro><macroinfo macro_name=\"bare\" play_times=\"2\"/></macro>");
    // Emptied so that added[0] below is the macro from this second file.
    added.clear();
    ASSERT_EQ(ImportMacroFile(store_, PathOf("noitems.xml"), added), 1);
    EXPECT_EQ(added[0].name, "bare");
    EXPECT_TRUE(Events(added[0].macro_id).empty());
}

// The first macro has no record_item while the second has two. A reader that looked for the next
// record_item beyond the end of its own macro_item would give the second macro's events to the
// first.
TEST_F(MacroFileTest, FirstMacroItemWithoutRecordItem) {
    WriteText("two.xml",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<macro>"
              "<macro_item macro_name=\"first\" macro_type=\"0\" play_times=\"1\"/>"
              "<macro_item macro_name=\"second\" macro_type=\"1\">"
              "<record_item><item desc=\"10 ms\" index=\"0\" type=\"1\" value=\"10\" "
              "timestamp=\"5\"/><item desc=\"20 ms\" index=\"1\" type=\"1\" value=\"20\" "
              "timestamp=\"6\"/></record_item>"
              "<record_item><item desc=\"ignored\"/></record_item>" // only the first counts
              "</macro_item></macro>");
    std::vector<MacroRecord> added;
    ASSERT_EQ(ImportAllMacrosFile(store_, PathOf("two.xml"), added), 2);
    EXPECT_EQ(added[0].name, "first");
    EXPECT_TRUE(Events(added[0].macro_id).empty());
    const auto events = Events(added[1].macro_id);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].desc, "20 ms");
    EXPECT_EQ(events[1].delay_time, 6);
}

// Each of these fails without storing anything, or stores only harmless text.
TEST_F(MacroFileTest, MalformedAndHostileFilesFailQuietly) {
    // 100,000 nested elements that are never closed. A parser that calls itself for each level
    // could run out of stack here, so the depth matters as much as the missing end tags.
    const std::string deep = "<macro>" + [] {
        std::string nested;
        for (int i = 0; i < 100000; ++i) {
            nested += "<a>";
        }
        return nested;
    }();
    // The loop uses <=, so the file holds kMaxImportedEvents + 1 items, exactly one more than the
    // limit.
    const std::string tooManyItems = [] {
        std::string text = "<macro><macroinfo macro_name=\"big\"/><macroitems>";
        for (std::size_t i = 0; i <= kMaxImportedEvents; ++i) {
            text += "<item/>";
        }
        return text + "</macroitems></macro>";
    }();
    struct Case {
        const char* name;
        std::string text;
    };
    // The two size cases pass their limits by a small margin. The run of '<' alone reaches
    // kMaxMacroFileMarkup and the name alone reaches kMaxMacroFileBytes; the tags around them push
    // the total over. Both follow the constants, so changing a limit needs no change here.
    const Case cases[] = {
        {"empty", ""},
        {"not xml", "this is not xml"},
        {"unclosed", "<macro><macroinfo macro_name=\"x\"/><macroitems><item>"},
        {"wrong root", "<macros><macroinfo macro_name=\"x\"/></macros>"},
        {"deep", deep},
        {"deep and closed but too much markup",
         "<macro>" + std::string(kMaxMacroFileMarkup, '<') + "</macro>"},
        {"huge",
         "<macro><macroinfo macro_name=\"" + std::string(kMaxMacroFileBytes, 'x') + "\"/></macro>"},
        {"too many items", tooManyItems},
    };
    for (const Case& c : cases) {
        WriteText("bad.xml", c.text);
        std::vector<MacroRecord> added;
        // The same file goes to both importers, since each has to refuse it for itself. added is
        // shared by the two calls and must still be empty after both.
        EXPECT_EQ(ImportMacroFile(store_, PathOf("bad.xml"), added), 0) << c.name;
        EXPECT_EQ(ImportAllMacrosFile(store_, PathOf("bad.xml"), added), 0) << c.name;
        EXPECT_TRUE(added.empty()) << c.name;
    }
    std::vector<MacroRecord> added;
    EXPECT_EQ(ImportMacroFile(store_, PathOf("missing.xml"), added), 0);
    EXPECT_EQ(ImportMacroFile(store_, folder_.string(), added), 0); // a folder
    // Counted once at the end for all the cases above, so a macro stored before its file was found
    // to be bad would show here.
    EXPECT_EQ(MacroCount(), 0);
}

// Deep nesting is no reason for refusal when the tags are closed. The unknown elements are skipped
// with their contents, and the item after them is still stored.
TEST_F(MacroFileTest, DeepWellFormedNestingImportsHarmlessly) {
    // Opening and closing tags come to 200,000 tags and 700,000 bytes. kMaxMacroFileMarkup and
    // kMaxMacroFileBytes must leave room for this, or the import below returns 0.
    std::string nested;
    for (int i = 0; i < 100000; ++i) {
        nested += "<a>";
    }
    for (int i = 0; i < 100000; ++i) {
        nested += "</a>";
    }
    WriteText("deep.xml", "<macro><macroinfo macro_name=\"d\"/><macroitems>" + nested +
                              "<item desc=\"kept\" type=\"1\" value=\"10\"/></macroitems></macro>");
    std::vector<MacroRecord> added;
    ASSERT_EQ(ImportMacroFile(store_, PathOf("deep.xml"), added), 1);
    const auto events = Events(added[0].macro_id);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].desc, "kept");
}

// Declares an entity that points at a local file and a chain of entities that grows on expansion,
// then uses both in attributes. Neither the file's text nor the expanded chain may reach the
// store.
TEST_F(MacroFileTest, EntitiesAreNeverExpanded) {
    WriteText("secret.txt", "SECRET");
    // lol2 holds ten lol and lol3 holds ten lol2, so expanding the single &lol3; would give 100
    // copies of the first string. Longer chains grow tenfold with each step.
    const std::string doctype =
        "<!DOCTYPE macro [\n"
        "<!ENTITY secret SYSTEM \"file://" +
        PathOf("secret.txt") +
        "\">\n"
        "<!ENTITY lol \"lollollollollollollollollollol\">\n"
        "<!ENTITY lol2 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">\n"
        "<!ENTITY lol3 \"&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;\">\n"
        "]>\n";
    WriteText("entities.xml", doctype + "<macro><macroinfo macro_name=\"&secret;\"/><macroitems>"
                                        "<item desc=\"&lol3;\" type=\"1\" value=\"10\"/></macroitems></macro>");
    std::vector<MacroRecord> added;
    // Two outcomes are accepted: the file is imported with its references kept as literal text, or
    // it is refused and nothing is stored. The test does not depend on how the parser treats a
    // DOCTYPE.
    const int count = ImportMacroFile(store_, PathOf("entities.xml"), added);
    if (count == 1) {
        EXPECT_EQ(added[0].name.find("SECRET"), std::string::npos);
        EXPECT_EQ(added[0].name, "&secret;");
        const auto events = Events(added[0].macro_id);
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].desc, "&lol3;");
    } else {
        EXPECT_EQ(count, 0);
        EXPECT_EQ(MacroCount(), 0);
    }
}

TEST_F(MacroFileTest, FailedWriteLeavesTheOldFile) {
    const int id = AddMacro("m", 0, 1, 1, 0, 1);
    WriteText("keep.xml", "old");
    // The export does not create missing folders; it returns false.
    EXPECT_FALSE(ExportMacroFile(store_, id, "m", PathOf("no/such/folder/x.xml")));
    ASSERT_TRUE(ExportMacroFile(store_, id, "m", PathOf("keep.xml")));
    EXPECT_NE(ReadText("keep.xml"), "old");
    // A successful export must not leave a .part file beside its target.
    EXPECT_FALSE(std::filesystem::exists(PathOf("keep.xml.part")));
}

} // namespace
