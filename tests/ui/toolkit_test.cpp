// The toolkit's controls report the notification codes the pages rely on when they are clicked,
// dragged and typed into; updates from another thread reach the widgets on the UI thread.

#include "TestDialog.h"
#include "i18n/LanguageText.h"
#include "ui/dui/FontFamilies.h"
#include "ui/dui/Manager.h"
#include "ui/dui/Theme.h"

#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

// A default point is (0, 0), which Qt counts as null, so it stands for the centre of the widget.
// The exact top left pixel can therefore not be clicked through this helper.
void Click(QWidget* widget, QPoint at = {}, Qt::MouseButton button = Qt::LeftButton) {
    if (at.isNull()) {
        at = widget->rect().center();
    }
    QTest::mouseClick(widget, button, Qt::NoModifier, at);
}

// Controls are made from their class name, so a name missing from the factory would only show at
// run time as a null control. The ids run from 100 to 135, clear of the 999 used for the unknown
// name.
TEST(Toolkit, CreateControlKnowsEveryClassAndRejectsUnknownOnes) {
    TestDialog dialog;
    const char* classes[] = {"MTabLayout",   "MTabCtrl",    "CDeviceList",  "BatteryCtrl",
                             "DPIControl",   "DPISlider",   "LightSlider",  "ReporteCtrl",
                             "MComboBox",    "MComboBox2",  "CCheckButton", "CRadioButton",
                             "CColorButton", "MButton",     "MButton2",     "MButton3",
                             "CImageButton", "CTextButton", "CIconButton",  "CHelpButton",
                             "MEdit",        "NumberEdit",  "NumberEdit2",  "MPalette",
                             "MText",        "MPicture",    "CArea",        "CRoundArea",
                             "CDeviceState", "MProgress",   "MProgress2",   "MouseKeyCtrl",
                             "MouseCtrl",    "MacroList",   "CRecordList",  "DListBox"};
    int id = 100;
    for (const char* name : classes) {
        DUI::MControl* control = dialog.CreateControl(name, id, QRect(0, 0, 50, 20), "t");
        ASSERT_NE(control, nullptr) << name;
        EXPECT_EQ(dialog.GetControl(id), control) << name;
        ++id;
    }
    // An unknown name must not only return null but also leave nothing registered under its id.
    EXPECT_EQ(dialog.CreateControl("NoSuchControl", 999, {}), nullptr);
    EXPECT_EQ(dialog.GetControl(999), nullptr);
}

// A control created on a page is still found through the dialog, and its notifications arrive
// there. A Notification reads as control id, code, value and an extra number; code 2 is the click.
TEST(Toolkit, ControlsInsidePagesReportToTheDialog) {
    TestDialog dialog;
    auto* page = dialog.CreateAs<DUI::MTabLayout>("MTabLayout", 49, QRect(0, 0, 400, 300));
    auto* button = page->CreateAs<DUI::MButton>("MButton", 57, QRect(10, 10, 100, 30), "Go");
    ASSERT_EQ(dialog.GetControl(57), button);
    Click(button);
    EXPECT_EQ(dialog.received, (std::vector<Notification>{{57, 2, 0, 0}}));
    // A hidden page's controls cannot be clicked.
    page->SetVisible(false);
    // The control's own Click is called in place of a mouse event, so the control itself has to
    // refuse while its page is hidden.
    button->Click();
    EXPECT_EQ(dialog.received.size(), 1u);
}

// Radio buttons exclude each other by group name, not by parent: all three share the dialog, yet
// checking one in the first group leaves the one in the second alone.
TEST(Toolkit, ButtonsToggleAndGroupsExcludeEachOther) {
    TestDialog dialog;
    auto* check =
        dialog.CreateAs<DUI::CCheckButton>("CCheckButton", 134, QRect(0, 0, 150, 24), "c");
    auto* radioA =
        dialog.CreateAs<DUI::CRadioButton>("CRadioButton", 129, QRect(0, 30, 150, 24), "a");
    auto* radioB =
        dialog.CreateAs<DUI::CRadioButton>("CRadioButton", 130, QRect(0, 60, 150, 24), "b");
    auto* other =
        dialog.CreateAs<DUI::CRadioButton>("CRadioButton", 286, QRect(0, 90, 150, 24), "o");
    radioA->SetGroup("IDC_PER_STC_LOD");
    radioB->SetGroup("IDC_PER_STC_LOD");
    other->SetGroup("IDC_SET_STC_EXITMODE");
    // Checks set by the program are silent; the list expected below holds only the four mouse
    // clicks.
    radioA->SetCheck(true);
    other->SetCheck(true);
    auto* toggle = dialog.CreateAs<DUI::MButton3>("MButton3", 94, QRect(0, 120, 80, 30), "Ctrl");

    Click(check);
    EXPECT_TRUE(check->GetCheck());
    Click(check);
    EXPECT_FALSE(check->GetCheck());
    Click(radioB);
    EXPECT_TRUE(radioB->GetCheck());
    EXPECT_FALSE(radioA->GetCheck());
    EXPECT_TRUE(other->GetCheck()) << "another group is untouched";
    Click(toggle);
    EXPECT_TRUE(toggle->GetCheck());

    // Checking and unchecking send the same notification, so a receiver has to ask GetCheck for
    // the new state. The radio button that loses its check sends nothing.
    const std::vector<Notification> expected = {
        {134, 2, 0, 0}, {134, 2, 0, 0}, {130, 2, 0, 0}, {94, 2, 0, 0}};
    EXPECT_EQ(dialog.received, expected);

    // A disabled button reports nothing.
    check->SetEnabled(false);
    Click(check);
    EXPECT_EQ(dialog.received.size(), expected.size());
}

TEST(Toolkit, EditReportsFocusChangesAndCommit) {
    TestDialog dialog;
    auto* edit = dialog.CreateAs<DUI::MEdit>("MEdit", 231, QRect(10, 10, 120, 30), "255");
    auto* other = dialog.CreateAs<DUI::MButton>("MButton", 40, QRect(10, 60, 120, 30), "x");
    // Focus events reach only an active window; without this the edit would not report gaining or
    // losing focus.
    dialog.activateWindow();
    edit->SetFocus();
    QApplication::processEvents();
    edit->LineEdit()->selectAll();
    QTest::keyClicks(edit->LineEdit(), "12");
    QTest::keyClick(edit->LineEdit(), Qt::Key_Return);
    other->setFocus();
    QApplication::processEvents();

    std::vector<int> codes;
    for (const Notification& n : dialog.CodesOf(231)) {
        codes.push_back(n.code);
    }
    // Code 30 is the focus arriving, 26 comes once for each typed character, and 29 is the commit.
    // Return commits and so does leaving the field, so a page gets the same value twice and must
    // cope with that.
    EXPECT_EQ(codes, (std::vector<int>{30, 26, 26, 29, 29}));
    EXPECT_EQ(edit->GetText(), "12");
    EXPECT_EQ(edit->GetTitle(), "12");
    // Text set by the program reports nothing.
    dialog.received.clear();
    edit->SetTitle("7");
    EXPECT_TRUE(dialog.received.empty());
}

// Typing "1a5" over the selected 20 drops the letter and leaves 15, one step makes 16, and a step
// from the upper limit of 20 stays at 20.
TEST(Toolkit, NumberEditTakesDigitsOnlyAndStepsWithinItsRange) {
    TestDialog dialog;
    auto* edit = dialog.CreateAs<DUI::NumberEdit>("NumberEdit", 139, QRect(10, 10, 120, 32), "20");
    edit->SetRange(4, 20);
    edit->LineEdit()->setFocus();
    // Selecting everything first makes the typed digits replace the starting 20 and not add to it.
    edit->LineEdit()->selectAll();
    QTest::keyClicks(edit->LineEdit(), "1a5");
    EXPECT_EQ(edit->GetText(), "15");
    Click(edit, QPoint(edit->width() - 10, 6)); // upper arrow
    EXPECT_EQ(edit->GetValue(), 16);
    edit->SetValue(20);
    Click(edit, QPoint(edit->width() - 10, 6));
    EXPECT_EQ(edit->GetValue(), 20) << "stays inside the range";
    // The arrows report with code 2, the same code a button uses for a click.
    EXPECT_EQ(dialog.CodesOf(139).back().code, 2);
}

// The value carries the stage index and the extra number the typed DPI. Code 2 selects a stage, 9
// is its colour swatch, 30 a right click and 29 a committed entry.
TEST(Toolkit, DpiStageListReportsClicksSwatchesAndTypedValues) {
    TestDialog dialog;
    auto* stages = dialog.CreateAs<DUI::DPIControl>("DPIControl", 116, QRect(0, 0, 840, 120));
    for (int dpi : {800, 1600, 2400, 3200}) {
        stages->AddItem(dpi, 0x0009F1);
    }
    Click(stages, stages->ItemRect(2).topLeft() + QPoint(20, 20));
    EXPECT_EQ(stages->GetSelectItem(), 2);
    Click(stages, stages->SwatchRect(1).center());
    Click(stages, stages->ItemRect(3).topLeft() + QPoint(20, 20), Qt::RightButton);
    // A double click opens the stage's editor in place. It may send notifications of its own, so
    // the checks below fix the first three and the last but not the total.
    QTest::mouseDClick(stages, Qt::LeftButton, Qt::NoModifier,
                       stages->ItemRect(0).topLeft() + QPoint(20, 40));
    ASSERT_TRUE(stages->Editor()->isVisible());
    stages->Editor()->selectAll();
    QTest::keyClicks(stages->Editor(), "4321");
    QTest::keyClick(stages->Editor(), Qt::Key_Return);

    const std::vector<Notification> got = dialog.CodesOf(116);
    ASSERT_GE(got.size(), 4u);
    EXPECT_EQ(got[0], (Notification{116, 2, 2, 0}));
    EXPECT_EQ(got[1], (Notification{116, 9, 1, 0}));
    EXPECT_EQ(got[2], (Notification{116, 30, 3, 0}));
    EXPECT_EQ(got.back(), (Notification{116, 29, 0, 4321}));
    EXPECT_EQ(stages->GetItemValue(0), 800) << "the page decides the stored value";
}

// Both sliders send code 8 while the button is held and code 2 once on release, so a page can
// preview on the first and store on the second.
TEST(Toolkit, SlidersReportMovingThenRelease) {
    TestDialog dialog;
    auto* dpi = dialog.CreateAs<DUI::DPISlider>("DPISlider", 117, QRect(0, 0, 600, 60));
    dpi->SetPosCount(100);
    auto* light = dialog.CreateAs<DUI::LightSlider>("LightSlider", 204, QRect(0, 100, 200, 40));
    light->SetRange(4);

    // The press at x 60 reports 0, the left end of the track. With the track taken as 470 wide, as
    // the knob test below does, x 300 lies at about 240 / 470, or 51 of 100; the check asks only
    // for more than 40.
    QTest::mousePress(dpi, Qt::LeftButton, Qt::NoModifier, QPoint(60, 30));
    QTest::mouseMove(dpi, QPoint(300, 30));
    QTest::mouseRelease(dpi, Qt::LeftButton, Qt::NoModifier, QPoint(300, 30));
    const std::vector<Notification> moves = dialog.CodesOf(117);
    ASSERT_GE(moves.size(), 2u);
    EXPECT_EQ(moves.front().code, 8);
    EXPECT_EQ(moves.front().value, 0);
    EXPECT_EQ(moves.back().code, 2);
    EXPECT_EQ(moves.back().value, dpi->GetProgress());
    EXPECT_GT(dpi->GetProgress(), 40);

    // No move takes place here, so the press alone must already report the position. At x 195 of
    // 200 it lands on the last position, 4.
    QTest::mousePress(light, Qt::LeftButton, Qt::NoModifier, QPoint(195, 20));
    QTest::mouseRelease(light, Qt::LeftButton, Qt::NoModifier, QPoint(195, 20));
    const std::vector<Notification> lights = dialog.CodesOf(204);
    ASSERT_EQ(lights.size(), 2u);
    EXPECT_EQ(lights[0], (Notification{204, 8, 4, 0}));
    EXPECT_EQ(lights[1], (Notification{204, 2, 4, 0}));
}

// Rate marks are chosen against the dark scheme (8000 Hz is white) and knobs were filled with the
// text colour: in the light scheme each must still stand out from what it is drawn on.
TEST(Toolkit, RateMarksAndSliderKnobsStandOutInTheLightScheme) {
    // The scheme is shared by the whole toolkit, so it is chosen before the controls are made and
    // put back at the end.
    DUI::Manager::SetColorSchemeChoice(2);
    TestDialog dialog;
    auto* rates = dialog.CreateAs<DUI::ReporteCtrl>("ReporteCtrl", 110, QRect(0, 0, 400, 60));
    rates->AddItem("8000Hz", 7, 0xFFFFFF);
    rates->AddItem("4000Hz", 6, 0xFFFF00);
    auto* dpi = dialog.CreateAs<DUI::DPISlider>("DPISlider", 117, QRect(0, 100, 600, 60));
    dpi->SetPosCount(100);
    dpi->SetProgress(50);
    auto* light = dialog.CreateAs<DUI::LightSlider>("LightSlider", 204, QRect(0, 200, 200, 40));
    light->SetRange(4);
    light->SetPos(2);

    const QImage marks = rates->grab().toImage();
    for (int i = 0; i < rates->GetItemCount(); ++i) {
        const QRect box = rates->ItemRect(i);
        // The mark is sampled in the middle of the item, 8 pixels above its bottom edge, and the
        // card at the same height near the left edge, so the two pixels differ only by the mark.
        const int y = box.bottom() - 8;
        const QColor mark = marks.pixelColor(box.center().x(), y);
        const QColor card = marks.pixelColor(box.left() + 6, y);
        EXPECT_GE(DUI::Theme::Contrast(mark, card), 3.0) << rates->GetItemText(i);
    }
    const QColor text = DUI::Theme::Colors().text;
    // With progress 50 of 100 the knob sits halfway along a track that starts at 60 and is 470
    // wide, so at x 295. The light slider's track starts at 10 and is 180 wide, which puts
    // position 2 of 4 at x 100.
    const QColor dpiKnob = dpi->grab().toImage().pixelColor(60 + (600 - 130) / 2, 30);
    const QColor lightKnob = light->grab().toImage().pixelColor(10 + (200 - 20) / 2, 20);
    // Text is dark in this scheme. A knob filled with the text colour would have a contrast of 1
    // against it, so the demand for 4.5 proves that the knob uses another colour.
    EXPECT_GE(DUI::Theme::Contrast(dpiKnob, text), 4.5) << "a light knob on the light scheme";
    EXPECT_GE(DUI::Theme::Contrast(lightKnob, text), 4.5) << "a light knob on the light scheme";
    // The checks above do not stop the test when they fail, so this line is reached either way and
    // later tests start from the usual scheme.
    DUI::Manager::SetColorSchemeChoice(0);
}

// A press without a move already reports the colour with code 27; the release then sends it again
// with code 2.
TEST(Toolkit, PaletteReportsTheColourWhileMovingAndOnRelease) {
    TestDialog dialog;
    auto* palette = dialog.CreateAs<DUI::MPalette>("MPalette", 226, QRect(0, 0, 300, 200));
    QTest::mousePress(palette, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    QTest::mouseRelease(palette, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    const std::vector<Notification> got = dialog.CodesOf(226);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].code, 27);
    EXPECT_EQ(got[1].code, 2);
    // Top left is saturated red; colours are Windows values (red in the low byte).
    EXPECT_EQ(got[1].value & 0xFF, 0xFF);
    // Bits 16 to 23 hold blue. The press is two pixels inside the corner, so a small remainder is
    // allowed where pure red would have none.
    EXPECT_LT((got[1].value >> 16) & 0xFF, 0x20);
    EXPECT_EQ(static_cast<uint32_t>(got[1].value), palette->GetColor());
}

// The two pages cover the same rectangle, so selecting a tab must hide one page as well as show
// the other.
TEST(Toolkit, TabStripShowsTheBoundPageAndReportsTheIndex) {
    TestDialog dialog;
    auto* home = dialog.CreateAs<DUI::MTabLayout>("MTabLayout", 49, QRect(0, 100, 400, 300));
    auto* keys = dialog.CreateAs<DUI::MTabLayout>("MTabLayout", 50, QRect(0, 100, 400, 300));
    auto* tabs = dialog.CreateAs<DUI::MTabCtrl>("MTabCtrl", 48, QRect(0, 0, 380, 60));
    tabs->InsertItem(1, "Home", "icon\\tab_home.png", home);
    tabs->InsertItem(2, "Keys", "icon\\tab_key.png", keys);
    // Selecting from the program shows the page but sends nothing; the list at the end holds the
    // click alone.
    tabs->SetSelectItem(0);
    EXPECT_TRUE(home->IsVisible());
    EXPECT_FALSE(keys->IsVisible());
    // x 210 lies in the right half of the 380 wide strip, on the second tab.
    Click(tabs, QPoint(190 + 20, 30));
    EXPECT_EQ(tabs->GetSelectItem(), 1);
    EXPECT_TRUE(keys->IsVisible());
    EXPECT_FALSE(home->IsVisible());
    // The notification carries the index, 1, while the id given to InsertItem is 2. A receiver
    // that needs the id has to look it up this way.
    EXPECT_EQ(tabs->GetItemID(1), 2);
    EXPECT_EQ(dialog.CodesOf(48), (std::vector<Notification>{{48, 2, 1, 0}}));
}

TEST(Toolkit, ADisabledTabStripShowsNoAccent) {
    TestDialog dialog;
    auto* tabs = dialog.CreateAs<DUI::MTabCtrl>("MTabCtrl", 48, QRect(0, 0, 380, 60));
    // A tab may be bound to no page at all; the strip then only keeps its selection.
    tabs->InsertItem(1, "Home", "icon\\tab_home.png", nullptr);
    tabs->InsertItem(2, "Keys", "icon\\tab_key.png", nullptr);
    tabs->SetSelectItem(1);
    // Counts the pixels whose red, green and blue differ from the accent by less than 40 in sum,
    // so that slightly blended edges count too. The comparison binds before the question mark:
    // each pixel adds 1 or 0, never its distance.
    auto accentPixels = [&] {
        const QImage image = tabs->grab().toImage();
        const QColor accent = DUI::Theme::Accent();
        int count = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                count += std::abs(c.red() - accent.red()) + std::abs(c.green() - accent.green()) +
                                     std::abs(c.blue() - accent.blue()) <
                                 40
                             ? 1
                             : 0;
            }
        }
        return count;
    };
    // This check comes first to show that the count can find the accent at all; without it a zero
    // for the disabled strip would prove nothing.
    EXPECT_GT(accentPixels(), 20) << "the selected item is marked in the accent colour";
    tabs->SetEnabled(false);
    EXPECT_EQ(accentPixels(), 0) << "disabled, the strip looks disabled";
}

TEST(Toolkit, CalloutsMeetTheMousePictureAtAnyWidth) {
    TestDialog dialog;
    auto* picture = dialog.CreateAs<DUI::MouseCtrl>("MouseCtrl", 108, QRect(0, 0, 600, 330));
    // Item positions are given in this design size and have to be scaled to whatever size the
    // control gets later.
    picture->SetDesignSize(600, 330);
    // Side buttons on the left, main buttons on the right, as the shipped definitions place them.
    picture->AddItem("Back", 3, 0, 232, 90, 250, true);
    picture->AddItem("Forward", 4, 0, 232, 90, 200, true);
    picture->AddItem("Left", 0, 0, 262, 90, 70, false);
    picture->AddItem("Right", 1, 1, 338, 510, 70, false);
    // The sizes cover the design size itself, two that are wider but lower, and one that is
    // narrower. Scaling each axis by itself, or not moving the callouts with the picture, would
    // leave ends outside the body.
    for (const QSize size : {QSize(600, 330), QSize(900, 322), QSize(1200, 300), QSize(500, 330)}) {
        picture->SetRect(0, 0, size.width(), size.height());
        // The body moves and scales with the control, so its rectangle is read again after each
        // resize.
        const QRectF body = picture->MouseBodyRect();
        for (int i = 0; i < picture->GetItemCount(); ++i) {
            const QPointF end = picture->CalloutInnerEnd(i);
            EXPECT_TRUE(body.contains(end)) << picture->GetItemName(i).c_str() << " at "
                                            << size.width() << "x" << size.height();
        }
    }
}

TEST(Toolkit, ComboChoiceSelectsAndReports) {
    TestDialog dialog;
    auto* combo = dialog.CreateAs<DUI::MComboBox>("MComboBox", 145, QRect(0, 0, 200, 36));
    combo->AddItem("1 min", 6);
    combo->AddItem("5 min", 30);
    // Before any choice the data reads -1, so an entry should not use -1 as its own data.
    EXPECT_EQ(combo->GetCurData(), -1);
    EXPECT_TRUE(combo->SelectData(30));
    // Unknown data is refused and the earlier selection stays, as the index checked next shows.
    EXPECT_FALSE(combo->SelectData(99));
    EXPECT_EQ(combo->GetCurSel(), 1);
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Up);
    EXPECT_EQ(combo->GetCurData(), 6);
    // Only the key press is reported; the selection made by SelectData went unannounced.
    EXPECT_EQ(dialog.CodesOf(145), (std::vector<Notification>{{145, 2, 0, 0}}));
    Click(combo);
    EXPECT_TRUE(combo->IsDroppedDown());
}

// An opened list starts on the value shown: Down + Enter takes the next one, Escape keeps it.
TEST(Toolkit, AnOpenedComboListStartsOnTheValueShown) {
    TestDialog dialog;
    auto* combo = dialog.CreateAs<DUI::MComboBox>("MComboBox", 145, QRect(0, 0, 200, 36));
    for (const auto& [text, data] : {std::pair{"1 min", 1}, std::pair{"5 min", 5}, std::pair{"10 min", 10},
                                     std::pair{"30 min", 30}}) {
        combo->AddItem(text, data);
    }
    combo->SelectData(10);
    struct Case {
        Qt::Key first;
        Qt::Key second;
        DUI::MsgParam expected;
    };
    // The cases build on each other, each starting from the value the last one left: Down takes 10
    // to 30, Up takes 30 back to 10, Return alone keeps 10, and Escape drops the move to 30.
    // Key_unknown marks a case without a second key.
    for (const Case& c : {Case{Qt::Key_Down, Qt::Key_Return, 30}, Case{Qt::Key_Up, Qt::Key_Return, 10},
                          Case{Qt::Key_Return, Qt::Key_unknown, 10}, Case{Qt::Key_Down, Qt::Key_Escape, 10}}) {
        combo->ShowDropDown();
        // Looked up after each opening, so that no pointer to the menu of an earlier round is
        // used.
        auto* menu = combo->findChild<QMenu*>();
        ASSERT_NE(menu, nullptr);
        ASSERT_TRUE(combo->IsDroppedDown());
        QTest::keyClick(menu, c.first);
        if (c.second != Qt::Key_unknown) {
            QTest::keyClick(menu, c.second);
        }
        // Lets work queued by the key presses finish before the list and the value are checked.
        QApplication::processEvents();
        EXPECT_FALSE(combo->IsDroppedDown());
        EXPECT_EQ(combo->GetCurData(), c.expected) << c.first << " " << c.second;
    }
}

// The menu knows nothing of what its commands do. It sends its owner the message number it was
// created with, here 1711, and puts the chosen command's id in wParam.
TEST(Toolkit, MenuPostsTheChosenCommandToItsOwner) {
    struct Owner : TestDialog {
        std::vector<std::pair<uint32_t, DUI::MsgParam>> messages;
        DUI::MsgParam OnWindowMessage(uint32_t m, DUI::MsgParam w, DUI::MsgParam) override {
            messages.emplace_back(m, w);
            return 0;
        }
    } owner;
    DUI::MenuWnd menu;
    menu.Create(&owner, 10, 10, 1711, 120);
    menu.AddMenu("Top", 100);
    menu.AddMenu("Up", 101);
    menu.ShowWindow(1);
    EXPECT_TRUE(menu.IsVisible());
    menu.Choose(101);
    EXPECT_TRUE(owner.messages.empty()) << "posted, not sent";
    // The choice waits in the owner's queue until here, so the owner handles it after the menu's
    // own code has returned.
    QApplication::processEvents();
    ASSERT_EQ(owner.messages.size(), 1u);
    EXPECT_EQ(owner.messages[0], (std::pair<uint32_t, DUI::MsgParam>{1711, 101}));
    EXPECT_FALSE(menu.IsVisible());
}

// ShowModal blocks until the dialog ends and returns how it ended: 1 for OK and 2 for cancel.
TEST(Toolkit, ModalRunEndsWithOneAfterDoOkAndTwoAfterDoCancel) {
    for (const auto& [cancel, expected] : {std::pair{false, 1}, std::pair{true, 2}}) {
        TestDialog dialog;
        // The ending has to be queued before ShowModal is entered; it then runs inside the modal
        // loop, which would otherwise never finish. The flag is captured by a named copy because
        // C++17 lambdas cannot capture a structured binding directly.
        QTimer::singleShot(0, &dialog, [&dialog, cancel = cancel] {
            if (cancel) {
                dialog.DoCancel();
            } else {
                dialog.DoOK();
            }
        });
        EXPECT_EQ(dialog.ShowModal(1), expected);
        EXPECT_FALSE(dialog.isVisible());
    }
}

TEST(Toolkit, WindowMessagesArriveThroughTheEventQueue) {
    struct Owner : TestDialog {
        std::vector<uint32_t> messages;
        DUI::MsgParam OnWindowMessage(uint32_t m, DUI::MsgParam, DUI::MsgParam) override {
            messages.push_back(m);
            return 0;
        }
    } owner;
    // The thread is joined before the check, so the message has surely been posted and is only
    // waiting for the UI thread. It must also outlive the thread that sent it.
    std::thread([&owner] { owner.PostMessage(1692, 1, 0); }).join();
    EXPECT_TRUE(owner.messages.empty());
    QApplication::processEvents();
    EXPECT_EQ(owner.messages, (std::vector<uint32_t>{1692}));
}

// Setters may be called from the worker without waiting, while a getter has to wait for an answer.
// The test mixes both kinds to show that they keep their order.
TEST(Toolkit, UpdatesFromAnotherThreadLandOnTheUiThread) {
    TestDialog dialog;
    auto* text = dialog.CreateAs<DUI::MText>("MText", 59, QRect(0, 0, 200, 30), "before");
    auto* cards = dialog.CreateAs<DUI::CDeviceList>("CDeviceList", 57, QRect(0, 40, 700, 300));
    cards->AddItem(101, "M1", "", 0);
    auto* battery = dialog.CreateAs<DUI::BatteryCtrl>("BatteryCtrl", 43, QRect(0, 350, 100, 30));

    std::atomic<bool> done{false};
    std::string fetched;
    std::thread worker([&] {
        text->SetTitle("after");
        cards->SetItemOnline(0, true);
        cards->SetItemBattery(0, 80, true);
        battery->SetBattery(55, false);
        // A getter from the worker waits for the UI thread's answer.
        fetched = text->GetTitle();
        // Set last, after the getter has come back. The loop below therefore keeps running as long
        // as the worker may still need an answer from this thread.
        done = true;
    });
    // The UI thread serves the queued calls (and the waiting getter) until the worker ends.
    while (!done) {
        QApplication::processEvents();
    }
    // Joined only once the flag is set. Joining any earlier would block this thread while the
    // worker's getter waits for it, and neither would go on.
    worker.join();
    EXPECT_EQ(fetched, "after");
    EXPECT_EQ(text->GetTitle(), "after");
    EXPECT_TRUE(cards->GetItemOnline(0));
    EXPECT_EQ(cards->GetItemBattery(0), 80);
    EXPECT_EQ(battery->GetLevel(), 55);
}

// The first timer would fire at 30 ms. It is set again at about 20 ms, which moves the end to
// about 50, so at about 40 nothing may have fired yet.
TEST(Toolkit, TimersRestartWhenSetAgain) {
    struct Timed : TestDialog {
        std::vector<int> fired;
        void OnTimer(int id) override {
            fired.push_back(id);
            // The timer repeats until it is stopped, so stopping it in the handler keeps the count
            // at exactly one.
            KillTimer(id);
        }
    } dialog;
    dialog.SetTimer(100, 30);
    EXPECT_TRUE(dialog.IsTimerActive(100));
    QTest::qWait(20);
    dialog.SetTimer(100, 30); // restarts: 30 ms from now
    QTest::qWait(20);
    EXPECT_TRUE(dialog.fired.empty());
    // Runs the event loop until the count matches or 500 ms have passed, which leaves room for a
    // slow machine.
    QTRY_COMPARE_WITH_TIMEOUT(dialog.fired.size(), size_t{1}, 500);
    EXPECT_FALSE(dialog.IsTimerActive(100));
}

} // namespace

namespace {

// A script's own family is asked for only where the interface is written in it.
TEST(Toolkit, FontFamiliesNameAScriptFamilyOnlyForItsLanguages) {
    // The language is shared by the whole program, so the test puts it back when it is done.
    const int saved = CurrentLanguageId();
    const struct {
        int language;
        const char* family; // expected among the families; nullptr: none of the script families
    } cases[] = {{1033, nullptr},           {1031, nullptr},           {1049, nullptr},
                 {2052, "Noto Sans CJK SC"}, {1028, "Noto Sans CJK TC"}, {1041, "Noto Sans CJK JP"},
                 {1025, "Noto Sans Arabic"}};
    for (const auto& c : cases) {
        const QStringList families = DUI::FontFamiliesFor(c.language, QStringLiteral("Toolkit"));
        // The family asked for stays in front in each language; the script family only adds to it.
        EXPECT_EQ(families.front(), QStringLiteral("Toolkit")) << c.language;
        int scriptFamilies = 0;
        for (const QString& family : families) {
            scriptFamilies += family.contains(QStringLiteral("CJK")) ||
                              family.contains(QStringLiteral("Arabic"));
        }
        // Counting, and not just looking for the expected name, also catches extra families:
        // Simplified Chinese must bring the SC family without the TC or JP one.
        EXPECT_EQ(scriptFamilies, c.family != nullptr ? 1 : 0) << c.language;
        if (c.family != nullptr) {
            EXPECT_TRUE(families.contains(QString::fromLatin1(c.family))) << c.language;
        }
        // The toolkit's fonts follow the interface language.
        SetCurrentLanguageId(c.language);
        // The manager's font has to match the language just set, so a list kept from the previous
        // round of the loop would fail here. It is built on the manager's own font name and not on
        // the sample name used above.
        EXPECT_EQ(DUI::Manager::Font(14).families(),
                  DUI::FontFamiliesFor(c.language,
                                       QString::fromStdString(DUI::Manager::GetFontName())))
            << c.language;
    }
    SetCurrentLanguageId(saved);
}

// Every image plug-in that is asked about a file stays loaded; a skin's PNG needs none of them.
// Run in a process of its own (a death test), where no image has been read before.
TEST(Toolkit, SkinImagesAreReadWithoutTheImagePlugIns) {
    // This style starts the test program afresh for the child process. A plain fork would inherit
    // the libraries that earlier tests had already loaded, and the check would blame them on this
    // image.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto read = [] {
        const std::string saved = DUI::Manager::GetSkinDir();
        DUI::Manager::SetSkinDir(std::string(MOUSECFG_TEST_DATA_DIR) + "/skins/default/");
        // Forces the image to be read from its file and not taken from the cache.
        DUI::Theme::ClearSkinCache();
        const QPixmap icon = DUI::Theme::Skin("DeviceDriver.png");
        // Linux lists here each library mapped into the process. Qt keeps its image plug-ins in a
        // folder named imageformats, so that folder in a path means one was loaded.
        std::ifstream maps("/proc/self/maps");
        std::stringstream text;
        text << maps.rdbuf();
        const bool plugins = text.str().find("imageformats/") != std::string::npos;
        std::exit((icon.isNull() ? 1 : 0) + (plugins ? 2 : 0));
    };
    EXPECT_EXIT(read(), ::testing::ExitedWithCode(0), "")
        << "exit 1: not read; 2: image plug-ins loaded; 3: both";
}

// The copy is a PNG under a .jpg name, so a reader chosen by the suffix alone would fail on it.
// The content has to decide.
TEST(Toolkit, AnImageWhoseSuffixIsNotItsFormatIsStillRead) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString png = QString::fromStdString(std::string(MOUSECFG_TEST_DATA_DIR) +
                                               "/skins/default/DeviceDriver.png");
    const QString misnamed = folder.filePath(QStringLiteral("picture.jpg"));
    ASSERT_TRUE(QFile::copy(png, misnamed));
    const QPixmap expected = DUI::Theme::ImageFile(png);
    const QPixmap read = DUI::Theme::ImageFile(misnamed);
    // Checked before the comparison, because two images that both failed to load would compare as
    // equal.
    ASSERT_FALSE(read.isNull());
    EXPECT_EQ(read.toImage(), expected.toImage());
    // A missing file gives a null picture and no error, so callers have to test for that
    // themselves.
    EXPECT_TRUE(DUI::Theme::ImageFile(folder.filePath(QStringLiteral("missing.png"))).isNull());
}

} // namespace
