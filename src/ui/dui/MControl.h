#pragma once
// Base of every toolkit control: an id, the dialog that receives its notifications, visibility,
// enabling, placement, tooltip, text colour and an optional skin image with 1, 2, 4 or 8 state
// frames. MControlFont adds a title, a font and an alignment.

#include "ui/dui/TextFit.h"

#include <QWidget>

#include <cstdint>
#include <string>
#include <vector>

namespace DUI {

class MDialog;

using MsgParam = std::int64_t;

// Notification codes a control reports to its dialog.
enum NotifyCode : int {
    kNotifyClick = 2,         // click, choice, or slider released
    kNotifyListContext = 5,   // context click on a name list
    kNotifySliderMoving = 8,  // slider or palette moving
    kNotifyColorSwatch = 9,   // DPI colour swatch, or context click on an event list
    kNotifyEditChanged = 26,  // edit text changed by the user
    kNotifyPaletteMoved = 27, // palette colour moved
    kNotifyCommitted = 29,    // value committed, edit lost focus, or item renamed
    kNotifySecondary = 30,    // secondary activation, or an edit gained focus
};

// Text alignment values of SetAlignment.
enum Alignment : int { kAlignLeft = 0, kAlignCenter = 1, kAlignRight = 2 };

class MControl : public QWidget {
    Q_OBJECT
public:
    MControl(MDialog* owner, int id, QWidget* parent);
    ~MControl() override;

    int GetID() const { return id_; }
    MDialog* Owner() const { return owner_; }

    void SetVisible(bool visible);
    bool IsVisible() const;
    void SetEnabled(bool enabled);
    bool IsEnabled() const;
    // Places the control at `rect`, given left to right within its parent; in a right-to-left
    // window it is mirrored there (Mirroring.h). GetRect returns the rectangle as given.
    void SetRect(const QRect& rect);
    void SetRect(int x, int y, int width, int height) { SetRect(QRect(x, y, width, height)); }
    QRect GetRect() const;
    // Takes the rectangle given last again (its parent's width or the direction changed).
    void PlaceAgain();
    // Widens the control beyond the rectangle given last by `left` and `right` pixels (before
    // mirroring); the next SetRect drops it. Button widening (ButtonWidening.h) uses it.
    void SetGrowth(int left, int right);
    int GrowthLeft() const { return growLeft_; }
    int GrowthRight() const { return growRight_; }
    void SetTooltip(const std::string& text);
    std::string GetTooltip() const;
    // The language text that names the control for screen readers when neither its own text,
    // its tooltip nor a caption beside it does (0: none).
    void SetAccessibleText(int textNumber) { accessibleText_ = textNumber; }
    int AccessibleText() const { return accessibleText_; }
    void UpdateControl();
    virtual void OnFocus(bool /*focused*/) {}
    // Registers for the dialog's animation ticks (MDialog::SetMTimer).
    void AddMTimer();
    virtual void OnAnimationTick() {}
    // True while the control has something to animate; the dialog's ticks stop when none has.
    virtual bool IsAnimating() const { return false; }

    // ARGB text colour; 0 restores the theme's colour.
    void SetTextColor(uint32_t argb);
    QColor TextColor() const;
    // Skin image (relative to the skin folder) with its number of state frames.
    void SetImage(const std::string& file, int frames = 1);
    std::string GetImage() const { return image_; }
    int ImageFrames() const { return frames_; }

    // Reports a notification to the owning dialog (on the UI thread).
    void Notify(int code, MsgParam value = 0, MsgParam extra = 0);
    // True while the control draws its focus ring (focus moved there by the keyboard).
    bool FocusRingShown() const { return KeyboardFocus() && isEnabled(); }

protected:
    // The state frame to draw: 0 normal, 1 hover, 2 pressed, 3 disabled (+4 when checked).
    int StateFrame(bool checked = false) const;
    // Draws the skin image when present; returns false when the caller must draw itself.
    bool DrawSkin(QPainter& painter, const QRectF& box, bool checked = false) const;
    bool Hovered() const { return hovered_; }
    // True while the control has focus that came from the keyboard (focus rings show then).
    bool KeyboardFocus() const { return hasFocus() && keyboardFocus_; }
    bool Pressed() const { return pressed_; }
    void SetPressed(bool pressed) { pressed_ = pressed; }

    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    MDialog* owner_;
    QRect layoutRect_;
    bool placed_ = false; // SetRect was called: the control follows the layout direction
    int growLeft_ = 0;
    int growRight_ = 0;
    int id_;
    std::string image_;
    int frames_ = 1;
    uint32_t textColor_ = 0;
    bool hovered_ = false;
    bool pressed_ = false;
    bool keyboardFocus_ = false;
    int accessibleText_ = 0;
};

class MControlFont : public MControl {
    Q_OBJECT
public:
    MControlFont(MDialog* owner, int id, QWidget* parent);

    virtual void SetTitle(const std::string& text);
    std::string GetTitle() const;
    // Font size in pixels (SetFont and SetFontWidth both set it).
    void SetFont(int size);
    void SetFontWidth(int size) { SetFont(size); }
    void SetFontName(const std::string& name);
    // Bits: 1 bold, 2 italic, 4 underline.
    void SetFontStyle(int style);
    void SetAlignment(int alignment);
    int GetAlignment() const { return alignment_; }
    // The texts the control shows, each with the room it is drawn in; painting lays them out
    // with FitText, and the fit test checks them. None by default (the title is not drawn).
    virtual std::vector<TextRoom> Texts() const;
    // A user-made name (profile, macro) may be shortened with "…" where it does not fit.
    void SetUserText(bool user) { userText_ = user; }
    bool IsUserText() const { return userText_; }

protected:
    QFont TextFont() const;
    QString Title() const { return title_; }
    // The title in `room` at the control's font and alignment.
    TextRoom TitleIn(const QRectF& room, Qt::Alignment vertical = Qt::AlignVCenter) const;
    Qt::Alignment QtAlignment(Qt::Alignment vertical = Qt::AlignVCenter) const;

private:
    QString title_;
    int fontSize_ = 14;
    std::string fontName_;
    int fontStyle_ = 0;
    int alignment_ = kAlignLeft;
    bool userText_ = false;
};

} // namespace DUI
