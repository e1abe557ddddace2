/*
 * Lets the user choose a colour by field, by typed components or by preset, and keeps the choice
 * in result_. The static Pick creates the dialog, runs it modally and reads result_ afterwards.
 * InitUI creates the controls with empty rectangles and UISize places them. Each input handled in
 * OnMessage first stores its colour in result_, then has ShowColour copy it to the controls that
 * did not supply it.
 */
#include "ui/pages/lighting/MousePaletteDlg.h"

#include "i18n/LanguageText.h"
#include "ui/dui/DUI.h"
#include "ui/pages/lighting/ColourParts.h"
#include "ui/pages/lighting/TypedNumber.h"

namespace ui {

namespace {
// The three tables run in parallel: index 0 is red, 1 green and 2 blue in every loop below.
// OnMessage also needs the edit ids to be consecutive, as it tests them as a range.
constexpr int kEdits[] = {MousePaletteDlg::kRedEdit, MousePaletteDlg::kGreenEdit,
                          MousePaletteDlg::kBlueEdit};
constexpr int kLabels[] = {MousePaletteDlg::kRedLabel, MousePaletteDlg::kGreenLabel,
                           MousePaletteDlg::kBlueLabel};
constexpr const char* kLabelTexts[] = {"R:", "G:", "B:"};
} // namespace

void MousePaletteDlg::CreateCentred(QWidget* parent) {
    Create(parent, "PaletteDlg", DUI::kWsPopupWindow, DUI::kWsExToolWindow,
           QRect(0, 0, kWidth, kHeight));
    CenterWindow();
}

uint32_t MousePaletteDlg::Pick(QWidget* parent, uint32_t initial) {
    MousePaletteDlg dialog(initial);
    dialog.CreateCentred(parent);
    // The return value is not needed: the close button sets result_ to 0 before it ends the
    // dialog.
    dialog.ShowModal(1);
    const uint32_t result = dialog.Result();
    dialog.DestroyWindow();
    return result;
}

void MousePaletteDlg::InitUI() {
    SetBackMode(1, 16);
    SetBackColors(0x26201D, 0x3A312C);
    dragBand_ = 36;
    CreateAs<DUI::CImageButton>("CImageButton", kClose, {})->SetImage("sysbtn_close.png", 4);
    CreateAs<DUI::MPalette>("MPalette", kPalette, {});
    CreateAs<DUI::CArea>("CArea", kSample, {})->SetColor(kSampleAtCreation);
    for (int i = 0; i < 3; ++i) {
        CreateAs<DUI::MText>("MText", kLabels[i], {}, kLabelTexts[i])->SetWordWrap(false);
        auto* edit = CreateAs<DUI::MEdit>("MEdit", kEdits[i], {});
        edit->SetImage("img_edit.png");
        edit->SetNumberOnly(true);
        edit->SetLimitText(3);
    }
    for (int id = kFirstPreset; id <= kLastPreset; ++id) {
        auto* preset = CreateAs<DUI::CColorButton>("CColorButton", id, {});
        preset->SetGroup("DEFAULTCOLOR");
        preset->SetColor(kPresets[id - kFirstPreset]);
    }
    CreateAs<DUI::MButton>("MButton", kOk, {}, LanguageText(kOkText))
        ->SetImage("img_button.png", 4);
    // With an initial colour of 0 the edits stay empty and the sample keeps kSampleAtCreation.
    if (result_ != 0) {
        ShowColour(result_, true, true);
    }
}

void MousePaletteDlg::UISize() {
    auto place = [this](int id, int x, int y, int w, int h) {
        if (DUI::MControl* control = GetControl(id)) {
            control->SetRect(x, y, w, h);
        }
    };
    place(kClose, kWidth - 40, 8, 30, 30);
    place(kPalette, 16, 44, 228, 148);
    place(kSample, 256, 44, 58, 148);
    // Columns start at 16, 118 and 220; the last edit ends at 220 + 24 + 70 = 314, which leaves
    // the left margin of 16 on the right too.
    for (int i = 0; i < 3; ++i) {
        const int x = 16 + i * 102;
        place(kLabels[i], x, 204, 24, 30);
        place(kEdits[i], x + 24, 204, 70, 30);
    }
    for (int id = kFirstPreset; id <= kLastPreset; ++id) {
        place(id, 16 + (id - kFirstPreset) * 38, 244, 26, 26);
    }
    place(kOk, (kWidth - 120) / 2, 280, 120, 32);
}

// The flags leave out the control the colour came from, so that typing is not overwritten and the
// field is not set from its own notification. The sample is updated on each call.
void MousePaletteDlg::ShowColour(uint32_t colour, bool inEdits, bool inPalette) {
    if (inEdits) {
        const ColourParts parts = SplitColour(colour);
        const int values[] = {parts.red, parts.green, parts.blue};
        for (int i = 0; i < 3; ++i) {
            Ctrl<DUI::MEdit>(kEdits[i])->SetText(std::to_string(values[i]));
        }
    }
    if (inPalette) {
        Ctrl<DUI::MPalette>(kPalette)->SetColor(colour);
    }
    Ctrl<DUI::CArea>(kSample)->SetColor(colour);
}

DUI::MsgParam MousePaletteDlg::OnMessage(int id, int code, DUI::MsgParam /*value*/,
                                         DUI::MsgParam /*extra*/) {
    if (id == kClose && code == DUI::kNotifyClick) {
        result_ = 0;
        DoCancel();
        return 1;
    }
    if (id == kOk && code == DUI::kNotifyClick) {
        DoOK();
        return 1;
    }
    if (id == kPalette && code == DUI::kNotifyPaletteMoved) {
        result_ = Ctrl<DUI::MPalette>(kPalette)->GetColor();
        ShowColour(result_, true, false);
        return 1;
    }
    if (id >= kRedEdit && id <= kBlueEdit && code == DUI::kNotifyEditChanged) {
        int values[3] = {};
        for (int i = 0; i < 3; ++i) {
            auto* edit = Ctrl<DUI::MEdit>(kEdits[i]);
            const int typed = TypedNumber(edit->GetText());
            values[i] = ClampComponent(typed);
            // Only the edit being typed in is corrected, and only when clamping changed its
            // number. An emptied edit counts as 0 but stays empty, so the user can clear it and
            // type anew.
            if (kEdits[i] == id && values[i] != typed) {
                edit->SetText(std::to_string(values[i]));
            }
        }
        result_ = JoinColour(values[0], values[1], values[2]);
        ShowColour(result_, false, true);
        return 1;
    }
    if (id >= kFirstPreset && id <= kLastPreset && code == DUI::kNotifyClick) {
        result_ = Ctrl<DUI::CColorButton>(id)->GetColor();
        ShowColour(result_, true, true);
        return 1;
    }
    return 0;
}

} // namespace ui
