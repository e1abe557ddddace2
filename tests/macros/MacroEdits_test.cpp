/*
 * Checks the macro event list and the functions working on it, without a store or a clock:
 * inserting groups, moving and deleting, editing keys, buttons and delays, and limiting numbers
 * and building names. The selection steers most of it, as it decides where a group goes, which
 * event moves and which pair is edited. A press and its release are tied together by an equal
 * stamp or, where recording gave each its own, by their order in the list. Each test builds its
 * own list, so none depends on another.
 */
#include "macros/MacroInsert.h"
#include "macros/MacroLimits.h"
#include "macros/MacroNames.h"

#include <gtest/gtest.h>

namespace {

// Builds a list whose texts e0, e1, e2 give away the original position after any reordering. Each
// event gets its own stamp from 100 upwards, so no two of them look like a pair.
MacroEventList ListOf(int count) {
    MacroEventList list;
    for (int i = 0; i < count; ++i) {
        list.Append({"e" + std::to_string(i), macroevent::KeyPress, 'A' + i, 100 + i});
    }
    return list;
}

// Reduces a list to its texts, so that one comparison checks order and count together.
std::vector<std::string> Texts(const MacroEventList& list) {
    std::vector<std::string> texts;
    for (const MacroEvent& event : list.Items()) {
        texts.push_back(event.text);
    }
    return texts;
}

TEST(MacroInsert, ClicksAppendWithoutSelection) {
    MacroEventList list = ListOf(2);
    ASSERT_EQ(InsertEventGroup(list, insertcmd::LeftClick, 5000), InsertResult::Inserted);
    ASSERT_EQ(list.ItemCount(), 6);
    // Press and release share the stamp 5000, which marks them as a pair for later edits. The two
    // delays take the following numbers, 5001 and 5002, so that they do not join it.
    const std::vector<MacroEvent> expected = {
        {"↓  LB", macroevent::MousePress, 1, 5000},
        {"10 ms", macroevent::Delay, 10, 5001},
        {"↑  LB", macroevent::MouseRelease, 1, 5000},
        {"10 ms", macroevent::Delay, 10, 5002},
    };
    // The first two events were there before the insert, so the comparison starts behind them.
    EXPECT_EQ(std::vector<MacroEvent>(list.Items().begin() + 2, list.Items().end()), expected);
}

TEST(MacroInsert, GroupsGoAfterTheSelectedEvent) {
    struct Case {
        int command;
        const char* name;
        int type;
        int value;
    };
    const Case cases[] = {
        {insertcmd::LeftClick, "LB", macroevent::MousePress, 1},
        {insertcmd::LeftClickHidden, "LB", macroevent::MousePress, 1},
        {insertcmd::MiddleClick, "MB", macroevent::MousePress, 4},
        {insertcmd::RightClick, "RB", macroevent::MousePress, 2},
        {insertcmd::Key, "F5", macroevent::KeyPress, 0x74},
    };
    for (const Case& c : cases) {
        MacroEventList list = ListOf(5);
        list.Select(2); // the third event: the group takes positions 4 to 7 (indices 3 to 6)
        // The key in the last argument shows up only in the row for insertcmd::Key; the click
        // commands bring their own name and value.
        ASSERT_EQ(InsertEventGroup(list, c.command, 7000, {0x74, "F5"}), InsertResult::Inserted);
        const std::vector<std::string> expected = {
            "e0",    "e1", "e2", std::string("↓  ") + c.name, "10 ms", std::string("↑  ") + c.name,
            "10 ms", "e3", "e4"};
        EXPECT_EQ(Texts(list), expected) << c.command;
        EXPECT_EQ(list.Items()[3].type, c.type);
        EXPECT_EQ(list.Items()[3].value, c.value);
        // The release type is the press type plus one for keys and for mouse buttons alike, so
        // renumbering the event types would break this rule.
        EXPECT_EQ(list.Items()[5].type, c.type + 1);
        EXPECT_EQ(list.Items()[5].value, c.value);
        EXPECT_EQ(list.Items()[5].stamp, list.Items()[3].stamp);
        // The selection stays on the event the group was placed behind and does not move to the
        // new events.
        EXPECT_EQ(list.Selected(), 2);
    }
}

TEST(MacroInsert, DelayGoesAtTheSelectedPosition) {
    MacroEventList list = ListOf(3);
    list.Select(1);
    ASSERT_EQ(InsertEventGroup(list, insertcmd::Delay, 9000), InsertResult::Inserted);
    // A delay takes the index of the selected event and pushes that event down, whereas a click or
    // key group goes behind it.
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"e0", "10 ms", "e1", "e2"}));
    EXPECT_EQ(list.Items()[1].stamp, 9000);
    // An index of -1 clears the selection, and the delay is then appended at the end.
    list.Select(-1);
    InsertEventGroup(list, insertcmd::Delay, 9100);
    EXPECT_EQ(list.Items().back().text, "10 ms");
}

TEST(MacroInsert, RefusalsAndUnknownCommands) {
    // The limit looks at the count before the insert, not after it: a list of 200 takes nothing
    // more, but one of 199 accepts a whole group and ends at 203. Code that relies on the list
    // size must therefore not assume 200 as the maximum.
    MacroEventList full = ListOf(200);
    EXPECT_EQ(InsertEventGroup(full, insertcmd::Delay, 1), InsertResult::Refused);
    EXPECT_EQ(full.ItemCount(), 200);
    MacroEventList almost = ListOf(199); // 199 items may still take a whole group
    EXPECT_EQ(InsertEventGroup(almost, insertcmd::LeftClick, 1), InsertResult::Inserted);
    EXPECT_EQ(almost.ItemCount(), 203);
    MacroEventList list;
    // A key group without a key is Refused, while a command number that is not an insert command
    // gives Unknown. Neither may touch the list.
    EXPECT_EQ(InsertEventGroup(list, insertcmd::Key, 1, {}), InsertResult::Refused);
    EXPECT_EQ(InsertEventGroup(list, 104, 1), InsertResult::Unknown);
    EXPECT_EQ(list.ItemCount(), 0);
}

TEST(MacroInsert, GroupsInTheSameMillisecondGetTheirOwnStamps) {
    MacroEventList list;
    InsertEventGroup(list, insertcmd::LeftClick, 4000);
    InsertEventGroup(list, insertcmd::RightClick, 4000);
    // Each group has four events, so index 4 is the press of the second one. Both groups ask for
    // stamp 4000; if the second got it too, editing one button would also change the other click.
    const int second = list.Items()[4].stamp;
    EXPECT_NE(second, 4000);
    list.Select(4);
    ASSERT_TRUE(EditSelectedMouseButton(list, 2)); // middle: only the second pair changes
    EXPECT_EQ(list.Items()[0].value, 1);
    EXPECT_EQ(list.Items()[2].value, 1);
    EXPECT_EQ(list.Items()[4].text, "↓  MB");
    EXPECT_EQ(list.Items()[6].text, "↑  MB");
}

TEST(MacroEventList, MovesFollowTheSelection) {
    struct Case {
        int selected;
        int command;
        bool changed;
        std::vector<std::string> order;
        int selectedAfter;
    };
    // The selection travels with the moved event: moving index 1 to the bottom of four puts e1
    // last and selects index 3. A move that is impossible, at an end of the list or without a
    // selection, returns false and changes nothing. DeleteAll works without a selection.
    const Case cases[] = {
        {2, eventcmd::ToTop, true, {"e2", "e0", "e1", "e3"}, 0},
        {0, eventcmd::ToTop, false, {"e0", "e1", "e2", "e3"}, 0},
        {2, eventcmd::Up, true, {"e0", "e2", "e1", "e3"}, 1},
        {0, eventcmd::Up, false, {"e0", "e1", "e2", "e3"}, 0},
        {1, eventcmd::Down, true, {"e0", "e2", "e1", "e3"}, 2},
        {3, eventcmd::Down, false, {"e0", "e1", "e2", "e3"}, 3},
        {1, eventcmd::ToBottom, true, {"e0", "e2", "e3", "e1"}, 3},
        {-1, eventcmd::ToBottom, false, {"e0", "e1", "e2", "e3"}, -1},
        {-1, eventcmd::DeleteAll, true, {}, -1},
    };
    for (const Case& c : cases) {
        MacroEventList list = ListOf(4);
        list.Select(c.selected);
        EXPECT_EQ(RunEventCommand(list, c.command), c.changed) << c.command;
        EXPECT_EQ(Texts(list), c.order) << c.command << " from " << c.selected;
        EXPECT_EQ(list.Selected(), c.selectedAfter) << c.command;
    }
    MacroEventList list = ListOf(3);
    EXPECT_FALSE(list.DeleteSelected());
    list.Select(1);
    EXPECT_TRUE(list.DeleteSelected());
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"e0", "e2"}));
    // Deleting clears the selection, so a repeated delete cannot take the event that moved into
    // the gap.
    EXPECT_EQ(list.Selected(), -1);
}

TEST(MacroEdits, KeyEditChangesThePairOfTheStamp) {
    MacroEventList list;
    InsertEventGroup(list, insertcmd::Key, 300, {'A', "A"});
    // The extra press sits at index 4 with a stamp of its own, so it must stay as it is when the
    // pair with stamp 300 changes.
    list.Append({"↓  B", macroevent::KeyPress, 'B', 999});
    // Starting from the release shows that the edit also reaches back to the press at index 0.
    list.Select(2); // the release
    ASSERT_TRUE(EditSelectedKey(list, 'Q', "Q"));
    EXPECT_EQ(list.Items()[0], (MacroEvent{"↓  Q", macroevent::KeyPress, 'Q', 300}));
    EXPECT_EQ(list.Items()[2], (MacroEvent{"↑  Q", macroevent::KeyRelease, 'Q', 300}));
    EXPECT_EQ(list.Items()[4].text, "↓  B");
    list.Select(-1);
    EXPECT_FALSE(EditSelectedKey(list, 'Z', "Z"));
}

TEST(MacroEdits, RecordedPressAndItsReleaseChangeTogether) {
    // Recorded events each have their own stamp: the pair is the next release of the same key
    // (or button) after a press, the last press of it before a release.
    const std::vector<MacroEvent> recorded = {
        {"↓  A", macroevent::KeyPress, 'A', 1},     {"10 ms", macroevent::Delay, 10, 2},
        {"↓  B", macroevent::KeyPress, 'B', 3},     {"↑  A", macroevent::KeyRelease, 'A', 4},
        {"↓  A", macroevent::KeyPress, 'A', 5},     {"↑  A", macroevent::KeyRelease, 'A', 6},
        {"↓  LB", macroevent::MousePress, 1, 7},    {"↑  LB", macroevent::MouseRelease, 1, 8},
        {"↑  B", macroevent::KeyRelease, 'B', 9},
    };
    struct Case {
        int selected;
        std::vector<int> changed; // indexes that now hold the new key
    };
    // The A key is pressed twice, at 0 and 4, and released at 3 and 5. Selecting 3 must find the
    // press at 0 and not the one at 4, which comes later. The B press at 2 belongs to the release
    // at 8, so the search has to pass over the events of other keys in between.
    const Case keyCases[] = {{0, {0, 3}}, {3, {0, 3}}, {4, {4, 5}}, {5, {4, 5}}, {2, {2, 8}},
                             {8, {2, 8}}};
    for (const Case& c : keyCases) {
        MacroEventList list;
        list.Assign(recorded);
        list.Select(c.selected);
        ASSERT_TRUE(EditSelectedKey(list, 'D', "D"));
        for (int i = 0; i < list.ItemCount(); ++i) {
            const MacroEvent& event = list.Items()[i];
            const bool changed =
                std::find(c.changed.begin(), c.changed.end(), i) != c.changed.end();
            // No recorded event has the value 'D', so finding it marks exactly the events the edit
            // reached. Going through the whole list also catches changes to events outside the
            // pair.
            EXPECT_EQ(event.value == 'D', changed) << "selected " << c.selected << ", event " << i;
            if (changed) {
                EXPECT_EQ(event.text, event.type == macroevent::KeyPress ? "↓  D" : "↑  D");
                EXPECT_EQ(event.stamp, recorded[i].stamp);
            }
        }
    }
    // A press never released keeps its edit to itself; the mouse edit pairs the same way.
    MacroEventList list;
    // The release at index 2 belongs to the nearest press before it, index 1. The press at index 0
    // therefore has no partner, and only its own value changes.
    list.Assign({{"↓  A", macroevent::KeyPress, 'A', 1}, {"↓  A", macroevent::KeyPress, 'A', 2},
                 {"↑  A", macroevent::KeyRelease, 'A', 3}});
    list.Select(0);
    ASSERT_TRUE(EditSelectedKey(list, 'D', "D"));
    EXPECT_EQ(list.Items()[1].value, 'A');
    EXPECT_EQ(list.Items()[2].value, 'A');
    list.Assign(recorded);
    // Index 7 is the release of the left button; its press at 6 must follow, although the two
    // stamps differ.
    list.Select(7);
    ASSERT_TRUE(EditSelectedMouseButton(list, 3));
    EXPECT_EQ(list.Items()[6].value, mousebit::Right);
    EXPECT_EQ(list.Items()[7].value, mousebit::Right);
}

TEST(MacroEdits, MouseEditGivesPressAndReleaseTheSameButton) {
    // The first number is the chooser item, the second the value stored in the event. They are two
    // different numberings, which is why the edit has to translate.
    const int data[][3] = {{1, mousebit::Left},
                           {3, mousebit::Right},
                           {2, mousebit::Middle},
                           {5, mousebit::Forward},
                           {6, mousebit::Back}};
    for (const auto& row : data) {
        MacroEventList list;
        InsertEventGroup(list, insertcmd::LeftClick, 10);
        list.Select(0);
        ASSERT_TRUE(EditSelectedMouseButton(list, row[0]));
        const MouseButtonChoice* choice = FindMouseButtonChoice(row[0]);
        // The pointer is null for an unknown item, so the test stops here rather than read a name
        // through it.
        ASSERT_NE(choice, nullptr);
        EXPECT_EQ(list.Items()[0].text, std::string("↓  ") + choice->name);
        EXPECT_EQ(list.Items()[2].text, std::string("↑  ") + choice->name);
        EXPECT_EQ(list.Items()[0].value, row[1]);
        EXPECT_EQ(list.Items()[2].value, row[1]);
    }
    MacroEventList list;
    InsertEventGroup(list, insertcmd::LeftClick, 10);
    list.Select(0);
    EXPECT_FALSE(EditSelectedMouseButton(list, 4)); // no such chooser item
}

TEST(MacroEdits, DelayEditIsLimitedAndKeepsTypeAndStamp) {
    // The first number is the typed delay, the second the one applied, which is held to 1 through
    // 10000. The edit returns the applied value so that a caller can show it.
    const int cases[][2] = {{0, 1}, {1, 1}, {250, 250}, {10000, 10000}, {20000, 10000}, {-5, 1}};
    for (const auto& c : cases) {
        MacroEventList list;
        list.Append(MakeDelay(10, 77));
        list.Select(0);
        EXPECT_EQ(EditSelectedDelay(list, c[0]), c[1]);
        EXPECT_EQ(list.Items()[0], (MacroEvent{std::to_string(c[1]) + " ms", 1, c[1], 77}));
    }
    MacroEventList empty;
    // A result of 0 means that nothing was edited. It cannot be mistaken for a delay, as the
    // smallest one is 1.
    EXPECT_EQ(EditSelectedDelay(empty, 100), 0);
}

TEST(MacroEdits, PanelKindAndEditText) {
    const MacroEvent delay = MakeDelay(250, 1);
    const MacroEvent press{"↓  F5", macroevent::KeyPress, 0x74, 2};
    const MacroEvent click{"↑  LB", macroevent::MouseRelease, 1, 3};
    EXPECT_EQ(EventKindForType(delay.type), eventkind::Delay);
    EXPECT_EQ(EventKindForType(press.type), eventkind::Key);
    EXPECT_EQ(EventKindForType(macroevent::KeyRelease), eventkind::Key);
    EXPECT_EQ(EventKindForType(click.type), eventkind::Mouse);
    // A type that is no known event has kind 0.
    EXPECT_EQ(EventKindForType(9), 0);
    EXPECT_EQ(EventKindText(eventkind::Delay), 395);
    EXPECT_EQ(EventEditText(delay), "250");
    // The cut counts characters, not bytes: in UTF-8 the arrow alone takes three bytes. Two spaces
    // follow the arrow in the event text, so one of them remains.
    EXPECT_EQ(EventEditText(press), " F5"); // two characters off: the arrow and one space
    EXPECT_EQ(EventEditText(click), "");
}

TEST(MacroLimits, Clamps) {
    EXPECT_EQ(ClampFixedDelay(0), 1);
    EXPECT_EQ(ClampFixedDelay(20000), 10000);
    EXPECT_EQ(ClampTypedDelay(10001), 10000);
    // The upper limit depends on the device type: 500 passes for type 200 but is cut to 255 for
    // type 201, and the lower types stop at 999. The lower limit is 1 for both groups, so a macro
    // is played at least once.
    const int playCases[][3] = {
        // count, device type, result
        {500, 200, 500}, {500, 201, 255}, {0, 1, 1}, {1000, 0, 999}, {255, 300, 255}, {-3, 300, 1},
    };
    for (const auto& c : playCases) {
        EXPECT_EQ(ClampPlayCount(c[0], c[1]), c[2]) << c[0] << " " << c[1];
    }
    EXPECT_EQ(EditNumber("42"), 42);
    // Reading stops at the first character that is not a digit, and a text without leading digits
    // counts as 0. A number too large for a 32-bit int becomes the largest one instead of wrapping
    // round.
    EXPECT_EQ(EditNumber("12ab"), 12);
    EXPECT_EQ(EditNumber("abc"), 0);
    EXPECT_EQ(EditNumber(""), 0);
    EXPECT_EQ(EditNumber("99999999999"), 2147483647);
}

TEST(MacroLimits, SettingsFromTheControls) {
    MacroRecord stored;
    stored.macro_id = 4;
    stored.name = "M";
    // Empty texts fall back to a delay of 10 and a count of 1. The name comes from the stored
    // record, as the controls do not supply it.
    MacroRecord r = MacroSettings(stored, 2, "", 0, "");
    EXPECT_EQ(r.name, "M");
    EXPECT_EQ(r.delay_type, 2);
    EXPECT_EQ(r.delay_time, 10);
    EXPECT_EQ(r.play_type, 0);
    EXPECT_EQ(r.play_times, 1);
    r = MacroSettings(stored, 1, "70", 2, "9");
    EXPECT_EQ(r.delay_time, 0); // the fixed delay counts only in mode 2
    EXPECT_EQ(r.play_times, 1); // the count only in mode 0
    r = MacroSettings(stored, 2, "70", 0, "9");
    EXPECT_EQ(r.delay_time, 70);
    EXPECT_EQ(r.play_times, 9);
}

TEST(MacroNames, DisplayNames) {
    struct Case {
        const char* stored;
        const char* shown;
    };
    // The custom word is replaced at the start and the copy word at the end, in English or
    // Chinese. The replacement brings its own leading space, hence the double one in "Macro
    // Kopie". In "A Copy B Copy" the ending allows the replacement, but the text is cut at the
    // first match, so " B" is lost.
    const Case cases[] = {
        {"Custom 1", "Eigen 1"},
        {"自定义 2", "Eigen 2"},
        {"Custom", "Eigen"},
        {"My Custom", "My Custom"},     // only at the start
        {"Macro Copy", "Macro  Kopie"}, // the text before the word keeps its space
        {"宏 复制", "宏  Kopie"},
        {"Custom 1 Copy", "Eigen 1  Kopie"},
        {"Copy of A", "Copy of A"},    // only at the end
        {"A Copy B Copy", "A  Kopie"}, // cut at the first occurrence
        {"自定義 3", "自定義 3"},      // other forms are the key list's business
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DisplayMacroName(c.stored, "Eigen", "Kopie"), c.shown) << c.stored;
    }
    // The second argument is raised by one to number the new macro, so 0 gives the first name.
    EXPECT_EQ(NewMacroName("Custom", 2), "Custom 3");
    EXPECT_EQ(NewMacroName("自定义", 0), "自定义 1");
}

} // namespace
