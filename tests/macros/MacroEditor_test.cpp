/*
 * Checks the macro editor together with a store: whatever is recorded, edited or renamed must be
 * found in the stored rows afterwards. A macro has to be shown before the editor records or saves
 * settings. Recorded events stay in the editor's list until recording ends, while edits made
 * outside a recording are written at once. Most tests read the rows back past the editor, so they
 * see what was saved and not what the editor still holds.
 */
#include "MacroTestSupport.h"

#include "i18n/LanguageText.h"
#include "macros/MacroEditor.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

class MacroEditorTest : public StoreFixture {
protected:
    void SetUp() override {
        // This override replaces the base version, so that one has to be called by hand, and
        // before store_ is used.
        StoreFixture::SetUp();
        // The name matters: later tests compare with it or expect its first word to be translated.
        macroId_ = store_.AddMacro("Custom 1");
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without a
        // valid macro id.
        ASSERT_GT(macroId_, 0);
    }
    std::vector<MacroEventRecord> Stored() {
        std::vector<MacroEventRecord> rows;
        store_.ListMacroEvents(macroId_, rows);
        return rows;
    }
    // Builds the captured key directly instead of decoding a raw event, so the code is already a
    // virtual key and the modifier state plays no part.
    static CapturedKey Key(int code, const char* name, bool released) {
        return {capturedkind::Keyboard, released ? 1 : 0, code, name};
    }

    // Tests move this clock by hand, which makes recorded delays exact numbers.
    FakeClock clock_;
    int macroId_ = 0;
};

TEST_F(MacroEditorTest, SaveWritesPositionTextValueAndStamp) {
    const std::vector<MacroEvent> events = {
        {"↓  A", macroevent::KeyPress, 'A', 11},
        {"25 ms", macroevent::Delay, 25, 12},
        {"↑  A", macroevent::KeyRelease, 'A', 11},
    };
    ASSERT_TRUE(SaveMacroEvents(store_, macroId_, events));
    ASSERT_TRUE(SaveMacroEvents(store_, macroId_, events)); // replaces, never adds up
    const auto rows = Stored();
    ASSERT_EQ(rows.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(rows[i].macro_id, macroId_);
        EXPECT_EQ(rows[i].record_index, i);
        EXPECT_EQ(rows[i].desc, events[i].text);
        EXPECT_EQ(rows[i].type, events[i].type);
        EXPECT_EQ(rows[i].value, events[i].value);
        // Despite its name, the delay_time column of an event row holds the stamp. The length of a
        // delay is in value, so the second row has value 25 and delay_time 12.
        EXPECT_EQ(rows[i].delay_time, events[i].stamp);
    }
    EXPECT_EQ(LoadMacroEvents(store_, macroId_), events);
    EXPECT_FALSE(SaveMacroEvents(store_, 0, events));
}

TEST_F(MacroEditorTest, RecordingSavesAtStopWithTheTrailingDelay) {
    MacroEditor editor(store_, clock_.Source());
    // With no macro shown there is nowhere to save to, so recording does not start.
    EXPECT_EQ(editor.StartRecording(delaymode::Real, ""), MacroEditor::RecordResult::NoMacro);
    editor.ShowMacro(macroId_);
    ASSERT_EQ(editor.StartRecording(delaymode::Real, ""), MacroEditor::RecordResult::Started);
    EXPECT_TRUE(editor.IsRecording());
    editor.RecordKey(Key('A', "A", false));
    clock_.Advance(80);
    editor.RecordKey(Key('A', "A", true));
    EXPECT_TRUE(Stored().empty()); // nothing is written while recording
    clock_.Advance(200);
    EXPECT_EQ(editor.StopRecording(), MacroEditor::RecordResult::Stopped);
    EXPECT_FALSE(editor.IsRecording());
    // The four events are the press, the delay up to the release, the release, and the delay
    // between the last key and the stop. The clock moved 200 ms before the stop, hence the text of
    // the last one.
    ASSERT_EQ(editor.Events().ItemCount(), 4);
    EXPECT_EQ(editor.Events().Items().back().text, "200 ms");
    // What the list shows is stored: showing the macro again reads the same events.
    const std::vector<MacroEvent> shown = editor.Events().Items();
    EXPECT_EQ(Stored().size(), 4u);
    // Showing the macro reloads the list from the store, which is why the comparison needs the
    // copy taken beforehand.
    editor.ShowMacro(macroId_);
    EXPECT_EQ(editor.Events().Items(), shown);

    // Outside a recording an insert is saved immediately: the delay is one event, so four rows
    // become five.
    editor.Insert(insertcmd::Delay);
    EXPECT_EQ(Stored().size(), 5u);
    EXPECT_EQ(editor.StopRecording(), MacroEditor::RecordResult::Ignored);
}

TEST_F(MacroEditorTest, LimitStopsRecordingAndSaves) {
    std::vector<MacroEvent> events;
    // With 29 events in place, a single recorded press reaches 30, the count at which recording
    // ends by itself.
    for (int i = 0; i < 29; ++i) {
        events.push_back({"↓  A", macroevent::KeyPress, 'A', i});
    }
    SaveMacroEvents(store_, macroId_, events);
    MacroEditor editor(store_, clock_.Source());
    editor.ShowMacro(macroId_);
    editor.StartRecording(delaymode::Real, "");
    EXPECT_EQ(editor.RecordKey(Key('B', "B", false)), MacroEditor::RecordResult::LimitReached);
    EXPECT_FALSE(editor.IsRecording());
    // Exactly 30 rows also shows that no trailing delay is added when the limit ends the
    // recording.
    EXPECT_EQ(Stored().size(), 30u);
    EXPECT_EQ(editor.RecordKey(Key('B', "B", true)), MacroEditor::RecordResult::Ignored);
}

TEST_F(MacroEditorTest, FixedDelayTextDefaultsToTen) {
    MacroEditor editor(store_, clock_.Source());
    editor.ShowMacro(macroId_);
    editor.StartRecording(delaymode::Fixed, "");
    editor.RecordKey(Key('A', "A", false));
    editor.RecordKey(Key('A', "A", true));
    editor.StopRecording();
    ASSERT_EQ(editor.Events().ItemCount(), 4);
    // The clock never moves in this test, so the 10 can only come from the default for an empty
    // delay text.
    EXPECT_EQ(editor.Events().Items()[1].value, 10);
}

TEST_F(MacroEditorTest, EditsAndMovesAreSaved) {
    MacroEditor editor(store_, clock_.Source());
    editor.ShowMacro(macroId_);
    // The group is press, delay, release, delay at indices 0 to 3; the steps below rely on these
    // positions.
    ASSERT_EQ(editor.Insert(insertcmd::RightClick), InsertResult::Inserted);
    editor.Events().Select(0);
    ASSERT_TRUE(editor.EditMouseButton(5));
    EXPECT_EQ(Stored()[0].desc, "↓  Forward");
    // Only the press was selected, yet the release at index 2 changes with it. The stored value is
    // 16, not the chooser number 5 that was passed in.
    EXPECT_EQ(Stored()[2].value, 16);
    editor.Events().Select(1);
    EXPECT_EQ(editor.EditDelay(20000), 10000);
    EXPECT_EQ(Stored()[1].desc, "10000 ms");
    // Index 3 is the trailing delay. Once moved to the top it pushes the press down, so the first
    // row turns from a press into a delay.
    editor.Events().Select(3);
    editor.RunEventCommand(eventcmd::ToTop);
    EXPECT_EQ(Stored()[0].type, macroevent::Delay);
    editor.Events().Select(0);
    editor.DeleteSelected();
    EXPECT_EQ(Stored().size(), 3u);
    editor.DeleteAll();
    EXPECT_TRUE(Stored().empty());

    editor.ShowMacro(macroId_); // reloads from the store
    EXPECT_EQ(editor.Events().ItemCount(), 0);
}

TEST_F(MacroEditorTest, SettingsAreStored) {
    MacroEditor editor(store_, clock_.Source());
    EXPECT_FALSE(editor.SaveSettings(2, "30", 0, "5"));
    editor.ShowMacro(macroId_);
    ASSERT_TRUE(editor.SaveSettings(2, "30", 0, "5"));
    MacroRecord stored;
    ASSERT_TRUE(store_.GetMacro(macroId_, stored));
    // Saving the settings must carry the existing name over, as the call does not pass one.
    EXPECT_EQ(stored.name, "Custom 1");
    EXPECT_EQ(stored.delay_type, 2);
    EXPECT_EQ(stored.delay_time, 30);
    EXPECT_EQ(stored.play_type, 0);
    EXPECT_EQ(stored.play_times, 5);
}

TEST_F(MacroEditorTest, RenameUpdatesOnlyTheCurrentProfilesButtons) {
    // ASSERT macros need a function returning void, which this lambda is. A failure in it leaves
    // the lambda only, not the test.
    auto assign = [&](int profile, int keyCode, int macro) {
        KeyMacroRecord key;
        key.profile = profile;
        key.key_code = keyCode;
        key.macro_type = 4;
        key.macro_value = macro;
        // The same text is written even for keys bound to the other macro. That tells a rename
        // that goes by macro id from one that merely replaces matching texts.
        key.macro_desc = "Custom 1";
        ASSERT_GT(store_.SaveKey(key), 0);
    };
    const int other = store_.AddMacro("Other");
    assign(1, 3, macroId_);
    assign(1, 4, other);
    assign(2, 3, macroId_);
    std::vector<int> changed;
    ASSERT_TRUE(RenameMacroEverywhere(store_, 1, macroId_, "Renamed", changed));
    // The output lists the key codes of the updated buttons: key 4 holds another macro and the
    // second key 3 belongs to profile 2.
    EXPECT_EQ(changed, std::vector<int>{3});
    KeyMacroRecord key;
    ASSERT_TRUE(store_.GetKey(1, 3, key));
    EXPECT_EQ(key.macro_desc, "Renamed");
    ASSERT_TRUE(store_.GetKey(1, 4, key));
    EXPECT_EQ(key.macro_desc, "Custom 1");
    ASSERT_TRUE(store_.GetKey(2, 3, key));
    EXPECT_EQ(key.macro_desc, "Custom 1");
    MacroRecord macro;
    store_.GetMacro(macroId_, macro);
    EXPECT_EQ(macro.name, "Renamed");

    EXPECT_FALSE(RenameMacroEverywhere(store_, 1, macroId_, "", changed));
    store_.GetMacro(macroId_, macro);
    EXPECT_EQ(macro.name, "Renamed");
}

TEST_F(MacroEditorTest, MacroListShowsNamesInTheCurrentLanguage) {
    // The temporary stream is destroyed at the end of the statement, which closes the file before
    // the language code reads it. The file name matches the language id set below.
    std::ofstream(folder_ / "1031.lan", std::ios::binary) << "[LAN]\n31=Kopie\n351=Eigen\n";
    // Folder and language id are settings outside the fixture, so the old values are kept here and
    // put back at the end for later tests.
    const std::string previousFolder = LanguageFolder();
    const int previousLanguage = CurrentLanguageId();
    SetLanguageFolder(folder_.string());
    SetCurrentLanguageId(1031);

    store_.AddMacro("Macro Copy");
    std::string name;
    const int created = CreateMacro(store_, 2, name);
    EXPECT_GT(created, 0);
    // The number in the name is the passed 2 plus one, and the word is text 351 of the current
    // language.
    EXPECT_EQ(name, "Eigen 3");
    const std::vector<MacroListEntry> entries = LoadMacroList(store_);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].macroId, macroId_);
    EXPECT_EQ(entries[0].shownName, "Eigen 1"); // stored as "Custom 1"
    EXPECT_EQ(entries[1].shownName, "Macro  Kopie");
    EXPECT_EQ(entries[2].macroId, created);
    EXPECT_EQ(entries[2].shownName, "Eigen 3");

    SetLanguageFolder(previousFolder);
    SetCurrentLanguageId(previousLanguage);
}

} // namespace
