/*
 * Builds the colour scheme list of the settings page and acts on a choice in it. Create makes the
 * caption and the list; Place, RebindTexts and Choose find them again by id and do nothing for a
 * control that is absent. One table supplies both the text and the stored value of each item, so a
 * row, its caption and the number written to the settings stay in step.
 */
#include "ui/pages/settings/AppearanceChoice.h"

#include "i18n/LanguageText.h"
#include "platform/ColorScheme.h"
#include "platform/Settings.h"
#include "ui/dui/DUI.h"
#include "ui/main/DeviceMainDlg.h"

#include <utility>

namespace ui {

using namespace appearance;

namespace {

constexpr int kFontSize = 16;
constexpr int kListFontSize = 14;
constexpr uint32_t kCaptionColour = 0xFFFFFFFF;

// The list's items in order: (text, stored value).
constexpr std::pair<int, int> kItems[] = {
    {text::kFollowDesktop, kSchemeNoPreference},
    {text::kLight, kSchemePreferLight},
    {text::kDark, kSchemePreferDark},
};

} // namespace

void AppearanceChoice::Create(DUI::MTabLayout& page) {
    auto* caption = page.CreateAs<DUI::MText>("MText", kCaption, {}, LanguageText(text::kCaption));
    caption->SetTextColor(kCaptionColour);
    caption->SetFont(kFontSize);
    caption->SetWordWrap(false);
    auto* list = page.CreateAs<DUI::MComboBox>("MComboBox", kChoice, {});
    list->SetImage("img_combobox.png", 4);
    list->SetFont(kListFontSize);
    list->SetAlignment(DUI::kAlignCenter);
    for (const auto& [number, value] : kItems) {
        list->AddItem(LanguageText(number), value);
    }
    // SelectData reports whether an item carries the stored value. A setting holding some other
    // number is shown as following the desktop, and the setting itself is not rewritten here.
    if (!list->SelectData(window_.ReadSetting(kSettingColorScheme))) {
        list->SelectData(kSchemeNoPreference);
    }
}

void AppearanceChoice::Place(int x, int y, int width) {
    if (DUI::MControl* caption = window_.GetControl(kCaption)) {
        caption->SetRect(x, y, width, 28);
    }
    if (DUI::MControl* list = window_.GetControl(kChoice)) {
        list->SetRect(x, y + 34, std::min(width, 320), 40);
    }
}

void AppearanceChoice::RebindTexts() {
    if (auto* caption = window_.Ctrl<DUI::MText>(kCaption)) {
        caption->SetTitle(LanguageText(text::kCaption));
    }
    if (auto* list = window_.Ctrl<DUI::MComboBox>(kChoice)) {
        // Row i was added from kItems[i], so the texts can be replaced by index without refilling
        // the list.
        for (int i = 0; i < static_cast<int>(std::size(kItems)); ++i) {
            list->SetItemText(i, LanguageText(kItems[i].first));
        }
    }
}

void AppearanceChoice::Choose() {
    auto* list = window_.Ctrl<DUI::MComboBox>(kChoice);
    // A negative selection means no item is chosen, so there is no data to store.
    if (list == nullptr || list->GetCurSel() < 0) {
        return;
    }
    const int choice = static_cast<int>(list->GetCurData());
    window_.Core().WriteSetting(kSettingColorScheme, choice);
    DUI::Manager::SetColorSchemeChoice(choice);
}

} // namespace ui
