#pragma once
// The save-wait popup: a logo, a message and a running bar, shown for two seconds after a
// setting was queued for the mouse; showing it again restarts the two seconds and the bar.

#include "ui/dui/MDialog.h"

namespace ui {

class SaveWaitDlg : public DUI::MDialog {
    Q_OBJECT
public:
    enum ControlId : int { kLogo = 31, kMessage = 32, kBar = 33 };
    static constexpr int kWidth = 500;
    static constexpr int kHeight = 200;
    static constexpr int kHideTimer = 200;
    static constexpr int kShowMilliseconds = 2000;
    static constexpr int kAnimationTimer = 2;

    SaveWaitDlg() = default;
    // Creates the popup centred over `owner` and shows it.
    void CreateShown(QWidget* owner);
    // Every showing: counter and bar start afresh, the two seconds restart.
    void ShowWait();
    int ShowCount() const { return shows_; }

protected:
    int OnInitDialog() override;
    void InitUI() override;
    void UISize() override;
    DUI::MsgParam OnMessage(int id, int code, DUI::MsgParam value, DUI::MsgParam extra) override;
    void OnTimer(int id) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int counter_ = 0;
    int shows_ = 0;
};

} // namespace ui
