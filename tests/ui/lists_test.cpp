// The list controls: the event list's editing operations and counts, and the name lists'
// in-place editing and context clicks.

#include "TestDialog.h"

#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

// Copies the rows' texts in list order, so that one comparison checks both the contents and the
// order after several edits.
std::vector<std::string> Texts(const DUI::CRecordList& list) {
    std::vector<std::string> out;
    for (const DUI::RecordItem& item : list.GetRecordItems()) {
        out.push_back(item.text);
    }
    return out;
}

TEST(RecordList, InsertMoveSwapAndCount) {
    TestDialog dialog;
    auto* list = dialog.CreateAs<DUI::CRecordList>("CRecordList", 166, QRect(0, 0, 400, 500));
    // The numbers after the text are type, value and stamp. The press and the release of A share
    // stamp 1 and differ only in type, which the change by stamp below relies on.
    list->AddString("A down", 2, 65, 1);
    list->AddString("10 ms", 1, 10, 2);
    list->AddString("A up", 3, 65, 1);
    // The result is the row the item landed on. Both -1 and an index past the end append, so with
    // four rows -1 gives 4, and with five rows 99 gives 5.
    EXPECT_EQ(list->InsertString(1, "LB down", 4, 1, 7), 1);
    EXPECT_EQ(list->InsertString(-1, "LB up", 5, 1, 7), 4);
    EXPECT_EQ(list->InsertString(99, "end", 1, 5, 8), 5);
    EXPECT_EQ(Texts(*list),
              (std::vector<std::string>{"A down", "LB down", "10 ms", "A up", "LB up", "end"}));
    EXPECT_EQ(list->GetItemCount(), 6);
    // Type 1 is a delay: "10 ms" and "end" are left out of the six rows, which leaves four.
    EXPECT_EQ(list->GetEventCount(), 4) << "delays are not events";

    // Moving a row also selects it at its new place. A row already at that end is refused, as the
    // false results show.
    EXPECT_TRUE(list->MoveTop(3));
    EXPECT_EQ(list->GetCurSel(), 0);
    EXPECT_FALSE(list->MoveTop(0));
    EXPECT_TRUE(list->MoveBottom(1));
    EXPECT_EQ(list->GetCurSel(), 5);
    EXPECT_FALSE(list->MoveBottom(5));
    EXPECT_TRUE(list->SwapItem(0, 1));
    // Six rows end at index 5, so 6 is out of range and nothing is swapped.
    EXPECT_FALSE(list->SwapItem(0, 6));
    EXPECT_EQ(Texts(*list),
              (std::vector<std::string>{"LB down", "A up", "10 ms", "LB up", "end", "A down"}));

    // Changing by stamp and type finds the press or the release of a pair.
    EXPECT_TRUE(list->SetRecordInfo(int64_t{1}, 3, "B up", 66));
    // Stamp and type must match on the same row. "LB down" has type 4 but stamp 7, so stamp 1 with
    // type 4 finds nothing.
    EXPECT_FALSE(list->SetRecordInfo(int64_t{1}, 4, "none", 0));
    DUI::RecordItem item;
    // Here the first argument is a row, not a stamp. Row 1 holds the former "A up", the item of
    // stamp 1 and type 3 that was just changed.
    ASSERT_TRUE(list->GetRecordInfo(1, item));
    EXPECT_EQ(item.text, "B up");
    EXPECT_EQ(item.value, 66);
    EXPECT_EQ(list->GetRecrodTimeStamp(1), 1);
    EXPECT_FALSE(list->GetRecordInfo(6, item));

    list->SetCurSel(2);
    EXPECT_TRUE(list->DeleteItem(0));
    // Deleting row 0 moves the selected item from row 2 to row 1, and the index is lowered with
    // it.
    EXPECT_EQ(list->GetSelectEvent(), 1) << "the selection follows its item";
    list->DeleteAllItems();
    EXPECT_EQ(list->GetItemCount(), 0);
    EXPECT_EQ(list->GetSelectEvent(), -1);
}

TEST(RecordList, ClickSelectsAndContextClickReportsNine) {
    TestDialog dialog;
    auto* list = dialog.CreateAs<DUI::CRecordList>("CRecordList", 166, QRect(0, 0, 400, 300));
    list->AddString("a", 2, 65, 1);
    list->AddString("b", 3, 65, 1);
    QTest::mouseClick(list, Qt::LeftButton, Qt::NoModifier, list->ItemRect(1).center());
    QTest::mouseClick(list, Qt::RightButton, Qt::NoModifier, list->ItemRect(0).center());
    // A notification holds the control's id, a code and the row. The left click sends code 2 for
    // row 1, the right click code 9 for row 0.
    EXPECT_EQ(dialog.CodesOf(166), (std::vector<Notification>{{166, 2, 1, 0}, {166, 9, 0, 0}}));
    // The right click moved the selection as well, without sending a code 2 of its own.
    EXPECT_EQ(list->GetCurSel(), 0);
}

TEST(MacroList, RenameInPlaceAndContextClick) {
    TestDialog dialog;
    auto* list = dialog.CreateAs<DUI::MacroList>("MacroList", 156, QRect(0, 0, 300, 300));
    list->AddString("Macro 1", 11);
    list->AddString("Macro 2", 12);
    // The context click comes first so that its notification is the first one recorded, which the
    // check of the front entry needs.
    QTest::mouseClick(list, Qt::RightButton, Qt::NoModifier, list->ItemRect(1).center());
    QTest::mouseDClick(list, Qt::LeftButton, Qt::NoModifier, list->ItemRect(0).center());
    ASSERT_TRUE(list->Editor()->isVisible());
    // With the old name selected, the typed text replaces it instead of being added to it.
    list->Editor()->selectAll();
    QTest::keyClicks(list->Editor(), "Reload");
    QTest::keyClick(list->Editor(), Qt::Key_Return);
    EXPECT_EQ(list->GetItemText(0), "Reload");
    // Renaming changes the text alone; the number stored with the row stays.
    EXPECT_EQ(list->GetItemData(0), 11);
    const std::vector<Notification> got = dialog.CodesOf(156);
    // Guards the front and back reads below. Only the first and last entries are checked, so codes
    // the double click sends in between do not matter. The context click is code 5 here, not the
    // event list's 9, and the finished rename is 29.
    ASSERT_GE(got.size(), 2u);
    EXPECT_EQ(got.front(), (Notification{156, 5, 1, 0}));
    EXPECT_EQ(got.back(), (Notification{156, 29, 0, 0}));
}

TEST(DListBox, EditsInPlaceOnlyWhenSwitchedOnAndEscapeCancels) {
    TestDialog dialog;
    auto* list = dialog.CreateAs<DUI::DListBox>("DListBox", 31, QRect(0, 0, 300, 300));
    list->AddString("Profile 1", 1);
    list->EditItem(0);
    EXPECT_FALSE(list->Editor()->isVisible()) << "editing is off by default";
    list->SetEditable(true);
    list->EditItem(0);
    ASSERT_TRUE(list->Editor()->isVisible());
    QTest::keyClicks(list->Editor(), "X");
    QTest::keyClick(list->Editor(), Qt::Key_Escape);
    EXPECT_EQ(list->GetItemText(0), "Profile 1");
    // A cancelled edit sends nothing, so an owner that listens for renames is not told of one.
    EXPECT_TRUE(dialog.CodesOf(31).empty());
    QTest::mouseClick(list, Qt::LeftButton, Qt::NoModifier, list->ItemRect(0).center());
    EXPECT_EQ(dialog.CodesOf(31), (std::vector<Notification>{{31, 2, 0, 0}}));
}

TEST(KeyControls, ListAndPictureSelectByClick) {
    TestDialog dialog;
    auto* keys = dialog.CreateAs<DUI::MouseKeyCtrl>("MouseKeyCtrl", 68, QRect(0, 0, 300, 300));
    keys->AddItem("Left", "Left click", 1);
    keys->AddItem("Right", "Right click", 2);
    auto* picture = dialog.CreateAs<DUI::MouseCtrl>("MouseCtrl", 108, QRect(300, 0, 560, 400));
    picture->AddItem("Left", 1, 0, 200, 260, 80, false);
    picture->AddItem("Right", 2, 1, 300, 360, 80, true);
    QTest::mouseClick(keys, Qt::LeftButton, Qt::NoModifier, keys->ItemRect(1).center());
    // This point lies below the two rows. The click is still reported, with -1 as the row, so a
    // receiver must check the row before using it.
    QTest::mouseClick(keys, Qt::LeftButton, Qt::NoModifier, QPoint(10, 290));
    QTest::mouseClick(picture, Qt::LeftButton, Qt::NoModifier, picture->LabelRect(1).center());
    EXPECT_EQ(dialog.CodesOf(68), (std::vector<Notification>{{68, 2, 1, 0}, {68, 2, -1, 0}}));
    EXPECT_EQ(dialog.CodesOf(108), (std::vector<Notification>{{108, 2, 1, 0}}));
    // The selection is a row index, and the key value is looked up from it: row 1 was added with
    // value 2.
    EXPECT_EQ(picture->GetItemKeyValue(picture->GetSelectItem()), 2);
    // Labels sit on the side the direction names.
    EXPECT_LT(picture->LabelRect(0).right(), 200);
    EXPECT_GT(picture->LabelRect(1).left(), 360);
    keys->SetItemKeyDesc(0, "Ctrl + C");
    EXPECT_EQ(keys->GetItemKeyDesc(0), "Ctrl + C");
    // The search goes the other way, from key value 2 to row 1; the changed description of row 0
    // has no part in it.
    EXPECT_EQ(keys->FindKeyValue(2), 1);
}

} // namespace
