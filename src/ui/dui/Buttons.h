#pragma once
// Button controls: push buttons (plain, with a label and check state, toggles), image, text,
// icon and help buttons, check boxes, radio buttons in named groups and colour buttons in
// named groups. A click reports code 2 to the dialog.

#include "ui/dui/MControl.h"

namespace DUI {

class ButtonBase : public MControlFont {
    Q_OBJECT
public:
    ButtonBase(MDialog* owner, int id, QWidget* parent);

    // A new title may need more room (ButtonWidening.h).
    void SetTitle(const std::string& text) override;
    virtual void SetCheck(bool checked);
    bool GetCheck() const;
    // Radio and colour buttons: buttons of one group in one dialog exclude each other; checking
    // one (by a click or by SetCheck) unchecks the others.
    void SetGroup(const std::string& group) { group_ = group; }
    std::string GetGroup() const { return group_; }
    // A caption drawn left of the button (MButton2); width 0 takes 45 % of the control.
    void SetLabel(const std::string& text, int width = 0);
    std::string GetLabel() const { return label_.toStdString(); }
    // Simulates a user click (as the mouse or the keyboard would).
    void Click();
    // The caption (when set) and the title in TitleRoom.
    std::vector<TextRoom> Texts() const override;
    // The width at which the title fits on one line at the button's own font; 0 when it does
    // already, or when the button is not one that may widen (see ButtonWidening.h).
    int WidthForTitle() const;

protected:
    // Push and icon buttons, without a caption, may widen into free room beside them.
    virtual bool MayWiden() const { return false; }
    // What a click does before the notification (toggle, group check).
    virtual void OnClicked() {}
    QRectF ButtonBox() const;
    // Where the title is drawn.
    virtual QRectF TitleRoom() const { return rect(); }
    TextRoom LabelText() const;
    void DrawLabel(QPainter& painter) const;
    void DrawFocus(QPainter& painter, const QRectF& box, double radius) const;
    void DrawButtonFace(QPainter& painter, const QRectF& box, bool checked) const;

    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool checked_ = false;
    std::string group_;
    QString label_;
    int labelWidth_ = 0;
};

class MButton : public ButtonBase {
    Q_OBJECT
public:
    MButton(MDialog* owner, int id, QWidget* parent);

protected:
    bool MayWiden() const override { return GetLabel().empty(); }
    QRectF TitleRoom() const override { return ButtonBox().adjusted(8, 0, -8, 0); }
    void paintEvent(QPaintEvent* event) override;
};

// A button with a caption and a check state set by its page.
class MButton2 : public MButton {
    Q_OBJECT
public:
    using MButton::MButton;
};

// A toggle: each click flips its check state.
class MButton3 : public MButton {
    Q_OBJECT
public:
    using MButton::MButton;

protected:
    void OnClicked() override { SetCheck(!GetCheck()); }
};

class CImageButton : public ButtonBase {
    Q_OBJECT
public:
    CImageButton(MDialog* owner, int id, QWidget* parent);
    // The title shows only where the image has no glyph.
    std::vector<TextRoom> Texts() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

class CTextButton : public ButtonBase {
    Q_OBJECT
public:
    CTextButton(MDialog* owner, int id, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};

class CIconButton : public ButtonBase {
    Q_OBJECT
public:
    CIconButton(MDialog* owner, int id, QWidget* parent);
    void SetIcon(const std::string& file);
    std::string GetIcon() const { return icon_; }

protected:
    bool MayWiden() const override { return true; }
    QRectF TitleRoom() const override;
    void paintEvent(QPaintEvent* event) override;

private:
    std::string icon_;
};

class CHelpButton : public ButtonBase {
    Q_OBJECT
public:
    CHelpButton(MDialog* owner, int id, QWidget* parent);
    void SetHelpText(const std::string& text);
    std::string GetHelpText() const { return help_; }
    std::vector<TextRoom> Texts() const override { return {}; }

protected:
    void OnClicked() override;
    void paintEvent(QPaintEvent* event) override;

private:
    std::string help_;
};

class CCheckButton : public ButtonBase {
    Q_OBJECT
public:
    CCheckButton(MDialog* owner, int id, QWidget* parent);

protected:
    QRectF TitleRoom() const override;
    void OnClicked() override { SetCheck(!GetCheck()); }
    void paintEvent(QPaintEvent* event) override;
};

class CRadioButton : public ButtonBase {
    Q_OBJECT
public:
    CRadioButton(MDialog* owner, int id, QWidget* parent);

protected:
    QRectF TitleRoom() const override;
    void OnClicked() override { SetCheck(true); }
    void paintEvent(QPaintEvent* event) override;
};

class CColorButton : public ButtonBase {
    Q_OBJECT
public:
    CColorButton(MDialog* owner, int id, QWidget* parent);
    // Windows colour value (red in the low byte).
    void SetColor(uint32_t colorRef);
    uint32_t GetColor() const { return color_; }
    std::vector<TextRoom> Texts() const override { return {}; }

protected:
    void OnClicked() override { SetCheck(true); }
    void paintEvent(QPaintEvent* event) override;

private:
    uint32_t color_ = 0xFFFFFF;
};

} // namespace DUI
