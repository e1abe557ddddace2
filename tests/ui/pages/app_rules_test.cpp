// The profile manager's application rules: the stored rules listed, a rule added from the
// running applications or from the application in front after the countdown (a fake detector,
// a shortened step), a rule removed, and the button disabled with its reason when no detector
// can say which application is in front.

#include "ProfilesPageFixture.h"
#include "app/Screenshots.h"
#include "appswitch/ActiveApp.h"
#include "appswitch/AppRules.h"
#include "ui/dui/TextFit.h"
#include "ui/main/WindowMessages.h"
#include "ui/pages/profiles/AppRulesDlg.h"
#include "ui/pages/profiles/ProfileDlg.h"
#include "ui/pages/profiles/ProfilesPage.h"

#include <QTimer>

#include <chrono>
#include <thread>

namespace {

using ui::AppRulesDlg;

// Four profiles with "Work" active and shown, and two stored rules: firefox to Games (ids[1]) and
// blender to Desk (ids[2]). Tests steer the dialog through the fields at the end of the class,
// which stand in for the desktop's applications.
class AppRulesTest : public ProfilesPageFixture {
protected:
    void SetUp() override {
        // An ASSERT in SetUpProfiles leaves only that function. This wrapper stops SetUp as well,
        // before ids is indexed below.
        ASSERT_NO_FATAL_FAILURE(SetUpProfiles({"Work", "Games", "Desk", "Travel"}, 0));
        ASSERT_TRUE(store.SetAppRule("firefox", ids[1]));
        ASSERT_TRUE(store.SetAppRule("blender", ids[2]));
        page->SetAppSources(Sources());
    }
    // The three sources capture this and read the fields at each call, so a test can change
    // running, unavailable or front after the dialog is open.
    ui::AppSources Sources() {
        return {[this] { return running; }, [this] { return unavailable; },
                [this] {
                    ++frontAsked;
                    return front;
                }};
    }
    void Open() {
        // With false the call returns while the dialog is open, so the test can go on driving it.
        dialog = page->OpenAppRules(false);
        ASSERT_NE(dialog, nullptr);
    }
    void ClickIn(int id) {
        DUI::MControl* control = dialog->GetControl(id);
        ASSERT_NE(control, nullptr) << id;
        QTest::mouseClick(control, Qt::LeftButton, Qt::NoModifier, control->rect().center());
        QApplication::processEvents();
    }
    DUI::MComboBox* Combo(int id) { return dialog->Ctrl<DUI::MComboBox>(id); }
    // Reads the rows of a list box or, when the id is not one, of a combo box. An id that is
    // neither gives an empty vector.
    std::vector<std::string> Items(int id) {
        std::vector<std::string> items;
        if (auto* list = dialog->Ctrl<DUI::DListBox>(id)) {
            for (int i = 0; i < list->GetItemCount(); ++i) {
                items.push_back(list->GetItemText(i));
            }
        } else if (auto* combo = Combo(id)) {
            for (int i = 0; i < combo->GetItemCount(); ++i) {
                items.push_back(combo->GetItemText(i));
            }
        }
        return items;
    }
    // Reads the rules back from the store and not from the dialog, so a check on it proves that a
    // change was saved.
    std::vector<std::pair<std::string, int>> Stored() {
        std::vector<AppRuleRecord> rules;
        store.ListAppRules(rules);
        std::vector<std::pair<std::string, int>> pairs;
        for (const AppRuleRecord& rule : rules) {
            pairs.emplace_back(rule.app, rule.profile);
        }
        return pairs;
    }
    // The profile stored for an application (0: no rule).
    int RuleOf(const std::string& app) {
        for (const auto& [name, profile] : Stored()) {
            // The comparison ignores case: asking for "Blender" finds a rule stored as "blender".
            if (SameAppName(name, app)) {
                return profile;
            }
        }
        return 0;
    }
    void Choose(int id, const std::string& text) {
        auto* combo = Combo(id);
        for (int i = 0; i < combo->GetItemCount(); ++i) {
            if (combo->GetItemText(i) == text) {
                combo->SetCurSel(i);
                return;
            }
        }
        // Not fatal: the test goes on with the old selection, and this message explains the
        // failures that follow.
        ADD_FAILURE() << text << " is not offered";
    }
    // Runs the countdown out (its step shortened: no three-second wait).
    bool RunCountdown() {
        dialog->SetCountdownStep(std::chrono::milliseconds(2));
        ClickIn(AppRulesDlg::kAddFront);
        // The countdown needs the event loop to advance, so events are run here. The deadline
        // keeps a countdown that does not end from hanging the test; the result is then false.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (dialog->CountingDown() && std::chrono::steady_clock::now() < end) {
            QApplication::processEvents(QEventLoop::AllEvents, 5);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return !dialog->CountingDown();
    }

    AppRulesDlg* dialog = nullptr;
    // Holds a repeated name, two spellings that differ in case and an empty entry. The dialog has
    // to reduce these six to alacritty, Blender and kate, keeping the first spelling met.
    std::vector<std::string> running{"kate", "Blender", "blender", "", "alacritty", "kate"};
    SwitchUnavailable unavailable = SwitchUnavailable::kNone;
    ActiveApp front;
    int frontAsked = 0;
};

TEST_F(AppRulesTest, StoredRulesAreListedAndAddAndRemoveReachTheStore) {
    Open();
    // firefox was stored first, yet blender leads: the rows are in name order.
    EXPECT_EQ(Items(AppRulesDlg::kRules), (std::vector<std::string>{"blender  →  Desk", "firefox  →  Games"}));
    // isVisibleTo asks whether the label would show along with the dialog, so the answer does not
    // depend on the dialog being on screen.
    EXPECT_FALSE(dialog->GetControl(AppRulesDlg::kEmpty)->isVisibleTo(dialog));
    EXPECT_FALSE(dialog->GetControl(AppRulesDlg::kRemove)->IsEnabled()) << "no rule is selected yet";
    EXPECT_EQ(Items(AppRulesDlg::kApplication), (std::vector<std::string>{"alacritty", "Blender", "kate"}))
        << "sorted without regard to case, each name once, no empty name";
    EXPECT_EQ(Items(AppRulesDlg::kProfile), (std::vector<std::string>{"Work", "Games", "Desk", "Travel"}));

    Choose(AppRulesDlg::kApplication, "kate");
    Choose(AppRulesDlg::kProfile, "Travel");
    ClickIn(AppRulesDlg::kAdd);
    EXPECT_EQ(Stored(), (std::vector<std::pair<std::string, int>>{{"blender", ids[2]}, {"firefox", ids[1]}, {"kate", ids[3]}}));
    EXPECT_EQ(Items(AppRulesDlg::kRules).size(), 3u);

    // Adding an application that has a rule changes its profile; "Blender" is the same name.
    Choose(AppRulesDlg::kApplication, "Blender");
    Choose(AppRulesDlg::kProfile, "Work");
    ClickIn(AppRulesDlg::kAdd);
    EXPECT_EQ(Stored().size(), 3u);
    EXPECT_EQ(RuleOf("blender"), ids[0]);

    auto* rules = dialog->Ctrl<DUI::DListBox>(AppRulesDlg::kRules);
    // The rows are now blender, firefox and kate, so row 1 is firefox.
    rules->ClickItem(1); // firefox
    ASSERT_TRUE(dialog->GetControl(AppRulesDlg::kRemove)->IsEnabled());
    ClickIn(AppRulesDlg::kRemove);
    EXPECT_FALSE(dialog->GetControl(AppRulesDlg::kRemove)->IsEnabled()) << "nothing is selected any more";
    EXPECT_EQ(Items(AppRulesDlg::kRules).size(), 2u);
    EXPECT_EQ(RuleOf("firefox"), 0);
    EXPECT_EQ(RuleOf("kate"), ids[3]);
}

TEST_F(AppRulesTest, TheApplicationInFrontIsTakenAfterTheCountdownThenItsProfileIsAsked) {
    Open();
    front.wmClass = "Gimp-2.10";
    front.executable = "gimp";
    // A step of one hour holds the countdown at its first number, so the text can be checked
    // without a race.
    dialog->SetCountdownStep(std::chrono::hours(1));
    ClickIn(AppRulesDlg::kAddFront);
    EXPECT_TRUE(dialog->CountingDown());
    EXPECT_EQ(dialog->StatusText(), "Bring the application to the front: 3");
    EXPECT_EQ(frontAsked, 0) << "the application in front is taken when the countdown ends, not before";

    // The hour-long countdown is still running here. RunCountdown shortens the step and presses
    // the button again, and the count of 1 below shows that both presses together asked for the
    // front application once.
    ASSERT_TRUE(RunCountdown());
    EXPECT_EQ(frontAsked, 1);
    // The window class is preferred to the executable name "gimp" when both are known.
    EXPECT_EQ(Combo(AppRulesDlg::kApplication)->GetCurText(), "Gimp-2.10");
    EXPECT_EQ(dialog->StatusText(), "Gimp-2.10 is in front. Choose its profile, then press Add.");
    EXPECT_EQ(Stored().size(), 2u) << "nothing is stored before a profile is chosen";
    Choose(AppRulesDlg::kProfile, "Desk");
    ClickIn(AppRulesDlg::kAdd);
    EXPECT_EQ(RuleOf("Gimp-2.10"), ids[2]);

    // Nothing but the desktop (or our own window) was in front: nothing is taken.
    front = {};
    ASSERT_TRUE(RunCountdown());
    EXPECT_EQ(dialog->StatusText(), "No other application came to the front.");
    EXPECT_EQ(Stored().size(), 3u);
}

TEST_F(AppRulesTest, WithoutADetectorTheButtonIsDisabledAndItsTipSaysWhy) {
    unavailable = SwitchUnavailable::kOtherWayland;
    Open();
    DUI::MControl* button = dialog->GetControl(AppRulesDlg::kAddFront);
    EXPECT_FALSE(button->IsEnabled());
    EXPECT_EQ(button->GetTooltip(), LanguageText(916) + " " + LanguageText(918));
    EXPECT_EQ(dialog->StatusText(), button->GetTooltip());
    // Called directly, past the disabled button: the countdown itself has to refuse to start.
    dialog->StartCountdown();
    EXPECT_FALSE(dialog->CountingDown());
    EXPECT_EQ(frontAsked, 0);

    // A program without any detector (no source for the application in front).
    page->SetAppSources({[this] { return running; }, {}, {}});
    Open();
    EXPECT_FALSE(dialog->GetControl(AppRulesDlg::kAddFront)->IsEnabled());
    // The second half of the tip differs by cause: text 917 when there is no source at all, 918
    // for kOtherWayland above.
    EXPECT_EQ(dialog->GetControl(AppRulesDlg::kAddFront)->GetTooltip(), LanguageText(916) + " " + LanguageText(917));
}

TEST_F(AppRulesTest, TheProfileListsApplicationsButtonOpensTheRules) {
    ui::ProfileDlg* list = page->OpenList(false);
    ASSERT_NE(list, nullptr);
    bool opened = false;
    // The rules run modally: a timer closes them once they show.
    QTimer closer;
    // Declared after opened, so the timer is destroyed first and its callback cannot touch a dead
    // variable.
    closer.setInterval(5);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (page->AppRules() != nullptr && page->AppRules()->isVisible()) {
            opened = true;
            page->AppRules()->DoOK();
        }
    });
    closer.start();
    // The modal run may keep this call from returning until the rules close. The timer still fires
    // inside that nested event loop and ends it.
    QTest::mouseClick(list->GetControl(ui::ProfileDlg::kApplications), Qt::LeftButton);
    // Covers rules that open only after the click has returned, with a deadline in case they do
    // not open.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (!opened && std::chrono::steady_clock::now() < end) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    QApplication::processEvents();
    EXPECT_TRUE(opened);
    EXPECT_EQ(page->AppRules(), nullptr) << "closed with the modal run";
}

// The dialog's texts fit in every language: idle, counting down and with an application found.
TEST_F(AppRulesTest, EveryTextFitsInEveryLanguage) {
    // Only appId is set, so the found text is built from this long name.
    front.appId = "org.example.LongApplicationName";
    for (const ViewLanguage& language : ViewLanguages()) {
        SetCurrentLanguageId(language.id);
        Open();
        auto check = [&](const char* state) {
            for (DUI::MControlFont* control : dialog->findChildren<DUI::MControlFont*>()) {
                for (const DUI::TextRoom& text : control->Texts()) {
                    // Text that comes from the user, such as an application name, can be of any
                    // length and is exempt from the fit.
                    EXPECT_TRUE(text.userText || DUI::FitText(text).fits)
                        << language.tag << " " << state << " #" << control->GetID() << ": " << text.text.toStdString();
                }
            }
        };
        check("idle");
        dialog->SetCountdownStep(std::chrono::hours(1));
        dialog->StartCountdown();
        check("countdown");
        ASSERT_TRUE(RunCountdown());
        check("found");
    }
    // The language is set for the whole process, so it is put back for whatever runs next.
    SetCurrentLanguageId(1033);
}

// A rule that cannot be kept says why in the status line instead of doing nothing.
TEST_F(AppRulesTest, ARuleOverTheLimitOrUnsavedSaysWhy) {
    // Fills the store up to the limit: two rules exist from SetUp, so with a limit of 1000 this
    // adds app2 to app999.
    for (std::size_t i = Stored().size(); i < ::kAppRuleMax; ++i) {
        ASSERT_TRUE(store.SetAppRule("app" + std::to_string(i), ids[0]));
    }
    Open();
    Choose(AppRulesDlg::kApplication, "kate");
    Choose(AppRulesDlg::kProfile, "Travel");
    ClickIn(AppRulesDlg::kAdd);
    EXPECT_EQ(RuleOf("kate"), 0);
    EXPECT_EQ(dialog->StatusText(), "At most 1000 applications can have a rule: remove one first.");

    // A known application is still moved to another profile; a store that refuses says so.
    Choose(AppRulesDlg::kApplication, "Blender");
    // The profile box still stands on "Travel" from the refused attempt, hence ids[3] below. The
    // limit does not apply, since the number of rules stays the same.
    ClickIn(AppRulesDlg::kAdd);
    EXPECT_EQ(RuleOf("blender"), ids[3]);
    // With the store closed the save fails, while the open dialog still offers its applications
    // and profiles.
    store.CloseStore();
    Choose(AppRulesDlg::kProfile, "Work");
    ClickIn(AppRulesDlg::kAdd);
    EXPECT_EQ(dialog->StatusText(), LanguageText(ui::app_rules_text::kRuleNotSaved));
}

} // namespace
