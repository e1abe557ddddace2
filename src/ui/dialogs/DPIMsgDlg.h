#pragma once
// The DPI tip popup: shows a DPI value in the bottom-right corner of the work area for two
// seconds; a new value restarts the two seconds. Safe to call from the worker thread. When a
// profile was made current for the application in front, its name shows under the value.

#include "ui/dui/MDialog.h"

#include <string>

namespace ui {

class DPIMsgDlg : public DUI::MDialog {
    Q_OBJECT
public:
    enum ControlId : int { kClose = 30, kValue = 31, kUnit = 32, kBar = 33, kProfile = 34 };
    static constexpr int kWidth = 300;
    static constexpr int kHeight = 130;
    static constexpr int kHideTimer = 100;
    static constexpr int kShowMilliseconds = 2000;
    // Gap kept to the right and bottom edges of the work area.
    static constexpr int kEdgeGap = 2;

    DPIMsgDlg() = default;
    // Creates the popup hidden (shown and hidden once, as the main window does at start-up).
    void CreateHidden(QWidget* owner);
    // `profileName`: shown under the value when not empty (a user-made name, shortened with
    // "…" when it does not fit).
    void ShowValue(int dpi, const std::string& profileName = {});
    int LastValue() const { return value_; }
    // The profile name shown with the last value; empty when none is shown.
    std::string ShownProfileName() const;
    // The rectangle the popup takes in a work area.
    static QRect PlaceIn(const QRect& workArea);

protected:
    int OnInitDialog() override;
    void InitUI() override;
    void UISize() override;
    DUI::MsgParam OnMessage(int id, int code, DUI::MsgParam value, DUI::MsgParam extra) override;
    void OnTimer(int id) override;
    void paintEvent(QPaintEvent* event) override;
    // The number and unit are placed for the direction: placed again when it changes.
    void changeEvent(QEvent* event) override;

private:
    void MoveToCorner();

    int value_ = 0;
};

} // namespace ui
