#pragma once
// The two update progress popups: UpdateProcessDlg follows the software download, UpdateTipDlg
// the firmware download and upgrade. Both are modal over the main window while the worker runs
// the task, and neither has a button of its own.

#include "ui/dui/MDialog.h"

#include <string>

namespace ui {

class UpdateProcessDlg : public DUI::MDialog {
    Q_OBJECT
public:
    enum ControlId : int { kLine = 31, kBar = 32 };
    static constexpr int kWidth = 360;
    static constexpr int kHeight = 100;

    // Creates the popup centred over `owner`, modal, and shows it.
    void CreateShown(QWidget* owner);
    // "<text>: <percent>%" and the bar.
    void SetProgress(const std::string& line, int percent);

protected:
    int OnInitDialog() override;
    void InitUI() override;
    void UISize() override;
};

class UpdateTipDlg : public DUI::MDialog {
    Q_OBJECT
public:
    // Two lines share id 31 in the original layout; the second keeps its own id here so that
    // both can be reached.
    enum ControlId : int { kTitle = 31, kBar = 32, kLine = 33 };
    static constexpr int kWidth = 391;
    static constexpr int kHeight = 130;
    static constexpr uint32_t kTitleColour = 0xFFC80A0A;

    void CreateShown(QWidget* owner, const std::string& title);
    void SetProgress(const std::string& line, int percent);

protected:
    int OnInitDialog() override;
    void InitUI() override;
    void UISize() override;

private:
    std::string title_;
};

} // namespace ui
