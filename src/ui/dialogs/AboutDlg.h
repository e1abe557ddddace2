#pragma once
// The modal about window: logo, the software version line and the footer.

#include "ui/dui/MDialog.h"

#include <string>

namespace ui {

class AboutDlg : public DUI::MDialog {
    Q_OBJECT
public:
    enum ControlId : int { kClose = 30, kLogo = 32, kVersion2 = 33, kVersion = 34, kFooter = 35 };
    static constexpr int kWidth = 500;
    static constexpr int kHeight = 300;

    // releaseNumber: of the first cable interface (0 when there is none).
    explicit AboutDlg(int releaseNumber);

protected:
    int OnInitDialog() override;
    void InitUI() override;
    void UISize() override;
    DUI::MsgParam OnMessage(int id, int code, DUI::MsgParam value, DUI::MsgParam extra) override;

private:
    int releaseNumber_;
};

// Runs the about window over `parent`.
void ShowAboutDialog(QWidget* parent, int releaseNumber);

} // namespace ui
