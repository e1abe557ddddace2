/*
 * Lets the user bind applications to profiles; edits go straight to the store and the display is
 * rebuilt from it. InitUI fills the two combo boxes and the list, and clicks then enter through
 * OnMessage. AddChosen and RemoveSelected write to the store and call LoadRules, so that rules_,
 * the rows, the status line and the Remove button describe the same stored rules. StartCountdown,
 * CountdownStep and TakeFront are a second way to pick an application: they end by selecting a
 * name in the combo box, and a rule still needs a click on Add.
 */
#include "ui/pages/profiles/AppRulesDlg.h"

#include "appswitch/AppRules.h"
#include "i18n/LanguageText.h"
#include "profiles/Profiles.h"
#include "store/ConfigStore.h"
#include "ui/UiTexts.h"
#include "ui/dui/DUI.h"
#include "ui/dui/LayoutScale.h"
#include "ui/pages/settings/AutomationSettings.h"

#include <QString>

#include <algorithm>

namespace ui {

namespace text = app_rules_text;

namespace {
constexpr uint32_t kGreyText = 0xFFC8C8C8;
constexpr int kMargin = 24;
constexpr int kFontSize = 14;
constexpr int kRowHeight = 36;

// QString::arg replaces the %1 marker of the translated text: with kCountdown and the value "3",
// the marker becomes 3.
std::string Formatted(int number, const std::string& value) {
    return QString::fromStdString(LanguageText(number)).arg(QString::fromStdString(value)).toStdString();
}
} // namespace

AppRulesDlg::AppRulesDlg(ConfigStore& store, AppSources sources)
    : store_(store), sources_(std::move(sources)) {
    // The timer has to repeat, since each timeout is one countdown step; CountdownStep stops it at
    // zero.
    countdown_.setSingleShot(false);
    connect(&countdown_, &QTimer::timeout, this, [this] { CountdownStep(); });
}

AppRulesDlg::~AppRulesDlg() = default;

void AppRulesDlg::CreateOver(QWidget* owner) {
    // The rectangle only matters for its size, because CenterWindow then moves the dialog.
    Create(owner, "AppRulesDlg", DUI::kWsPopupWindow, 0, QRect(0, 0, kWidth, kHeight));
    CenterWindow();
    ShowWindow(DUI::kSwShow);
}

int AppRulesDlg::OnInitDialog() {
    DUI::MDialog::OnInitDialog();
    SetBackMode(3, 10);
    return 1;
}

// The controls start with empty rectangles, which UISize replaces. The fill methods come last
// because they look the controls up by id and do nothing for one that does not exist yet.
void AppRulesDlg::InitUI() {
    auto* close = CreateAs<DUI::CImageButton>("CImageButton", kClose, {});
    close->SetImage("sysbtn_close.png", 4);
    close->SetTooltip(LanguageText(ui_text::kTipClose));
    setWindowTitle(QString::fromStdString(LanguageText(text::kTitle)));
    auto* title = CreateAs<DUI::MText>("MText", kTitle, {}, LanguageText(text::kTitle));
    title->SetFont(18);
    title->SetFontStyle(1);
    title->SetWordWrap(false);
    CreateAs<DUI::MPicture>("MPicture", kListBack, {})->SetImage("img_area_content.png");
    auto* list = CreateAs<DUI::DListBox>("DListBox", kRules, {});
    list->SetImage("img_list_bkg.png", 2);
    list->SetFont(kFontSize);
    for (const auto& [id, number] : {std::pair{kRemove, text::kRemove}, std::pair{kAdd, text::kAdd},
                                     std::pair{kAddFront, text::kAddFront}}) {
        CreateAs<DUI::MButton>("MButton", id, {}, LanguageText(number))->SetImage("img_button.png", 4);
    }
    for (int id : {kApplication, kProfile}) {
        auto* combo = CreateAs<DUI::MComboBox>("MComboBox", id, {});
        combo->SetImage("img_combobox.png", 4);
        combo->SetFontName(DUI::Manager::GetFontName());
        combo->SetFont(kFontSize);
        combo->SetUserText(true); // application and profile names are not ours to shorten
    }
    auto* empty = CreateAs<DUI::MText>("MText", kEmpty, {}, LanguageText(text::kNoRules));
    empty->SetFont(kFontSize);
    empty->SetTextColor(kGreyText);
    empty->SetAlignment(DUI::kAlignCenter);
    for (const auto& [id, number] : {std::pair{kApplicationCaption, text::kApplication},
                                     std::pair{kProfileCaption, kProfileWordText}}) {
        auto* caption = CreateAs<DUI::MText>("MText", id, {}, LanguageText(number));
        caption->SetFont(kFontSize);
        caption->SetTextColor(kGreyText);
        caption->SetWordWrap(false);
    }
    auto* status = CreateAs<DUI::MText>("MText", kStatus, {});
    status->SetFont(kFontSize);
    status->SetTextColor(kGreyText);
    status->SetWordWrap(true);
    FillApplications();
    FillProfiles();
    ShowDetectorState();
    LoadRules();
}

void AppRulesDlg::UISize() {
    const int w = DUI::LayoutSize(*this).width();
    const int inner = w - 2 * kMargin;
    auto place = [this](int id, int x, int y, int cw, int ch) {
        if (DUI::MControl* control = GetControl(id)) {
            control->SetRect(x, y, cw, ch);
        }
    };
    place(kClose, w - 40, 8, 32, 32);
    place(kTitle, kMargin, 14, inner - 40, 32);
    place(kListBack, kMargin, 56, inner, 200);
    place(kRules, kMargin + 4, 60, inner - 8, 192);
    // The "no rules" text covers the same rectangle as the list; LoadRules shows it only while
    // rules_ is empty.
    place(kEmpty, kMargin + 4, 60, inner - 8, 192);
    place(kRemove, w - kMargin - 160, 266, 160, kRowHeight);
    const int addWidth = 130;
    const int profileWidth = 170;
    const int rowTop = 334;
    // The application box takes what the profile box, the Add button and two gaps of 10 leave
    // over. At a width of 640, inner is 592 and the box gets 592 - 170 - 130 - 20 = 272, from 24
    // to 296; the profile box then starts at 306 and the Add button at 486.
    const int applicationWidth = inner - profileWidth - addWidth - 20;
    const int profileLeft = w - kMargin - addWidth - 10 - profileWidth;
    place(kApplicationCaption, kMargin, rowTop - 26, applicationWidth, 22);
    place(kProfileCaption, profileLeft, rowTop - 26, profileWidth, 22);
    place(kApplication, kMargin, rowTop, applicationWidth, kRowHeight);
    place(kProfile, profileLeft, rowTop, profileWidth, kRowHeight);
    place(kAdd, w - kMargin - addWidth, rowTop, addWidth, kRowHeight);
    place(kAddFront, kMargin, rowTop + kRowHeight + 14, inner, kRowHeight);
    // This starts at 334 + 72 + 24 = 430 and ends at 510, so a taller row or status text also
    // needs a larger kHeight.
    place(kStatus, kMargin, rowTop + 2 * kRowHeight + 24, inner, 80);
}

void AppRulesDlg::LoadRules() {
    rules_.clear();
    store_.ListAppRules(rules_);
    auto* list = Ctrl<DUI::DListBox>(kRules);
    if (list == nullptr) {
        return;
    }
    list->DeleteAllItems();
    const std::string word = LanguageText(kProfileWordText);
    for (std::size_t i = 0; i < rules_.size(); ++i) {
        // Declared inside the loop, so that a failed name lookup cannot show the name of the rule
        // before it.
        std::string profile;
        store_.GetProfileName(rules_[i].profile, profile);
        // The item data is the rule's index in rules_, good until the next LoadRules;
        // RemoveSelected uses it to get from a row back to its rule.
        list->AddString(rules_[i].app + "  →  " + LocalizedProfileName(profile, word), static_cast<DUI::MsgParam>(i));
    }
    // This overwrites the status line, so a message that is meant to stay must be set after
    // LoadRules.
    ShowIdleStatus();
    if (auto* empty = GetControl(kEmpty)) {
        empty->SetVisible(rules_.empty());
    }
    ShowRemovable();
}

void AppRulesDlg::FillApplications() {
    auto* combo = Ctrl<DUI::MComboBox>(kApplication);
    if (combo == nullptr) {
        return;
    }
    combo->ResetContent();
    // Calling an empty std::function would throw, so an absent source counts as no running
    // applications.
    std::vector<std::string> names = sources_.running ? sources_.running() : std::vector<std::string>{};
    // std::unique drops only neighbours, so the names are first sorted without regard to case:
    // "Foo", "bar", "foo" become "bar", "Foo", "foo". The stable sort keeps the spelling that was
    // reported first in front, and std::unique keeps the first of a group.
    std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) < 0;
    });
    names.erase(std::unique(names.begin(), names.end(), SameAppName), names.end());
    for (const std::string& name : names) {
        if (IsValidAppName(name)) {
            combo->AddItem(name);
        }
    }
    if (combo->GetItemCount() > 0) {
        combo->SetCurSel(0);
    }
}

void AppRulesDlg::FillProfiles() {
    auto* combo = Ctrl<DUI::MComboBox>(kProfile);
    if (combo == nullptr) {
        return;
    }
    combo->ResetContent();
    std::vector<ProfileRecord> profiles;
    store_.ListProfiles(profiles);
    const std::string word = LanguageText(kProfileWordText);
    for (const ProfileRecord& record : profiles) {
        combo->AddItem(LocalizedProfileName(record.name, word), record.profile);
    }
    const int active = store_.GetActiveProfile();
    // The active profile is preselected. If it is not among the entries, the first one is taken,
    // so that Add has a profile to work with.
    if (!combo->SelectData(active) && combo->GetItemCount() > 0) {
        combo->SetCurSel(0);
    }
}

// A missing front source outranks any reported reason, because nothing could then be taken from
// the front. With front set but no unavailable function, the detector counts as usable.
SwitchUnavailable AppRulesDlg::Unavailable() const {
    if (!sources_.front) {
        return SwitchUnavailable::kNoSession;
    }
    const SwitchUnavailable reason = sources_.unavailable ? sources_.unavailable() : SwitchUnavailable::kNone;
    return reason;
}

std::string AppRulesDlg::UnavailableText() const {
    const int why = UnavailableReasonText(Unavailable());
    // Text number 0 means there is nothing to explain; ShowIdleStatus relies on the empty string
    // to show the hint instead.
    return why == 0 ? std::string() : LanguageText(automation_settings::text::kUnavailable) + " " + LanguageText(why);
}

void AppRulesDlg::ShowDetectorState() {
    if (auto* button = GetControl(kAddFront)) {
        button->SetEnabled(Unavailable() == SwitchUnavailable::kNone);
        button->SetTooltip(UnavailableText());
    }
}

void AppRulesDlg::ShowIdleStatus() {
    const std::string why = UnavailableText();
    SetStatus(why.empty() ? LanguageText(text::kHint) : why);
}

DUI::MsgParam AppRulesDlg::OnMessage(int id, int code, DUI::MsgParam /*value*/, DUI::MsgParam /*extra*/) {
    if (code != DUI::kNotifyClick) {
        return 0;
    }
    switch (id) {
    case kClose:
        // The timer lives as long as the object, not the visible window. Left running, it would
        // reach TakeFront and raise a dialog that was already closed.
        countdown_.stop();
        DoOK();
        return 1;
    case kAdd:
        AddChosen();
        return 1;
    case kRemove:
        RemoveSelected();
        return 1;
    case kRules:
        ShowRemovable();
        return 1;
    case kAddFront:
        StartCountdown();
        return 1;
    default:
        return 0;
    }
}

void AppRulesDlg::AddChosen() {
    auto* application = Ctrl<DUI::MComboBox>(kApplication);
    auto* profile = Ctrl<DUI::MComboBox>(kProfile);
    if (application == nullptr || profile == nullptr || application->GetCurSel() < 0 || profile->GetCurSel() < 0) {
        return;
    }
    const std::string name = application->GetCurText();
    // An application that already has a rule is exempt from the limit: with kAppRuleMax rules
    // stored it can still be given another profile, while a new application is refused.
    const bool known = std::any_of(rules_.begin(), rules_.end(),
                                   [&name](const AppRuleRecord& rule) { return SameAppName(rule.app, name); });
    if (!IsValidAppName(name)) {
        return;
    }
    if (!known && rules_.size() >= kAppRuleMax) {
        SetStatus(Formatted(text::kTooManyRules, std::to_string(kAppRuleMax)));
        return;
    }
    if (!store_.SetAppRule(name, static_cast<int>(profile->GetCurData()))) {
        SetStatus(LanguageText(text::kRuleNotSaved));
        return;
    }
    // The rows are rebuilt here, so the rule just stored has to be found again by name before it
    // can be selected.
    LoadRules();
    for (std::size_t i = 0; i < rules_.size(); ++i) {
        if (SameAppName(rules_[i].app, name)) {
            Ctrl<DUI::DListBox>(kRules)->SetCurSel(static_cast<int>(i));
        }
    }
    // LoadRules set the Remove button before this row was selected, so it is set once more.
    ShowRemovable();
}

void AppRulesDlg::ShowRemovable() {
    auto* list = Ctrl<DUI::DListBox>(kRules);
    if (auto* remove = GetControl(kRemove)) {
        remove->SetEnabled(list != nullptr && list->GetCurSel() >= 0);
    }
}

void AppRulesDlg::RemoveSelected() {
    auto* list = Ctrl<DUI::DListBox>(kRules);
    const int index = list != nullptr ? list->GetCurSel() : -1;
    if (index < 0 || index >= static_cast<int>(rules_.size())) {
        return;
    }
    store_.DeleteAppRule(rules_[static_cast<std::size_t>(list->GetItemData(index))].app);
    LoadRules();
}

// This is public and can run without a click; the test holds such a call to the same condition as
// the button. A call during a countdown begins again at the full time, since QTimer::start
// restarts a running timer.
void AppRulesDlg::StartCountdown() {
    if (!GetControl(kAddFront) || !GetControl(kAddFront)->IsEnabled()) {
        return;
    }
    secondsLeft_ = kCountdownSeconds;
    SetStatus(Formatted(text::kCountdown, std::to_string(secondsLeft_)));
    countdown_.start(step_);
}

// From 3, the status shows 3 at the start and 2 and 1 after the first two steps. The third step
// reaches 0 and takes the application in front, after 3 x 1000 ms with the default step_.
void AppRulesDlg::CountdownStep() {
    --secondsLeft_;
    if (secondsLeft_ > 0) {
        SetStatus(Formatted(text::kCountdown, std::to_string(secondsLeft_)));
        return;
    }
    countdown_.stop();
    TakeFront();
}

void AppRulesDlg::TakeFront() {
    const ActiveApp front = sources_.front ? sources_.front() : ActiveApp{};
    // The cleaned name is the one that is checked, shown and selected, so AddChosen later reads
    // the form that passed here.
    const std::string name = CleanAppName(front.RuleName());
    if (front.Empty() || !IsValidAppName(name)) {
        SetStatus(LanguageText(text::kNothingInFront));
        return;
    }
    ChooseApplication(name);
    SetStatus(Formatted(text::kFrontFound, name));
    if (auto* profile = GetControl(kProfile)) {
        profile->setFocus(); // the question: which profile is it to have
    }
    // The user has normally switched to another application during the countdown, so the dialog
    // has to bring itself back.
    raise();
    activateWindow();
}

void AppRulesDlg::ChooseApplication(const std::string& name) {
    auto* combo = Ctrl<DUI::MComboBox>(kApplication);
    if (combo == nullptr) {
        return;
    }
    // An entry that SameAppName accepts is reused with its present spelling, so repeated
    // countdowns do not pile up duplicates.
    for (int i = 0; i < combo->GetItemCount(); ++i) {
        if (SameAppName(combo->GetItemText(i), name)) {
            combo->SetCurSel(i);
            return;
        }
    }
    combo->SetCurSel(combo->AddItem(name));
}

void AppRulesDlg::SetStatus(const std::string& text) {
    if (auto* status = Ctrl<DUI::MText>(kStatus)) {
        status->SetTitle(text);
    }
}

std::string AppRulesDlg::StatusText() const {
    auto* status = Ctrl<DUI::MText>(kStatus);
    return status != nullptr ? status->GetTitle() : std::string();
}

} // namespace ui
