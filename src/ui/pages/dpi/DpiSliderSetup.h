#pragma once
// Gives the DPI page's slider a sensor's scale: its captions, number of positions and offset.

#include "profiles/DpiScale.h"

#include <string>

namespace DUI {
class MDialog;
}

namespace ui {

// Sets the slider of the DPI page inside `window`; does nothing before the page is built.
void ConfigureDpiSlider(DUI::MDialog& window, const std::string& captionLow,
                        const std::string& captionHigh, int positions, int offset);
void ConfigureDpiSlider(DUI::MDialog& window, const DpiSliderConfig& config);

} // namespace ui
