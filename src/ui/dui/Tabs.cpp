/*
 * Implements a row of tabs in which each item may have a page, and selecting an item shows its
 * page and hides the others. Clicks pass from mousePressEvent to ClickItem, which selects through
 * SetSelectItem and then notifies. ItemRect is the one source of item geometry, shared by
 * painting, hit tests and Texts(), so what is drawn and what reacts can't drift apart. Items are
 * addressed by index throughout; ids serve only for lookup.
 */
#include "ui/dui/Tabs.h"

#include "ui/dui/FocusOrder.h"
#include "ui/dui/MDialog.h"
#include "ui/dui/LayoutScale.h"
#include "ui/dui/Mirroring.h"
#include "ui/dui/Theme.h"
#include "ui/dui/UiThread.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace DUI {

MTabLayout::MTabLayout(MDialog* owner, int id, QWidget* parent) : MControl(owner, id, parent) {
    setAttribute(Qt::WA_Hover, false);
    setMouseTracking(false);
}

// Searches the whole dialog, not just this page, so ids must be distinct across pages. Gives null
// without an owner.
MControl* MTabLayout::GetControl(int id) const {
    return Owner() != nullptr ? Owner()->GetControl(id) : nullptr;
}

MTabCtrl::MTabCtrl(MDialog* owner, int id, QWidget* parent) : MControlFont(owner, id, parent) {
    // The Tab key can give it focus, a mouse click can't.
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    SetFont(16);
}

// Appends the item and returns its index. The selection and the page's visibility are left alone
// until SetSelectItem is called; the page may be null.
int MTabCtrl::InsertItem(int itemId, const std::string& text, const std::string& icon,
                         MTabLayout* page) {
    items_.push_back({itemId, QString::fromStdString(text), icon, page});
    update();
    return static_cast<int>(items_.size()) - 1;
}

int MTabCtrl::GetItemID(int index) const {
    if (index < 0 || index >= static_cast<int>(items_.size())) {
        return -1;
    }
    return items_[index].id;
}

// The first match wins if an id was inserted twice; -1 means there is none, which SetSelectItem
// and ClickItem ignore.
int MTabCtrl::IndexOfItem(int itemId) const {
    for (size_t i = 0; i < items_.size(); ++i) {
        if (items_[i].id == itemId) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void MTabCtrl::SetItemText(int index, const std::string& text) {
    DUI_ON_UI_THREAD(SetItemText(index, text));
    if (index >= 0 && index < static_cast<int>(items_.size())) {
        items_[index].text = QString::fromStdString(text);
        update();
    }
}

std::string MTabCtrl::GetItemText(int index) const {
    if (index < 0 || index >= static_cast<int>(items_.size())) {
        return {};
    }
    return items_[index].text.toStdString();
}

// Selects without notifying, for use by code; ClickItem is the variant that reports. An index out
// of range keeps the present selection.
void MTabCtrl::SetSelectItem(int index) {
    DUI_ON_UI_THREAD(SetSelectItem(index));
    if (index < 0 || index >= static_cast<int>(items_.size())) {
        return;
    }
    current_ = index;
    // Hiding comes before showing. Should two items share a page, the loop hides it and the lines
    // below bring it back; the other way round it would end up hidden.
    for (size_t i = 0; i < items_.size(); ++i) {
        if (items_[i].page != nullptr && static_cast<int>(i) != index) {
            items_[i].page->setVisible(false);
        }
    }
    if (items_[index].page != nullptr) {
        items_[index].page->setVisible(true);
        items_[index].page->raise();
    }
    update();
}

void MTabCtrl::SetItemSize(int width, int height) {
    itemWidth_ = width;
    itemHeight_ = height;
    update();
}

// Does nothing while the control is disabled. Clicking the item that is already selected notifies
// again.
void MTabCtrl::ClickItem(int index) {
    if (!isEnabled() || index < 0 || index >= static_cast<int>(items_.size())) {
        return;
    }
    // The selection changes first, so whoever handles the notification already sees the new page.
    SetSelectItem(index);
    Notify(kNotifyClick, index);
}

QRect MTabCtrl::ItemRect(int index) const {
    // At least 1, so that an empty control doesn't divide by zero.
    const int count = std::max(1, static_cast<int>(items_.size()));
    const QSize item = ScaledLayout(QSize(itemWidth_, itemHeight_));
    // Items shrink when the row is too narrow for them: four items of 150 in a width of 480 get
    // min(150, 120) = 120 each, and item 2 starts at 240.
    const int w = std::min(item.width(), width() / count);
    const int h = std::min(item.height(), height());
    // Items follow the reading direction: the first is at the right in a right-to-left window.
    return VisualRect(*this, QRect(index * w, (height() - h) / 2, w, h));
}

namespace {

// An item's icon, padding and the gap between icon and text, at the layout scale.
struct TabMetrics {
    // Read when the object is created, so each layout or paint makes its own and picks up the
    // current scale.
    double icon = 20 * LayoutScale();
    double padding = 8 * LayoutScale();
    double gap = 10 * LayoutScale();
};

} // namespace

// Returns one entry per item in the same order, which paintEvent relies on when it indexes the
// result.
std::vector<TextRoom> MTabCtrl::Texts() const {
    const TabMetrics m;
    std::vector<TextRoom> texts;
    for (size_t i = 0; i < items_.size(); ++i) {
        const QRectF box = ItemRect(static_cast<int>(i));
        TextRoom text;
        text.text = items_[i].text;
        text.font = TextFont();
        text.mayWrap = false;
        // Beside the icon where the text fits there, else under it with the item's whole width.
        text.room = QRectF(box.left() + m.padding + m.icon + m.gap, box.top(),
                           box.width() - 2 * m.padding - m.icon - m.gap, box.height());
        text.flags = Qt::AlignLeft | Qt::AlignVCenter;
        // At scale 1 an item 120 wide offers 120 - 16 - 20 - 10 = 74 beside the icon and 120 - 16
        // = 104 below it. Wrapping must be ruled out before this test, as the fit is meant for a
        // single line.
        if (!FitText(text).fits) {
            text.room = QRectF(box.left() + m.padding, box.top() + m.padding + m.icon + 2,
                               box.width() - 2 * m.padding,
                               box.height() - 2 * m.padding - m.icon - 2);
            // Also the sign by which paintEvent tells a stacked item from one with its text beside
            // the icon.
            text.flags = Qt::AlignHCenter | Qt::AlignVCenter;
        }
        texts.push_back(text);
    }
    return texts;
}

void MTabCtrl::paintEvent(QPaintEvent* /*event*/) {
    // Declared before the painter and so destroyed after it, when painting on the widget has
    // ended. Keep this order.
    const FocusRingAfterPaint ring(*this, KeyboardFocus());
    const TabMetrics m;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(TextFont());
    if (!isEnabled()) {
        painter.setOpacity(0.6);
    }
    const QPixmap back = Theme::Skin(GetImage());
    for (size_t i = 0; i < items_.size(); ++i) {
        const int index = static_cast<int>(i);
        const QRect box = ItemRect(index);
        const bool selected = index == current_;
        if (!back.isNull()) {
            // The selected item takes frame 2, or the last one if there are fewer: an image with
            // two frames uses 1, with a single frame 0. Hovering makes no difference with a skin.
            Theme::DrawSkinFrame(painter, back, ImageFrames(),
                                 selected ? std::min(2, ImageFrames() - 1) : 0, box);
        } else if (selected || index == hover_) {
            QColor fill = selected ? Theme::Colors().raised : Theme::Colors().hover;
            if (!selected) {
                fill.setAlpha(120);
            }
            Theme::DrawCard(painter, QRectF(box).adjusted(4, 6, -4, -6), fill, Qt::transparent, 8);
        }
        const bool enabled = isEnabled();
        const QColor color = !enabled   ? Theme::Colors().textDisabled
                             : selected ? Theme::Colors().text
                                        : Theme::Colors().textDim;
        // Disabled (while a macro records), even the selected item loses its accent.
        const QColor mark = enabled ? Theme::Accent() : Theme::Colors().textDisabled;
        const TextRoom itemText = Texts()[i];
        const bool stacked = (itemText.flags & Qt::AlignHCenter) != 0;
        const FittedText fitted = FitText(itemText);
        // The fitted font may differ from the item's own, so the width is measured with it, and it
        // never exceeds the room.
        const double textWidth = std::min(
            itemText.room.width(), QFontMetricsF(fitted.font).horizontalAdvance(itemText.text));
        // Icon, gap and text are centred as one group. With a text 50 wide at scale 1 the total is
        // 80: the icon starts 40 left of the centre and the text 10 left of it. Right-to-left, the
        // icon starts 20 right of the centre.
        const double total = m.icon + m.gap + textWidth;
        // The icon leads the text: at its left, or at its right in a right-to-left window.
        const double iconLeft = isRightToLeft() ? box.center().x() + total / 2 - m.icon
                                                : box.center().x() - total / 2;
        const QRectF iconBox =
            stacked ? QRectF(box.center().x() - m.icon / 2, box.top() + m.padding, m.icon,
                             m.icon)
                    : QRectF(iconLeft, box.center().y() - m.icon / 2, m.icon, m.icon);
        const QPixmap iconImage = Theme::Skin(items_[i].icon);
        if (!iconImage.isNull()) {
            painter.drawPixmap(iconBox.toRect(), iconImage);
        } else {
            // Only drawn glyphs take the accent; an icon from a skin keeps its own colours.
            Theme::DrawGlyph(painter, iconBox, Theme::GlyphForImage(items_[i].icon),
                             selected ? mark : color);
        }
        painter.setPen(color);
        TextRoom placed = itemText;
        if (!stacked) {
            const double textLeft = isRightToLeft() ? iconBox.left() - m.gap - textWidth - 1
                                                     : iconBox.right() + m.gap;
            // Replaces the room from Texts(), which ignores the centring. It is one pixel wider
            // than the measured text to leave some slack; right-to-left, that pixel is on the far
            // side from the icon.
            placed.room = QRectF(textLeft, box.top(), textWidth + 1, box.height());
        }
        DrawFitted(painter, placed);
        if (selected) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(mark);
            painter.drawRoundedRect(QRectF(box.center().x() - 24, box.bottom() - 5, 48, 3), 1.5,
                                    1.5);
        }
    }
}

// Acts on the press, not the release, and only for the left button. A press outside the items does
// nothing.
void MTabCtrl::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    for (int i = 0; i < static_cast<int>(items_.size()); ++i) {
        if (ItemRect(i).contains(event->position().toPoint())) {
            ClickItem(i);
            return;
        }
    }
}

void MTabCtrl::mouseMoveEvent(QMouseEvent* event) {
    int hover = -1;
    for (int i = 0; i < static_cast<int>(items_.size()); ++i) {
        if (ItemRect(i).contains(event->position().toPoint())) {
            hover = i;
        }
    }
    // Repaints only when the pointer enters another item or leaves them all (-1), not on every
    // move.
    if (hover != hover_) {
        hover_ = hover;
        update();
    }
}

void MTabCtrl::leaveEvent(QEvent* event) {
    hover_ = -1;
    update();
    MControlFont::leaveEvent(event);
}

} // namespace DUI
