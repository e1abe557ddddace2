#pragma once
// The window's side of the update checks: the prompt when a newer package exists (message 1692)
// and the two progress popups, fed by message 1694 on the user-interface thread.

#include "ui/dui/MControl.h"
#include "ui/pages/update/UpdateDialogs.h"

#include <QPointer>

#include <cstdint>

namespace ui {

class DeviceMainDlg;

// wParam of message 1694: 0 software download percent; a positive value is the text number of a
// firmware popup step; the negative values close a popup.
inline constexpr DUI::MsgParam kProgressSoftware = 0;
inline constexpr DUI::MsgParam kCloseFirmwarePopup = -1;
inline constexpr DUI::MsgParam kCloseSoftwarePopup = -2;

class UpdatePrompts {
public:
    explicit UpdatePrompts(DeviceMainDlg& window);
    ~UpdatePrompts();

    // Message 1692: asks, and on consent queues task 26 or 27 and shows the matching popup.
    // 1 when handled.
    DUI::MsgParam OnUpdateFound(DUI::MsgParam kind);
    // Message 1694.
    DUI::MsgParam OnProgress(DUI::MsgParam wParam, DUI::MsgParam lParam);

    UpdateProcessDlg* SoftwarePopup() const { return software_.data(); }
    UpdateTipDlg* FirmwarePopup() const { return firmware_.data(); }

private:
    void CloseSoftware();
    void CloseFirmware();

    DeviceMainDlg& window_;
    // Children of the window: they go with it when the window is destroyed first.
    QPointer<UpdateProcessDlg> software_;
    QPointer<UpdateTipDlg> firmware_;
};

} // namespace ui
