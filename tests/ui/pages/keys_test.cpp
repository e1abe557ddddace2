// The key assignment page: the left-button lock, assigning from the choosers, the shortcut and
// fire panels with their capture and limits, and the reset buttons.

#include "KeyMacroFixture.h"

#include "keys/KeyFunctions.h"
#include "ui/pages/keys/KeyPageIds.h"
#include "ui/pages/macros/MacroPageIds.h"
#include "worker/DeviceTask.h"

namespace {

using namespace keypage;

class KeyPageTest : public KeyMacroPages {
protected:
    // Selects the list row of a button as a click on it does.
    void SelectRow(int index) { Ctrl<DUI::MouseKeyCtrl>(kButtonList)->ClickItem(index); }
    std::vector<KeyMacroRecord> Rows() {
        std::vector<KeyMacroRecord> rows;
        store.ListKeys(Profile(), rows);
        return rows;
    }
    std::string ListDescription(int keyCode) {
        auto* list = Ctrl<DUI::MouseKeyCtrl>(kButtonList);
        return list->GetItemKeyDesc(list->FindKeyValue(keyCode));
    }
};

TEST_F(KeyPageTest, ListAndPictureShowTheDefinitionsButtons) {
    auto* list = Ctrl<DUI::MouseKeyCtrl>(kButtonList);
    auto* picture = Ctrl<DUI::MouseCtrl>(kMousePicture);
    ASSERT_EQ(list->GetItemCount(), 8);
    EXPECT_EQ(picture->GetItemCount(), 8);
    EXPECT_EQ(list->GetItemKeyDesc(0), LanguageText(106));
    EXPECT_EQ(list->GetItemKeyDesc(5), LanguageText(142));
    // A picture click selects the same row.
    picture->ClickItem(3);
    EXPECT_EQ(list->GetSelectItem(), 3);
    EXPECT_EQ(keys->CurrentKeyCode(), 3);
}

TEST_F(KeyPageTest, LeftButtonRefusesEveryAssigningActionButMayBeReset) {
    ASSERT_EQ(keys->CurrentKeyCode(), 0);
    const std::function<void()> actions[] = {
        [&] { Ctrl<DUI::MComboBox2>(kDpiCombo)->Choose(1); },
        [&] { Ctrl<DUI::MComboBox2>(kMultimediaCombo)->Choose(0); },
        [&] { Click(kShortcutButton); },
        [&] { Click(kFireButton); },
        [&] { Click(kDisableButton); },
        [&] { Click(kShortcutApply); },
        [&] { Click(kFireApply); },
    };
    for (const auto& action : actions) {
        boxes.clear();
        action();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].message, LanguageText(text::LockMessage));
        EXPECT_EQ(boxes[0].title, LanguageText(text::LockCaption));
        EXPECT_EQ(boxes[0].kind, 0);
        // The choosers show the button's real function again, not the refused choice.
        EXPECT_TRUE(Ctrl<DUI::MComboBox2>(kMouseCombo)->GetCheck());
        EXPECT_EQ(Ctrl<DUI::MComboBox2>(kMultimediaCombo)->GetCurSel(), kMultimediaDefaultIndex);
        EXPECT_EQ(Ctrl<DUI::MComboBox2>(kDpiCombo)->GetCurSel(), 0);
    }
    EXPECT_TRUE(Rows().empty());
    EXPECT_TRUE(tasks.empty());
    EXPECT_FALSE(Ctrl<DUI::MControl>(kShortcutFrame)->IsVisible());

    boxes.clear();
    Click(kResetThis);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].message, LanguageText(text::ResetMessage));
    EXPECT_EQ(tasks, std::vector<int>{kTaskWriteButtons});
}

// Buttons left at their defaults show the model's function for them: a middle click, a back
// button, a DPI button; no macro is marked before one is given.
TEST_F(KeyPageTest, TheChoosersShowTheButtonsOwnDefaultFunction) {
    Click(macropage::kNewMacro); // a macro to list, played by no button
    macros->Refresh();
    auto* mouse = Ctrl<DUI::MComboBox2>(kMouseCombo);
    auto* dpi = Ctrl<DUI::MComboBox2>(kDpiCombo);
    auto* macro = Ctrl<DUI::MComboBox2>(kMacroCombo);
    struct Case {
        int row;
        bool mouseInUse;
        DUI::MsgParam mouseFunction; // -1: none shown
        bool dpiInUse;
    };
    for (const Case& c : {Case{0, true, 1, false}, Case{2, true, 2, false}, Case{4, true, 5, false},
                          Case{5, false, -1, true}}) {
        SelectRow(c.row);
        EXPECT_EQ(mouse->GetCheck(), c.mouseInUse) << c.row;
        EXPECT_EQ(mouse->GetCurData(), c.mouseFunction) << c.row;
        EXPECT_EQ(dpi->GetCheck(), c.dpiInUse) << c.row;
        EXPECT_FALSE(macro->GetCheck()) << c.row;
        EXPECT_EQ(macro->GetCurSel(), -1) << c.row;
    }
}

TEST_F(KeyPageTest, DpiPlusIsStoredWithItsLiteralTextAndQueued) {
    SelectRow(1);
    ASSERT_EQ(keys->CurrentKeyCode(), 1);
    Ctrl<DUI::MComboBox2>(kDpiCombo)->Choose(1);
    KeyMacroRecord row;
    ASSERT_TRUE(store.GetKey(Profile(), 1, row));
    EXPECT_EQ(row.macro_type, 5);
    EXPECT_EQ(row.macro_value, 1);
    EXPECT_EQ(row.macro_desc, "DPI +");
    EXPECT_EQ(ListDescription(1), "DPI +");
    EXPECT_EQ(tasks, std::vector<int>{kTaskWriteButtons});
    // The refreshed panel marks the DPI chooser as the one in use.
    EXPECT_TRUE(Ctrl<DUI::MComboBox2>(kDpiCombo)->GetCheck());
    EXPECT_FALSE(Ctrl<DUI::MComboBox2>(kMouseCombo)->GetCheck());
}

TEST_F(KeyPageTest, DisableAndRefreshShowTheStoredFunction) {
    SelectRow(2);
    Click(kDisableButton);
    KeyMacroRecord row;
    ASSERT_TRUE(store.GetKey(Profile(), 2, row));
    EXPECT_EQ(row.macro_type, 9);
    EXPECT_EQ(row.macro_desc, LanguageText(139));
    keys->Refresh();
    EXPECT_EQ(ListDescription(2), LanguageText(139));
    EXPECT_EQ(keys->CurrentKeyCode(), 0);
}

TEST_F(KeyPageTest, ApplyingAnEmptyShortcutStoresAndQueuesNothing) {
    SelectRow(1);
    Click(kShortcutButton);
    EXPECT_TRUE(Ctrl<DUI::MControl>(kShortcutFrame)->IsVisible());
    Click(kShortcutApply);
    EXPECT_TRUE(Rows().empty());
    EXPECT_TRUE(tasks.empty());
}

TEST_F(KeyPageTest, CapturedKeyWithShiftToggleBecomesAKeyboardAssignment) {
    SelectRow(1);
    Click(kShortcutButton);
    auto* edit = Ctrl<DUI::MEdit>(kCaptureEdit);
    Notify(kCaptureEdit, DUI::kNotifySecondary);
    ASSERT_TRUE(ui::KeyCapture::Active());
    // Shift alone is not taken; the key after it is, and its name shows without Shift.
    SendKey(edit->LineEdit(), evdev::LeftShift, true);
    EXPECT_EQ(edit->GetText(), "");
    SendKey(edit->LineEdit(), evdev::A, true);
    SendKey(edit->LineEdit(), evdev::A, false);
    SendKey(edit->LineEdit(), evdev::LeftShift, false);
    EXPECT_EQ(edit->GetText(), "A");
    EXPECT_EQ(keys->Captured().virtualKey, 'A');
    Notify(kCaptureEdit, DUI::kNotifyCommitted);
    EXPECT_FALSE(ui::KeyCapture::Active());
    // Keys after the capture ended go to the edit again, not to the capture.
    SendKey(edit->LineEdit(), evdev::B, true);
    EXPECT_EQ(keys->Captured().virtualKey, 'A');

    Ctrl<DUI::MButton3>(kShiftToggle)->Click();
    Click(kShortcutApply);
    KeyMacroRecord row;
    ASSERT_TRUE(store.GetKey(Profile(), 1, row));
    EXPECT_EQ(row.macro_type, 2);
    EXPECT_EQ(row.macro_value, 0x04); // keyboard usage of A
    EXPECT_EQ(row.macro_value2, 2);   // Shift
    EXPECT_EQ(row.macro_desc, "Shift + A");
    EXPECT_EQ(tasks, std::vector<int>{kTaskWriteButtons});
}

TEST_F(KeyPageTest, FireEditsAreLimitedWhenTheyLoseFocus) {
    SelectRow(1);
    Click(kFireButton);
    auto* count = Ctrl<DUI::MEdit>(kFireCount);
    auto* interval = Ctrl<DUI::MEdit>(kFireInterval);
    // Untouched edits apply the mouse fire function's values rather than an empty function.
    Click(kFireApply);
    KeyMacroRecord first;
    ASSERT_TRUE(store.GetKey(Profile(), 1, first));
    EXPECT_EQ(first.macro_value, kMouseFireInterval);
    EXPECT_EQ(first.macro_value2, kMouseFireCount);
    const struct {
        DUI::MEdit* edit;
        int id;
        const char* typed;
        const char* shown;
    } cases[] = {
        {count, kFireCount, "300", "255"},     {count, kFireCount, "0", "0"},
        {interval, kFireInterval, "2", "5"},   {interval, kFireInterval, "256", "255"},
        {interval, kFireInterval, "40", "40"},
    };
    for (const auto& c : cases) {
        c.edit->SetText(c.typed);
        Notify(c.id, DUI::kNotifyCommitted);
        EXPECT_EQ(c.edit->GetText(), c.shown) << c.typed;
    }
    count->SetText("300");
    Notify(kFireCount, DUI::kNotifyCommitted);
    interval->SetText("2");
    Notify(kFireInterval, DUI::kNotifyCommitted);
    Click(kFireApply);
    KeyMacroRecord row;
    ASSERT_TRUE(store.GetKey(Profile(), 1, row));
    EXPECT_EQ(row.macro_type, 7);
    EXPECT_EQ(row.macro_value, 5);
    EXPECT_EQ(row.macro_value2, 255);
    EXPECT_EQ(row.macro_desc, LanguageText(182));
    // A stored fire assignment reopens the fire panel with its values.
    keys->Refresh();
    SelectRow(1);
    EXPECT_TRUE(Ctrl<DUI::MControl>(kFireFrame)->IsVisible());
    EXPECT_EQ(interval->GetText(), "5");
}

TEST_F(KeyPageTest, ResetThisWithoutARowStillQueuesAndCancelChangesNothing) {
    SelectRow(4);
    boxAnswer = 2;
    Click(kResetThis);
    EXPECT_TRUE(tasks.empty());
    boxAnswer = 1;
    Click(kResetThis);
    EXPECT_EQ(tasks, std::vector<int>{kTaskWriteButtons});
    EXPECT_TRUE(Rows().empty());
}

TEST_F(KeyPageTest, ResetRestoresDefaultDescriptions) {
    SelectRow(3);
    Ctrl<DUI::MComboBox2>(kSpecialCombo)->Choose(0);
    SelectRow(4);
    Click(kDisableButton);
    ASSERT_EQ(Rows().size(), 2u);

    SelectRow(3);
    Click(kResetThis);
    EXPECT_EQ(ListDescription(3), LanguageText(110));
    EXPECT_EQ(Rows().size(), 1u);

    Click(kResetAll);
    EXPECT_TRUE(Rows().empty());
    EXPECT_EQ(ListDescription(4), LanguageText(109));
    EXPECT_EQ(keys->CurrentKeyCode(), 0);
    EXPECT_EQ(tasks.size(), 4u);
}

} // namespace
