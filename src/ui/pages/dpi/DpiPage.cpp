/*
 * Builds, lays out and runs the page for DPI stages, report rate, lift-off distance, sensor
 * options, respond time and sleep. InitPage creates the controls and has to come first, since the
 * rest find them by id; Refresh fills them from the store and SizePage places them. OnPageMessage
 * passes notices to handlers. Those that change a setting store it first and then queue a device
 * task, which is given only its number. The active stage and stage count are also kept in the
 * core's state, where MakeActive tells a change from a repeat.
 */
#include "ui/pages/dpi/DpiPage.h"

#include "catalogue/DeviceCatalogue.h"
#include "catalogue/FactoryDefaults.h"
#include "i18n/LanguageText.h"
#include "profiles/DpiScale.h"
#include "profiles/PerformanceTables.h"
#include "store/ConfigKeys.h"
#include "store/ConfigStore.h"
#include "ui/dui/DUI.h"
#include "ui/dui/LayoutScale.h"
#include "ui/main/DeviceMainDlg.h"
#include "ui/main/FrameIds.h"
#include "ui/pages/dpi/DpiPageIds.h"
#include "ui/pages/dpi/DpiSliderSetup.h"
#include "ui/pages/lighting/MousePaletteDlg.h"
#include "ui/pages/lighting/TypedNumber.h"
#include "worker/DeviceTask.h"
#include "worker/tasks/DeviceMainCore.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace ui {

using namespace dpi_page;

namespace {

constexpr int kDpiText = 140; // names the DPI slider for screen readers

// Plain numbered texts of the page's labels and buttons.
constexpr std::pair<int, int> kTitles[] = {
    {kCountLabel, text::kCountLabel},         {kResend, text::kResend},
    {kRateCaption, text::kRateCaption},       {kLodCaption, text::kLodCaption},
    {kSensorCaption, text::kSensorCaption},   {kSensorOption1, text::kSensorOption1},
    {kSensorOption2, text::kSensorOption2},   {kSensorOption3, text::kSensorOption3},
    {kRespondCaption, text::kRespondCaption}, {kPowerCaption, text::kPowerCaption},
    {kSleepLabel, text::kSleepLabel},         {kWakeOnMove, text::kWakeOnMove},
    {kLightOffOnMove, text::kLightOffOnMove}, {kSystemCaption, text::kSystemCaption},
    {kMouseSettings, text::kMouseSettings},
};
// Tooltips and help texts are kept apart from kTitles because RebindTexts sets them through
// different calls.
constexpr std::pair<int, int> kTips[] = {{kReset, text::kResetTip},
                                         {kRateReset, text::kRateResetTip}};
constexpr std::pair<int, int> kHelps[] = {
    {kHelp, text::kStagesHelp}, {kRateHelp, text::kRateHelp}, {kLodHelp, text::kLodHelp}};

// The sections of the lower half, each with the controls it shows or hides.
constexpr int kLodSection[] = {kLodBack, kLodCaption, kLodHelp, kLodLow, kLodHigh};
// The back picture belongs in each of these lists: SizePage looks at its visibility alone to
// decide whether the section gets any room.
constexpr int kSensorSection[] = {kSensorBack,    kSensorCaption, kSensorHelp,
                                  kSensorOption1, kSensorOption2, kSensorOption3};
constexpr int kRespondSection[] = {kRespondBack, kRespondCaption, kRespondEdit};

// Geometry of the page (the page area is the window's client area below the tab strip).
constexpr int kSide = 24;
constexpr int kColumnGap = 20;
constexpr int kSectionGap = 10;
// The slider ends at 176 + 72 = 248, so the lower half starts 14 below it. Move this along with
// the slider's place in SizePage.
constexpr int kLowerTop = 262;
constexpr int kRowHeight = 64;
// A height has to hold the section's lowest control. The rates end at 54 + 40 = 94 of 104, the
// sensor options at 52 + 40 = 92 of 100, and the power check boxes at 64 + 28 = 92 of 108.
constexpr int kRateHeight = 104;
constexpr int kSensorHeight = 100;
constexpr int kPowerHeight = 108;
constexpr int kCaptionWidth = 220;
// What a section keeps right of its caption for its own controls (the distance choices).
constexpr int kCaptionRightRoom = 300;

std::string SensorHelpText() {
    std::string result;
    const std::string format = text::kSensorHelpFormat;
    std::size_t part = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        // Each %s takes the next translated part, and the extra ++i skips its second character.
        // Once the parts run out, a further %s is copied as it stands; a lone % at the end is
        // copied too, as compare stops at the end of the string.
        if (format.compare(i, 2, "%s") == 0 && part < std::size(text::kSensorHelpParts)) {
            result += LanguageText(text::kSensorHelpParts[part++]);
            ++i;
        } else {
            result += format[i];
        }
    }
    return result;
}

std::string SleepItemText(int minutes) {
    return std::to_string(minutes) + " " + LanguageText(text::kMinutes);
}

} // namespace

// No control exists yet after construction; InitPage makes them. The picker keeps a reference to
// the window, so the window must outlive it.
DpiPage::DpiPage(DeviceMainDlg& window, DeviceMainCore& core)
    : window_(window), core_(core),
      picker_([&window](uint32_t initial) { return MousePaletteDlg::Pick(&window, initial); }) {}

// Read from the shared state on each call rather than kept here, so a profile switched elsewhere
// takes effect with the next read or store.
int DpiPage::Profile() const {
    return core_.State().currentProfile;
}

int DpiPage::Sensor() const {
    return core_.State().sensorId;
}

void DpiPage::Queue(int task) {
    window_.Core().Queue(task);
}

void DpiPage::SaveWait() {
    window_.ShowSaveWait();
}

void DpiPage::DpiPopup(int stage) {
    if (auto* stages = window_.Ctrl<DUI::DPIControl>(kStages)) {
        // The number comes from the stage list, so a handler has to update the list before it
        // calls this.
        window_.ShowDpiPopup(stages->GetItemValue(stage));
    }
}

void DpiPage::StoreInt(const std::string& key, int value) {
    core_.Store().SetConfigInt(Profile(), key, value);
}

// ------------------------------------------------------------------ building

void DpiPage::InitPage() {
    page_ = window_.Page(frame::kPageDpi);
    // Without a page page_ stays null, and RebindTexts, SizePage and Refresh then return at once.
    if (page_ == nullptr) {
        return;
    }
    DUI::MTabLayout& p = *page_;
    p.CreateAs<DUI::CHelpButton>("CHelpButton", kHelp, {})->SetImage("img_help.png", 4);
    p.CreateAs<DUI::CImageButton>("CImageButton", kReset, {})->SetImage("btn_reset.png", 4);
    auto* stages = p.CreateAs<DUI::DPIControl>("DPIControl", kStages, {});
    // These stages only fill the list until the first Refresh, when RebuildStages replaces them
    // with the profile's own.
    for (const InitialStage& stage : kInitialStages) {
        stages->AddItem(stage.dpi, stage.colour);
    }
    stages->SetFont(18);
    p.CreateAs<DUI::MButton>("MButton", kResend, {})->SetImage("img_button.png", 4);
    p.CreateAs<DUI::MText>("MText", kCountLabel, {})->SetWordWrap(false);
    auto* count = p.CreateAs<DUI::MComboBox>("MComboBox", kCount, {});
    count->SetImage("img_combobox.png", 4);
    for (int n = 1; n <= kMaxStageCount; ++n) {
        count->AddItem(std::to_string(n), n);
    }
    auto* slider = p.CreateAs<DUI::DPISlider>("DPISlider", kSlider, {});
    slider->SetImage("img_dpi_bar.png");
    slider->SetBackImage("img_area2.png");
    slider->SetAccessibleText(kDpiText);
    // The sensor is asked for at each conversion, so the scale follows a change of sensor without
    // being set again.
    slider->SetShownScale([this](int position) { return SliderPositionToDpi(Sensor(), position); },
                          "DPI");

    // Creates what the sections have in common: the background picture and a bold caption kept on
    // one line. Rects stay empty here, since SizePage sets them.
    auto section = [&p](int back, int caption) {
        p.CreateAs<DUI::MPicture>("MPicture", back, {})->SetImage("img_area_content.png");
        auto* text = p.CreateAs<DUI::MText>("MText", caption, {});
        text->SetFont(16);
        text->SetFontStyle(1);
        text->SetWordWrap(false);
    };
    section(kRateBack, kRateCaption);
    p.CreateAs<DUI::CHelpButton>("CHelpButton", kRateHelp, {})->SetImage("img_help.png", 4);
    p.CreateAs<DUI::CImageButton>("CImageButton", kRateReset, {})->SetImage("btn_reset.png", 4);
    auto* rates = p.CreateAs<DUI::ReporteCtrl>("ReporteCtrl", kRates, {});
    // The first four rates stand in until Refresh calls FillReportRates, which lists those of the
    // mouse's rate class.
    for (int i = 0; i < 4; ++i) {
        const ReportRateItem& item = AllReportRates()[static_cast<std::size_t>(i)];
        rates->AddItem(item.text, item.code, item.colour);
    }
    rates->SetSelectItem(kRateSelectedAtCreation);

    section(kLodBack, kLodCaption);
    p.CreateAs<DUI::CHelpButton>("CHelpButton", kLodHelp, {})->SetImage("img_help.png", 4);
    for (auto [id, label] : {std::pair{kLodLow, "1.0mm"}, std::pair{kLodHigh, "2.0mm"}}) {
        auto* radio = p.CreateAs<DUI::CRadioButton>("CRadioButton", id, {}, label);
        radio->SetImage("btn_radiobox.png", 8);
        radio->SetGroup("IDC_PER_STC_LOD");
    }
    window_.Ctrl<DUI::CRadioButton>(kLodLow)->SetCheck(true);

    section(kSensorBack, kSensorCaption);
    p.CreateAs<DUI::CHelpButton>("CHelpButton", kSensorHelp, {})->SetImage("img_help.png", 4);
    for (const SensorOption& option : kSensorOptions) {
        p.CreateAs<DUI::CCheckButton>("CCheckButton", option.id, {})
            ->SetImage("btn_checkbox.png", 8);
    }

    section(kRespondBack, kRespondCaption);
    auto* respond = p.CreateAs<DUI::NumberEdit>("NumberEdit", kRespondEdit, {});
    respond->SetImage("img_edit.png");
    respond->SetRange(kRespondMin, kRespondMax);

    section(kPowerBack, kPowerCaption);
    p.CreateAs<DUI::MComboBox>("MComboBox", kSleep, {})->SetImage("img_combobox.png", 4);
    auto* sleepLabel = p.CreateAs<DUI::MText>("MText", kSleepLabel, {});
    sleepLabel->SetWordWrap(false);
    sleepLabel->SetAlignment(DUI::kAlignRight);
    for (int id : {kWakeOnMove, kLightOffOnMove}) {
        p.CreateAs<DUI::CCheckButton>("CCheckButton", id, {})->SetImage("btn_checkbox.png", 8);
    }

    section(kSystemBack, kSystemCaption);
    p.CreateAs<DUI::MPicture>("MPicture", kSystemIcon, {})->SetImage("icon//icon_windows.png");
    p.CreateAs<DUI::MButton>("MButton", kMouseSettings, {})->SetImage("img_button.png", 4);

    // Both look controls up by id and skip those they do not find, so they have to run after
    // everything above has been created.
    RebindTexts();
    ApplySectionVisibility();
}

void DpiPage::RebindTexts() {
    if (page_ == nullptr) {
        return;
    }
    // Safe to repeat, for example after a change of language: it sets texts on existing controls
    // and creates none.
    for (auto [id, number] : kTitles) {
        if (auto* control = window_.Ctrl<DUI::MControlFont>(id)) {
            control->SetTitle(LanguageText(number));
        }
    }
    for (auto [id, number] : kTips) {
        if (auto* control = window_.GetControl(id)) {
            control->SetTooltip(LanguageText(number));
        }
    }
    for (auto [id, number] : kHelps) {
        if (auto* help = window_.Ctrl<DUI::CHelpButton>(id)) {
            help->SetHelpText(LanguageText(number));
        }
    }
    if (auto* help = window_.Ctrl<DUI::CHelpButton>(kSensorHelp)) {
        help->SetHelpText(SensorHelpText());
    }
    FillSleepItems();
}

void DpiPage::FillSleepItems() {
    auto* sleep = window_.Ctrl<DUI::MComboBox>(kSleep);
    if (sleep == nullptr) {
        return;
    }
    // The choice is remembered by its code, not its text, because the refill may bring texts in
    // another language. The code finds the same item again.
    const DUI::MsgParam selected = sleep->GetCurData();
    sleep->ResetContent();
    for (const SleepItem& item : kSleepItems) {
        sleep->AddItem(SleepItemText(item.minutes), item.code);
    }
    sleep->SelectData(selected);
}

// ------------------------------------------------------------------ layout

void DpiPage::ApplySectionVisibility() {
    // Visibility follows the current device's definition. SizePage reads it back from the
    // controls, so this must run before the layout, as it does in Refresh.
    const DeviceDefinition definition = core_.Catalogue().Definition();
    auto show = [this](const auto& ids, bool visible) {
        for (int id : ids) {
            if (auto* control = window_.GetControl(id)) {
                control->SetVisible(visible);
            }
        }
    };
    show(kLodSection, definition.showLod);
    show(kSensorSection, definition.showSensor);
    show(kRespondSection, definition.showRespondTime);
}

void DpiPage::SizePage() {
    if (page_ == nullptr) {
        return;
    }
    // Only the width is used; vertical positions are fixed, apart from sections moving up past
    // hidden ones.
    const int w = DUI::LayoutSize(*page_).width();
    auto place = [this](int id, int x, int y, int cw, int ch) {
        if (DUI::MControl* control = window_.GetControl(id)) {
            control->SetRect(x, y, cw, ch);
        }
    };
    // DPI stages: count and buttons above, the list, the slider.
    place(kCountLabel, kSide, 14, 130, 36);
    place(kCount, kSide + 136, 14, 100, 36);
    place(kHelp, kSide + 248, 18, 28, 28);
    place(kResend, w - kSide - 150, 12, 150, 40);
    place(kReset, w - kSide - 150 - 50, 14, 36, 36);
    place(kStages, kSide, 62, w - 2 * kSide, 106);
    place(kSlider, kSide, 176, w - 2 * kSide, 72);

    // Two columns of sections; a hidden section lets those below it move up.
    const int columnWidth = (w - 2 * kSide - kColumnGap) / 2;
    auto visible = [this](int id) {
        DUI::MControl* control = window_.GetControl(id);
        return control != nullptr && control->IsVisible();
    };
    // A caption takes the width its text needs (a longer translation pushes its help button
    // right), up to where the section's own controls begin.
    auto caption = [&](int back, int text, int help, int x, int y, int height) {
        place(back, x, y, columnWidth, height);
        // Starts from 190 and grows with the text. A natural width of 210.4 rounds up to 211, plus
        // 2 gives 213; in a column 500 wide the limit of 500 - 300 = 200 then applies, and the
        // help button goes to x + 224.
        int width = kCaptionWidth - 30;
        if (const auto* title = window_.Ctrl<DUI::MControlFont>(text)) {
            for (const DUI::TextRoom& room : title->Texts()) {
                width = std::max(width, static_cast<int>(std::ceil(DUI::NaturalWidth(room))) + 2);
            }
        }
        width = std::min(width, columnWidth - kCaptionRightRoom);
        place(text, x + 20, y + 17, width, 30);
        // An id of 0 stands for a section without a help button.
        if (help != 0) {
            place(help, x + 20 + width + 4, y + 18, 28, 28);
        }
    };
    // place positions the section's controls from its top left corner. The functions below capture
    // local variables by reference, so they may only be used while this call of SizePage runs.
    struct Section {
        int back;
        int height;
        std::function<void(int x, int y)> place;
    };
    const int cw = columnWidth;
    const std::vector<Section> left = {
        {kRateBack, kRateHeight,
         [&](int x, int y) {
             caption(kRateBack, kRateCaption, kRateHelp, x, y, kRateHeight);
             place(kRateReset, x + cw - 52, y + 14, 32, 32);
             place(kRates, x + 20, y + 54, cw - 40, 40);
         }},
        {kLodBack, kRowHeight,
         [&](int x, int y) {
             caption(kLodBack, kLodCaption, kLodHelp, x, y, kRowHeight);
             place(kLodLow, x + cw - 260, y + 18, 110, 28);
             place(kLodHigh, x + cw - 130, y + 18, 110, 28);
         }},
        {kSensorBack, kSensorHeight,
         [&](int x, int y) {
             caption(kSensorBack, kSensorCaption, kSensorHelp, x, y, kSensorHeight);
             const int optionWidth = (cw - 40) / 3;
             for (int i = 0; i < 3; ++i) {
                 // Tall enough for a long translation to take two lines.
                 place(kSensorOptions[i].id, x + 20 + i * optionWidth, y + 52, optionWidth - 10,
                       40);
             }
         }},
    };
    const std::vector<Section> right = {
        {kRespondBack, kRowHeight,
         [&](int x, int y) {
             caption(kRespondBack, kRespondCaption, 0, x, y, kRowHeight);
             // Sets the caption again, after caption() has limited its width: the edit is the only
             // other control here, so there is more room. In a column 500 wide the caption gets
             // 300 and ends at x + 320, before the edit at x + 350.
             place(kRespondCaption, x + 20, y + 17, cw - 200, 30);
             place(kRespondEdit, x + cw - 150, y + 14, 130, 36);
         }},
        {kPowerBack, kPowerHeight,
         [&](int x, int y) {
             caption(kPowerBack, kPowerCaption, 0, x, y, kPowerHeight);
             place(kSleepLabel, x + cw - 340, y + 14, 160, 36);
             place(kSleep, x + cw - 170, y + 14, 150, 36);
             place(kWakeOnMove, x + 20, y + 64, cw / 2 - 30, 28);
             place(kLightOffOnMove, x + cw / 2, y + 64, cw / 2 - 20, 28);
         }},
        {kSystemBack, kRowHeight,
         [&](int x, int y) {
             caption(kSystemBack, kSystemCaption, 0, x, y, kRowHeight);
             place(kSystemIcon, x + cw - 214, y + 18, 28, 28);
             place(kMouseSettings, x + cw - 170, y + 12, 150, 40);
         }},
    };
    // Stacks the visible sections from kLowerTop down. The rate section takes 262 to 366, so the
    // distance section starts at 376 and the sensor section at 376 + 64 + 10 = 450. With the
    // distance section hidden, the sensor section starts at 376 instead.
    auto flow = [&](const std::vector<Section>& sections, int x) {
        int y = kLowerTop;
        for (const Section& section : sections) {
            if (!visible(section.back)) {
                continue;
            }
            section.place(x, y);
            y += section.height + kSectionGap;
        }
    };
    flow(left, kSide);
    flow(right, kSide + columnWidth + kColumnGap);
}

// ------------------------------------------------------------------ page load

void DpiPage::Refresh() {
    if (page_ == nullptr) {
        return;
    }
    ConfigStore& store = core_.Store();
    const int profile = Profile();
    ApplySectionVisibility();
    // The slider is set up for the sensor before MoveSliderTo below gives it a position on that
    // sensor's scale.
    ConfigureDpiSlider(window_, SliderConfigFor(Sensor()));

    window_.Ctrl<DUI::NumberEdit>(kRespondEdit)
        ->SetText(std::to_string(store.GetConfigInt(profile, ConfigKey::kButtonRespondTime)));
    FillReportRates(store.GetConfigInt(profile, ConfigKey::kReportRate));

    // A stored count outside the range is limited for display, so at least one stage is listed;
    // the store itself is not corrected here.
    const int count = std::clamp(store.GetConfigInt(profile, ConfigKey::kDpiCount), 1, kStageSlots);
    window_.Ctrl<DUI::MComboBox>(kCount)->SelectData(count);
    RebuildStages(count);
    // The index is worked out against the limited count, and only after RebuildStages has listed
    // the stages it can select.
    const int stage = StageIndexOnLoad(store.GetConfigInt(profile, ConfigKey::kDpiIndex), count);
    window_.Ctrl<DUI::DPIControl>(kStages)->SetSelectItem(stage);
    // Loading records the shown stage as the active one without queueing a write. A later click on
    // this same stage is then no change for MakeActive.
    core_.State().deviceDpiStage = stage;
    core_.State().deviceDpiCount = count;
    MoveSliderTo(stage);

    const int flags = store.GetConfigInt(profile, ConfigKey::kSensorFlag);
    for (const SensorOption& option : kSensorOptions) {
        window_.Ctrl<DUI::CCheckButton>(option.id)->SetCheck((flags & option.bit) != 0);
    }
    std::string lod;
    store.GetConfigValue(profile, ConfigKey::kLiftoffHeight, lod);
    // Only a stored "2" selects the high distance; a missing or different value shows the low one.
    // Both buttons are set explicitly, so neither keeps a check from the profile shown before.
    window_.Ctrl<DUI::CRadioButton>(lod == "2" ? kLodHigh : kLodLow)->SetCheck(true);
    window_.Ctrl<DUI::CRadioButton>(lod == "2" ? kLodLow : kLodHigh)->SetCheck(false);
    window_.Ctrl<DUI::MComboBox>(kSleep)->SelectData(
        store.GetConfigInt(profile, ConfigKey::kSleepLight));
    window_.Ctrl<DUI::CCheckButton>(kWakeOnMove)
        ->SetCheck(store.GetConfigInt(profile, ConfigKey::kMoveWakeup) == 1);
    window_.Ctrl<DUI::CCheckButton>(kLightOffOnMove)
        ->SetCheck(store.GetConfigInt(profile, ConfigKey::kMoveCloseLight) == 1);
    // The layout comes last because visibility may have changed above, and sections have to close
    // up or make room.
    SizePage();
}

void DpiPage::FillReportRates(int selectedCode) {
    auto* rates = window_.Ctrl<DUI::ReporteCtrl>(kRates);
    rates->DeleteAllItems();
    // The list depends on the mouse's rate class, so it is emptied and refilled before the stored
    // code is selected in it.
    for (const ReportRateItem& item : ReportRatesForClass(core_.State().reportRateClass)) {
        rates->AddItem(item.text, item.code, item.colour);
    }
    rates->SelectByCode(selectedCode);
}

void DpiPage::RebuildStages(int count) {
    auto* stages = window_.Ctrl<DUI::DPIControl>(kStages);
    stages->DeleteAllItems();
    for (int i = 0; i < count; ++i) {
        // The colour comes from the store as an int and is cast back to unsigned, the reverse of
        // the cast in OnStageColour.
        stages->AddItem(core_.Store().GetConfigInt(Profile(), ConfigKey::DpiValueKey(i)),
                        static_cast<uint32_t>(
                            core_.Store().GetConfigInt(Profile(), ConfigKey::DpiColourKey(i))));
    }
}

void DpiPage::MoveSliderTo(int stage) {
    auto* stages = window_.Ctrl<DUI::DPIControl>(kStages);
    auto* slider = window_.Ctrl<DUI::DPISlider>(kSlider);
    if (stage < 0 || stage >= stages->GetItemCount()) {
        return;
    }
    // Value and colour are taken from the list, not the store, so callers update the list first.
    // The text shows the DPI itself rather than the slider position converted back, so it agrees
    // with the list.
    const int dpi = stages->GetItemValue(stage);
    slider->SetProgress(DpiToSliderPosition(Sensor(), dpi));
    slider->SetValueText(std::to_string(dpi));
    slider->SetColor(stages->GetItemColor(stage));
}

bool DpiPage::MakeActive(int stage) {
    // Returns false when the stage is already active, which lets callers skip the popup and the
    // save wait. On a change it updates state, store and list, but queues nothing: that is left to
    // the caller.
    if (stage == core_.State().deviceDpiStage) {
        return false;
    }
    core_.State().deviceDpiStage = stage;
    StoreInt(ConfigKey::kDpiIndex, stage);
    window_.Ctrl<DUI::DPIControl>(kStages)->SetSelectItem(stage);
    return true;
}

// ------------------------------------------------------------------ notifications

DUI::MsgParam DpiPage::OnPageMessage(int id, int code, DUI::MsgParam value, DUI::MsgParam extra) {
    // What value means depends on the control: a stage index for the stage list, a position for
    // the slider. For a typed stage value, extra carries the number typed. The result is 1 for a
    // notice taken here and 0 for an id this page does not handle.
    const int v = static_cast<int>(value);
    switch (id) {
    case kStages:
        if (code == DUI::kNotifyClick || code == DUI::kNotifySecondary) {
            OnStageClicked(v);
        } else if (code == DUI::kNotifyColorSwatch) {
            OnStageColour(v);
        } else if (code == DUI::kNotifyCommitted) {
            OnStageTyped(v, static_cast<int>(extra));
        }
        return 1;
    case kSlider:
        OnSlider(code, v);
        return 1;
    case kResend:
        Queue(kTaskWriteDpiStages);
        SaveWait();
        return 1;
    case kCount:
        OnStageCount();
        return 1;
    case kReset:
        OnReset();
        return 1;
    case kRates:
        return OnReportRate();
    case kRateReset:
        OnResetReportRate();
        return 1;
    case kLodLow:
    case kLodHigh:
        // The high button alone decides, so a notice from either button stores the same result.
        core_.Store().SetConfigValue(Profile(), ConfigKey::kLiftoffHeight,
                                     window_.Ctrl<DUI::CRadioButton>(kLodHigh)->GetCheck() ? "2"
                                                                                           : "1");
        Queue(kTaskWriteAdvanced);
        SaveWait();
        return 1;
    case kSensorOption1:
    case kSensorOption2:
    case kSensorOption3: {
        // The whole value is built anew from all the check boxes, whichever was clicked. Adding
        // works like a bitwise or as long as each option has a bit of its own; Refresh takes the
        // sum apart with the same bits.
        int flags = 0;
        for (const SensorOption& option : kSensorOptions) {
            flags += window_.Ctrl<DUI::CCheckButton>(option.id)->GetCheck() ? option.bit : 0;
        }
        StoreInt(ConfigKey::kSensorFlag, flags);
        Queue(kTaskWriteAdvanced);
        SaveWait();
        return 1;
    }
    case kRespondEdit:
        if (code == DUI::kNotifyCommitted) {
            OnRespondTyped();
        } else if (code == DUI::kNotifyClick) {
            // A click notice stores the edit's text as it stands; only a committed entry passes
            // through the limits in OnRespondTyped.
            core_.Store().SetConfigValue(Profile(), ConfigKey::kButtonRespondTime,
                                         window_.Ctrl<DUI::NumberEdit>(kRespondEdit)->GetText());
            Queue(kTaskWritePower);
            SaveWait();
        }
        return 1;
    case kSleep:
        // The stored value is the item's code from kSleepItems, not its minutes, and Refresh
        // selects by that code.
        StoreInt(ConfigKey::kSleepLight,
                 static_cast<int>(window_.Ctrl<DUI::MComboBox>(kSleep)->GetCurData()));
        Queue(kTaskWritePower);
        SaveWait();
        return 1;
    case kWakeOnMove:
    case kLightOffOnMove:
        StoreInt(id == kWakeOnMove ? ConfigKey::kMoveWakeup : ConfigKey::kMoveCloseLight,
                 window_.Ctrl<DUI::CCheckButton>(id)->GetCheck() ? 1 : 0);
        Queue(kTaskWritePower);
        SaveWait();
        return 1;
    default:
        return 0;
    }
}

void DpiPage::OnStageClicked(int stage) {
    auto* stages = window_.Ctrl<DUI::DPIControl>(kStages);
    if (stage < 0 || stage >= stages->GetItemCount()) {
        return;
    }
    StoreInt(ConfigKey::kDpiIndex, stage);
    // The slider is set even when the stage was already active, but a device write is queued only
    // when MakeActive reports a change.
    MoveSliderTo(stage);
    if (MakeActive(stage)) {
        Queue(kTaskWriteDpiStages);
        DpiPopup(stage);
        SaveWait();
    }
}

void DpiPage::OnStageTyped(int stage, int typed) {
    auto* stages = window_.Ctrl<DUI::DPIControl>(kStages);
    if (stage < 0 || stage >= stages->GetItemCount()) {
        return;
    }
    // The typed number is first fitted to what the sensor takes. List, store and slider then all
    // get the fitted value, which may differ from what was typed.
    const int dpi = SnapDpi(Sensor(), typed);
    stages->SetItemValue(stage, dpi);
    StoreInt(ConfigKey::DpiValueKey(stage), dpi);
    MoveSliderTo(stage);
    Queue(kTaskWriteDpiStages);
    // Typing a value for a stage that is not active also makes it the active one. The new index is
    // stored by then, so the write queued after it covers the index too.
    if (MakeActive(stage)) {
        MoveSliderTo(stage);
        Queue(kTaskWriteDpiStages);
        DpiPopup(stage);
        SaveWait();
    }
}

void DpiPage::OnStageColour(int stage) {
    auto* stages = window_.Ctrl<DUI::DPIControl>(kStages);
    if (stage < 0 || stage >= stages->GetItemCount() || !picker_) {
        return;
    }
    const uint32_t colour = picker_(stages->GetItemColor(stage));
    // A result of 0 means no colour was picked and leaves the stage as it was. A colour whose
    // value is 0 therefore cannot be set here.
    if (colour == 0) {
        return;
    }
    stages->SetItemColor(stage, colour);
    StoreInt(ConfigKey::DpiColourKey(stage), static_cast<int>(colour));
    MoveSliderTo(stage);
    Queue(kTaskWriteDpiColours);
    DpiPopup(stage);
    SaveWait();
}

void DpiPage::OnSlider(int code, int position) {
    auto* stages = window_.Ctrl<DUI::DPIControl>(kStages);
    // The slider always edits the selected stage; with none selected its notice is ignored.
    const int stage = stages->GetSelectItem();
    if (stage < 0 || stage >= stages->GetItemCount()) {
        return;
    }
    const int dpi = SliderPositionToDpi(Sensor(), position);
    stages->SetItemValue(stage, dpi);
    StoreInt(ConfigKey::DpiValueKey(stage), dpi);
    window_.Ctrl<DUI::DPISlider>(kSlider)->SetValueText(std::to_string(dpi));
    // Each slider notice updates list, store and text, but only a click notice queues a write, so
    // the other notices cause no device traffic.
    if (code == DUI::kNotifyClick) {
        Queue(kTaskWriteDpiStages);
        SaveWait();
    }
}

void DpiPage::OnStageCount() {
    const auto data = window_.Ctrl<DUI::MComboBox>(kCount)->GetCurData();
    if (data < 1) {
        return;
    }
    const int count = static_cast<int>(data);
    // This has to come before RebuildStages, which reads the stages back from the store. It also
    // returns the stage to select under the new count.
    const int stage = ChangeStageCount(core_.Store(), Profile(), count);
    RebuildStages(count);
    window_.Ctrl<DUI::DPIControl>(kStages)->SetSelectItem(stage);
    core_.State().deviceDpiStage = stage;
    core_.State().deviceDpiCount = count;
    MoveSliderTo(stage);
    Queue(kTaskWriteDpiStages);
    SaveWait();
}

void DpiPage::OnReset() {
    // Any answer other than 1 leaves everything unchanged. On 1 the work is left to the queued
    // task; neither the store nor the controls are touched here.
    if (window_.MessageBoxText(text::kResetTip, text::kResetQuestion, 4) != 1) {
        return;
    }
    Queue(kTaskRestoreDpiDefaults);
    SaveWait();
}

DUI::MsgParam DpiPage::OnReportRate() {
    const int code = window_.Ctrl<DUI::ReporteCtrl>(kRates)->GetSelectCode();
    // With no rate selected nothing is stored or sent, and the notice is reported as not handled.
    if (code < 0) {
        return 0;
    }
    // Both keys get the same code, here and in OnResetReportRate, so the two stored rates stay
    // equal.
    StoreInt(ConfigKey::kReportRate, code);
    StoreInt(ConfigKey::kReportRateWireless, code);
    Queue(kTaskWriteReportRate);
    SaveWait();
    return 1;
}

void DpiPage::OnResetReportRate() {
    const std::optional<std::string> rate =
        ReadFactoryReportRate(core_.Catalogue().DefinitionFilePath());
    // Without a factory rate in the definition file the current one stays. Otherwise its text is
    // stored unchanged and only turned into a number to select the item.
    if (!rate || rate->empty()) {
        return;
    }
    core_.Store().SetConfigValue(Profile(), ConfigKey::kReportRate, *rate);
    core_.Store().SetConfigValue(Profile(), ConfigKey::kReportRateWireless, *rate);
    window_.Ctrl<DUI::ReporteCtrl>(kRates)->SelectByCode(TypedNumber(*rate));
    Queue(kTaskWriteReportRate);
    SaveWait();
}

void DpiPage::OnRespondTyped() {
    auto* edit = window_.Ctrl<DUI::NumberEdit>(kRespondEdit);
    const int typed = TypedNumber(edit->GetText());
    // Limiting comes before the comparison below. If the stored time is already kRespondMax and a
    // larger one is typed, the edit is corrected to the maximum but nothing is sent.
    const int clamped = std::clamp(typed, kRespondMin, kRespondMax);
    if (clamped != typed) {
        edit->SetText(std::to_string(clamped));
    }
    // Enter and leaving the edit send a new time as the arrows do; the same time again sends
    // nothing (Enter is followed by a focus change).
    if (core_.Store().GetConfigInt(Profile(), ConfigKey::kButtonRespondTime, -1) == clamped) {
        return;
    }
    StoreInt(ConfigKey::kButtonRespondTime, clamped);
    Queue(kTaskWritePower);
    SaveWait();
}

} // namespace ui
