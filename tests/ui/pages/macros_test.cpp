// The macro page: recording from key events, the insert menu, the event panel, the settings
// edits, renaming with the key page's descriptions, and macro files through the list's menu.

#include "KeyMacroFixture.h"

#include "macros/MacroEditor.h"
#include "ui/main/FrameIds.h"
#include "ui/main/WindowMessages.h"
#include "ui/pages/ImportChanges.h"
#include "ui/pages/keys/KeyPageIds.h"
#include "ui/pages/macros/RecordEditDlg.h"
#include "worker/DeviceTask.h"

#include <fstream>

namespace {

// Works the macro page through its controls, menu commands sent as window messages, and synthetic
// keys, with a clock the tests move by hand. Each change is then looked for where it should
// arrive: the event list, the stored macro, the key page's list and chooser, and the queued device
// tasks. A macro has to be created before events can be recorded, and edits go to the macro or
// event selected last. Dialogs for keys and files are replaced by functions that return a ready
// answer, so no test waits for a user.
enum : int {
    kMacroList = 156,
    kNewMacro = 157,
    kDeleteMacro = 158,
    kEventList = 166,
    kInsert = 167,
    kRecord = 172,
    kNoDelayRadio = 174,
    kRealDelayRadio = 175,
    kFixedDelayRadio = 176,
    kFixedDelayEdit = 178,
    kPlayHeldRadio = 181,
    kPlayToggleRadio = 182,
    kPlayCountRadio = 183,
    kPlayCountEdit = 184,
    kKindCombo = 186,
    kValueEdit = 187,
    kButtonCombo = 188,
};

class MacroPageTest : public KeyMacroPages {
protected:
    // What the event list shows, as opposed to Stored(), which loads the saved events; comparing
    // the two finds a change that reached only one side.
    std::vector<std::string> Texts() {
        std::vector<std::string> texts;
        for (const DUI::RecordItem& item : Ctrl<DUI::CRecordList>(kEventList)->GetRecordItems()) {
            texts.push_back(item.text);
        }
        return texts;
    }
    // Follows the macro open in the editor, so the result changes when a test selects or creates
    // another one.
    std::vector<MacroEvent> Stored() { return LoadMacroEvents(store, macros->Editor().MacroId()); }
    // The new macro is opened at once, which is why the editor's id is that of the macro just
    // made. The id is above 0 when creation worked.
    int NewMacro() {
        Click(kNewMacro);
        return macros->Editor().MacroId();
    }
};

TEST_F(MacroPageTest, RecordingWithRealDelaysAndATrailingDelay) {
    ASSERT_GT(NewMacro(), 0);
    Click(kRecord);
    ASSERT_TRUE(macros->Editor().IsRecording());
    // The user cannot leave the page while recording.
    EXPECT_FALSE(window->GetControl(frame::kTabStrip)->IsEnabled());
    EXPECT_FALSE(Ctrl<DUI::MControl>(kMacroList)->IsEnabled());
    EXPECT_TRUE(Ctrl<DUI::MControl>(kRecord)->IsEnabled());

    // Keys go to the window itself, as no edit is involved while recording.
    QWidget* target = window.get();
    SendKey(target, evdev::A, true);
    // The clock moves only here, so the recorded delays are exact: press at 0, release at 120,
    // next press at 420.
    now += 120;
    SendKey(target, evdev::A, false);
    now += 300;
    SendKey(target, evdev::B, true);
    now += 90;
    SendKey(target, evdev::B, false);
    // Time between the last release and the stop click; it becomes the trailing "45 ms" entry.
    now += 45;
    // The same button that started the recording ends it.
    Click(kRecord);
    EXPECT_FALSE(macros->Editor().IsRecording());
    EXPECT_FALSE(ui::KeyCapture::Active());
    EXPECT_TRUE(window->GetControl(frame::kTabStrip)->IsEnabled());

    // Four key events, each followed by its delay. There is no delay before the first press, as
    // time counts only from the first event.
    const std::vector<std::string> expected = {"↓  A", "120 ms", "↑  A", "300 ms",
                                               "↓  B", "90 ms",  "↑  B", "45 ms"};
    EXPECT_EQ(Texts(), expected);
    // The list shown is the list stored, trailing delay included.
    EXPECT_EQ(Stored().size(), expected.size());
}

TEST_F(MacroPageTest, RecordingStopsAtTheEventLimitWithItsMessage) {
    ASSERT_GT(NewMacro(), 0);
    Ctrl<DUI::CRadioButton>(174)->Click(); // no delays
    Click(kRecord);
    // Without delays a tap is two events, so fifteen taps fill the limit of 30. The sixteenth
    // allows for a stop that comes only with the event past the limit, and the loop condition ends
    // the typing once recording has stopped.
    for (int i = 0; i < 16 && macros->Editor().IsRecording(); ++i) {
        Tap(window.get(), evdev::A);
    }
    EXPECT_FALSE(macros->Editor().IsRecording());
    EXPECT_EQ(Texts().size(), 30u);
    // Exactly one box: reaching the limit must not report again.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].message, LanguageText(386));
    EXPECT_EQ(boxes[0].title, LanguageText(355));
}

TEST_F(MacroPageTest, RecordingWithoutAMacroIsRefused) {
    // The refusal is only tested if there really is no macro to record into.
    ASSERT_EQ(Ctrl<DUI::MacroList>(kMacroList)->GetItemCount(), 0);
    Click(kRecord);
    EXPECT_FALSE(macros->Editor().IsRecording());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].message, LanguageText(387));
    EXPECT_EQ(boxes[0].title, LanguageText(358));
}

TEST_F(MacroPageTest, InsertMenuPutsALeftClickAfterTheSelectedEvent) {
    ASSERT_GT(NewMacro(), 0);
    // Five equal delays give the list a middle, so that inserting after the selection can be told
    // from appending at the end.
    for (int i = 0; i < 5; ++i) {
        window->SendMessage(ui::kWmInsertMenu, 103); // a delay
    }
    ASSERT_EQ(Texts().size(), 5u);
    Click(kInsert);
    ASSERT_NE(macros->LastMenu(), nullptr);
    EXPECT_EQ(macros->LastMenu()->GetItemCount(), 5);

    // With row 2 selected the click goes in at index 3: press, delay, release, delay. That takes
    // the list from 5 to 9 events, and the new ones are 3 to 6.
    Ctrl<DUI::CRecordList>(kEventList)->ClickItem(2);
    window->SendMessage(ui::kWmInsertMenu, 105);
    const std::vector<MacroEvent> events = Stored();
    ASSERT_EQ(events.size(), 9u);
    const int types[] = {4, 1, 5, 1};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(events[3 + i].type, types[i]) << i;
    }
    EXPECT_EQ(events[3].text, "↓  LB");
    EXPECT_EQ(events[5].text, "↑  LB");
    // Both halves of a click carry the same stamp, which marks them as a pair.
    EXPECT_EQ(events[3].stamp, events[5].stamp);
}

TEST_F(MacroPageTest, InsertedKeyComesFromTheKeyDialog) {
    ASSERT_GT(NewMacro(), 0);
    // An empty key stands for a dialog left without a choice; nothing may be inserted.
    macros->SetKeyDialog([] { return CapturedKey{}; });
    window->SendMessage(ui::kWmInsertMenu, 101);
    EXPECT_TRUE(Texts().empty());
    macros->SetKeyDialog([] {
        CapturedKey key;
        key.kind = capturedkind::Keyboard;
        key.virtualKey = 'B';
        key.name = "B";
        return key;
    });
    // One key gives four events, the press and the release each with a delay of 10 ms after it.
    window->SendMessage(ui::kWmInsertMenu, 101);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"↓  B", "10 ms", "↑  B", "10 ms"}));
}

TEST_F(MacroPageTest, EventPanelEditsKeysButtonsAndDelays) {
    ASSERT_GT(NewMacro(), 0);
    // The mouse click takes events 0 to 3 and the key inserted next takes 4 to 7. The indexes used
    // below rest on this order.
    window->SendMessage(ui::kWmInsertMenu, 105);
    macros->SetKeyDialog([] {
        CapturedKey key;
        key.kind = capturedkind::Keyboard;
        key.virtualKey = 'A';
        key.name = "A";
        return key;
    });
    window->SendMessage(ui::kWmInsertMenu, 101);
    auto* list = Ctrl<DUI::CRecordList>(kEventList);

    // A key release: capture a new key into the value edit.
    list->ClickItem(6);
    EXPECT_EQ(Ctrl<DUI::MComboBox>(kKindCombo)->GetCurData(), 2);
    auto* value = Ctrl<DUI::MEdit>(kValueEdit);
    EXPECT_EQ(value->GetText().back(), 'A');
    // The secondary notification starts the capture and the commit ends it, so the tap between
    // them is taken as the new key rather than as typed text.
    Notify(kValueEdit, DUI::kNotifySecondary);
    Tap(value->LineEdit(), evdev::B);
    Notify(kValueEdit, DUI::kNotifyCommitted);
    // Only the release was selected, yet the press must change with it, or the macro would press
    // one key and let go of another.
    EXPECT_EQ(Stored()[4].text, "↓  B");
    EXPECT_EQ(Stored()[6].text, "↑  B");

    // A mouse press: the button chooser renames the pair.
    list->ClickItem(0);
    EXPECT_TRUE(Ctrl<DUI::MControl>(kButtonCombo)->IsVisible());
    EXPECT_FALSE(Ctrl<DUI::MControl>(kValueEdit)->IsVisible());
    // The chooser counts from 0, while the stored value of the right button is 2. Press 0 and
    // release 2 change together.
    Ctrl<DUI::MComboBox>(kButtonCombo)->Choose(1); // right button
    EXPECT_EQ(Stored()[0].text, "↓  RB");
    EXPECT_EQ(Stored()[2].text, "↑  RB");
    EXPECT_EQ(Stored()[2].value, 2);

    // A delay: the typed value is limited to 1 … 10000.
    list->ClickItem(1);
    value->SetText("20000");
    // Setting the text stores nothing; the limit and the save happen on the commit.
    Notify(kValueEdit, DUI::kNotifyCommitted);
    EXPECT_EQ(value->GetText(), "10000");
    EXPECT_EQ(Stored()[1].text, "10000 ms");
}

TEST_F(MacroPageTest, SettingsEditsAreLimitedAndStored) {
    const int id = NewMacro();
    // Picking the fixed delay is what enables its edit, so this has to come before the typing.
    Ctrl<DUI::CRadioButton>(kFixedDelayRadio)->Click();
    auto* fixed = Ctrl<DUI::MEdit>(kFixedDelayEdit);
    EXPECT_TRUE(fixed->IsEnabled());
    const struct {
        const char* typed;
        const char* shown;
    } delays[] = {{"0", "1"}, {"20000", "10000"}, {"50", "50"}};
    for (const auto& c : delays) {
        fixed->SetText(c.typed);
        Notify(kFixedDelayEdit, DUI::kNotifyCommitted);
        EXPECT_EQ(fixed->GetText(), c.shown);
    }
    auto* count = Ctrl<DUI::MEdit>(kPlayCountEdit);
    // Has to be set before the commit, since the limit for the play count depends on the device
    // type at that moment.
    core->State().selectedDeviceType = kDeviceType; // above 200: at most 255
    count->SetText("500");
    Notify(kPlayCountEdit, DUI::kNotifyCommitted);
    EXPECT_EQ(count->GetText(), "255");
    MacroRecord stored;
    ASSERT_TRUE(store.GetMacro(id, stored));
    // The delay type comes from the radio clicked above; the play type was not touched and still
    // has the value of a new macro.
    EXPECT_EQ(stored.delay_type, 2);
    EXPECT_EQ(stored.delay_time, 50);
    EXPECT_EQ(stored.play_type, 0);
    EXPECT_EQ(stored.play_times, 255);
}

TEST_F(MacroPageTest, NewMacrosAreNumberedAndAppearInTheKeyPagesChooser) {
    NewMacro();
    NewMacro();
    NewMacro();
    auto* list = Ctrl<DUI::MacroList>(kMacroList);
    ASSERT_EQ(list->GetItemCount(), 3);
    EXPECT_EQ(list->GetItemText(2), LanguageText(351) + " 3");
    auto* combo = Ctrl<DUI::MComboBox2>(keypage::kMacroCombo);
    ASSERT_EQ(combo->GetItemCount(), 3);
    EXPECT_EQ(combo->GetItemText(2), list->GetItemText(2));

    // Deleting the middle macro selects and shows the one before it.
    window->SendMessage(ui::kWmInsertMenu, 103);
    // The id is noted first because row numbers shift after the deletion: only the id shows that
    // the macro now open is the former neighbour.
    list->ClickItem(0);
    const int first = macros->Editor().MacroId();
    list->ClickItem(1);
    Click(kDeleteMacro);
    EXPECT_EQ(list->GetItemCount(), 2);
    // The key page's chooser must lose the entry too, or it would offer a macro that no longer
    // exists.
    EXPECT_EQ(combo->GetItemCount(), 2);
    EXPECT_EQ(macros->Editor().MacroId(), first);
}

// The mouse keeps the macro a button plays: each stored change of that macro goes out with the
// button table; a macro no button of the profile plays stays in the store.
TEST_F(MacroPageTest, AChangeOfAMacroAButtonPlaysIsSentWithTheButtonTable) {
    NewMacro();
    Ctrl<DUI::MouseKeyCtrl>(keypage::kButtonList)->ClickItem(1);
    // Assigning the macro queues a button write of its own, hence the clear on the next line.
    Ctrl<DUI::MComboBox2>(keypage::kMacroCombo)->Choose(0);
    tasks.clear();
    window->SendMessage(ui::kWmInsertMenu, 103); // a delay
    Ctrl<DUI::CRadioButton>(kPlayToggleRadio)->Click();
    Click(kRecord);
    SendKey(window.get(), evdev::A, true);
    SendKey(window.get(), evdev::A, false);
    Click(kRecord);
    // Three changes, three tasks: the inserted delay, the play mode and the finished recording. A
    // recording is sent once when it stops, not for each key.
    EXPECT_EQ(tasks, std::vector<int>(3, kTaskWriteButtons));

    tasks.clear();
    // The same kind of changes on a macro assigned to no button; the first macro is still
    // assigned, so the page must look at which macro changed.
    NewMacro();
    window->SendMessage(ui::kWmInsertMenu, 103);
    Ctrl<DUI::CRadioButton>(kPlayToggleRadio)->Click();
    EXPECT_TRUE(tasks.empty());
}

TEST_F(MacroPageTest, RenameUpdatesTheCurrentProfilesButtonsOnly) {
    const int id = NewMacro();
    Ctrl<DUI::MouseKeyCtrl>(keypage::kButtonList)->ClickItem(1);
    Ctrl<DUI::MComboBox2>(keypage::kMacroCombo)->Choose(0);
    // Written straight to the store: a button of the next profile that plays the same macro, with
    // its own description to be left alone.
    KeyMacroRecord other;
    other.profile = Profile() + 1;
    other.key_code = 2;
    other.macro_type = 4;
    other.macro_value = id;
    other.macro_desc = "old";
    ASSERT_GT(store.SaveKey(other), 0);

    auto* list = Ctrl<DUI::MacroList>(kMacroList);
    // Changes only the text in the list; the commit sent next is what makes the page store the
    // name and pass it on.
    list->ModifyItemString(0, "Burst");
    Notify(kMacroList, DUI::kNotifyCommitted, 0);
    KeyMacroRecord row;
    ASSERT_TRUE(store.GetKey(Profile(), 1, row));
    EXPECT_EQ(row.macro_desc, "Burst");
    auto* keyList = Ctrl<DUI::MouseKeyCtrl>(keypage::kButtonList);
    EXPECT_EQ(keyList->GetItemKeyDesc(keyList->FindKeyValue(1)), "Burst");
    EXPECT_EQ(Ctrl<DUI::MComboBox2>(keypage::kMacroCombo)->GetItemText(0), "Burst");
    ASSERT_TRUE(store.GetKey(Profile() + 1, 2, row));
    EXPECT_EQ(row.macro_desc, "old");

    // An empty name puts the stored one back.
    list->ModifyItemString(0, "");
    Notify(kMacroList, DUI::kNotifyCommitted, 0);
    EXPECT_EQ(list->GetItemText(0), "Burst");
}

TEST_F(MacroPageTest, ExportedMacroImportsAsANewMacro) {
    NewMacro();
    window->SendMessage(ui::kWmInsertMenu, 105);
    const std::string path = folder + "/one.xml";
    std::string chosen = path;
    // Both functions hold chosen by reference, so changing the string later steers every following
    // save or open.
    macros->SetFileDialogs([&] { return chosen; }, [&] { return chosen; });
    window->SendMessage(ui::kWmMacroListMenu, 102);
    ASSERT_TRUE(std::filesystem::exists(path));

    window->SendMessage(ui::kWmMacroListMenu, 101);
    auto* list = Ctrl<DUI::MacroList>(kMacroList);
    ASSERT_EQ(list->GetItemCount(), 2);
    // The import keeps the name even though it is taken already; the copy differs by its id, not
    // its text.
    EXPECT_EQ(list->GetItemText(1), list->GetItemText(0));
    EXPECT_EQ(Ctrl<DUI::MComboBox2>(keypage::kMacroCombo)->GetItemCount(), 2);
    // The four events of the exported left click must come back under the new macro's id.
    EXPECT_EQ(LoadMacroEvents(store, static_cast<int>(list->GetItemData(1))).size(), 4u);
    // The selection and the event list stay as they were.
    EXPECT_EQ(list->GetCurSel(), 0);

    // A cancelled dialog does nothing.
    chosen.clear();
    window->SendMessage(ui::kWmMacroListMenu, 105);
    EXPECT_EQ(list->GetItemCount(), 2);
    EXPECT_TRUE(boxes.empty());

    // A file that is not a macro file adds nothing and says so, naming it.
    chosen = folder + "/junk.xml";
    // The stream is a temporary, so the file is written out and closed at the end of this
    // statement, before the import reads it.
    std::ofstream(chosen) << "not a macro";
    window->SendMessage(ui::kWmMacroListMenu, 101);
    EXPECT_EQ(list->GetItemCount(), 2);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, LanguageText(ui::kImportFailedCaption));
    EXPECT_EQ(boxes[0].message, LanguageText(ui::kImportNotReadable) + "\n" + chosen);

    // A name typed without an extension is saved as XML, where the import dialog shows it.
    for (const int command : {102, 106}) {
        // Run for both commands that save; the command number in the name keeps the second check
        // from finding the file of the first.
        chosen = folder + "/typed" + std::to_string(command);
        window->SendMessage(ui::kWmMacroListMenu, command);
        EXPECT_TRUE(std::filesystem::exists(chosen + ".xml")) << command;
        // The extension is added before saving, so no second file may appear under the bare name.
        EXPECT_FALSE(std::filesystem::exists(chosen)) << command;
    }
}

TEST_F(MacroPageTest, DelayAndPlayRadiosStayExclusiveAcrossMacros) {
    NewMacro();
    const int toggle = NewMacro();
    MacroRecord stored;
    ASSERT_TRUE(store.GetMacro(toggle, stored));
    // The record is changed in the store behind the page, so the first click on row 1 has to load
    // it anew, although that macro is the one already open.
    stored.play_type = 2;
    stored.delay_type = 0;
    ASSERT_TRUE(store.UpdateMacro(toggle, stored));
    // Collects every checked radio of a group. Comparing with a list of one id therefore fails
    // both when two are checked and when none is.
    auto checked = [this](std::initializer_list<int> ids) {
        std::vector<int> on;
        for (int id : ids) {
            if (Ctrl<DUI::CRadioButton>(id)->GetCheck()) {
                on.push_back(id);
            }
        }
        return on;
    };
    auto* list = Ctrl<DUI::MacroList>(kMacroList);
    // Goes to the second macro, to the first and back, so each group has to clear the radio the
    // macro before had set. The first macro still has the settings it was created with.
    const struct {
        int index;
        int play;
        int delay;
    } shown[] = {{1, kPlayToggleRadio, kNoDelayRadio},
                 {0, kPlayCountRadio, kRealDelayRadio},
                 {1, kPlayToggleRadio, kNoDelayRadio}};
    for (const auto& s : shown) {
        list->ClickItem(s.index);
        EXPECT_EQ(checked({kPlayHeldRadio, kPlayToggleRadio, kPlayCountRadio}),
                  std::vector<int>{s.play})
            << s.index;
        EXPECT_EQ(checked({kNoDelayRadio, kRealDelayRadio, kFixedDelayRadio}),
                  std::vector<int>{s.delay})
            << s.index;
    }
}

TEST_F(MacroPageTest, AnotherMacroOpensAtTheTopOfItsEvents) {
    NewMacro();
    // Enough events to scroll the list. The limit of 30 that ends a recording does not hold for
    // inserted events, as the count of 40 below shows.
    for (int i = 0; i < 40; ++i) {
        window->SendMessage(ui::kWmInsertMenu, 103); // a delay
    }
    // Opening another macro and then returning is the step under test; staying on the long one
    // would leave its scroll position as it was.
    NewMacro();
    auto* list = Ctrl<DUI::MacroList>(kMacroList);
    auto* events = Ctrl<DUI::CRecordList>(kEventList);
    list->ClickItem(0);
    ASSERT_EQ(events->GetItemCount(), 40);
    // The first event is in view, not scrolled away above the list.
    EXPECT_GE(events->ItemRect(0).top(), 0);
    EXPECT_LT(events->ItemRect(0).bottom(), events->height());
}

// Needs no page fixture: the dialog is created, drawn into an image and destroyed without being
// run.
TEST(RecordEditDialog, DrawsOnTheThemesPanelColour) {
    ui::RecordEditDlg dialog;
    dialog.Create(nullptr, "RecordEditDlg", DUI::kWsPopupWindow, DUI::kWsExToolWindow,
                  QRect(0, 0, ui::RecordEditDlg::kWidth, ui::RecordEditDlg::kHeight));
    const QImage image = dialog.grab().toImage();
    // A point in the middle, 6 pixels above the lower edge, where the background is expected
    // rather than a control.
    EXPECT_EQ(image.pixelColor(dialog.width() / 2, dialog.height() - 6), DUI::Theme::Colors().panel);
    dialog.DestroyWindow();
}

} // namespace
