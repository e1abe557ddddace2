/*
 * Applies a sensor's scale to the slider looked up by id in the given window. The config overload
 * only unpacks its fields and forwards them, so the check for a missing slider is in one place.
 */
#include "ui/pages/dpi/DpiSliderSetup.h"

#include "ui/dui/DpiControls.h"
#include "ui/dui/MDialog.h"
#include "ui/pages/dpi/DpiPageIds.h"

namespace ui {

void ConfigureDpiSlider(DUI::MDialog& window, const std::string& captionLow,
                        const std::string& captionHigh, int positions, int offset) {
    auto* slider = window.Ctrl<DUI::DPISlider>(dpi_page::kSlider);
    if (slider == nullptr) {
        return;
    }
    slider->SetDPIDesc(captionLow, captionHigh);
    slider->SetPosCount(positions);
    slider->SetOffset(offset);
}

void ConfigureDpiSlider(DUI::MDialog& window, const DpiSliderConfig& config) {
    ConfigureDpiSlider(window, config.captionLow, config.captionHigh, config.positions,
                       config.offset);
}

} // namespace ui
