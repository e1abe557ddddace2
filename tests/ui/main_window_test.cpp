// The main window driven by notifications and clicks: first-show order, page switching, opening
// a device, closing, tray messages, routing and the worker's updates.

#include "FakeCore.h"
#include "i18n/LanguageText.h"
#include "ui/dialogs/DPIMsgDlg.h"
#include "ui/dui/DUI.h"
#include "ui/main/DeviceMainDlg.h"
#include "ui/main/FrameIds.h"
#include "ui/main/WindowMessages.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <thread>
#include <vector>

namespace {

using namespace frame;

class RecordingPage : public ui::PageHandler {
public:
    DUI::MsgParam OnPageMessage(int id, int code, DUI::MsgParam, DUI::MsgParam) override {
        seen.emplace_back(id, code);
        return 1;
    }
    DUI::MsgParam OnPageWindowMessage(uint32_t message, DUI::MsgParam, DUI::MsgParam) override {
        messages.push_back(message);
        return 1;
    }
    // Id and code pairs in order of arrival. The two value parameters are dropped, so tests can't
    // check them here.
    std::vector<std::pair<int, int>> seen;
    std::vector<uint32_t> messages;
};

// Runs the real window over a FakeCore. Exit, link and message box handlers are replaced by
// lambdas that only record, so a test can close the window several times without ending the
// process or waiting at a modal box. The window is declared after the core it is built on and is
// therefore destroyed before it.
class MainWindow : public ::testing::Test {
protected:
    void SetUp() override {
        window = std::make_unique<ui::DeviceMainDlg>(core);
        // The handlers go in before CreateMain and ShowWindow, so whatever the first show triggers
        // is recorded too.
        window->SetExitHandler([this](int code) { exits.push_back(code); });
        window->SetUrlOpener([this](const std::string& url) {
            urls.push_back(url);
            return browserStarts;
        });
        window->SetMessageBoxHandler([this](const std::string&, const std::string&, int kind) {
            boxes.push_back(kind);
            return boxAnswer;
        });
        window->CreateMain();
        window->ShowWindow(DUI::kSwShowNormal); // runs the first-show handler
        QApplication::processEvents();
        // The order fixes the card indices used below: 101 is card 0 and 102 is card 1.
        window->AddDevice("M1", 101, "");
        window->AddDevice("M2", 102, "");
        // Only 101 goes online, in mode 0. The worker test needs 102 to be still offline when it
        // starts.
        window->SetDeviceState(101, 0, true);
    }
    void TearDown() override { window->DestroyWindow(); }

    bool Visible(int id) { return window->GetControl(id)->IsVisible(); }
    // Takes a zero-based index, while CurrentItem counts from 1: ClickTab(2) clicks 40 pixels into
    // the third tab and CurrentItem becomes 3. The offset has to stay below kTabItemWidth, or the
    // click lands on the next tab.
    void ClickTab(int index) {
        auto* tabs = window->Ctrl<DUI::MTabCtrl>(kTabStrip);
        QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier,
                          QPoint(index * kTabItemWidth + 40, kTabItemHeight / 2));
    }
    // Clicks the middle of card 0, which is device 101 after SetUp, so the selection the core
    // records is 101.
    void OpenFirstCard() {
        auto* list = window->Ctrl<DUI::CDeviceList>(kDeviceList);
        QTest::mouseClick(list, Qt::LeftButton, Qt::NoModifier, list->CardRect(0).center());
    }

    FakeCore core;
    std::unique_ptr<ui::DeviceMainDlg> window;
    std::vector<int> exits;
    std::vector<std::string> urls;
    // Result of the link opener. False plays a desktop where no browser starts.
    bool browserStarts = true;
    std::vector<int> boxes;
    // Answer given to each recorded box. The update test uses 1 as consent and 2 as refusal.
    int boxAnswer = 1;
};

TEST_F(MainWindow, FirstShowRunsItsStepsInOrder) {
    // SetUp has already shown the window, so the calls are complete here. The whole list is
    // compared: an extra or missing call fails the test just as a changed order does.
    const std::vector<std::string> expected = {"write DeviceType", "catalogue", "notifications",
                                               "task 1",           "task 23",   "start"};
    EXPECT_EQ(core.calls, expected);
    EXPECT_EQ(core.settings["DeviceType"], 101);
    EXPECT_TRUE(window->TrayPresent());
    ASSERT_NE(window->DpiPopup(), nullptr);
    EXPECT_FALSE(window->DpiPopup()->isVisible()) << "the DPI popup exists hidden";
    EXPECT_EQ(window->windowTitle().toStdString(), DUI::Manager::GetDeviceName());
    EXPECT_FALSE(window->AnimationTicking()) << "nothing animates: no ticks";
}

TEST_F(MainWindow, HomeHidesTheStripWhichReturnsOnlyByOpeningADevice) {
    // Items count from 1: home is 1, keys 2, DPI 3.
    EXPECT_EQ(window->CurrentItem(), 1);
    EXPECT_FALSE(Visible(kTabStrip));
    EXPECT_TRUE(Visible(kPageHome));

    OpenFirstCard();
    // One click must give exactly one selection; a second request to the core would make the
    // vectors differ.
    EXPECT_EQ(core.selections, std::vector<int>{101});
    EXPECT_TRUE(Visible(kTabStrip));
    EXPECT_TRUE(Visible(kTabBackground));
    EXPECT_EQ(window->CurrentItem(), 2) << "opening a device selects the keys page";
    EXPECT_TRUE(Visible(kPageKeys));
    for (int id : {kBackdrop, kDeviceState, kProfileButton, kRestoreButton, kBattery}) {
        EXPECT_TRUE(Visible(id)) << id;
    }

    ClickTab(2);
    EXPECT_EQ(window->CurrentItem(), 3);
    EXPECT_TRUE(Visible(kPageDpi));
    EXPECT_FALSE(Visible(kPageKeys));

    // Going home takes the strip away with the other device controls, so from here ClickTab has
    // nothing visible to click until a card is opened again.
    ClickTab(0);
    EXPECT_EQ(window->CurrentItem(), 1);
    EXPECT_TRUE(Visible(kPageHome));
    for (int id : {kBackdrop, kTabBackground, kTabStrip, kDeviceState, kProfileButton,
                   kRestoreButton, kBattery}) {
        EXPECT_FALSE(Visible(id)) << id;
    }
}

TEST_F(MainWindow, ARefusedSelectionKeepsTheHomePage) {
    // Makes the core turn the selection down. The request is still recorded, which shows that the
    // window asked first and stayed on home because of the answer.
    core.usable = false;
    OpenFirstCard();
    EXPECT_EQ(core.selections, std::vector<int>{101});
    EXPECT_FALSE(Visible(kTabStrip));
    EXPECT_EQ(window->CurrentItem(), 1);
}

TEST_F(MainWindow, ATabClickClosesTheSettingsPage) {
    OpenFirstCard();
    QTest::mouseClick(window->GetControl(kSettings), Qt::LeftButton);
    EXPECT_TRUE(Visible(kPageSettings));
    for (int id : {kTabStrip, kTabBackground, kBackdrop, kBattery, kSettings, kMaximise}) {
        EXPECT_FALSE(Visible(id)) << id;
    }
    // The strip is hidden on the settings page; its notification still arrives from code.
    window->Ctrl<DUI::MTabCtrl>(kTabStrip)->SetVisible(true);
    // Index 4 becomes item 5. The same click has to close the settings page and bring back the
    // caption buttons that the page had hidden.
    ClickTab(4);
    EXPECT_FALSE(Visible(kPageSettings));
    EXPECT_FALSE(window->SettingsPageOpen());
    for (int id : {kClose, kMinimise, kSettings, kMaximise}) {
        EXPECT_TRUE(Visible(id)) << id;
    }
    EXPECT_EQ(window->CurrentItem(), 5);
}

TEST_F(MainWindow, CloseHidesWithExitModeOneAndEndsOtherwise) {
    // Fixes the answer, so the result does not depend on whether the desktop running the test has
    // a tray.
    window->SetTrayAvailability([] { return true; });
    core.settings["exit_mode"] = 1;
    QTest::mouseClick(window->GetControl(kClose), Qt::LeftButton);
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(window->TrayPresent());
    EXPECT_TRUE(exits.empty());

    // With the window hidden, a left press on the tray icon is the way back, so it must show the
    // window again.
    window->SendMessage(ui::kWmTrayCallback, ui::kTrayIconId, ui::kTrayLeftDown);
    EXPECT_TRUE(window->isVisible());

    // Modes 0 and 2 and then a missing setting each have to end the program with code 0, which
    // gives three entries. Three closes in a row are possible because the exit handler only
    // records.
    for (int mode : {0, 2}) {
        core.settings["exit_mode"] = mode;
        window->DispatchNotification(kClose, 2, 0, 0);
    }
    core.settings.erase("exit_mode");
    window->DispatchNotification(kClose, 2, 0, 0);
    EXPECT_EQ(exits, (std::vector<int>{0, 0, 0}));
    EXPECT_FALSE(window->TrayPresent());
}

TEST_F(MainWindow, WithoutATrayCloseMinimisesAndTheIconWaitsForATray) {
    // Same exit mode as in the test above, but no tray to come back from, so the window must
    // minimise instead of hiding.
    window->SetTrayAvailability([] { return false; });
    core.settings["exit_mode"] = 1;
    QTest::mouseClick(window->GetControl(kClose), Qt::LeftButton);
    EXPECT_TRUE(window->isVisible()) << "hidden, nothing would bring it back";
    EXPECT_TRUE(window->isMinimized());
    EXPECT_TRUE(exits.empty());
    // The icon stays requested, so a tray that starts later shows it.
    EXPECT_TRUE(window->TrayIconShown());
}

TEST_F(MainWindow, QuitMessagesEndTheProcess) {
    // The message number alone must not end the program. 609 is one below the expected value, so
    // it is ignored.
    window->SendMessage(ui::kWmQuit, 0, 609);
    EXPECT_TRUE(exits.empty()) << "1691 needs lParam 610";
    window->SendMessage(ui::kWmQuit, 0, ui::kQuitMagic);
    // PostMessage only queues, so this exit is recorded during processEvents, whereas SendMessage
    // above has acted by the time it returns. Together they give the two zeros.
    window->PostMessage(ui::kWmCommand, ui::kCommandQuit, 0);
    QApplication::processEvents();
    EXPECT_EQ(exits, (std::vector<int>{0, 0}));
}

TEST_F(MainWindow, RoutingFollowsTheOwnerTableAndIgnoresOtherCodes) {
    RecordingPage dpi, lighting, keys, macro, settings;
    window->SetPageHandler(ui::RouteTarget::kDpi, &dpi);
    window->SetPageHandler(ui::RouteTarget::kLighting, &lighting);
    window->SetPageHandler(ui::RouteTarget::kKeys, &keys);
    window->SetPageHandler(ui::RouteTarget::kMacro, &macro);
    window->SetPageHandler(ui::RouteTarget::kSettings, &settings);
    // One notification and what must come of it: the value DispatchNotification returns and the
    // page that has to receive it. With a null page only the return value is compared.
    struct Case {
        int id;
        int code;
        int handled;
        RecordingPage* page;
    };
    // The pairs matter, not the ids alone: 118 reaches the DPI page with code 2 but gives 0 with
    // code 29, and 73 behaves the same way for the keys page. Ids 220 and 95 return 1 although no
    // page is named, so a result of 1 does not imply a page handler.
    const Case cases[] = {
        {116, 29, 1, &dpi},   {117, 8, 1, &dpi},      {118, 2, 1, &dpi},      {118, 29, 0, nullptr},
        {139, 29, 1, &dpi},   {145, 2, 1, &dpi},      {204, 8, 1, &lighting}, {201, 8, 0, nullptr},
        {220, 2, 1, nullptr}, {93, 30, 1, &keys},     {95, 2, 1, nullptr},    {73, 2, 1, &keys},
        {73, 29, 0, nullptr}, {156, 5, 1, &macro},    {166, 9, 1, &macro},    {186, 29, 0, nullptr},
        {187, 30, 1, &macro}, {273, 2, 1, &settings}, {46, 2, 1, &settings},  {280, 2, 0, nullptr},
        {999, 2, 0, nullptr}, {42, 2, 0, nullptr},
    };
    for (const Case& c : cases) {
        // One recorder serves many rows, so its state before the call is kept. Growth by exactly
        // one entry shows that the notification arrived once and not twice.
        std::vector<std::pair<int, int>> before = c.page ? c.page->seen : decltype(before){};
        EXPECT_EQ(window->DispatchNotification(c.id, c.code, 0, 0), c.handled)
            << c.id << "/" << c.code;
        if (c.page != nullptr) {
            // A fatal check, because back() on an empty vector is undefined behaviour.
            ASSERT_EQ(c.page->seen.size(), before.size() + 1) << c.id;
            EXPECT_EQ(c.page->seen.back(), (std::pair<int, int>{c.id, c.code}));
        }
    }
    // Click-only frame controls ignore other codes.
    EXPECT_EQ(window->DispatchNotification(kClose, 29, 0, 0), 0);
    EXPECT_TRUE(exits.empty());
}

TEST_F(MainWindow, LinksOpenOnlyWhenSetForTheCaptionLink) {
    QTest::mouseClick(window->GetControl(kWebsite), Qt::LeftButton);
    window->DispatchNotification(kLinkFeedback, 2, 0, 0);
    // With the address empty the caption link must do nothing, while the link sent next still
    // passes the empty address to the opener. Hence three entries from four notifications, the
    // last one empty.
    core.links.website.clear();
    window->DispatchNotification(kWebsite, 2, 0, 0);
    window->DispatchNotification(kLinkWebsite, 2, 0, 0);
    EXPECT_EQ(urls, (std::vector<std::string>{"https://example.com", "https://example.com/feedback",
                                              ""}));
}

// Without a browser a link click says so, naming the address, as the mouse settings do.
TEST_F(MainWindow, ALinkNoBrowserOpensSaysSo) {
    // The message is looked up in the language files, and the check below searches the 1033 text
    // for a word, so folder and language are set first.
    SetLanguageFolder(std::string(MOUSECFG_TEST_DATA_DIR) + "/language");
    SetCurrentLanguageId(1033);
    browserStarts = false;
    std::vector<std::string> messages;
    // Replaces the handler from SetUp, which keeps only the kind of box; here the text is needed.
    window->SetMessageBoxHandler([&messages](const std::string&, const std::string& message, int) {
        messages.push_back(message);
        return 1;
    });
    window->DispatchNotification(kLinkWebsite, 2, 0, 0);
    // Fatal, since messages[0] is read next. It also rules out a second box for the same click.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("https://example.com"), std::string::npos) << messages[0];
    EXPECT_NE(messages[0].find("browser"), std::string::npos) << messages[0];
}

TEST_F(MainWindow, ProfileButtonRefusesWithoutAUsableDevice) {
    // No card has been opened, so the button must answer with a single box of kind 0.
    window->DispatchNotification(kProfileButton, 2, 0, 0);
    EXPECT_EQ(boxes, std::vector<int>{0});
}

TEST_F(MainWindow, PlugEventsReachTheCoreOnTheUiThread) {
    // After join the posting is certainly over, yet the core has seen nothing: the event waits in
    // the queue until this thread runs processEvents. A direct call from the posting thread would
    // fail the next check.
    std::thread([this] { window->PostPlugEvent("\\\\?\\HID#VID_1234&PID_5678", true); }).join();
    EXPECT_TRUE(core.plugs.empty());
    QApplication::processEvents();
    ASSERT_EQ(core.plugs.size(), 1u);
    EXPECT_TRUE(core.plugs[0].second);
    // Other device-change events do nothing.
    EXPECT_EQ(window->SendMessage(ui::kWmDeviceChange, 0x0007, 0), 0);
}

TEST_F(MainWindow, WorkerUpdatesLandOnTheUiThread) {
    // The four calls are made off the UI thread and must not touch widgets there. Joining first
    // makes the offline check below reliable: the calls have returned, but their effects are still
    // queued.
    std::thread([this] {
        window->SetDeviceState(102, 1, true);
        window->SetDeviceVersion(102, 0x1AB);
        window->ShowConnectionText(52);
        window->ShowDpiPopup(2400);
    }).join();
    auto* list = window->Ctrl<DUI::CDeviceList>(kDeviceList);
    EXPECT_FALSE(list->GetItemOnline(1)) << "queued until the UI thread runs";
    QApplication::processEvents();
    EXPECT_TRUE(list->GetItemOnline(1));
    EXPECT_EQ(list->GetItemMode(1), 1);
    // 0x1AB is split into the part above the low byte, 1, and the low byte AB in hexadecimal,
    // which gives V1.AB.
    EXPECT_EQ(list->GetItemVersion(1), "V1.AB");
    EXPECT_TRUE(window->Ctrl<DUI::CDeviceState>(kDeviceState)->GetState());
    EXPECT_TRUE(window->DpiPopup()->isVisible());
    EXPECT_EQ(window->DpiPopup()->LastValue(), 2400);
}

// The worker picks the card while the window's thread is busy (here: not running its loop at
// all): it gets its answer at once, and the list follows when the window's thread runs.
TEST_F(MainWindow, TheWorkerChoosesACardWithoutWaitingForTheWindow) {
    // Runs `ask` on another thread; false when it had to wait for the window's thread.
    const auto answersAtOnce = [](const std::function<void()>& ask) {
        // The async policy forces a real thread. A deferred task would never start under wait_for,
        // and both waits below would be meaningless.
        auto done = std::async(std::launch::async, ask);
        // This thread runs no events during the wait, so a call that needs the window's thread
        // cannot finish and the five seconds run out. A call that answers by itself is ready long
        // before.
        const bool atOnce = done.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
        // The destructor of a future from std::async waits for its task. Without pumping events
        // here, a call stuck on the window would hang the test instead of failing it.
        while (done.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) {
            QApplication::processEvents(); // it waits for the window: let it end
        }
        return atOnce;
    };
    auto* list = window->Ctrl<DUI::CDeviceList>(kDeviceList);
    std::vector<int> answers;
    ASSERT_TRUE(answersAtOnce([&] {
        // A listed type returns itself, an unknown one 0: 102 gives 102 and 555 gives 0. The
        // unknown type must also leave the selection alone, as index 1 is still checked
        // afterwards.
        answers = {window->SelectDeviceCard(102), window->SelectDeviceCard(555)};
    })) << "the worker waited for the window's thread";
    EXPECT_EQ(answers, (std::vector<int>{102, 0}));
    QApplication::processEvents();
    EXPECT_EQ(list->GetSelectIndex(), 1);

    ASSERT_TRUE(answersAtOnce([&] {
        // The clearing has to count at once for the next question from the same thread, even
        // though the visible list is emptied only when events run. Otherwise 101 would still be
        // accepted.
        window->ClearDeviceList();
        answers = {window->SelectDeviceCard(101)}; // no longer listed
    }));
    EXPECT_EQ(answers, std::vector<int>{0});
    QApplication::processEvents();
    EXPECT_EQ(list->GetItemCount(), 0);
}

TEST_F(MainWindow, VersionLinesFollowTheConnectionMode) {
    // In mode 1 only the receiver can be upgraded and the mouse status line is empty; in mode 0
    // the two upgrade buttons swap. Both directions are tested so that a button left over from the
    // earlier mode shows up.
    core.mode = 1;
    window->RefreshVersionLines();
    EXPECT_NE(window->Ctrl<DUI::MText>(kReceiverVersionText)->GetTitle().find("V2.10"),
              std::string::npos);
    EXPECT_FALSE(window->GetControl(kMouseUpgradeButton)->IsEnabled());
    EXPECT_TRUE(window->GetControl(kReceiverUpgradeButton)->IsEnabled());
    EXPECT_TRUE(window->Ctrl<DUI::MText>(kMouseStatusText)->GetTitle().empty());
    core.mode = 0;
    // The rebind message has to read the mode again too; RefreshVersionLines is not called a
    // second time.
    window->SendMessage(ui::kWmRebindTexts);
    EXPECT_NE(window->Ctrl<DUI::MText>(kMouseVersionText)->GetTitle().find("V1.05"),
              std::string::npos);
    EXPECT_TRUE(window->GetControl(kMouseUpgradeButton)->IsEnabled());
    EXPECT_FALSE(window->GetControl(kReceiverUpgradeButton)->IsEnabled());
}

TEST_F(MainWindow, UpdateFoundAsksAndQueuesOnlyOnConsent) {
    // The first show has already queued tasks 1 and 23. They are dropped so that the final
    // comparison sees only what the update messages add.
    core.tasks.clear();
    window->PostMessage(ui::kWmUpdateFound, 2, 0);
    QApplication::processEvents();
    // Refuses the second question. Both questions appear as boxes of kind 4, but only the accepted
    // one, sent with 2, leaves task 27 behind.
    boxAnswer = 2;
    window->PostMessage(ui::kWmUpdateFound, 1, 0);
    QApplication::processEvents();
    EXPECT_EQ(boxes, (std::vector<int>{4, 4}));
    EXPECT_EQ(core.tasks, std::vector<int>{27}) << "the declined software download is not queued";
    // A settings page that takes the message answers it itself.
    RecordingPage settings;
    window->SetPageHandler(ui::RouteTarget::kSettings, &settings);
    // The recorder returns 1, so the window must not ask as well: the box count stays at two.
    window->SendMessage(ui::kWmUpdateFound, 1, 0);
    EXPECT_EQ(settings.messages, std::vector<uint32_t>{ui::kWmUpdateFound});
    EXPECT_EQ(boxes.size(), 2u);
}

TEST_F(MainWindow, FocusMovedByHidingAPageShowsNoFocusRing) {
    OpenFirstCard();
    // The restore button takes the focus with a click, then goes with the device pages.
    QTest::mouseClick(window->GetControl(kRestoreButton), Qt::LeftButton);
    // Without the focus on this button the rest would prove nothing, so the test stops here if the
    // click did not give it.
    ASSERT_TRUE(window->GetControl(kRestoreButton)->hasFocus());
    ClickTab(0);
    // Hiding the focused button makes Qt pass the focus on. No control may draw a ring for that,
    // whichever one received it.
    for (DUI::MControl* control : window->findChildren<DUI::MControl*>()) {
        EXPECT_FALSE(control->FocusRingShown()) << control->GetID();
    }
    // A Tab key press still shows where the focus went.
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    QTest::keyClick(focused, Qt::Key_Tab);
    // The cast gives null when the focus has left the window's own controls, which the next check
    // turns into a clear failure.
    auto* now = dynamic_cast<DUI::MControl*>(QApplication::focusWidget());
    ASSERT_NE(now, nullptr);
    EXPECT_TRUE(now->FocusRingShown());
}

TEST_F(MainWindow, ConnectionTextIsShownAgainInANewLanguage) {
    SetLanguageFolder(std::string(MOUSECFG_TEST_DATA_DIR) + "/language");
    SetCurrentLanguageId(1033);
    // The window must remember the text id 51, not the finished string, or the rebind below could
    // not look it up in the other language.
    window->ShowConnectionText(51);
    auto* state = window->Ctrl<DUI::CDeviceState>(kDeviceState);
    EXPECT_EQ(state->GetTitle(), LanguageTextIn(1033, 51));
    SetCurrentLanguageId(1028);
    window->SendMessage(ui::kWmRebindTexts);
    EXPECT_EQ(state->GetTitle(), LanguageTextIn(1028, 51));
    // Guards the check above: if both languages held the same text, it would pass even though
    // nothing had been refreshed.
    EXPECT_NE(LanguageTextIn(1028, 51), LanguageTextIn(1033, 51));
    // The language is set through a free function and not through the window, so it is put back
    // for the tests that follow.
    SetCurrentLanguageId(1033);
}

TEST_F(MainWindow, MouseSettingsTriesEachDesktopProgramAndNamesThemWhenNoneStarts) {
    SetLanguageFolder(std::string(MOUSECFG_TEST_DATA_DIR) + "/language");
    SetCurrentLanguageId(1033);
    std::vector<std::string> tried;
    window->SetProgramStarter([&](const std::string& program, const std::vector<std::string>&) {
        tried.push_back(program);
        // Reports each program as not started, which drives the search to the end of its list.
        return false;
    });
    std::string shown;
    window->SetMessageBoxHandler([&](const std::string&, const std::string& message, int) {
        shown = message;
        return 1;
    });
    window->DispatchNotification(kMouseSettings, 2, 0, 0);
    ASSERT_GE(tried.size(), 3u);
    EXPECT_NE(shown.find("No desktop mouse settings program"), std::string::npos) << shown;
    // The message has to name each program that was really tried, so the list is taken from the
    // starter calls and not written out here.
    for (const std::string& program : tried) {
        EXPECT_NE(shown.find(program), std::string::npos) << program;
    }
    // The first program that starts ends the search without a message.
    tried.clear();
    shown.clear();
    window->SetProgramStarter([&](const std::string& program, const std::vector<std::string>&) {
        tried.push_back(program);
        // The name is added before the comparison, so the first call gives false and the second
        // true. Exactly two entries then show that the search stopped at the first success.
        return tried.size() == 2;
    });
    window->DispatchNotification(kMouseSettings, 2, 0, 0);
    EXPECT_EQ(tried.size(), 2u);
    EXPECT_TRUE(shown.empty());
}

// Does without the fixture because SetUp shows the window, and here it must stay hidden until the
// loop runs.
TEST(MainWindowStart, HiddenStartRunsTheFirstShowHandlerWithoutAWindow) {
    FakeCore core;
    ui::DeviceMainDlg window(core);
    window.CreateMain();
    bool visible = true;
    bool tray = false;
    // Fires once the loop inside ShowModal is running. The state is copied into locals because
    // RestoreFromTray changes it before ShowModal returns.
    QTimer::singleShot(0, &window, [&] {
        visible = window.isVisible();
        tray = window.TrayPresent();
        // The second start's hand-over brings it forward.
        window.RestoreFromTray();
        EXPECT_TRUE(window.isVisible());
        // Ends the modal loop; without it ShowModal would not return. Its result, 1, is checked
        // below.
        window.DoOK();
    });
    EXPECT_EQ(window.ShowModal(0), 1);
    EXPECT_FALSE(visible);
    EXPECT_TRUE(tray);
    // Leaving the loop does not stop the core; DestroyWindow does, and it removes the tray icon
    // too.
    EXPECT_TRUE(core.running);
    window.DestroyWindow();
    EXPECT_FALSE(core.running) << "the orderly end stops the worker";
    EXPECT_FALSE(window.TrayPresent());
}

TEST(TrayTip, CutsTheDeviceNameTo127Characters) {
    const std::string longName(100, 'a');
    // Mixes 100 one-byte letters with three-byte characters, so a limit counted in bytes gives a
    // different result from one counted in characters.
    const std::string wide =
        longName + std::string("鼠标鼠标鼠标鼠标鼠标鼠标鼠标鼠标鼠标鼠标鼠标鼠标鼠标鼠标鼠标");
    EXPECT_EQ(ui::TrayTipFor("Mouse"), "Mouse");
    const std::string cut = ui::TrayTipFor(wide);
    EXPECT_EQ(cut.substr(0, 100), longName);
    // 127 characters are the 100 letters plus 27 more, so 100 + 27 * 3 = 181 bytes. A cut after
    // 127 bytes would keep only nine of the wide characters.
    EXPECT_EQ(cut.size(), 100u + 27u * 3u) << "27 three-byte characters follow";
}

} // namespace
