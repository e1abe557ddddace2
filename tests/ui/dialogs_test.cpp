// The small dialogs: message box results, the popups' two seconds, the popup corner and the
// version lines.

#include "ui/VersionText.h"
#include "ui/dialogs/AboutDlg.h"
#include "ui/dialogs/DPIMsgDlg.h"
#include "ui/dialogs/MessageBox.h"
#include "ui/dialogs/SaveWaitDlg.h"
#include "ui/dui/DUI.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <thread>

namespace {

// Clicks a control of the active message box once it is up.
void ClickInMessageBox(int controlId) {
    // The zero timer only queues the work; it runs when an event loop next turns, which here is
    // the one inside the blocking message box call. Calling this helper after that call would be
    // too late. The id is captured by value because the function has returned by the time the
    // lambda runs.
    QTimer::singleShot(0, [controlId] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* box = dynamic_cast<ui::CUIMessageBox*>(window);
            if (box != nullptr && box->isVisible()) {
                // An id the box lacks takes the other branch and closes the box, so the blocking
                // call still returns instead of hanging the test.
                if (auto* control = box->GetControl(controlId)) {
                    QTest::mouseClick(control, Qt::LeftButton);
                } else {
                    box->SendMessage(DUI::kWmClose);
                }
            }
        }
    });
}

TEST(MessageBoxTest, ButtonsGiveOneAndTwo) {
    struct Case {
        int kind;
        int button;
        int expected;
    };
    // Rows whose button does not exist test the answer to closing. The id 999 matches no control,
    // so the two-button box is closed and answers 2, the same as its second button.
    const Case cases[] = {
        {ui::kMessageBoxTwoButtons, ui::CUIMessageBox::kFirstButton, 1},
        {ui::kMessageBoxTwoButtons, ui::CUIMessageBox::kSecondButton, 2},
        {ui::kMessageBoxOneButton, ui::CUIMessageBox::kFirstButton, 1},
        // A one-button box has no second button; closing it still answers 1.
        {ui::kMessageBoxOneButton, ui::CUIMessageBox::kSecondButton, 1},
        {ui::kMessageBoxTwoButtons, 999, 2},
    };
    for (const Case& c : cases) {
        // Must come before the next statement, which does not return until the box is answered.
        ClickInMessageBox(c.button);
        EXPECT_EQ(ui::ShowMessageBox(nullptr, "Title", "Message", c.kind), c.expected)
            << "kind " << c.kind << " button " << c.button;
    }
}

TEST(MessageBoxTest, KindDecidesTheButtons) {
    // Plain numbers instead of the named constants pin the values themselves: kind 0 has one
    // button, kind 4 has two and kind 7 has none.
    for (const auto& [kind, buttons] : {std::pair{0, 1}, std::pair{4, 2}, std::pair{7, 0}}) {
        ui::CUIMessageBox box("t", "m", kind);
        box.Create(nullptr, "MessageBox", DUI::kWsPopupWindow, DUI::kWsExToolWindow,
                   QRect(0, 0, 430, 230));
        // Each comparison adds 0 or 1, so the sum is the number of the two button controls that
        // exist, without telling which one is there.
        const int count = (box.GetControl(33) != nullptr) + (box.GetControl(34) != nullptr);
        EXPECT_EQ(count, buttons) << "kind " << kind;
    }
}

TEST(DpiPopup, SitsTwoPixelsFromTheWorkAreaCorner) {
    const QRect area(0, 0, 1920, 1040); // a taskbar takes the bottom 40 pixels
    // The left edge is 1920 - 302 = 1618 and the width 300, so the popup ends at 1918, two pixels
    // short of 1920; downwards, 908 + 130 = 1038 of 1040.
    EXPECT_EQ(ui::DPIMsgDlg::PlaceIn(area), QRect(1920 - 302, 1040 - 132, 300, 130));
    // An area that does not start at zero shows that its origin is added: 100 + 800 - 302 = 598
    // and 50 + 600 - 132 = 518.
    EXPECT_EQ(ui::DPIMsgDlg::PlaceIn(QRect(100, 50, 800, 600)), QRect(598, 518, 300, 130));
}

class ShortTimers : public ::testing::Test {
protected:
    // The popups' 2 s become 60 ms.
    void SetUp() override { DUI::Manager::SetTimerScale(0.03); }
    // The scale is static and outlives the fixture, so it is put back for the tests that run later
    // in the same process.
    void TearDown() override { DUI::Manager::SetTimerScale(1.0); }
};

TEST_F(ShortTimers, DpiPopupShowsForTwoSecondsAfterTheLastValue) {
    ui::DPIMsgDlg popup;
    popup.CreateHidden(nullptr);
    EXPECT_FALSE(popup.isVisible());
    popup.ShowValue(800);
    EXPECT_TRUE(popup.isVisible());
    // Each wait is shorter than the 60 ms, but the two together are 80 ms. The popup can only
    // still be visible after both if the second value started the time again.
    QTest::qWait(40);
    // The join blocks this thread until ShowValue returns, so ShowValue must not wait for the user
    // interface thread, or both would stand still. The wait after it lets queued work run before
    // the checks.
    std::thread([&popup] { popup.ShowValue(3200); }).join(); // from the worker
    QTest::qWait(40);
    EXPECT_TRUE(popup.isVisible()) << "the second value restarted the time";
    EXPECT_EQ(popup.LastValue(), 3200);
    EXPECT_EQ(popup.Ctrl<DUI::MText>(ui::DPIMsgDlg::kValue)->GetTitle(), "3200");
    EXPECT_EQ(popup.Ctrl<DUI::MProgress>(ui::DPIMsgDlg::kBar)->GetPos(), 3200);
    QTRY_VERIFY_WITH_TIMEOUT(!popup.isVisible(), 1000);
}

TEST_F(ShortTimers, DpiPopupCloseButtonHidesAtOnce) {
    ui::DPIMsgDlg popup;
    popup.CreateHidden(nullptr);
    popup.ShowValue(1600);
    QTest::mouseClick(popup.GetControl(ui::DPIMsgDlg::kClose), Qt::LeftButton);
    EXPECT_FALSE(popup.isVisible());
    // A timer left running could fire later and hide a popup that had been shown again meanwhile.
    EXPECT_FALSE(popup.IsTimerActive(ui::DPIMsgDlg::kHideTimer));
}

TEST_F(ShortTimers, SaveWaitShownAgainRestartsItsTimeAndBar) {
    ui::SaveWaitDlg popup;
    popup.CreateShown(nullptr);
    popup.ShowWait();
    auto* bar = popup.Ctrl<DUI::MProgress2>(ui::SaveWaitDlg::kBar);
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->IsRunning());
    EXPECT_TRUE(popup.AnimationTicking());
    QTest::qWait(40);
    // Read before the second ShowWait, which sets the count back to zero.
    const int ticksBefore = bar->TickCount();
    popup.ShowWait();
    // No events are handled between the call and this check, so no tick can slip in and the count
    // is exactly zero.
    EXPECT_EQ(bar->TickCount(), 0) << "the bar starts afresh";
    EXPECT_LE(bar->TickCount(), ticksBefore);
    QTest::qWait(40);
    EXPECT_TRUE(popup.isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(!popup.isVisible(), 1000);
    // Only the two ShowWait calls count; CreateShown adds nothing.
    EXPECT_EQ(popup.ShowCount(), 2);
    QTRY_VERIFY_WITH_TIMEOUT(!popup.AnimationTicking(), 500); // the stopped bar ends the ticks
    popup.ShowWait();
    EXPECT_TRUE(popup.AnimationTicking()) << "a restarted bar resumes them";
}

TEST(VersionLines, FirstDigitThenTheLastTwo) {
    struct Case {
        int release;
        const char* lower;
        const char* upper;
    };
    // The digits are hexadecimal: 0x1234 gives 1 and 34, and the 2 between them is dropped. With
    // two digits the first is used twice, so 0x20 becomes 2.20, and zero is not padded to 0.00.
    const Case cases[] = {
        {0x105, "1.05", "1.05"}, {0x1234, "1.34", "1.34"}, {0x1AB, "1.ab", "1.AB"},
        {0x20, "2.20", "2.20"},  {0, "0.0", "0.0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ui::ReleaseVersion(c.release, false), c.lower) << c.release;
        EXPECT_EQ(ui::ReleaseVersion(c.release, true), c.upper) << c.release;
    }
    // The two lines differ in case: the About line has a small v, the device line a capital V with
    // capital digits.
    EXPECT_EQ(ui::AboutVersionLine("Version", 0x105), "Version: v1.05");
    EXPECT_EQ(ui::DeviceVersionLine("Mouse", 0x1AB), "Mouse: V1.AB");
}

TEST(AboutWindow, ShowsTheVersionLineAndClosesWithOk) {
    ui::AboutDlg about(0x105);
    about.Create(nullptr, "About Window", DUI::kWsPopupWindow, 0, QRect(0, 0, 500, 300));
    const std::string line = about.Ctrl<DUI::MText>(ui::AboutDlg::kVersion)->GetTitle();
    // Only the version part is searched for, so the words before it are left open.
    EXPECT_NE(line.find("v1.05"), std::string::npos);
    EXPECT_EQ(about.Ctrl<DUI::MText>(ui::AboutDlg::kVersion2)->GetTitle(), line);
    // Queued before the modal call for the same reason as in the message box tests. Passing the
    // dialog as context drops the click if the dialog is destroyed first.
    QTimer::singleShot(0, &about, [&about] {
        QTest::mouseClick(about.GetControl(ui::AboutDlg::kClose), Qt::LeftButton);
    });
    EXPECT_EQ(about.ShowModal(1), 1);
}

} // namespace
