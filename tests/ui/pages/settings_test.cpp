// The software settings page and the device page's buttons: the language list and choice, the
// autostart pair of checkboxes, the close behaviour, the factory reset, the firmware buttons, and
// the battery warning levels and automatic profile switching.

#include "PageFixture.h"
#include "app/DesktopFeatures.h"
#include "appswitch/AppRules.h"
#include "battery/BatterySettings.h"
#include "catalogue/DeviceCatalogue.h"
#include "platform/Autostart.h"
#include "ui/dui/Scheme.h"
#include "ui/pages/PageSet.h"
#include "ui/pages/settings/AppearanceChoice.h"
#include "ui/pages/settings/AutomationSettings.h"
#include "ui/pages/settings/SettingsIds.h"
#include "ui/pages/settings/SettingsPage.h"
#include "worker/DeviceTask.h"

#include <algorithm>

namespace {

using namespace settings_page;

// Opens the settings page in a main window and checks its controls, the values in link.settings,
// the tasks in link.tasks and the message boxes collected in boxes. The page is registered as a
// handler before the window is built, and whatever it should start from is set before Open.
// RebindCounter takes the place of another page to count how often texts are bound again. The
// automation tests add an open store and two hooks in place of the window detector. The last test
// builds the full page set itself to check the order in which the program starts.
class RebindCounter : public ui::PageHandler {
public:
    void RebindTexts() override { ++rebinds; }
    int rebinds = 0;
};

class SettingsTest : public PageFixture {
protected:
    // The page needs the window and core made by the base SetUp, so that runs first. The window is
    // not built here, which leaves a test free to change settings before Open.
    void SetUp() override {
        PageFixture::SetUp();
        page = std::make_unique<ui::SettingsPage>(*window, *core);
        page->SetProgramPath("/opt/mouse/bin/mousecfg");
        window->SetPageHandler(ui::RouteTarget::kSettings, page.get());
        // The function reads trayRunning each time it is called, so a test can start or stop the
        // tray in the middle and see it when the page next asks.
        window->SetTrayAvailability([this] { return trayRunning; });
    }
    // The languages are handed over before Build, so the combo box is filled from them. The
    // default offers English (1033) and Chinese (2052).
    void Open(std::set<int> offered = {1033, 2052}) {
        page->SetOfferedLanguages(std::move(offered));
        Build();
        window->ShowSettingsPage();
    }
    DUI::CCheckButton* Check(int id) { return window->Ctrl<DUI::CCheckButton>(id); }
    bool QueuedAny() { return !link.tasks.empty(); }

    std::unique_ptr<ui::SettingsPage> page;
    bool trayRunning = true;
};

TEST(SettingsLanguages, OnlyOfferedLanguagesInTableOrder) {
    using List = std::vector<std::pair<std::string, int>>;
    // The input is a std::set, sorted by number, so 1033 comes first in it; Chinese still leads
    // the result because the order is that of the language table.
    EXPECT_EQ(ui::OfferedLanguages({1033, 2052}), (List{{"简体中文", 2052}, {"English", 1033}}));
    // 4242 is not in the table and is dropped without an error, leaving two entries from three
    // ids.
    EXPECT_EQ(ui::OfferedLanguages({2070, 1025, 4242}),
              (List{{"اللغة العربية", 1025}, {"Português", 2070}}));
    EXPECT_TRUE(ui::OfferedLanguages({}).empty());
    std::set<int> all;
    for (const LanguageEntry& entry : kLanguages) {
        all.insert(entry.id);
    }
    EXPECT_EQ(ui::OfferedLanguages(all).size(), std::size(kLanguages));
}

TEST_F(SettingsTest, ComboListsTheOfferedLanguagesAndSelectsTheCurrentOne) {
    Open({1033, 2052});
    auto* combo = window->Ctrl<DUI::MComboBox>(kLanguage);
    ASSERT_EQ(combo->GetItemCount(), 2);
    EXPECT_EQ(combo->GetItemText(0), "简体中文");
    EXPECT_EQ(combo->GetItemText(1), "English");
    // Each row carries its language id as data. The box stands on 1033, the second row, and not
    // simply on the first.
    EXPECT_EQ(combo->GetCurData(), 1033);
}

// A language set for this run only (or by the screenshots) is the one the box shows, not the
// stored one.
TEST_F(SettingsTest, ComboFollowsTheLanguageInUseWhenTextsAreBoundAgain) {
    Open({1033, 2052, 1031});
    // The stored language and the one in use are set apart on purpose: 1033 is stored, 1031 is in
    // use, and binding the texts again has to move the box to 1031.
    link.settings["LCID"] = 1033;
    SetCurrentLanguageId(1031);
    window->RebindTexts();
    EXPECT_EQ(window->Ctrl<DUI::MComboBox>(kLanguage)->GetCurData(), 1031);
    EXPECT_EQ(link.settings["LCID"], 1033) << "nothing is stored";
    // Besides checking the way back, this returns the program-wide language to English for what
    // runs next.
    SetCurrentLanguageId(1033);
    window->RebindTexts();
    EXPECT_EQ(window->Ctrl<DUI::MComboBox>(kLanguage)->GetCurData(), 1033);
}

TEST_F(SettingsTest, ChoosingALanguageStoresItSetsTheFontAndRebindsEveryPage) {
    RebindCounter other;
    window->SetPageHandler(ui::RouteTarget::kKeys, &other);
    Open({1033, 2052});
    // A different font name is set first, so finding kLanguageFont after the choice proves that
    // choosing a language set it.
    DUI::Manager::SetFontName("Some Font");
    ASSERT_EQ(Title(kLanguageCaption), "Language");

    window->Ctrl<DUI::MComboBox>(kLanguage)->Choose(0); // 简体中文
    EXPECT_EQ(CurrentLanguageId(), 2052);
    EXPECT_EQ(link.settings["LCID"], 2052);
    EXPECT_EQ(DUI::Manager::GetFontName(), kLanguageFont);
    EXPECT_EQ(Title(kLanguageCaption), "语言");
    EXPECT_EQ(Title(kAutorun), "开机自动启动");
    // One choice binds the other page's texts exactly once; a second call would show up as 2 here.
    EXPECT_EQ(other.rebinds, 1);

    // Back to English: the font name is the same whatever the language.
    window->Ctrl<DUI::MComboBox>(kLanguage)->Choose(1);
    EXPECT_EQ(CurrentLanguageId(), 1033);
    EXPECT_EQ(DUI::Manager::GetFontName(), kLanguageFont);
    EXPECT_EQ(Title(kLanguageCaption), "Language");
    EXPECT_EQ(other.rebinds, 2);
    // The counter is a local object and ends with this test while the window still exists, so the
    // window must drop its pointer to it first.
    window->SetPageHandler(ui::RouteTarget::kKeys, nullptr);
}

TEST_F(SettingsTest, AppearanceChoiceShowsTheStoredOneStoresTheNewOneAndRedraws) {
    using DUI::Theme::CurrentScheme;
    using DUI::Theme::Scheme;
    // Stored values do not follow the row order: rows 0, 1 and 2 store 0, 2 and 1. A stored 2
    // therefore means light and selects the middle row, although the desktop prefers dark.
    link.settings["color_scheme"] = 2;
    DUI::Manager::SetDesktopColorScheme(1u); // the desktop prefers dark
    Open();
    auto* choice = window->Ctrl<DUI::MComboBox>(ui::appearance::kChoice);
    ASSERT_NE(choice, nullptr);
    ASSERT_EQ(choice->GetItemCount(), 3);
    EXPECT_EQ(choice->GetItemText(0), "Follow the desktop");
    EXPECT_EQ(choice->GetCurData(), 2);

    choice->Choose(1); // light
    EXPECT_EQ(link.settings["color_scheme"], 2);
    EXPECT_EQ(CurrentScheme(), Scheme::kLight);
    choice->Choose(0); // follow the desktop
    EXPECT_EQ(link.settings["color_scheme"], 0);
    EXPECT_EQ(CurrentScheme(), Scheme::kDark);
    // No new choice is made here. While the stored value is 0, a change of the desktop's
    // preference from 1 to 2 alone turns the scheme from dark to light.
    DUI::Manager::SetDesktopColorScheme(2u);
    EXPECT_EQ(CurrentScheme(), Scheme::kLight);
    // The desktop prefers light at this point, so a dark result can only come from the choice
    // itself.
    choice->Choose(2); // dark
    EXPECT_EQ(link.settings["color_scheme"], 1);
    EXPECT_EQ(CurrentScheme(), Scheme::kDark);

    // The scheme is held by the Manager for the whole program and outlives the fixture, so the
    // desktop preference and the choice are both put back.
    DUI::Manager::SetDesktopColorScheme(std::nullopt);
    DUI::Manager::SetColorSchemeChoice(0);
}

TEST_F(SettingsTest, AutorunOffKeepsMinimisedDisabledAndTurningItOffWritesZero) {
    Open();
    // Built with the device name the Manager holds, so that it looks at the autostart entry the
    // page writes and not only at the checkbox.
    const Autostart autostart(DUI::Manager::GetDeviceName());
    EXPECT_FALSE(Check(kAutorun)->GetCheck());
    EXPECT_FALSE(Check(kAutorunMinimised)->IsEnabled());
    EXPECT_FALSE(Check(kAutorunMinimised)->GetCheck());

    Click(kAutorun);
    EXPECT_TRUE(autostart.IsEnabled());
    EXPECT_TRUE(Check(kAutorunMinimised)->IsEnabled());
    // Turning autostart on makes the second box usable but does not tick it; starting minimised is
    // a separate choice.
    EXPECT_FALSE(Check(kAutorunMinimised)->GetCheck());

    Click(kAutorunMinimised);
    EXPECT_EQ(link.settings["autorun_minimize"], 1);

    Click(kAutorun);
    EXPECT_FALSE(autostart.IsEnabled());
    EXPECT_FALSE(Check(kAutorunMinimised)->IsEnabled());
    EXPECT_FALSE(Check(kAutorunMinimised)->GetCheck());
    // Switching autostart off also clears the stored minimise choice. That is why switching it on
    // again below finds the box unticked instead of bringing back the 1.
    EXPECT_EQ(link.settings["autorun_minimize"], 0);

    Click(kAutorun);
    EXPECT_TRUE(Check(kAutorunMinimised)->IsEnabled());
    EXPECT_FALSE(Check(kAutorunMinimised)->GetCheck());
}

TEST_F(SettingsTest, InitialStateFollowsTheAutostartEntryAndTheStoredChoices) {
    // The entry exists before the page opens. The first box takes its state from that entry, while
    // the other controls follow link.settings.
    ASSERT_TRUE(Autostart(DUI::Manager::GetDeviceName()).Enable("/opt/mouse/bin/mousecfg"));
    link.settings["autorun_minimize"] = 1;
    link.settings["exit_mode"] = 1;
    Open();
    EXPECT_TRUE(Check(kAutorun)->GetCheck());
    EXPECT_TRUE(Check(kAutorunMinimised)->IsEnabled());
    EXPECT_TRUE(Check(kAutorunMinimised)->GetCheck());
    EXPECT_TRUE(window->Ctrl<DUI::CRadioButton>(kExitToTray)->GetCheck());
    EXPECT_FALSE(window->Ctrl<DUI::CRadioButton>(kExitEnds)->GetCheck());

    Click(kExitEnds);
    // Each radio button writes as soon as it is clicked: 0 ends the program on close, 1 keeps it
    // in the tray.
    EXPECT_EQ(link.settings["exit_mode"], 0);
    Click(kExitToTray);
    EXPECT_EQ(link.settings["exit_mode"], 1);
}

TEST_F(SettingsTest, ExitModeDefaultsToEndingTheProgram) {
    Open();
    // The test stores no exit_mode, so this is the state a user sees before making a choice.
    EXPECT_TRUE(window->Ctrl<DUI::CRadioButton>(kExitEnds)->GetCheck());
    EXPECT_FALSE(window->Ctrl<DUI::CRadioButton>(kExitToTray)->GetCheck());
}

TEST_F(SettingsTest, WithoutATrayTheTrayChoiceIsUnavailableAndTheNoteSaysWhy) {
    // Set before Open, because the page looks for a tray when it is opened. The stored 1 asks for
    // the tray, which makes the missing tray matter.
    trayRunning = false;
    link.settings["exit_mode"] = 1;
    Open();
    EXPECT_FALSE(window->GetControl(kExitToTray)->IsEnabled());
    EXPECT_TRUE(window->GetControl(kTrayNote)->IsVisible());
    EXPECT_EQ(Title(kTrayNote), LanguageText(761));
    EXPECT_EQ(link.settings["exit_mode"], 1) << "the stored choice waits for a tray";
    // The rows under the note make way for it and stay above the links.
    const QRect note = window->GetControl(kTrayNote)->GetRect();
    const QRect links = window->GetControl(kLinksCaption)->GetRect();
    for (int below : {ui::automation_settings::kBatteryCaption, ui::automation_settings::kLowCaption,
                      ui::automation_settings::kCriticalLevel}) {
        const QRect row = window->GetControl(below)->GetRect();
        EXPECT_FALSE(note.intersects(row)) << "the note covers control " << below;
        EXPECT_FALSE(links.intersects(row)) << "the links cover control " << below;
    }

    // A tray that starts later makes the choice available the next time the page opens.
    trayRunning = true;
    window->CloseSettingsPanel();
    window->ShowSettingsPage();
    EXPECT_TRUE(window->GetControl(kExitToTray)->IsEnabled());
    EXPECT_FALSE(window->GetControl(kTrayNote)->IsVisible());
}

TEST_F(SettingsTest, FirmwareButtonsWithoutAnAddressOnlyShowTheirMessage) {
    Open();
    // Confirms the starting condition: with an address in the definition the buttons would queue a
    // check instead of answering with a box.
    ASSERT_TRUE(core->Catalogue().Definition().firmwareUrl.empty());
    window->DispatchNotification(kMouseUpgrade, DUI::kNotifyClick, 0, 0);
    window->DispatchNotification(kReceiverUpgrade, DUI::kNotifyClick, 0, 0);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].title, LanguageText(text::kMouseFirmware));
    EXPECT_EQ(boxes[0].message, LanguageText(text::kLatest));
    EXPECT_EQ(boxes[0].kind, 0);
    EXPECT_EQ(boxes[1].title, LanguageText(text::kReceiverFirmware));
    EXPECT_EQ(boxes[1].message, LanguageText(text::kLatest));
    EXPECT_FALSE(QueuedAny());
}

TEST_F(SettingsTest, FirmwareButtonWithAnAddressQueuesTheCheck) {
    ASSERT_TRUE(core->LoadCatalogue());
    // The catalogue is loaded first so that the model can be looked up in it. The assertion below
    // stops the test if this model ever loses its address, since the rest would then check the
    // wrong branch.
    core->LoadDefinition(201); // a model whose definition names a firmware address
    ASSERT_FALSE(core->Catalogue().Definition().firmwareUrl.empty());
    Open();
    window->DispatchNotification(kMouseUpgrade, DUI::kNotifyClick, 0, 0);
    EXPECT_TRUE(boxes.empty());
    // Exactly one task and no box: the same button that answered at once without an address now
    // leaves the answer to the queued check.
    EXPECT_EQ(link.tasks, std::vector<int>{kTaskCheckFirmware});
}

TEST_F(SettingsTest, SoftwareCheckAndBackButton) {
    Open();
    Click(kCheckSoftware);
    EXPECT_EQ(link.tasks, std::vector<int>{kTaskCheckSoftware});
    ASSERT_TRUE(window->SettingsPageOpen());
    Click(kBack);
    EXPECT_FALSE(window->SettingsPageOpen());
}

TEST_F(SettingsTest, FactoryResetFromEachButton) {
    Open();
    // The three buttons lead to the same reset, so each goes through the same three stages. Boxes
    // and tasks are cleared at the start of a round because the previous one ended with a queued
    // reset.
    for (int button : {kFactoryReset, kInfoRestore, kRestoreButton}) {
        SCOPED_TRACE(button);
        // No usable device: the notice, nothing else.
        link.state.selectedDeviceType = 0;
        boxes.clear();
        link.tasks.clear();
        page->OnPageMessage(button, DUI::kNotifyClick, 0, 0);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].title, LanguageText(text::kNotice));
        EXPECT_EQ(boxes[0].message, LanguageText(text::kNotConnected));
        EXPECT_FALSE(QueuedAny());

        // Declined: asked once, nothing queued, the read settings kept.
        AddUsableMouse();
        // Marks device 101 as already read, so the two answers can be told apart: declining keeps
        // the mark, accepting removes it.
        link.state.MarkSettingsRead(101);
        boxes.clear();
        // The answer is set before the click because the box is answered while the message is
        // being handled. 2 declines and 1 accepts.
        boxAnswer = 2;
        page->OnPageMessage(button, DUI::kNotifyClick, 0, 0);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].title, LanguageText(text::kResetTitle));
        EXPECT_EQ(boxes[0].message, LanguageText(text::kResetQuestion));
        EXPECT_EQ(boxes[0].kind, 4);
        EXPECT_FALSE(QueuedAny());
        EXPECT_TRUE(link.state.WasSettingsRead(101));

        // Accepted: settings are read again, the reset is queued and the wait popup shows.
        boxAnswer = 1;
        page->OnPageMessage(button, DUI::kNotifyClick, 0, 0);
        // The declined attempt left the task list empty, so this one entry comes from the accepted
        // reset.
        EXPECT_EQ(link.tasks, std::vector<int>{kTaskFactoryReset});
        EXPECT_FALSE(link.state.WasSettingsRead(101));
        // The popup has to exist as soon as the click returns, while the reset is still only
        // queued.
        ASSERT_NE(window->SaveWaitPopup(), nullptr);
    }
}

TEST_F(SettingsTest, FrameRoutesItsRestoreButtonAndTheDevicePageButtonsHere) {
    Open();
    // Declining keeps the test to the question itself: one box, and no reset that follows it.
    boxAnswer = 2;
    AddUsableMouse();
    window->CloseSettingsPanel();
    window->OpenDevice(0);
    Click(frame::kRestoreButton);
    ASSERT_EQ(boxes.size(), 1u);
    // The title also shows which path was taken. Without a usable mouse the single box would carry
    // the notice's title instead of the reset question's.
    EXPECT_EQ(boxes[0].title, LanguageText(text::kResetTitle));
}


// --- battery warnings and automatic profiles ---

class AutomationTest : public SettingsTest {
protected:
    // Opens the page as if the window detector had answered with the given reason; kNone means
    // that switching is available. The store and hooks are set up before Open so that the page
    // finds them when it shows itself.
    void OpenWith(SwitchUnavailable reason) {
        ASSERT_TRUE(store.OpenStore((root / "user").string() + "/", "automation"));
        // The first hook tells the page why switching is unavailable. The second stands for
        // applying the rules at once and only counts its calls in appliedNow.
        page->Automation().SetHooks({[reason] { return reason; }, [this] { ++appliedNow; }});
        Open();
    }
    DUI::MComboBox* Combo(int id) { return window->Ctrl<DUI::MComboBox>(id); }
    int appliedNow = 0;
};

TEST_F(AutomationTest, BatteryLevelsShowWhatIsStoredAndAChoiceIsKept) {
    // Only the low level is stored, before the page opens. The critical level is left out so that
    // the box has to show its default.
    settings->WriteInt(kSettingBatteryLow, 15);
    OpenWith(SwitchUnavailable::kNone);
    using namespace ui::automation_settings;
    EXPECT_EQ(Combo(kLowLevel)->GetItemText(Combo(kLowLevel)->GetCurSel()), "15 %");
    EXPECT_EQ(Combo(kCriticalLevel)->GetItemText(Combo(kCriticalLevel)->GetCurSel()), "5 %") << "the default";
    // Choose takes a row, not a percentage: row 7 of this box is 40 %, and row 0 of the critical
    // box stores 0, which turns that warning off.
    Combo(kLowLevel)->Choose(7); // 40 %
    Combo(kCriticalLevel)->Choose(0); // no critical warning
    // Lets any pending messages from the two choices run before the stored values are read back.
    QApplication::processEvents();
    const BatteryThresholds stored = ReadBatteryThresholds(*settings);
    EXPECT_EQ(stored.low, 40);
    EXPECT_EQ(stored.critical, 0);
}

TEST_F(AutomationTest, WhereTheDesktopCannotTellTheWindowThePageSaysWhyAndSwitchingStaysOff) {
    OpenWith(SwitchUnavailable::kOtherWayland);
    using namespace ui::automation_settings;
    EXPECT_TRUE(window->GetControl(kUnavailable)->IsVisible());
    // The text has two parts joined by a line break: a fixed sentence saying that switching is
    // unavailable, then the one for the given reason.
    EXPECT_EQ(Title(kUnavailable), "Automatic switching is not available on this desktop.\n"
                                   "This Wayland desktop does not tell programs which window is in front.");
    EXPECT_FALSE(Check(kSwitchOn)->IsEnabled());
    // Goes through the reasons other than kNone, since one without a text would leave the page's
    // second line blank. The number printed on failure tells which reason it was.
    for (SwitchUnavailable reason : {SwitchUnavailable::kNoSession, SwitchUnavailable::kOtherWayland,
                                     SwitchUnavailable::kNoX11Support, SwitchUnavailable::kNoSessionBus,
                                     SwitchUnavailable::kKWinRefused, SwitchUnavailable::kGnomeExtensionOff,
                                     SwitchUnavailable::kGnomeExtensionMissing, SwitchUnavailable::kGnomeExtensionOutdated,
                                     SwitchUnavailable::kGnomeExtensionFailed}) {
        EXPECT_FALSE(LanguageText(ui::UnavailableReasonText(reason)).empty()) << static_cast<int>(reason);
    }
}

TEST_F(AutomationTest, TurningSwitchingOnStoresItAndAppliesTheRulesToTheWindowInFront) {
    OpenWith(SwitchUnavailable::kNone);
    using namespace ui::automation_settings;
    EXPECT_FALSE(window->GetControl(kUnavailable)->IsVisible());
    ASSERT_TRUE(Check(kSwitchOn)->IsEnabled());
    EXPECT_FALSE(Check(kSwitchOn)->GetCheck());
    Click(kSwitchOn);
    // The fallback passed is the opposite of the expected value: 0 here and 1 after the second
    // click. A missing entry would return the fallback and fail, so both checks prove that
    // something was written.
    EXPECT_EQ(store.GetAppRuleOption(kAppRuleOptionEnabled, 0), 1);
    // Applying at once matters because the window in front may already match a rule, and no change
    // of window would come to trigger it.
    EXPECT_EQ(appliedNow, 1);
    Click(kSwitchOn);
    EXPECT_EQ(store.GetAppRuleOption(kAppRuleOptionEnabled, 1), 0);
    EXPECT_EQ(appliedNow, 1) << "turning it off applies nothing";
}

// The program's pages are built before the detector of the window in front starts: the page
// shows what the detector found once it has started, not what it said before.
TEST_F(PageFixture, SwitchingAvailabilityFollowsTheDetectorOnceItStarts) {
    ASSERT_TRUE(store.OpenStore((root / "user").string() + "/", "automation"));
    auto pages = std::make_unique<ui::PageSet>(*window, *core);
    // The features are made from the page set before the window is built and have not started yet,
    // so the page is built without an answer from the detector.
    auto features = std::make_unique<DesktopFeatures>(*window, *core, *pages);
    Build();
    using namespace ui::automation_settings;
    // A hand-made session result takes the place of detection, so the outcome does not depend on
    // the desktop the test runs on.
    SessionChoice wayland;
    wayland.unavailable = SwitchUnavailable::kOtherWayland;
    features->StartAutoSwitch(wayland);
    // Nothing opens the page again after the start, so the note must have been updated by
    // StartAutoSwitch itself.
    EXPECT_EQ(Title(kUnavailable), LanguageText(ui::automation_settings::text::kUnavailable) + "\n" +
                                       LanguageText(ui::UnavailableReasonText(SwitchUnavailable::kOtherWayland)));
    EXPECT_FALSE(window->Ctrl<DUI::CCheckButton>(kSwitchOn)->IsEnabled());
    // The pages hold the window: they go first.
    features.reset();
    // The features received the page set when they were made, so they are destroyed first and
    // cannot outlive it.
    pages.reset();
    // The window is taken down here instead of being left to the fixture, after the objects built
    // on it are gone.
    window->DestroyWindow();
    window.reset();
}

} // namespace
