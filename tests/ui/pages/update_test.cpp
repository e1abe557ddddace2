// The update prompts (message 1692) and the two progress popups fed by message 1694, reached
// through the window as the worker's update tasks reach it.

#include "PageFixture.h"
#include "ui/dui/Static.h"
#include "ui/main/WindowMessages.h"
#include "ui/main/WindowViews.h"
#include "ui/pages/settings/SettingsPage.h"
#include "ui/pages/update/UpdateDialogs.h"
#include "ui/pages/update/UpdatePrompts.h"
#include "worker/DeviceTask.h"

namespace {

// Fixture that puts a real settings page and a WindowViews on the same window. Tests push in view
// calls or posted messages and read the outcome from the recorded message boxes, the queued tasks,
// the page's popups and the control titles.
class UpdateTest : public PageFixture {
protected:
    // The base set-up has to run first, because the page and the views take the window and the
    // core it provides by reference.
    void SetUp() override {
        PageFixture::SetUp();
        page = std::make_unique<ui::SettingsPage>(*window, *core);
        page->SetOfferedLanguages({1033});
        window->SetPageHandler(ui::RouteTarget::kSettings, page.get());
        Build();
        views = std::make_unique<ui::WindowViews>(*window);
    }
    // Posting only queues the message, so the event loop is run here as well; when this returns,
    // the box has been answered and any popup is open or gone.
    void Post(uint32_t message, DUI::MsgParam wParam, DUI::MsgParam lParam) {
        window->PostMessage(message, wParam, lParam);
        QApplication::processEvents();
    }
    // Both popups are asked from the page on each use. A pointer kept across a message could go
    // stale, as the page drops a popup when it closes and replaces it on a new consent.
    ui::UpdateProcessDlg* Software() { return page->Updates().SoftwarePopup(); }
    ui::UpdateTipDlg* Firmware() { return page->Updates().FirmwarePopup(); }
    // Each dialog class brings its own kLine id, so one helper reads both popups. The extra
    // "template" is required because the dialog's type is a template parameter.
    template <class Dialog> std::string Line(Dialog* dialog) {
        return dialog->template Ctrl<DUI::MText>(Dialog::kLine)->GetTitle();
    }
    template <class Dialog> int Bar(Dialog* dialog) {
        return dialog->template Ctrl<DUI::MProgress>(Dialog::kBar)->GetPos();
    }

    // Members go in reverse order, the views before the page, and both before the members of the
    // base fixture.
    std::unique_ptr<ui::SettingsPage> page;
    std::unique_ptr<ui::WindowViews> views;
};

// The stored versions are turned into display form: "1.2.0" only gains a V, while the firmware's
// "103" becomes V1.03, its last two digits following the point.
TEST_F(UpdateTest, PromptsNameTheNewVersionAndQueueTheDownloadOnOk) {
    link.state.SetNewestSoftwareVersion("1.2.0");
    link.state.SetNewestFirmwareVersion("103");
    views->NotifyUpdateAvailable(UpdateKind::kSoftware);
    QApplication::processEvents();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Software update");
    EXPECT_EQ(boxes[0].message, "New version:V1.2.0, update now?");
    // Kind 4 comes with a box that asks a question; the plain notice in the cannot-install test
    // arrives with kind 0.
    EXPECT_EQ(boxes[0].kind, 4);
    EXPECT_EQ(link.tasks, std::vector<int>{kTaskDownloadSoftware});
    ASSERT_NE(Software(), nullptr);
    EXPECT_EQ(Software()->objectName().toStdString(), "UpdateProcessDlg");
    EXPECT_EQ(Software()->size(), QSize(360, 100));

    views->NotifyUpdateAvailable(UpdateKind::kFirmware);
    QApplication::processEvents();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].title, "Mouse firmware");
    EXPECT_EQ(boxes[1].message, "New version:V1.03, update now?");
    // The list keeps its history, so this also shows that the second prompt did not queue the
    // software download again.
    EXPECT_EQ(link.tasks, (std::vector<int>{kTaskDownloadSoftware, kTaskUpgradeFirmware}));
    ASSERT_NE(Firmware(), nullptr);
    EXPECT_EQ(Firmware()->size(), QSize(391, 130));
    // The text the popup opens with, before any progress message has reached it.
    EXPECT_EQ(Line(Firmware()), "升级中");
}

// In these messages wParam names the kind: 1 opens the software prompt and 2 the firmware prompt.
// Any other value must be dropped before a box is shown.
TEST_F(UpdateTest, DecliningOrAnUnknownKindQueuesNothing) {
    boxAnswer = 2;
    Post(ui::kWmUpdateFound, 1, 1);
    Post(ui::kWmUpdateFound, 2, 1);
    EXPECT_EQ(boxes.size(), 2u);
    // Consent is restored before the unknown kind is posted. With the declining answer still set,
    // an empty task list would not prove that kind 7 was ignored.
    boxAnswer = 1;
    Post(ui::kWmUpdateFound, 7, 1);
    EXPECT_EQ(boxes.size(), 2u);
    EXPECT_TRUE(link.tasks.empty());
    EXPECT_EQ(Software(), nullptr);
    EXPECT_EQ(Firmware(), nullptr);
}

TEST_F(UpdateTest, SoftwarePopupFollowsTheDownloadAndClosesWhenItCannotInstall) {
    Post(ui::kWmUpdateFound, 1, 1);
    ASSERT_NE(Software(), nullptr);
    views->ShowDownloadProgress(55);
    QApplication::processEvents();
    EXPECT_EQ(Line(Software()), "Downloading: 55%");
    EXPECT_EQ(Bar(Software()), 55);
    // Values out of range are held to the bar's range.
    Post(ui::kWmDownloadProgress, 0, 140);
    EXPECT_EQ(Bar(Software()), 100);

    // The call both closes the popup and shows the reason. The box is read with back() because the
    // prompt that opened the popup was recorded first.
    views->ShowCannotInstall(UpdateKind::kSoftware, "The package could not be unpacked.");
    QApplication::processEvents();
    EXPECT_EQ(Software(), nullptr);
    EXPECT_EQ(boxes.back().message, "The package could not be unpacked.");
    EXPECT_EQ(boxes.back().kind, 0);
}

// The first argument of a step picks the wording and the second the percentage: 590 with 5 reads
// "Downloading: 5%", 593 with 100 reads "Upgrade complete: 100%". Reaching 100 does not close the
// popup; that takes a separate call.
TEST_F(UpdateTest, FirmwarePopupShowsEachStepAndIsClosedByTheTask) {
    Post(ui::kWmUpdateFound, 2, 1);
    ASSERT_NE(Firmware(), nullptr);
    views->ShowFirmwareProgress(590, 5);
    QApplication::processEvents();
    EXPECT_EQ(Line(Firmware()), "Downloading: 5%");
    views->ShowFirmwareProgress(593, 100);
    QApplication::processEvents();
    EXPECT_EQ(Line(Firmware()), "Upgrade complete: 100%");
    EXPECT_EQ(Bar(Firmware()), 100);

    // A second consent replaces the popup with a fresh one.
    Post(ui::kWmUpdateFound, 2, 1);
    ASSERT_NE(Firmware(), nullptr);
    // The old popup stood at 100, so a bar at 0 tells a new popup from the old one left open.
    EXPECT_EQ(Bar(Firmware()), 0);

    views->CloseFirmwarePopup();
    QApplication::processEvents();
    EXPECT_EQ(Firmware(), nullptr);
    // Steps after the close change nothing.
    views->ShowFirmwareProgress(591, 7);
    QApplication::processEvents();
    EXPECT_EQ(Firmware(), nullptr);
}

// Control 275 is the software status line and 276 its button. They are read back without running
// the event loop, so a call made on the UI thread must have taken effect when it returns.
TEST_F(UpdateTest, StatusLinesAndButtonsFollowTheChecks) {
    views->SetSoftwareStatus("New version: v1.2.0");
    views->EnableSoftwareButton(false);
    EXPECT_EQ(Title(275), "New version: v1.2.0");
    EXPECT_FALSE(window->GetControl(276)->IsEnabled());
    views->EnableSoftwareButton(true);
    EXPECT_TRUE(window->GetControl(276)->IsEnabled());
}

// A check that reached no verdict never reads "Already the latest version": the line says why,
// in a colour apart from the green of a verdict, and the check button stays usable.
TEST_F(UpdateTest, AFailedCheckSaysSoAndLeavesTheButtonUsable) {
    // Colours are compared with each other and never with fixed values, so a change of theme
    // colours does not break the test.
    const auto colour = [this](int id) {
        return window->Ctrl<DUI::MText>(id)->TextColor().rgba();
    };
    views->SetSoftwareStatus("Already the latest version");
    // Disabled on purpose, so that finding the button enabled below shows the failed check itself
    // enabled it.
    views->EnableSoftwareButton(false);
    const QRgb green = colour(275);

    CheckFailure serverError;
    serverError.problem = CheckProblem::kServerError;
    serverError.httpStatus = 500;
    views->ShowCheckFailed(UpdateKind::kSoftware, serverError);
    QApplication::processEvents();
    EXPECT_EQ(Title(275), "The update check failed: the update server reported an error (HTTP 500)");
    EXPECT_NE(colour(275), green);
    EXPECT_TRUE(window->GetControl(276)->IsEnabled());

    views->SetSoftwareStatus("Already the latest version");
    QApplication::processEvents();
    EXPECT_EQ(colour(275), green);

    const QRgb firmwareColour = colour(246);
    // A default CheckFailure stands for a missing connection, as the text expected below shows.
    views->ShowCheckFailed(UpdateKind::kFirmware, CheckFailure{});
    QApplication::processEvents();
    EXPECT_EQ(Title(246), "The update check failed: no connection to the update server");
    EXPECT_NE(colour(246), firmwareColour);
    EXPECT_TRUE(window->GetControl(248)->IsEnabled());
}

// A failed check stays a failed check when the texts are bound again in any language, on both
// pages, until a check reaches a verdict.
TEST_F(UpdateTest, AFailedCheckStaysFailedAcrossLanguageChanges) {
    CheckFailure noConnection;
    views->ShowCheckFailed(UpdateKind::kSoftware, noConnection);
    views->ShowCheckFailed(UpdateKind::kFirmware, noConnection);
    QApplication::processEvents();
    // The expected text is built inside the loop, after the language is switched, so the line has
    // to be translated again and not merely left alone.
    for (int language : {1049, 1025, 1041, 1031, 1033}) {
        SetCurrentLanguageId(language);
        window->RebindTexts();
        QApplication::processEvents();
        EXPECT_EQ(Title(275), CheckFailureText(noConnection)) << language;
        EXPECT_EQ(Title(246), CheckFailureText(noConnection)) << language;
        // Text 580 is the verdict line; a rebind that fell back to it would turn a failure into
        // good news.
        EXPECT_NE(Title(246), LanguageText(580)) << language;
    }
    views->SetSoftwareStatus(LanguageText(580));
    views->SetFirmwareStatus(LanguageText(580));
    QApplication::processEvents();
    // The verdict was set while 1033 was current. Switching to 1031 and binding again shows that
    // it replaced the remembered failure, which would otherwise come back here.
    SetCurrentLanguageId(1031);
    window->RebindTexts();
    EXPECT_EQ(Title(275), LanguageText(580));
    EXPECT_EQ(Title(246), LanguageText(580));
}

} // namespace
