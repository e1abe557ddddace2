/*
 * Creates, places and answers the battery level lists and the automatic switching check box. Init
 * makes the controls and ends in Refresh, which loads the stored levels, the rule option and the
 * state of the desktop into them; RebindTexts ends there too. Clicks arrive through OnMessage,
 * which claims the section's whole id range and hands them to ChooseLevels or SetSwitching. Both
 * write the new choice straight away, so no pending state is held here.
 */
#include "ui/pages/settings/AutomationSettings.h"

#include "appswitch/AppRules.h"
#include "battery/BatterySettings.h"
#include "i18n/LanguageText.h"
#include "store/ConfigStore.h"
#include "ui/dui/DUI.h"
#include "ui/main/DeviceMainDlg.h"
#include "ui/pages/settings/SettingsIds.h"
#include "worker/tasks/DeviceMainCore.h"

#include <iterator>

namespace ui {

using namespace automation_settings;

namespace {
constexpr int kFontSize = 16;
constexpr int kSmallFontSize = 14;
constexpr int kComboWidth = 110;
constexpr int kRowHeight = 34;

// The controls whose text is one fixed number. The two lists and the reason line are absent
// because Refresh builds their contents.
constexpr std::pair<int, int> kTitles[] = {
    {kBatteryCaption, text::kBattery}, {kLowCaption, text::kLowLevel},
    {kCriticalCaption, text::kCriticalLevel}, {kSwitchCaption, text::kSwitchCaption},
    {kSwitchOn, text::kSwitchOn},
};

// Refills a list and selects the last choice that is not above `chosen`, which needs `levels` in
// ascending order. With kLowChoices and a stored 12, the entries 0, 5 and 10 pass the test, so
// index 2 is selected and the list reads "10 %". A value below the first entry selects index 0.
// Level 0 is shown as a dash but still carries 0 as its data.
template <std::size_t N>
void FillLevels(DUI::MComboBox& combo, const int (&levels)[N], int chosen) {
    combo.ResetContent();
    int index = 0;
    for (std::size_t i = 0; i < N; ++i) {
        combo.AddItem(levels[i] == 0 ? "—" : std::to_string(levels[i]) + " %", levels[i]);
        if (levels[i] <= chosen) {
            index = static_cast<int>(i); // a stored level between two choices shows the lower
        }
    }
    combo.SetCurSel(index);
}
} // namespace

// The numbers do not run on: the extension's reasons are 922 and then 950 to 952. Leaving out a
// default lets a compiler warn when a new reason has no case; the return after the switch covers a
// value outside the enumeration.
int UnavailableReasonText(SwitchUnavailable reason) {
    switch (reason) {
    case SwitchUnavailable::kNone:
        return 0;
    case SwitchUnavailable::kNoSession:
        return 917;
    case SwitchUnavailable::kOtherWayland:
        return 918;
    case SwitchUnavailable::kNoX11Support:
        return 919;
    case SwitchUnavailable::kNoSessionBus:
        return 920;
    case SwitchUnavailable::kKWinRefused:
        return 921;
    case SwitchUnavailable::kGnomeExtensionOff:
        return 922;
    case SwitchUnavailable::kGnomeExtensionMissing:
        return 950;
    case SwitchUnavailable::kGnomeExtensionOutdated:
        return 951;
    case SwitchUnavailable::kGnomeExtensionFailed:
        return 952;
    }
    return 0;
}

SwitchUnavailable AutomationSettings::Unavailable() const {
    // Without a program behind the page (tests of other parts), nothing can follow the window.
    return hooks_.unavailable ? hooks_.unavailable() : SwitchUnavailable::kNoSession;
}

// The controls are created with empty rectangles, so Size has to run before they take up any room.
// The lists and the reason line stay without content until the Refresh at the end.
void AutomationSettings::Init(DUI::MTabLayout& page) {
    const uint32_t mainText = DUI::Theme::DarkPalette().text.rgba(); // shown by the scheme in use
    auto caption = [&](int id, int number, bool heading) {
        auto* label = page.CreateAs<DUI::MText>("MText", id, {}, LanguageText(number));
        label->SetTextColor(heading ? settings_page::kWhite : mainText);
        label->SetFont(heading ? kFontSize : kSmallFontSize);
        label->SetWordWrap(false);
    };
    caption(kBatteryCaption, text::kBattery, true);
    caption(kLowCaption, text::kLowLevel, false);
    caption(kCriticalCaption, text::kCriticalLevel, false);
    for (int id : {kLowLevel, kCriticalLevel}) {
        auto* combo = page.CreateAs<DUI::MComboBox>("MComboBox", id, {});
        combo->SetImage("img_combobox.png", 4);
        combo->SetTextColor(mainText);
        combo->SetFontName(DUI::Manager::GetFontName());
        combo->SetFont(kSmallFontSize);
        combo->SetAlignment(DUI::kAlignCenter);
    }
    caption(kSwitchCaption, text::kSwitchCaption, true);
    auto* check = page.CreateAs<DUI::CCheckButton>("CCheckButton", kSwitchOn, {}, LanguageText(text::kSwitchOn));
    check->SetImage("btn_checkbox.png", 8);
    check->SetTextColor(settings_page::kWhite);
    check->SetFont(kSmallFontSize);
    auto* why = page.CreateAs<DUI::MText>("MText", kUnavailable, {});
    why->SetTextColor(mainText);
    why->SetFont(kSmallFontSize);
    why->SetWordWrap(true);
    Refresh();
}

void AutomationSettings::Refresh() {
    const BatteryThresholds levels = ReadBatteryThresholds(core_.AppSettings());
    if (auto* low = window_.Ctrl<DUI::MComboBox>(kLowLevel)) {
        FillLevels(*low, kLowChoices, levels.low);
    }
    if (auto* critical = window_.Ctrl<DUI::MComboBox>(kCriticalLevel)) {
        FillLevels(*critical, kCriticalChoices, levels.critical);
    }
    const SwitchUnavailable reason = Unavailable();
    if (auto* check = window_.Ctrl<DUI::CCheckButton>(kSwitchOn)) {
        // The box shows the stored option even when switching is unavailable and the box is
        // disabled, so the user's choice stays visible.
        check->SetCheck(core_.Store().GetAppRuleOption(kAppRuleOptionEnabled, 0) != 0);
        check->SetEnabled(reason == SwitchUnavailable::kNone);
    }
    if (auto* why = window_.Ctrl<DUI::MText>(kUnavailable)) {
        const int number = UnavailableReasonText(reason);
        // The general sentence comes first and the specific reason on a second line. With no
        // reason the text is emptied and the line hidden.
        why->SetTitle(number == 0 ? std::string() : LanguageText(text::kUnavailable) + "\n" + LanguageText(number));
        why->SetVisible(number != 0);
    }
}

void AutomationSettings::Size(QPoint battery, QPoint switching, int width) {
    auto place = [this](int id, int x, int y, int cw, int ch) {
        if (DUI::MControl* control = window_.GetControl(id)) {
            control->SetRect(x, y, cw, ch);
        }
    };
    // The list sits at the right end of the row with a gap of 12 before it. For a width of 460 the
    // label gets 460 - 110 - 12 = 338, and the list runs from 350 to 460. The label keeps at least
    // 120 however narrow the row is.
    const int labelWidth = std::max(120, width - kComboWidth - 12);
    int left = battery.x();
    const int batteryTop = battery.y();
    place(kBatteryCaption, left, batteryTop, width, 28);
    place(kLowCaption, left, batteryTop + kRowHeight, labelWidth, 30);
    // The list is 2 taller than its caption and starts 1 higher, so the two share a centre line:
    // 34 to 64 against 33 to 65.
    place(kLowLevel, left + labelWidth + 12, batteryTop + kRowHeight - 1, kComboWidth, 32);
    place(kCriticalCaption, left, batteryTop + 2 * kRowHeight + 2, labelWidth, 30);
    place(kCriticalLevel, left + labelWidth + 12, batteryTop + 2 * kRowHeight + 1, kComboWidth, 32);
    left = switching.x();
    const int switchTop = switching.y();
    place(kSwitchCaption, left, switchTop, width, 28);
    place(kSwitchOn, left, switchTop + kRowHeight, width, 30);
    place(kUnavailable, left, switchTop + 2 * kRowHeight + 2, width, 66);
}

void AutomationSettings::RebindTexts() {
    for (const auto& [id, number] : kTitles) {
        if (auto* control = window_.Ctrl<DUI::MControlFont>(id)) {
            control->SetTitle(LanguageText(number));
        }
    }
    // The reason line is put together from translated texts in Refresh, so it has to be built
    // again after a language change.
    Refresh();
}

bool AutomationSettings::OnMessage(int id, int code) {
    // This relies on the section's ids being contiguous from kBatteryCaption to kUnavailable. A
    // control added outside that range would not be recognised, and codes other than a click are
    // claimed without any effect.
    if (id < kBatteryCaption || id > kUnavailable) {
        return false;
    }
    if (code != DUI::kNotifyClick) {
        return true;
    }
    if (id == kLowLevel || id == kCriticalLevel) {
        ChooseLevels();
    } else if (id == kSwitchOn) {
        SetSwitching();
    }
    return true;
}

void AutomationSettings::ChooseLevels() {
    auto* low = window_.Ctrl<DUI::MComboBox>(kLowLevel);
    auto* critical = window_.Ctrl<DUI::MComboBox>(kCriticalLevel);
    // Both levels go into one write, so both lists must have a selection. The list the user did
    // not touch contributes the value it shows.
    if (low == nullptr || critical == nullptr || low->GetCurSel() < 0 || critical->GetCurSel() < 0) {
        return;
    }
    WriteBatteryThresholds(core_.AppSettings(), {static_cast<int>(low->GetCurData()),
                                                 static_cast<int>(critical->GetCurData())});
}

void AutomationSettings::SetSwitching() {
    auto* check = window_.Ctrl<DUI::CCheckButton>(kSwitchOn);
    if (check == nullptr) {
        return;
    }
    // The desktop is asked again at the click, since its state may differ from what the last
    // Refresh showed. When switching is unavailable the tick is taken back and the stored option
    // is left as it was.
    if (Unavailable() != SwitchUnavailable::kNone) {
        check->SetCheck(false);
        return;
    }
    // The option is stored before applyNow runs, so the rules are already switched on when they
    // are applied.
    core_.Store().SetAppRuleOption(kAppRuleOptionEnabled, check->GetCheck() ? 1 : 0);
    if (check->GetCheck() && hooks_.applyNow) {
        hooks_.applyNow(); // the application in front gets its profile now, not at the next change
    }
}

} // namespace ui
