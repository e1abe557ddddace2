#pragma once
// The DPI and performance page: DPI stages with their colours and the DPI slider, report rate,
// lift-off distance, sensor options, button response time, sleep and movement options. Every
// change is stored for the current profile, then one device task is queued.

#include "ui/main/PageHandler.h"

#include <cstdint>
#include <functional>
#include <string>

class DeviceMainCore;

namespace DUI {
class MTabLayout;
}

namespace ui {

class DeviceMainDlg;

class DpiPage : public PageHandler {
public:
    // Picks a colour starting from `initial`; 0 means "no change".
    using ColourPicker = std::function<uint32_t(uint32_t initial)>;

    DpiPage(DeviceMainDlg& window, DeviceMainCore& core);

    void InitPage() override;
    void SizePage() override;
    void Refresh() override;
    void RebindTexts() override;
    DUI::MsgParam OnPageMessage(int id, int code, DUI::MsgParam value,
                                DUI::MsgParam extra) override;

    // Replaces the colour picker (the palette dialog by default).
    void SetColourPicker(ColourPicker picker) { picker_ = std::move(picker); }

private:
    int Profile() const;
    int Sensor() const;
    void Queue(int task);
    void SaveWait();
    void DpiPopup(int stage);

    void OnStageClicked(int stage);
    void OnStageTyped(int stage, int typed);
    void OnStageColour(int stage);
    void OnSlider(int code, int position);
    void OnStageCount();
    void OnReset();
    DUI::MsgParam OnReportRate();
    void OnResetReportRate();
    void OnRespondTyped();

    // Makes `stage` the device's active stage when it is not already; true when it changed.
    bool MakeActive(int stage);
    void MoveSliderTo(int stage);
    void RebuildStages(int count);
    void FillReportRates(int selectedCode);
    void FillSleepItems();
    void ApplySectionVisibility();
    void StoreInt(const std::string& key, int value);

    DeviceMainDlg& window_;
    DeviceMainCore& core_;
    DUI::MTabLayout* page_ = nullptr;
    ColourPicker picker_;
};

} // namespace ui
