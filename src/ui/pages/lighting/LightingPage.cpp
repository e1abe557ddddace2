#include "ui/pages/lighting/LightingPage.h"

#include "catalogue/DeviceCatalogue.h"
#include "catalogue/FactoryDefaults.h"
#include "i18n/ComposedText.h"
#include "i18n/LanguageText.h"
#include "store/ConfigStore.h"
#include "store/Records.h"
#include "ui/dui/DUI.h"
#include "ui/dui/LayoutScale.h"
#include "ui/main/DeviceMainDlg.h"
#include "ui/main/FrameIds.h"
#include "ui/pages/lighting/ColourParts.h"
#include "ui/pages/lighting/LightingPageIds.h"
#include "ui/pages/lighting/TypedNumber.h"
#include "worker/DeviceTask.h"
#include "worker/tasks/DeviceMainCore.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

namespace ui {

using namespace lighting_page;

namespace {

constexpr int kLightingTabText = 75; // names the effect chooser for screen readers

constexpr std::pair<int, int> kTitles[] = {
    {kSettingsCaption, text::kSettingsCaption}, {kBrightnessCaption, text::kBrightnessCaption},
    {kSpeedCaption, text::kSpeedCaption},       {kColourCaption, text::kColourCaption},
    {kSetCaption, text::kSetCaption},           {kPaletteCaption, text::kPaletteCaption},
};
constexpr int kEdits[] = {kRedEdit, kGreenEdit, kBlueEdit};
constexpr int kLabels[] = {kRedLabel, kGreenLabel, kBlueLabel};
constexpr const char* kLabelTexts[] = {"R", "G", "B"};

// Geometry of the page.
constexpr int kSide = 24;
constexpr int kHeaderHeight = 70;
constexpr int kSettingsWidth = 600;
constexpr int kRowHeight = 76;
constexpr int kSetRowHeight = 84;
constexpr int kSwatch = 40;
constexpr int kSwatchStep = 52;

std::vector<int> SingleColourIds() {
    std::vector<int> ids = {kColourBack, kColourCaption, kPaletteCaption, kPalette, kSample};
    for (int id = kFirstPreset; id <= kLastPreset; ++id) {
        ids.push_back(id);
    }
    for (int i = 0; i < 3; ++i) {
        ids.push_back(kLabels[i]);
        ids.push_back(kEdits[i]);
    }
    return ids;
}

std::vector<int> ColourSetIds() {
    std::vector<int> ids = {kSetCaption};
    for (int id = kFirstSlot; id <= kLastSlot; ++id) {
        ids.push_back(id);
    }
    return ids;
}

} // namespace

std::string BrightnessLine(int position) {
    const int index = std::clamp(position, 0, static_cast<int>(std::size(kBrightnessPercent)) - 1);
    return LabelledValue(LanguageText(text::kBrightnessLine),
                         std::to_string(kBrightnessPercent[index]) + "%");
}

std::string SpeedLineMoving(int position) {
    return LanguageText(text::kSpeedLine) + "\xEF\xBC\x9A" + LtrRun(std::to_string(position));
}

std::string SpeedLine(int position) {
    return LabelledValue(LanguageText(text::kSpeedLine), std::to_string(position));
}

LightingPage::LightingPage(DeviceMainDlg& window, DeviceMainCore& core)
    : window_(window), core_(core) {}

int LightingPage::Profile() const {
    return core_.State().currentProfile;
}

void LightingPage::Changed() {
    window_.Core().Queue(kTaskWriteLighting);
    window_.ShowSaveWait();
}

// ------------------------------------------------------------------ building

void LightingPage::InitPage() {
    page_ = window_.Page(frame::kPageLight);
    if (page_ == nullptr) {
        return;
    }
    DUI::MTabLayout& p = *page_;
    auto* mode = p.CreateAs<DUI::MComboBox>("MComboBox", kMode, {});
    mode->SetImage("img_combobox.png", 4);
    mode->SetAccessibleText(kLightingTabText);
    for (int id : {kSettingsBack, kColourBack}) {
        p.CreateAs<DUI::MPicture>("MPicture", id, {})->SetImage("img_area_content.png");
    }
    for (auto [id, number] : kTitles) {
        auto* caption = p.CreateAs<DUI::MText>("MText", id, {});
        caption->SetWordWrap(false);
        const bool sectionTitle = id == kSettingsCaption || id == kColourCaption;
        caption->SetFont(sectionTitle ? 16 : 14);
        caption->SetFontStyle(sectionTitle ? 1 : 0);
    }
    p.CreateAs<DUI::CImageButton>("CImageButton", kReset, {})->SetImage("btn_reset.png", 4);
    for (int id : {kBrightnessLine, kSpeedLine}) {
        auto* line = p.CreateAs<DUI::MText>("MText", id, {});
        line->SetWordWrap(false);
        line->SetAlignment(DUI::kAlignRight);
    }
    for (auto [id, position] :
         {std::pair{kBrightness, kBrightnessAtCreation}, std::pair{kSpeed, kSpeedAtCreation}}) {
        auto* slider = p.CreateAs<DUI::LightSlider>("LightSlider", id, {});
        slider->SetThumbImage("img_slider_bar.png");
        slider->SetRange(kSliderMaximum);
        slider->SetPos(position);
    }
    for (int id = kFirstPreset; id <= kLastPreset; ++id) {
        auto* preset = p.CreateAs<DUI::CColorButton>("CColorButton", id, {});
        preset->SetGroup("DEFAULTCOLOR");
        preset->SetColor(kPresetColours[id - kFirstPreset]);
    }
    for (int id = kFirstSlot; id <= kLastSlot; ++id) {
        auto* slot = p.CreateAs<DUI::CColorButton>("CColorButton", id, {});
        slot->SetGroup("COLORVALUE");
        slot->SetColor(kPresetColours[id - kFirstSlot]);
        slot->SetVisible(false);
    }
    p.CreateAs<DUI::MPalette>("MPalette", kPalette, {});
    p.CreateAs<DUI::CArea>("CArea", kSample, {})->SetColor(kSampleAtCreation);
    for (int i = 0; i < 3; ++i) {
        auto* label = p.CreateAs<DUI::MText>("MText", kLabels[i], {}, kLabelTexts[i]);
        label->SetWordWrap(false);
        label->SetAlignment(DUI::kAlignCenter);
        auto* edit = p.CreateAs<DUI::MEdit>("MEdit", kEdits[i], {}, "255");
        edit->SetImage("img_edit.png");
        edit->SetNumberOnly(true);
        edit->SetLimitText(3);
    }
    RebindTexts();
    window_.Ctrl<DUI::MText>(kBrightnessLine)->SetTitle(BrightnessLine(kBrightnessAtCreation));
    window_.Ctrl<DUI::MText>(kSpeedLine)->SetTitle(SpeedLine(kSpeedAtCreation));
}

void LightingPage::RebindTexts() {
    if (page_ == nullptr) {
        return;
    }
    for (auto [id, number] : kTitles) {
        window_.Ctrl<DUI::MText>(id)->SetTitle(LanguageText(number));
    }
    window_.GetControl(kReset)->SetTooltip(LanguageText(text::kResetTitle));
    window_.Ctrl<DUI::MText>(kBrightnessLine)
        ->SetTitle(BrightnessLine(window_.Ctrl<DUI::LightSlider>(kBrightness)->GetPos()));
    window_.Ctrl<DUI::MText>(kSpeedLine)
        ->SetTitle(SpeedLine(window_.Ctrl<DUI::LightSlider>(kSpeed)->GetPos()));
    FillModes();
}

// ------------------------------------------------------------------ layout

void LightingPage::SizePage() {
    if (page_ == nullptr) {
        return;
    }
    const int w = DUI::LayoutSize(*page_).width();
    auto place = [this](int id, int x, int y, int cw, int ch) {
        if (DUI::MControl* control = window_.GetControl(id)) {
            control->SetRect(x, y, cw, ch);
        }
    };
    auto visible = [this](int id) { return window_.GetControl(id)->IsVisible(); };
    place(kMode, kSide, 14, 280, 40);
    place(kReset, kSide + 292, 16, 36, 36);

    // Settings: caption, then the rows shown, each moving up when one above is hidden.
    const int x = kSide + 20;
    const int inner = kSettingsWidth - 40;
    int y = kHeaderHeight + 14;
    place(kSettingsCaption, x, y, inner, 30);
    y += 46;
    for (auto [caption, line, slider] :
         {std::tuple{kBrightnessCaption, kBrightnessLine, kBrightness},
          std::tuple{kSpeedCaption, kSpeedLine, kSpeed}}) {
        if (!visible(slider)) {
            continue;
        }
        place(caption, x, y, inner / 2, 28);
        place(line, x + inner / 2, y, inner / 2, 28);
        place(slider, x, y + 32, inner, 32);
        y += kRowHeight;
    }
    if (visible(kFirstSlot)) {
        place(kSetCaption, x, y, inner, 28);
        for (int id = kFirstSlot; id <= kLastSlot; ++id) {
            place(id, x + (id - kFirstSlot) * kSwatchStep, y + 34, kSwatch, kSwatch);
        }
        y += kSetRowHeight;
    }
    place(kSettingsBack, kSide, kHeaderHeight, kSettingsWidth, y - kHeaderHeight + 6);

    // Single colour: presets, then the colour field with the sample and the edits beside it.
    const int cx = kSide + kSettingsWidth + 24;
    const int cw = w - cx - kSide;
    const int ix = cx + 20;
    int cy = kHeaderHeight + 14;
    place(kColourCaption, ix, cy, cw - 40, 30);
    cy += 40;
    for (int id = kFirstPreset; id <= kLastPreset; ++id) {
        place(id, ix + (id - kFirstPreset) * kSwatchStep, cy, kSwatch, kSwatch);
    }
    cy += 60;
    place(kPaletteCaption, ix, cy, cw - 40, 28);
    cy += 36;
    const int fieldWidth = cw - 40 - 200;
    const int fieldHeight = 228;
    place(kPalette, ix, cy, fieldWidth, fieldHeight);
    const int sx = ix + fieldWidth + 20;
    place(kSample, sx, cy, 180, 92);
    for (int i = 0; i < 3; ++i) {
        const int ry = cy + 108 + i * 42;
        place(kLabels[i], sx, ry, 28, 34);
        place(kEdits[i], sx + 34, ry, 146, 34);
    }
    place(kColourBack, cx, kHeaderHeight, cw, cy + fieldHeight + 20 - kHeaderHeight);
}

// ------------------------------------------------------------------ showing a mode

void LightingPage::FillModes() {
    auto* combo = window_.Ctrl<DUI::MComboBox>(kMode);
    std::vector<LightRecord> rows;
    core_.Store().ListLights(Profile(), rows);
    combo->ResetContent();
    for (const LightRecord& row : rows) {
        std::string name = LanguageText(row.reserved);
        combo->AddItem(name.empty() ? row.name : name, row.mode);
    }
    if (mode_ >= 0) {
        combo->SelectData(mode_);
    }
}

void LightingPage::Refresh() {
    if (page_ == nullptr) {
        return;
    }
    ConfigStore& store = core_.Store();
    const DeviceDefinition definition = core_.Catalogue().Definition();
    if (definition.hasLighting) {
        EnsureDefaultLightRows(store, Profile(), definition);
    }
    mode_ = -1;
    FillModes();
    auto* combo = window_.Ctrl<DUI::MComboBox>(kMode);
    if (!combo->SelectData(store.GetActiveLight(Profile())) && combo->GetItemCount() > 0) {
        combo->SetCurSel(0);
    }
    if (combo->GetCurSel() >= 0) {
        ShowMode(static_cast<int>(combo->GetCurData()));
    } else {
        configFunc_ = 0;
        ShowSections();
    }
}

bool LightingPage::ShowMode(int mode) {
    LightRecord row;
    if (!core_.Store().GetLight(Profile(), mode, row)) {
        return false;
    }
    core_.Store().SetActiveLight(Profile(), mode);
    core_.State().currentLightMode = mode;
    mode_ = mode;
    configFunc_ = row.config_func;
    if (configFunc_ & kHasBrightness) {
        window_.Ctrl<DUI::LightSlider>(kBrightness)->SetPos(row.brightness);
        window_.Ctrl<DUI::MText>(kBrightnessLine)->SetTitle(BrightnessLine(row.brightness));
    }
    if (configFunc_ & kHasSpeed) {
        window_.Ctrl<DUI::LightSlider>(kSpeed)->SetPos(row.speed);
        window_.Ctrl<DUI::MText>(kSpeedLine)->SetTitle(SpeedLine(row.speed));
    }
    if (configFunc_ & kHasColourSet) {
        window_.Ctrl<DUI::CColorButton>(kFirstSlot)->SetCheck(true);
        for (int i = 0; i < kSlotCount; ++i) {
            auto* slot = window_.Ctrl<DUI::CColorButton>(kFirstSlot + i);
            slot->SetCheck(i == 0);
            slot->SetColor(static_cast<uint32_t>(row.color_value[i]));
        }
    }
    // The colour controls start from the mode's first colour.
    const auto first = static_cast<uint32_t>(row.color_value[0]);
    window_.Ctrl<DUI::CArea>(kSample)->SetColor(first);
    window_.Ctrl<DUI::MPalette>(kPalette)->SetColor(first);
    ShowInEdits(first);
    ShowSections();
    return true;
}

void LightingPage::ShowSections() {
    auto show = [this](std::initializer_list<int> ids, bool visible) {
        for (int id : ids) {
            window_.GetControl(id)->SetVisible(visible);
        }
    };
    const bool brightness = (configFunc_ & kHasBrightness) != 0;
    const bool speed = (configFunc_ & kHasSpeed) != 0;
    const bool set = (configFunc_ & kHasColourSet) != 0;
    show({kBrightnessCaption, kBrightnessLine, kBrightness}, brightness);
    show({kSpeedCaption, kSpeedLine, kSpeed}, speed);
    // The settings background and its caption stay while any of their rows is shown.
    show({kSettingsBack, kSettingsCaption}, brightness || speed || set);
    for (int id : ColourSetIds()) {
        window_.GetControl(id)->SetVisible(set);
    }
    for (int id : SingleColourIds()) {
        window_.GetControl(id)->SetVisible((configFunc_ & kHasSingleColour) != 0);
    }
    SizePage();
}

void LightingPage::ShowInEdits(uint32_t colour) {
    const ColourParts parts = SplitColour(colour);
    const int values[] = {parts.red, parts.green, parts.blue};
    for (int i = 0; i < 3; ++i) {
        window_.Ctrl<DUI::MEdit>(kEdits[i])->SetText(std::to_string(values[i]));
    }
}

// ------------------------------------------------------------------ changes

void LightingPage::ApplyColour(uint32_t colour) {
    window_.Ctrl<DUI::CArea>(kSample)->SetColor(colour);
    LightRecord row;
    if (!core_.Store().GetLight(Profile(), mode_, row)) {
        return;
    }
    row.color_value[0] = static_cast<int>(colour);
    if (configFunc_ & kHasColourSet) {
        for (int i = 0; i < kSlotCount; ++i) {
            auto* slot = window_.Ctrl<DUI::CColorButton>(kFirstSlot + i);
            if (slot->GetCheck()) {
                slot->SetColor(colour);
            }
        }
        for (int i = 0; i < kSlotCount; ++i) {
            row.color_value[i] =
                static_cast<int>(window_.Ctrl<DUI::CColorButton>(kFirstSlot + i)->GetColor());
        }
    }
    core_.Store().UpdateLight(mode_, row);
    Changed();
}

DUI::MsgParam LightingPage::OnPageMessage(int id, int code, DUI::MsgParam value,
                                          DUI::MsgParam /*extra*/) {
    if (id == kMode && code == DUI::kNotifyClick) {
        auto* combo = window_.Ctrl<DUI::MComboBox>(kMode);
        if (combo->GetCurSel() >= 0 && ShowMode(static_cast<int>(combo->GetCurData()))) {
            Changed();
        }
        return 1;
    }
    if (id == kBrightness || id == kSpeed) {
        OnSlider(id, code, static_cast<int>(value));
        return 1;
    }
    if (id >= kFirstPreset && id <= kLastPreset && code == DUI::kNotifyClick) {
        const uint32_t colour = window_.Ctrl<DUI::CColorButton>(id)->GetColor();
        ShowInEdits(colour);
        window_.Ctrl<DUI::MPalette>(kPalette)->SetColor(colour);
        ApplyColour(colour);
        return 1;
    }
    if (id == kPalette) {
        for (int preset = kFirstPreset; preset <= kLastPreset; ++preset) {
            window_.Ctrl<DUI::CColorButton>(preset)->SetCheck(false);
        }
        const uint32_t colour = window_.Ctrl<DUI::MPalette>(kPalette)->GetColor();
        ShowInEdits(colour);
        if (code == DUI::kNotifyClick) {
            ApplyColour(colour);
        } else {
            window_.Ctrl<DUI::CArea>(kSample)->SetColor(colour);
        }
        return 1;
    }
    if (id >= kRedEdit && id <= kBlueEdit) {
        if (code == DUI::kNotifyEditChanged) {
            OnEdit(id);
        }
        return 1;
    }
    if (id >= kFirstSlot && id <= kLastSlot) {
        return 1;
    }
    if (id == kReset && code == DUI::kNotifyClick) {
        OnReset();
        return 1;
    }
    return 0;
}

void LightingPage::OnSlider(int id, int code, int position) {
    const bool brightness = id == kBrightness;
    if (code == DUI::kNotifySliderMoving) {
        window_.Ctrl<DUI::MText>(brightness ? kBrightnessLine : kSpeedLine)
            ->SetTitle(brightness ? BrightnessLine(position) : SpeedLineMoving(position));
        return;
    }
    if (code != DUI::kNotifyClick) {
        return;
    }
    if (brightness) {
        window_.Ctrl<DUI::MText>(kBrightnessLine)->SetTitle(BrightnessLine(position));
    }
    LightRecord row;
    if (!core_.Store().GetLight(Profile(), mode_, row)) {
        return;
    }
    (brightness ? row.brightness : row.speed) = position;
    core_.Store().UpdateLight(mode_, row);
    Changed();
}

void LightingPage::OnEdit(int id) {
    int values[3] = {};
    for (int i = 0; i < 3; ++i) {
        auto* edit = window_.Ctrl<DUI::MEdit>(kEdits[i]);
        const int typed = TypedNumber(edit->GetText());
        values[i] = ClampComponent(typed);
        if (kEdits[i] == id && values[i] != typed) {
            edit->SetText(std::to_string(values[i]));
        }
    }
    ApplyColour(JoinColour(values[0], values[1], values[2]));
}

void LightingPage::OnReset() {
    if (window_.MessageBoxText(text::kResetTitle, text::kResetQuestion, 4) != 1) {
        return;
    }
    if (core_.Catalogue().Definition().hasLighting) {
        for (int profile = kFirstProfile; profile <= kLastProfile; ++profile) {
            core_.Store().DeleteLights(profile);
        }
        Refresh();
    }
    Changed();
}

} // namespace ui
