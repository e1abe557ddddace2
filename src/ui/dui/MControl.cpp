/*
 * Keeps the state of a control (layout rectangle, skin, colour, hover, press, focus, title, font)
 * and turns it into widget geometry and paint choices. Setters go through DUI_ON_UI_THREAD first,
 * then store the value and usually ask for a repaint. Placement keeps the rectangle as given and
 * works out the real geometry from it again whenever the growth, the parent's size or the
 * direction changes. Notifications take the other way: Notify passes the control's id and the
 * values to the owning dialog. The owner may be null, and then the steps that need it are skipped.
 */
#include "ui/dui/MControl.h"

#include "ui/dui/LayoutScale.h"
#include "ui/dui/MDialog.h"
#include "ui/dui/Manager.h"
#include "ui/dui/Mirroring.h"
#include "ui/dui/Theme.h"
#include "ui/dui/UiThread.h"
#include "ui/dui/access/Accessibility.h"

#include <QFocusEvent>
#include <QPainter>

namespace DUI {

MControl::MControl(MDialog* owner, int id, QWidget* parent)
    : QWidget(parent), owner_(owner), id_(id) {
    InstallAccessibility();
    setAttribute(Qt::WA_Hover);
    setMouseTracking(true);
}

// By now the derived parts are already destroyed, so ForgetControl may use the pointer only as a
// plain MControl.
MControl::~MControl() {
    if (owner_ != nullptr) {
        owner_->ForgetControl(this);
    }
}

void MControl::SetVisible(bool visible) {
    DUI_ON_UI_THREAD(SetVisible(visible));
    setVisible(visible);
    if (owner_ != nullptr) {
        owner_->ScheduleButtonWidening(); // the room beside its neighbours changed
    }
}

// Asks whether this control itself is hidden, not whether it is on screen: a control on a hidden
// page still answers true.
bool MControl::IsVisible() const {
    return !isHidden();
}

void MControl::SetEnabled(bool enabled) {
    DUI_ON_UI_THREAD(SetEnabled(enabled));
    setEnabled(enabled);
    update();
}

bool MControl::IsEnabled() const {
    return isEnabled();
}

// Growth belongs to the former rectangle, so it is cleared before placing, and the owner is then
// asked to work out the widening anew.
void MControl::SetRect(const QRect& rect) {
    DUI_ON_UI_THREAD(SetRect(rect));
    layoutRect_ = rect;
    placed_ = true;
    growLeft_ = 0;
    growRight_ = 0;
    PlaceAgain();
    if (owner_ != nullptr) {
        owner_->ScheduleButtonWidening();
    }
}

// Replaces the former growth rather than adding to it, since layoutRect_ stays ungrown; calling it
// twice with 5 still widens by 5.
void MControl::SetGrowth(int left, int right) {
    growLeft_ = left;
    growRight_ = right;
    PlaceAgain();
}

// Returns the rectangle without growth, scaling or mirroring, so its result can go back into
// SetRect unchanged. Before the first SetRect it is the widget's actual geometry.
QRect MControl::GetRect() const {
    return placed_ ? layoutRect_ : geometry();
}

void MControl::PlaceAgain() {
    // Without a rectangle from SetRect there is nothing to work from; going on would collapse the
    // widget to an empty one.
    if (!placed_) {
        return;
    }
    const QWidget* parent = parentWidget();
    // Growth is added before scaling, so it counts in layout units. A rectangle at x 10, 100 wide,
    // grown by 5 left and 8 right becomes x 5, 113 wide. Mirroring comes last, so the left growth
    // shows on the right in a right-to-left parent.
    const QRect grown = ScaledLayout(layoutRect_.adjusted(-growLeft_, 0, growRight_, 0));
    setGeometry(parent == nullptr ? grown
                                  : MirroredIn(grown, parent->width(), parent->isRightToLeft()));
}

void MControl::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Mirrored children depend on this control's width, so a new size moves them even though their
    // own rectangles stay the same.
    PlaceChildrenAgain(*this);
}

void MControl::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LayoutDirectionChange) {
        PlaceAgain();
        update();
    }
    QWidget::changeEvent(event);
}

void MControl::SetTooltip(const std::string& text) {
    DUI_ON_UI_THREAD(SetTooltip(text));
    setToolTip(QString::fromStdString(text));
}

std::string MControl::GetTooltip() const {
    return toolTip().toStdString();
}

void MControl::UpdateControl() {
    DUI_ON_UI_THREAD(UpdateControl());
    update();
}

void MControl::AddMTimer() {
    if (owner_ != nullptr) {
        owner_->AddAnimated(this);
    }
}

void MControl::SetTextColor(uint32_t argb) {
    DUI_ON_UI_THREAD(SetTextColor(argb));
    textColor_ = argb;
    update();
}

QColor MControl::TextColor() const {
    if (!isEnabled()) {
        return Theme::Colors().textDisabled;
    }
    // 0 means no colour was set, so a fully transparent black (0x00000000) can't be chosen. Other
    // colours pass through Theme::Ink before use.
    return textColor_ == 0 ? Theme::Colors().text : Theme::Ink(Theme::FromArgb(textColor_));
}

void MControl::SetImage(const std::string& file, int frames) {
    DUI_ON_UI_THREAD(SetImage(file, frames));
    image_ = file;
    frames_ = frames < 1 ? 1 : frames;
    update();
}

void MControl::Notify(int code, MsgParam value, MsgParam extra) {
    if (owner_ == nullptr) {
        return;
    }
    // When the call is queued, the lambda runs Notify again later; returning here keeps it from
    // being dispatched twice.
    if (QueueToOwner(this, [this, code, value, extra] { Notify(code, value, extra); })) {
        return;
    }
    owner_->DispatchNotification(id_, code, value, extra);
}

// Disabled wins over pressed, and pressed over hovered. A checked control that is pressed gives 2
// + 4 = 6.
int MControl::StateFrame(bool checked) const {
    int frame = 0;
    if (!isEnabled()) {
        frame = 3;
    } else if (pressed_) {
        frame = 2;
    } else if (hovered_) {
        frame = 1;
    }
    return checked ? frame + 4 : frame;
}

bool MControl::DrawSkin(QPainter& painter, const QRectF& box, bool checked) const {
    const QPixmap image = Theme::Skin(image_);
    if (image.isNull()) {
        return false;
    }
    int frame = StateFrame(checked);
    // Fewer than eight frames have no checked set, so 6 falls back to 2. This has to come before
    // the two-frame case: a checked control at rest gives 4, which must become 0 and not 1.
    if (frames_ < 8) {
        frame = frame % 4;
    }
    // With two frames, hover, pressed and disabled share the second one.
    if (frames_ == 2) {
        frame = frame == 0 ? 0 : 1;
    }
    if (frames_ == 1) {
        frame = 0;
    }
    Theme::DrawSkinFrame(painter, image, frames_, frame, box);
    return true;
}

void MControl::enterEvent(QEnterEvent* event) {
    hovered_ = true;
    update();
    QWidget::enterEvent(event);
}

void MControl::leaveEvent(QEvent* event) {
    hovered_ = false;
    // Leaving also drops the press; coming back sets only the hover, so the control isn't drawn
    // pressed again by that alone.
    pressed_ = false;
    update();
    QWidget::leaveEvent(event);
}

void MControl::focusInEvent(QFocusEvent* event) {
    // Qt also gives the focus with the Tab reason when the focused widget is hidden (a page
    // switch); only a focus move the user made with the keyboard marks the window for rings.
    const bool keyReason = event->reason() == Qt::TabFocusReason ||
                           event->reason() == Qt::BacktabFocusReason ||
                           event->reason() == Qt::ShortcutFocusReason;
    // Not cleared when focus is lost: KeyboardFocus() also checks hasFocus(), and the next
    // focus-in sets it anew.
    keyboardFocus_ = keyReason && window()->testAttribute(Qt::WA_KeyboardFocusChange);
    OnFocus(true);
    update();
    QWidget::focusInEvent(event);
}

void MControl::focusOutEvent(QFocusEvent* event) {
    OnFocus(false);
    update();
    QWidget::focusOutEvent(event);
}

MControlFont::MControlFont(MDialog* owner, int id, QWidget* parent) : MControl(owner, id, parent) {}

void MControlFont::SetTitle(const std::string& text) {
    DUI_ON_UI_THREAD(SetTitle(text));
    title_ = QString::fromStdString(text);
    update();
}

std::string MControlFont::GetTitle() const {
    DUI_FETCH_ON_UI_THREAD(std::string, title_.toStdString());
    return title_.toStdString();
}

void MControlFont::SetFont(int size) {
    DUI_ON_UI_THREAD(SetFont(size));
    // Zero or a negative size restores the default of 14.
    fontSize_ = size > 0 ? size : 14;
    update();
}

void MControlFont::SetFontName(const std::string& name) {
    DUI_ON_UI_THREAD(SetFontName(name));
    fontName_ = name;
    update();
}

void MControlFont::SetFontStyle(int style) {
    DUI_ON_UI_THREAD(SetFontStyle(style));
    fontStyle_ = style;
    update();
}

void MControlFont::SetAlignment(int alignment) {
    DUI_ON_UI_THREAD(SetAlignment(alignment));
    alignment_ = alignment;
    update();
}

// Style bits combine: 5 is bold (1) and underlined (4). A chosen font name goes in front of the
// Manager's families, which stay as fallbacks for characters it lacks.
QFont MControlFont::TextFont() const {
    QFont font = Manager::Font(fontSize_, (fontStyle_ & 1) != 0);
    if (!fontName_.empty()) {
        QStringList families = font.families();
        families.prepend(QString::fromStdString(fontName_));
        font.setFamilies(families);
    }
    font.setItalic((fontStyle_ & 2) != 0);
    font.setUnderline((fontStyle_ & 4) != 0);
    return font;
}

TextRoom MControlFont::TitleIn(const QRectF& room, Qt::Alignment vertical) const {
    TextRoom text;
    text.text = title_;
    text.room = room;
    text.font = TextFont();
    text.flags = static_cast<int>(QtAlignment(vertical));
    text.userText = userText_;
    return text;
}

std::vector<TextRoom> MControlFont::Texts() const {
    return {};
}

Qt::Alignment MControlFont::QtAlignment(Qt::Alignment vertical) const {
    // Left and right follow the control's own direction (a painter may carry the window's):
    // mirrored in a right-to-left control, as they are in a left-to-right one.
    const Qt::Alignment absolute = isRightToLeft() ? Qt::Alignment() : Qt::AlignAbsolute;
    switch (alignment_) {
    case kAlignCenter:
        return Qt::AlignHCenter | vertical;
    case kAlignRight:
        return Qt::AlignRight | absolute | vertical;
    // Values other than kAlignCenter and kAlignRight are treated as left, since SetAlignment
    // stores what it gets unchecked.
    default:
        return Qt::AlignLeft | absolute | vertical;
    }
}

} // namespace DUI
