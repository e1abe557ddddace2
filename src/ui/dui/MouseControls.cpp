/*
 * Paints and runs two selectable views of mouse buttons, a picture with callouts and a scrolling
 * list. Both keep their items in a vector whose positions serve as the public indexes, with -1 for
 * no selection. Painting, hit testing and Texts() share the same geometry helpers (LabelRect in
 * one, ItemRect in the other), so what is drawn, clicked and reported stays in step. User input
 * ends in ClickItem, which selects first and then notifies, while SetSelectItem alone changes the
 * selection silently. Methods that change or read the items go through a UI-thread macro before
 * they touch them.
 */
#include "ui/dui/MouseControls.h"

#include "ui/dui/FocusOrder.h"
#include "ui/dui/Manager.h"
#include "ui/dui/Mirroring.h"
#include "ui/dui/Theme.h"
#include "ui/dui/UiThread.h"

#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>

namespace DUI {

namespace {
// Labels keep this pixel size at any control size; only the callout points they hang on are
// scaled.
constexpr int kLabelWidth = 130;
constexpr int kLabelHeight = 30;

// The picture sits in the middle of the control, across 40 % of its width.
QRectF PictureBox(const QSizeF& size) {
    // The margins are even: 30 % on the left and right, 6 % above and below. A control of 500 x
    // 300 gives a box at (150, 18) of 200 x 264.
    return QRectF(size.width() * 0.3, size.height() * 0.06, size.width() * 0.4,
                  size.height() * 0.88);
}
} // namespace

MouseCtrl::MouseCtrl(MDialog* owner, int id, QWidget* parent) : MControlFont(owner, id, parent) {
    // Tab reaches this control but a mouse click does not move the focus to it.
    setFocusPolicy(Qt::TabFocus);
    SetFont(13);
}

void MouseCtrl::SetMouseImage(const std::string& file, int variant) {
    DUI_ON_UI_THREAD(SetMouseImage(file, variant));
    picture_ = file;
    variant_ = variant;
    const QString path = QString::fromStdString(file);
    // An existing file wins; any other name is handed to the skin lookup unchanged. If the pixmap
    // ends up null, painting and BodyRect both fall back to the drawn mouse of this variant.
    pixmap_ = !path.isEmpty() && QFile::exists(path) ? Theme::ImageFile(path) : Theme::Skin(file);
    update();
}

void MouseCtrl::SetDesignSize(int width, int height) {
    // A width or height of zero or less switches scaling off, and Map then returns callout
    // coordinates as they are.
    designWidth_ = width;
    designHeight_ = height;
    update();
}

int MouseCtrl::AddItem(const std::string& name, int keyValue, int direction, int x1, int x2, int y,
                       bool dashed) {
    DUI_FETCH_ON_UI_THREAD(int, AddItem(name, keyValue, direction, x1, x2, y, dashed));
    items_.push_back({QString::fromStdString(name), keyValue, direction, x1, x2, y, dashed});
    update();
    // Items are only appended or cleared together, so a returned index stays valid until
    // DeleteAllItems.
    return static_cast<int>(items_.size()) - 1;
}

void MouseCtrl::DeleteAllItems() {
    DUI_ON_UI_THREAD(DeleteAllItems());
    items_.clear();
    selected_ = -1;
    update();
}

int MouseCtrl::GetItemCount() const {
    DUI_FETCH_ON_UI_THREAD(int, GetItemCount());
    return static_cast<int>(items_.size());
}

void MouseCtrl::SetItemName(int index, const std::string& name) {
    DUI_ON_UI_THREAD(SetItemName(index, name));
    if (index >= 0 && index < static_cast<int>(items_.size())) {
        items_[index].name = QString::fromStdString(name);
        update();
    }
}

std::string MouseCtrl::GetItemName(int index) const {
    DUI_FETCH_ON_UI_THREAD(std::string, GetItemName(index));
    return index >= 0 && index < static_cast<int>(items_.size()) ? items_[index].name.toStdString()
                                                                 : std::string();
}

int MouseCtrl::GetItemKeyValue(int index) const {
    DUI_FETCH_ON_UI_THREAD(int, GetItemKeyValue(index));
    return index >= 0 && index < static_cast<int>(items_.size()) ? items_[index].keyValue : -1;
}

void MouseCtrl::SetSelectItem(int index) {
    DUI_ON_UI_THREAD(SetSelectItem(index));
    // An index out of range clears the selection instead of keeping the old one.
    selected_ = index >= 0 && index < static_cast<int>(items_.size()) ? index : -1;
    update();
}

int MouseCtrl::GetSelectItem() const {
    DUI_FETCH_ON_UI_THREAD(int, GetSelectItem());
    return selected_;
}

QRectF MouseCtrl::BodyRect(const QSizeF& controlSize) const {
    const QRectF box = PictureBox(controlSize);
    if (pixmap_.isNull()) {
        return Theme::MouseBodyRect(box, variant_);
    }
    // Fits the picture into the box without distortion and centres it. A 100 x 200 pixmap in the
    // 200 x 264 box at (150, 18) becomes 132 x 264 at (184, 18).
    const QSizeF size = QSizeF(pixmap_.size()).scaled(box.size(), Qt::KeepAspectRatio);
    return QRectF(box.center().x() - size.width() / 2, box.center().y() - size.height() / 2,
                  size.width(), size.height());
}

QPointF MouseCtrl::Map(double x, double y) const {
    if (designWidth_ <= 0 || designHeight_ <= 0) {
        return QPointF(x, y);
    }
    // The body is worked out twice by the same rule, for the design size and for the current size,
    // and the point keeps its scaled offset from the body's centre. With a 100 x 200 pixmap and a
    // design of 500 x 300 shown at 1000 x 600, the centre goes from (250, 150) to (500, 300) and
    // the scale is 528 / 264 = 2, so (200, 100) lands on (400, 200).
    const QRectF design = BodyRect(QSizeF(designWidth_, designHeight_));
    const QRectF body = MouseBodyRect();
    // One factor serves both axes, so a control that only gets wider moves the callouts along with
    // the mouse and does not stretch them. A design body without height falls back to 1.
    const double scale = design.height() > 0 ? body.height() / design.height() : 1.0;
    return body.center() + (QPointF(x, y) - design.center()) * scale;
}

QPointF MouseCtrl::CalloutInnerEnd(int index) const {
    // An unknown index gives the point (0, 0).
    if (index < 0 || index >= static_cast<int>(items_.size())) {
        return {};
    }
    const Callout& c = items_[index];
    // Labels left of the mouse (direction 0) meet it with their right end, and the other way.
    return Map(c.direction == 0 ? std::max(c.x1, c.x2) : std::min(c.x1, c.x2), c.y);
}

// The index must be valid, as it is in the loops here that call this. The x values may come in
// either order. With direction 0 and the line's left end mapped to (200, 100), the label starts at
// 200 - 130 - 4 = 66 and spans y from 85 for 30 pixels, leaving a gap of 4 to the line. With the
// other direction and a right end at 300 it starts at 304.
QRect MouseCtrl::LabelRect(int index) const {
    const Callout& c = items_[index];
    const QPointF a = Map(std::min(c.x1, c.x2), c.y);
    const QPointF b = Map(std::max(c.x1, c.x2), c.y);
    if (c.direction == 0) {
        return QRect(static_cast<int>(a.x()) - kLabelWidth - 4,
                     static_cast<int>(a.y()) - kLabelHeight / 2, kLabelWidth, kLabelHeight);
    }
    return QRect(static_cast<int>(b.x()) + 4, static_cast<int>(b.y()) - kLabelHeight / 2,
                 kLabelWidth, kLabelHeight);
}

void MouseCtrl::ClickItem(int index) {
    if (!isEnabled() || index < 0 || index >= static_cast<int>(items_.size())) {
        return;
    }
    // Selecting comes before notifying, so GetSelectItem already gives the new index when the
    // owner handles the click.
    SetSelectItem(index);
    Notify(kNotifyClick, index);
}

void MouseCtrl::paintEvent(QPaintEvent* /*event*/) {
    // Declared before the painter on purpose: locals are destroyed in reverse order, so the
    // painter has ended by the time the ring's destructor runs.
    const FocusRingAfterPaint ring(*this, KeyboardFocus());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!DrawSkin(painter, rect())) {
        Theme::DrawCard(painter, rect(), Theme::Colors().cardShade, Qt::transparent, 10);
    }
    if (!pixmap_.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawPixmap(MouseBodyRect(), pixmap_, pixmap_.rect());
    } else {
        // This takes the whole picture box, not the body rectangle. The callouts follow
        // Theme::MouseBodyRect for the same box and variant, so both calls must be given the same
        // values.
        Theme::DrawMousePicture(painter, PictureBox(QSizeF(size())), variant_, Theme::Accent());
    }
    painter.setFont(TextFont());
    for (int i = 0; i < static_cast<int>(items_.size()); ++i) {
        const Callout& c = items_[i];
        const bool selected = i == selected_;
        const QColor line = selected ? Theme::Accent() : Theme::Colors().leader;
        QPen pen(line, selected ? 2 : 1.3);
        if (c.dashed) {
            pen.setStyle(Qt::DashLine);
        }
        // The pen is set anew for each callout, because the dot below removes it and the label
        // text replaces it.
        painter.setPen(pen);
        const QPointF a = Map(c.x1, c.y);
        const QPointF b = Map(c.x2, c.y);
        painter.drawLine(a, b);
        // The end that touches the mouse carries a dot.
        const QPointF inner = CalloutInnerEnd(i);
        painter.setPen(Qt::NoPen);
        painter.setBrush(line);
        painter.drawEllipse(inner, 3, 3);
        const QRect label = LabelRect(i);
        Theme::DrawCard(painter, label, selected ? Theme::Colors().raised : Theme::Colors().card,
                        selected ? Theme::Accent() : Theme::Colors().panelBorder, 6);
        painter.setPen(selected ? Theme::Colors().text : Theme::Colors().textDim);
        // Texts() holds one entry per item in item order, so i picks this label's own text and
        // room.
        DrawFitted(painter, Texts()[i]);
    }
}

std::vector<TextRoom> MouseCtrl::Texts() const {
    std::vector<TextRoom> texts;
    for (int i = 0; i < static_cast<int>(items_.size()); ++i) {
        TextRoom text;
        text.text = items_[i].name;
        // Eight pixels are kept free on each side, which leaves 114 of the label's 130 for the
        // name.
        text.room = QRectF(LabelRect(i)).adjusted(8, 0, -8, 0);
        text.font = TextFont();
        text.flags = Qt::AlignCenter;
        texts.push_back(text);
    }
    return texts;
}

void MouseCtrl::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    // Only labels react to a press; the lines, the dots and the picture do not.
    for (int i = 0; i < static_cast<int>(items_.size()); ++i) {
        if (LabelRect(i).contains(event->position().toPoint())) {
            ClickItem(i);
            return;
        }
    }
}

// ---------------------------------------------------------------- MouseKeyCtrl

MouseKeyCtrl::MouseKeyCtrl(MDialog* owner, int id, QWidget* parent)
    : MControlFont(owner, id, parent) {
    // Unlike the picture, the list also takes the focus on a click, so the arrow keys work right
    // after one.
    setFocusPolicy(Qt::StrongFocus);
}

int MouseKeyCtrl::AddItem(const std::string& name, const std::string& description, int keyValue) {
    DUI_FETCH_ON_UI_THREAD(int, AddItem(name, description, keyValue));
    items_.push_back({QString::fromStdString(name), QString::fromStdString(description), keyValue});
    update();
    return static_cast<int>(items_.size()) - 1;
}

void MouseKeyCtrl::DeleteAllItems() {
    DUI_ON_UI_THREAD(DeleteAllItems());
    items_.clear();
    selected_ = -1;
    // Without this a shorter list added next could start scrolled past its end.
    scroll_ = 0;
    update();
}

int MouseKeyCtrl::GetItemCount() const {
    DUI_FETCH_ON_UI_THREAD(int, GetItemCount());
    return static_cast<int>(items_.size());
}

void MouseKeyCtrl::SetItemKeyName(int index, const std::string& name) {
    DUI_ON_UI_THREAD(SetItemKeyName(index, name));
    if (index >= 0 && index < static_cast<int>(items_.size())) {
        items_[index].name = QString::fromStdString(name);
        update();
    }
}

std::string MouseKeyCtrl::GetItemKeyName(int index) const {
    DUI_FETCH_ON_UI_THREAD(std::string, GetItemKeyName(index));
    return index >= 0 && index < static_cast<int>(items_.size()) ? items_[index].name.toStdString()
                                                                 : std::string();
}

void MouseKeyCtrl::SetItemKeyDesc(int index, const std::string& description) {
    DUI_ON_UI_THREAD(SetItemKeyDesc(index, description));
    if (index >= 0 && index < static_cast<int>(items_.size())) {
        items_[index].description = QString::fromStdString(description);
        update();
    }
}

std::string MouseKeyCtrl::GetItemKeyDesc(int index) const {
    DUI_FETCH_ON_UI_THREAD(std::string, GetItemKeyDesc(index));
    return index >= 0 && index < static_cast<int>(items_.size())
               ? items_[index].description.toStdString()
               : std::string();
}

int MouseKeyCtrl::GetItemKeyValue(int index) const {
    DUI_FETCH_ON_UI_THREAD(int, GetItemKeyValue(index));
    return index >= 0 && index < static_cast<int>(items_.size()) ? items_[index].keyValue : -1;
}

int MouseKeyCtrl::FindKeyValue(int keyValue) const {
    DUI_FETCH_ON_UI_THREAD(int, FindKeyValue(keyValue));
    for (size_t i = 0; i < items_.size(); ++i) {
        if (items_[i].keyValue == keyValue) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void MouseKeyCtrl::SetSelectItem(int index) {
    DUI_ON_UI_THREAD(SetSelectItem(index));
    selected_ = index >= 0 && index < static_cast<int>(items_.size()) ? index : -1;
    // Scrolls just far enough to bring the selected row fully into view. At a height of 220 and
    // rows of 44, five rows fit: from scroll 0, selecting row 7 gives 7 - 5 + 1 = 3, so rows 3 to
    // 7 show. Selecting row 2 afterwards sets the scroll to 2. Clearing the selection leaves the
    // scroll alone.
    if (selected_ >= 0) {
        // At least one row is assumed, even when the control is lower than a row.
        const int visible = std::max(1, height() / rowHeight_);
        if (selected_ < scroll_) {
            scroll_ = selected_;
        } else if (selected_ >= scroll_ + visible) {
            scroll_ = selected_ - visible + 1;
        }
    }
    update();
}

int MouseKeyCtrl::GetSelectItem() const {
    DUI_FETCH_ON_UI_THREAD(int, GetSelectItem());
    return selected_;
}

QRect MouseKeyCtrl::ItemRect(int index) const {
    // Rows repeat every rowHeight_ pixels and the card is 4 lower, which makes the gap. With
    // scroll 3, row 5 starts at 2 * 44 = 88 and is 40 high; rows above the scroll position get a
    // negative top.
    return QRect(0, (index - scroll_) * rowHeight_, width(), rowHeight_ - 4);
}

void MouseKeyCtrl::ClickItem(int index) {
    if (!isEnabled()) {
        return;
    }
    SetSelectItem(index);
    // Reports selected_ and not index, because SetSelectItem has turned an index out of range into
    // -1. A click below the last row therefore clears the selection and still notifies.
    Notify(kNotifyClick, selected_);
}

void MouseKeyCtrl::paintEvent(QPaintEvent* /*event*/) {
    const FocusRingAfterPaint ring(*this, KeyboardFocus());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int i = scroll_; i < static_cast<int>(items_.size()); ++i) {
        const QRect box = ItemRect(i);
        // Tests the top edge, so a last row that is only partly visible is still painted. Texts()
        // stops by the same test and must keep matching it.
        if (box.top() > height()) {
            break;
        }
        const bool selected = i == selected_;
        Theme::DrawCard(painter, box, selected ? Theme::Colors().raised : Theme::Colors().card,
                        selected ? Theme::Accent() : Theme::Colors().panelBorder, 6);
        if (selected) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(Theme::Accent());
            // A bar 3 wide at the leading edge, 10 short of the card at top and bottom, so 20 high
            // on a 40 high card. VisualRect moves it to the right edge in a right-to-left window.
            painter.drawRoundedRect(
                VisualRect(*this, QRectF(box.left() + 4, box.top() + 10, 3, box.height() - 20)),
                1.5, 1.5);
        }
        const std::vector<TextRoom> texts = RowTexts(i);
        painter.setPen(Theme::Colors().text);
        // RowTexts returns exactly two entries, the name first and the function second.
        DrawFitted(painter, texts[0]);
        painter.setPen(selected ? Theme::TowardText(Theme::Accent(), 130) : Theme::Colors().textDim);
        DrawFitted(painter, texts[1]);
    }
}

std::vector<TextRoom> MouseKeyCtrl::RowTexts(int index) const {
    const QRectF box = ItemRect(index);
    TextRoom name;
    name.text = items_[index].name;
    // The name leads, the function follows at the other end of the row.
    name.room = VisualRect(*this, box.adjusted(16, 0, -box.width() / 2, 0));
    name.font = TextFont();
    name.flags = Qt::AlignLeft | Qt::AlignVCenter;
    // Starts as a copy of the name to share its font; the text, room, flags and userText are then
    // replaced.
    TextRoom function = name;
    function.text = items_[index].description;
    function.room = VisualRect(*this, box.adjusted(box.width() / 2, 0, -14, 0));
    function.flags = Qt::AlignRight | Qt::AlignVCenter;
    function.userText = true;
    return {name, function};
}

std::vector<TextRoom> MouseKeyCtrl::Texts() const {
    std::vector<TextRoom> texts;
    for (int i = scroll_; i < static_cast<int>(items_.size()); ++i) {
        if (ItemRect(i).top() > height()) {
            break;
        }
        for (const TextRoom& text : RowTexts(i)) {
            texts.push_back(text);
        }
    }
    return texts;
}

void MouseKeyCtrl::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    // The gap under a card counts as part of its row. At scroll 3, a press at y = 100 gives 100 /
    // 44 = 2, plus 3, so row 5.
    const int index = static_cast<int>(event->position().y()) / rowHeight_ + scroll_;
    ClickItem(index < static_cast<int>(items_.size()) ? index : -1);
}

void MouseKeyCtrl::wheelEvent(QWheelEvent* event) {
    const int visible = std::max(1, height() / rowHeight_);
    const int maxScroll = std::max(0, static_cast<int>(items_.size()) - visible);
    // One row per event, however large the turn. With 12 rows and 5 visible the scroll stays
    // within 0 to 7. The selection does not move and may leave the view.
    scroll_ = std::clamp(scroll_ + (event->angleDelta().y() < 0 ? 1 : -1), 0, maxScroll);
    update();
}

void MouseKeyCtrl::keyPressEvent(QKeyEvent* event) {
    // With nothing selected, Down picks row 0, since -1 + 1 is 0. Going through ClickItem makes an
    // arrow key notify like a mouse click. At either end of the list the key passes to the base
    // class.
    if (event->key() == Qt::Key_Down && selected_ + 1 < static_cast<int>(items_.size())) {
        ClickItem(selected_ + 1);
    } else if (event->key() == Qt::Key_Up && selected_ > 0) {
        ClickItem(selected_ - 1);
    } else {
        MControlFont::keyPressEvent(event);
    }
}

} // namespace DUI
