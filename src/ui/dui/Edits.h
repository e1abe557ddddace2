#pragma once
// Text entry controls. MEdit reports 26 on every user change, 30 when it gains focus and 29 when
// the text is committed (Enter or focus lost). NumberEdit accepts digits only and has step
// arrows that report 2 after changing the value.

#include "ui/dui/MControl.h"

#include <functional>

class QLineEdit;
class QKeyEvent;

namespace DUI {

class MEdit : public MControlFont {
    Q_OBJECT
public:
    MEdit(MDialog* owner, int id, QWidget* parent);

    void SetTitle(const std::string& text) override;
    void SetText(const std::string& text) { SetTitle(text); }
    std::string GetText() const;
    void SetLimitText(int characters);
    void SetNumberOnly(bool digitsOnly);
    // Hint shown while the edit is empty.
    void SetTipInfo(const std::string& text);
    void SetReadOnly(bool readOnly);
    void SetFocus();
    bool HasFocus() const;
    // Key capture: while set, key presses and releases go to the handler instead of the text.
    // The handler receives the event's native scan code, native virtual key, Qt key and whether
    // it is a press; it returns true when it consumed the key.
    using KeyHandler =
        std::function<bool(quint32 scanCode, quint32 virtualKey, int qtKey, bool pressed)>;
    void SetKeyHandler(KeyHandler handler);
    QLineEdit* LineEdit() const { return edit_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    virtual QRect EditBox() const;

private:
    // Gives the text field the text colour and the scheme in use (when they changed).
    void ApplyStyle();
    QString appliedStyle_;

    QLineEdit* edit_;
    KeyHandler keyHandler_;
};

class NumberEdit : public MEdit {
    Q_OBJECT
public:
    NumberEdit(MDialog* owner, int id, QWidget* parent, bool arrows = true);
    void SetRange(int low, int high);
    int Low() const { return low_; }
    int High() const { return high_; }
    int GetValue() const;
    void SetValue(int value);
    // Simulates a click on an arrow (+1 or -1).
    void Step(int delta);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    QRect EditBox() const override;

private:
    static constexpr int kArrowColumnWidth = 24;
    // The up and down arrows: at the right, or at the left in a right-to-left window.
    QRect ArrowColumn() const;

    bool arrows_;
    int low_ = 0;
    int high_ = 99999;
};

class NumberEdit2 : public NumberEdit {
    Q_OBJECT
public:
    NumberEdit2(MDialog* owner, int id, QWidget* parent) : NumberEdit(owner, id, parent, false) {}
};

} // namespace DUI
