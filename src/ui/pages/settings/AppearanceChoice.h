#pragma once
// The appearance choice of the settings page: follow the desktop, light or dark. The choice is
// stored as "color_scheme" and applied to every window at once.

namespace DUI {
class MTabLayout;
}

namespace ui {

class DeviceMainDlg;

namespace appearance {
enum ControlId : int { kCaption = 801, kChoice = 802 };
namespace text {
inline constexpr int kCaption = 801;
inline constexpr int kFollowDesktop = 802;
inline constexpr int kLight = 803;
inline constexpr int kDark = 804;
} // namespace text
} // namespace appearance

class AppearanceChoice {
public:
    explicit AppearanceChoice(DeviceMainDlg& window) : window_(window) {}

    // Creates the caption and the list on `page`, showing the stored choice.
    void Create(DUI::MTabLayout& page);
    void Place(int x, int y, int width);
    void RebindTexts();
    // Stores the chosen item and draws the windows in the scheme it gives.
    void Choose();

private:
    DeviceMainDlg& window_;
};

} // namespace ui
