#pragma once
// The small modal dialog that captures one key for an inserted key event: the edit shows the
// name of the last key pressed while it has focus.

#include "keys/RawKey.h"
#include "ui/dui/MDialog.h"

namespace ui {

class RecordEditDlg : public DUI::MDialog {
    Q_OBJECT
public:
    enum ControlId : int { kTitle = 31, kClose = 32, kLabel = 33, kKeyEdit = 34, kOk = 35 };
    static constexpr int kWidth = 360;
    static constexpr int kHeight = 150;

    RecordEditDlg() = default;
    ~RecordEditDlg() override;
    // The key captured so far (virtual key 0 when none).
    const CapturedKey& Key() const { return key_; }
    // Takes a decoded key as the capture does.
    void TakeKey(const CapturedKey& key);

    // Shows the dialog modally over `parent`; returns the captured key.
    static CapturedKey Run(QWidget* parent);

protected:
    int OnInitDialog() override;
    void InitUI() override;
    void UISize() override;
    DUI::MsgParam OnMessage(int id, int code, DUI::MsgParam value, DUI::MsgParam extra) override;

private:
    CapturedKey key_;
};

} // namespace ui
