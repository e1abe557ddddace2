#pragma once
// The modal prompt with one button (kind 0) or two (kind 4); returns 1 for the first button and
// 2 for the second. A two-button box asks before something that cannot be taken back (a reset,
// a download, moving the store aside): its keyboard focus starts on the second, safe answer, so
// that Enter never does the irreversible thing.

#include "ui/dui/MDialog.h"

#include <string>

namespace ui {

inline constexpr int kMessageBoxOneButton = 0;
inline constexpr int kMessageBoxTwoButtons = 4;

class CUIMessageBox : public DUI::MDialog {
    Q_OBJECT
public:
    enum ControlId : int {
        kTitleText = 31,
        kMessageText = 32,
        kFirstButton = 33,
        kSecondButton = 34
    };
    static constexpr int kWidth = 430;
    static constexpr int kHeight = 230;

    CUIMessageBox(std::string title, std::string message, int kind);

protected:
    int OnInitDialog() override;
    void InitUI() override;
    void UISize() override;
    DUI::MsgParam OnMessage(int id, int code, DUI::MsgParam value, DUI::MsgParam extra) override;
    DUI::MsgParam OnWindowMessage(uint32_t message, DUI::MsgParam wParam,
                                  DUI::MsgParam lParam) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::string title_;
    std::string message_;
    int kind_;
};

// Shows the message box modally over `parent` (may be null) and returns 1 or 2.
int ShowMessageBox(QWidget* parent, const std::string& title, const std::string& message, int kind);

} // namespace ui
