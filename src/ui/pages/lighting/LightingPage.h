#pragma once
// The lighting page: the effect mode of the current profile and, for that mode, its brightness,
// speed, single colour and colour set. Each change updates the mode's lighting row, then queues
// the lighting task.

#include "ui/main/PageHandler.h"

#include <cstdint>
#include <string>

class DeviceMainCore;
struct LightRecord;

namespace DUI {
class MTabLayout;
}

namespace ui {

class DeviceMainDlg;

// "<brightness text>: <percent>%" for a slider position (positions above 4 show 100).
std::string BrightnessLine(int position);
// The speed line while the slider moves (full-width colon) and when a mode is shown.
std::string SpeedLineMoving(int position);
std::string SpeedLine(int position);

class LightingPage : public PageHandler {
public:
    LightingPage(DeviceMainDlg& window, DeviceMainCore& core);

    void InitPage() override;
    void SizePage() override;
    void Refresh() override;
    void RebindTexts() override;
    DUI::MsgParam OnPageMessage(int id, int code, DUI::MsgParam value,
                                DUI::MsgParam extra) override;

    int CurrentMode() const { return mode_; }
    int ConfigFunc() const { return configFunc_; }

private:
    int Profile() const;
    void Changed();
    // Shows a mode's settings and makes it the active mode; false when it has no row.
    bool ShowMode(int mode);
    void ShowSections();
    void ShowInEdits(uint32_t colour);
    void ApplyColour(uint32_t colour);
    void OnSlider(int id, int code, int position);
    void OnEdit(int id);
    void OnReset();
    void FillModes();

    DeviceMainDlg& window_;
    DeviceMainCore& core_;
    DUI::MTabLayout* page_ = nullptr;
    int mode_ = -1;
    int configFunc_ = 0;
};

} // namespace ui
