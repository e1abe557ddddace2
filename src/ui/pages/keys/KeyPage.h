#pragma once
// The key assignment page: the mouse picture with its callouts, the button list, and the
// function panel that gives the selected button a function, each choice stored for the current
// profile and then queued for the mouse as a button table write.

#include "keys/RawKey.h"
#include "ui/main/PageHandler.h"

#include <functional>
#include <string>

class DeviceMainCore;
struct KeyMacroRecord;

namespace ui {

class DeviceMainDlg;

class KeyPage : public PageHandler {
public:
    KeyPage(DeviceMainDlg& window, DeviceMainCore& core);
    ~KeyPage() override;

    void InitPage() override;
    void SizePage() override;
    DUI::MsgParam OnPageMessage(int id, int code, DUI::MsgParam value,
                                DUI::MsgParam extra) override;
    void Refresh() override;
    void RebindTexts() override;

    // Where the page's tasks go (the core's queue unless replaced, as tests do).
    void SetTaskQueue(std::function<void(int)> queue) { queue_ = std::move(queue); }

    int CurrentKeyCode() const { return currentKeyCode_; }
    const CapturedKey& Captured() const { return captured_; }

private:
    void FillButtons();
    void SelectButton(int index, bool fromList);
    void ShowFunctionPanel(bool show);
    void RefreshFunctionPanel();
    void HideSubPanels();
    void ShowShortcutPanel(bool show);
    void ShowFirePanel(bool show);
    // The left-button lock: false (after the message) when the selected button is the left one.
    bool PassesLeftButtonLock();
    void AssignFromCombo(int comboId);
    void Disable();
    void OpenSubPanel(int buttonId);
    void StartCapture();
    void ApplyShortcut();
    void ApplyFire();
    void ClampEdit(int editId, int (*clamp)(int));
    void ResetThis();
    void ResetAll();
    // Stores the record, shows its description when stored, queues the button table.
    void StoreAndQueue(const KeyMacroRecord& record);
    KeyMacroRecord NewRecord() const;
    std::string DefaultDescription(int keyCode) const;
    // The function the button has: its stored row, else the model's default for it; false when
    // neither is known.
    bool CurrentAssignment(int keyCode, KeyMacroRecord& row) const;
    void SetListDescription(int keyCode, const std::string& text);
    void Queue(int task);

    DeviceMainDlg& window_;
    DeviceMainCore& core_;
    std::function<void(int)> queue_;
    int currentKeyCode_ = 0;
    CapturedKey captured_;
    std::string shownDefinition_;
    bool definitionShown_ = false;
};

} // namespace ui
