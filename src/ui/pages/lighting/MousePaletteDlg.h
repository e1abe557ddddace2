#pragma once
// The modal colour picker: a colour field, red/green/blue edits, eight preset colours and a
// sample. Its result is the colour picked last, 0 when it was closed with its close button.

#include "ui/dui/MDialog.h"

#include <cstdint>

namespace ui {

class MousePaletteDlg : public DUI::MDialog {
    Q_OBJECT
public:
    enum ControlId : int {
        kClose = 31,
        kPalette = 32,
        kSample = 33,
        kRedLabel = 34,
        kGreenLabel = 35,
        kBlueLabel = 36,
        kRedEdit = 37,
        kGreenEdit = 38,
        kBlueEdit = 39,
        kFirstPreset = 40,
        kLastPreset = 47,
        kOk = 48,
    };
    static constexpr int kWidth = 330;
    static constexpr int kHeight = 320;
    static constexpr int kOkText = 22;
    static constexpr uint32_t kSampleAtCreation = 0xD027FB;
    // Preset colours of 40 to 47. The seventh is orange so that no two presets repeat.
    static constexpr uint32_t kPresets[] = {0x0000FF, 0xFF0000, 0x00FF00, 0x00FFFF,
                                            0xFF00FF, 0xFFFF00, 0x0080FF, 0xFFFFFF};

    explicit MousePaletteDlg(uint32_t initial) : result_(initial) {}

    // Creates the window "PaletteDlg", 330 x 320, centred over `parent` (not yet shown).
    void CreateCentred(QWidget* parent);
    uint32_t Result() const { return result_; }

    // Runs the picker modally; the colour picked, or 0 for "no change".
    static uint32_t Pick(QWidget* parent, uint32_t initial);

protected:
    void InitUI() override;
    void UISize() override;
    DUI::MsgParam OnMessage(int id, int code, DUI::MsgParam value, DUI::MsgParam extra) override;

private:
    void ShowColour(uint32_t colour, bool inEdits, bool inPalette);

    uint32_t result_;
};

} // namespace ui
