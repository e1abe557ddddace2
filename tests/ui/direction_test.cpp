// Right-to-left windows: in Arabic the whole window is laid out mirrored (frame, tab strip, home
// page, dialogs), numbers with their units keep their order inside composed texts, and English
// is laid out as before.

#include "FakeCore.h"
#include "TestDialog.h"
#include "i18n/ComposedText.h"
#include "i18n/LanguageText.h"
#include "ui/VersionText.h"
#include "ui/dialogs/AboutDlg.h"
#include "ui/dialogs/DPIMsgDlg.h"
#include "ui/dialogs/MessageBox.h"
#include "ui/dui/DUI.h"
#include "ui/dui/access/AccessibleControl.h"
#include "ui/main/DeviceMainDlg.h"
#include "ui/main/FrameIds.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace frame;

constexpr int kArabic = 1025;
constexpr int kEnglish = 1033;
const QString kIsolateStart = QString(QChar(0x2066));
const QString kIsolateEnd = QString(QChar(0x2069));

class WindowDirection : public ::testing::Test {
protected:
    void SetUp() override {
        SetLanguageFolder(std::string(MOUSECFG_TEST_DATA_DIR) + "/language/");
    }
    void TearDown() override {
        if (window != nullptr) {
            window->DestroyWindow();
        }
        SetCurrentLanguageId(kEnglish);
        DUI::ApplyLanguageDirection();
    }
    void Build(int language) {
        SetCurrentLanguageId(language);
        window = std::make_unique<ui::DeviceMainDlg>(core);
        window->SetMessageBoxHandler([](const std::string&, const std::string&, int) { return 1; });
        window->CreateMain();
        window->ShowWindow(DUI::kSwShowNormal);
        QApplication::processEvents();
        window->AddDevice("M1", 101, "");
        window->SetDeviceState(101, 0, true);
    }
    QRect Placed(int id) { return window->GetControl(id)->geometry(); }
    // The tab item under a click at `x` of the tab strip.
    int TabAt(int x) {
        auto* tabs = window->Ctrl<DUI::MTabCtrl>(kTabStrip);
        tabs->SetVisible(true);
        QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier,
                          QPoint(x, tabs->height() / 2));
        return tabs->GetSelectItem();
    }

    FakeCore core;
    std::unique_ptr<ui::DeviceMainDlg> window;
};

TEST_F(WindowDirection, ArabicMirrorsTheFrameTheTabStripAndTheHomePage) {
    Build(kArabic);
    ASSERT_EQ(QApplication::layoutDirection(), Qt::RightToLeft);
    const int w = window->width();
    const QRect close = Placed(kClose);
    // Placed at (w - 52) left to right: mirrored to the left corner.
    EXPECT_EQ(close, QRect(52 - 36, 14, 36, 36));
    EXPECT_EQ(window->GetControl(kClose)->GetRect(), QRect(w - 52, 14, 36, 36))
        << "the page still sees the rectangle it gave";
    EXPECT_LT(Placed(kLogo).left(), w) ;
    EXPECT_GT(Placed(kLogo).left(), w / 2) << "the logo leads at the right";
    EXPECT_LT(Placed(kMinimise).left(), w / 2);
    EXPECT_GT(Placed(kMinimise).left(), close.left()) << "the system buttons keep their order";

    // The home page's arrows change sides; the cards' list stays centred.
    EXPECT_GT(Placed(kPrevious).left(), w / 2);
    EXPECT_LT(Placed(kNext).left(), w / 2);

    // The first tab is the rightmost one.
    auto* tabs = window->Ctrl<DUI::MTabCtrl>(kTabStrip);
    EXPECT_GT(tabs->geometry().right(), w - 3 * kTabItemWidth) << "the strip starts at the right";
    EXPECT_EQ(TabAt(tabs->width() - 20), 0);
    EXPECT_EQ(TabAt(tabs->width() - kTabItemWidth - 20), 1);
    EXPECT_EQ(TabAt(20), tabs->GetItemCount() - 1);

    // Pages are mirrored inside themselves: the key editor panel sits at the page's left.
    DUI::MControl* editor = window->GetControl(kPageKeyEditor);
    EXPECT_EQ(editor->geometry().left(), 0);

    // Back to English at run time: everything returns to its place.
    SetCurrentLanguageId(kEnglish);
    window->RebindTexts();
    EXPECT_EQ(QApplication::layoutDirection(), Qt::LeftToRight);
    EXPECT_EQ(Placed(kClose), QRect(w - 52, 14, 36, 36));
    EXPECT_EQ(TabAt(20), 0);
    EXPECT_LT(Placed(kPrevious).left(), w / 2);
}

TEST_F(WindowDirection, EnglishKeepsItsPlaces) {
    Build(kEnglish);
    EXPECT_EQ(QApplication::layoutDirection(), Qt::LeftToRight);
    const int w = window->width();
    EXPECT_EQ(Placed(kClose), QRect(w - 52, 14, 36, 36));
    EXPECT_EQ(Placed(kLogo), QRect(18, 12, 40, 40));
    EXPECT_EQ(TabAt(20), 0);
    EXPECT_LT(Placed(kPrevious).left(), w / 2);
    EXPECT_EQ(ui::AboutVersionLine("Version", 0x105), "Version: v1.05") << "no marks in English";
}

TEST_F(WindowDirection, ArabicDialogsAreMirroredToo) {
    SetCurrentLanguageId(kArabic);
    DUI::ApplyLanguageDirection();
    ui::AboutDlg about(0x105);
    about.Create(nullptr, "About", DUI::kWsPopupWindow, 0,
                 QRect(0, 0, ui::AboutDlg::kWidth, ui::AboutDlg::kHeight));
    EXPECT_EQ(about.GetControl(ui::AboutDlg::kClose)->geometry().left(), 8)
        << "the close button is in the left corner";
    about.DestroyWindow();

    ui::CUIMessageBox box("t", "m", ui::kMessageBoxTwoButtons);
    box.Create(nullptr, "MessageBox", DUI::kWsPopupWindow, DUI::kWsExToolWindow,
               QRect(0, 0, ui::CUIMessageBox::kWidth, ui::CUIMessageBox::kHeight));
    EXPECT_GT(box.GetControl(ui::CUIMessageBox::kFirstButton)->geometry().left(),
              box.GetControl(ui::CUIMessageBox::kSecondButton)->geometry().left())
        << "the first button leads at the right";
    box.DestroyWindow();

    // The DPI popup's close button changes corners; its number and unit keep their order.
    ui::DPIMsgDlg popup;
    popup.CreateHidden(nullptr);
    EXPECT_LT(popup.GetControl(ui::DPIMsgDlg::kClose)->geometry().left(), popup.width() / 2);
    EXPECT_LT(popup.GetControl(ui::DPIMsgDlg::kValue)->geometry().left(),
              popup.GetControl(ui::DPIMsgDlg::kUnit)->geometry().left());
    popup.DestroyWindow();
}

// A macro's event rows run from the right, their key names and delays still read left to right.
TEST_F(WindowDirection, ArabicEventRowsKeepKeyNamesAndDelaysLeftToRight) {
    SetCurrentLanguageId(kArabic);
    DUI::ApplyLanguageDirection();
    TestDialog dialog;
    auto* list = dialog.CreateAs<DUI::CRecordList>("CRecordList", 1, QRect(10, 10, 400, 300));
    list->AddString("65535 ms", 1, 65535, 0);
    const DUI::TextRoom row = list->Texts().front();
    EXPECT_EQ(row.text, kIsolateStart + QStringLiteral("65535 ms") + kIsolateEnd);
    EXPECT_LT(row.room.right(), list->width() - 60) << "the number and marker lead at the right";
    EXPECT_EQ(list->geometry().left(), dialog.width() - 410);
}

// A number in an edit box starts at the reading start, the right, and a number box's arrows
// take the left side; a click there steps the number, a click in the number does not.
TEST_F(WindowDirection, ArabicEditBoxesStartAtTheRightWithTheirArrowsAtTheLeft) {
    SetCurrentLanguageId(kArabic);
    DUI::ApplyLanguageDirection();
    TestDialog dialog;
    auto* edit = dialog.CreateAs<DUI::MEdit>("MEdit", 1, QRect(10, 10, 120, 32));
    auto* number = dialog.CreateAs<DUI::NumberEdit>("NumberEdit", 2, QRect(10, 60, 120, 32));
    edit->SetText("10");
    number->SetRange(0, 9);
    number->SetValue(5);
    dialog.grab(); // the line edits take their alignment when drawn
    EXPECT_EQ(edit->LineEdit()->alignment() & (Qt::AlignHorizontal_Mask | Qt::AlignAbsolute),
              Qt::AlignRight | Qt::AlignAbsolute);
    EXPECT_GE(number->LineEdit()->geometry().left(), 24) << "the arrows are at the left";
    QTest::mouseClick(number, Qt::LeftButton, Qt::NoModifier, QPoint(12, 8));
    EXPECT_EQ(number->GetValue(), 6) << "the upper arrow at the left steps up";
    QTest::mouseClick(number, Qt::LeftButton, Qt::NoModifier, QPoint(number->width() - 12, 8));
    EXPECT_EQ(number->GetValue(), 6) << "the number's side does not step";
}

// A caption names the control it leads, now at the control's right.
TEST_F(WindowDirection, ArabicCaptionsStillNameTheirControls) {
    SetCurrentLanguageId(kArabic);
    DUI::ApplyLanguageDirection();
    TestDialog dialog;
    dialog.CreateAs<DUI::MText>("MText", 1, QRect(10, 10, 100, 30), "Sleep after");
    auto* combo = dialog.CreateAs<DUI::MComboBox>("MComboBox", 2, QRect(120, 10, 100, 30));
    ASSERT_GT(combo->geometry().left(), dialog.width() / 2) << "mirrored";
    EXPECT_EQ(DUI::LabelBeside(*combo), QStringLiteral("Sleep after"));
}

// A number with its unit is isolated left to right inside an Arabic sentence, so that the
// colon and the percent sign stay where they belong; other languages get no marks.
TEST_F(WindowDirection, ComposedTextsIsolateNumbersInArabicOnly) {
    SetCurrentLanguageId(kArabic);
    const QString line =
        QString::fromStdString(ui::AboutVersionLine(LanguageText(17), 0x105));
    EXPECT_TRUE(line.endsWith(QStringLiteral(": ") + kIsolateStart + QStringLiteral("v1.05") +
                              kIsolateEnd))
        << line.toStdString();
    EXPECT_EQ(LabelledValue("x", "100%"), "x: \u2066100%\u2069");

    Build(kArabic);
    const QString shown = QString::fromStdString(
        window->Ctrl<DUI::MText>(kVersion)->GetTitle());
    EXPECT_TRUE(shown.contains(kIsolateStart) && shown.contains(kIsolateEnd))
        << shown.toStdString();

    SetCurrentLanguageId(kEnglish);
    EXPECT_EQ(LabelledValue("Brightness", "100%"), "Brightness: 100%");
    EXPECT_FALSE(IsRightToLeftLanguage(kEnglish));
    EXPECT_TRUE(IsRightToLeftLanguage(kArabic));
    EXPECT_TRUE(IsRightToLeftLanguage(0x040D)) << "Hebrew";
}

} // namespace
