// The report-rate selector of the DPI and performance page (declared in DpiControls.h): one
// item per rate in a row, in the reading direction.

#include "ui/dui/DpiControls.h"

#include "ui/dui/FocusOrder.h"
#include "ui/dui/Mirroring.h"
#include "ui/dui/Theme.h"
#include "ui/dui/UiThread.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace DUI {

ReporteCtrl::ReporteCtrl(MDialog* owner, int id, QWidget* parent)
    : MControlFont(owner, id, parent) {
    // Both Tab and a click give this control the focus.
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
}

int ReporteCtrl::AddItem(const std::string& text, int code, uint32_t colorRef) {
    DUI_FETCH_ON_UI_THREAD(int, AddItem(text, code, colorRef));
    items_.push_back({QString::fromStdString(text), code, colorRef});
    update();
    // The index is the item's position, which holds until DeleteAllItems because nothing is
    // inserted or removed singly.
    return static_cast<int>(items_.size()) - 1;
}

void ReporteCtrl::DeleteAllItems() {
    DUI_ON_UI_THREAD(DeleteAllItems());
    items_.clear();
    selected_ = -1;
    update();
}

int ReporteCtrl::GetItemCount() const {
    DUI_FETCH_ON_UI_THREAD(int, GetItemCount());
    return static_cast<int>(items_.size());
}

int ReporteCtrl::GetSelectItem() const {
    DUI_FETCH_ON_UI_THREAD(int, GetSelectItem());
    return selected_;
}

void ReporteCtrl::SetSelectItem(int index) {
    DUI_ON_UI_THREAD(SetSelectItem(index));
    // An index out of range clears the selection. No notification is sent; that is left to
    // ClickItem.
    selected_ = index >= 0 && index < static_cast<int>(items_.size()) ? index : -1;
    update();
}

int ReporteCtrl::GetItemCode(int index) const {
    DUI_FETCH_ON_UI_THREAD(int, GetItemCode(index));
    return index >= 0 && index < static_cast<int>(items_.size()) ? items_[index].code : -1;
}

std::string ReporteCtrl::GetItemText(int index) const {
    DUI_FETCH_ON_UI_THREAD(std::string, GetItemText(index));
    return index >= 0 && index < static_cast<int>(items_.size())
               ? items_[index].text.toStdString()
               : std::string();
}

int ReporteCtrl::GetSelectCode() const {
    // With nothing selected this asks for item -1, which is out of range and so gives -1.
    return GetItemCode(GetSelectItem());
}

bool ReporteCtrl::SelectByCode(int code) {
    DUI_FETCH_ON_UI_THREAD(bool, SelectByCode(code));
    for (size_t i = 0; i < items_.size(); ++i) {
        // The first item with the code wins. If none has it, the current selection stays, unlike
        // with SetSelectItem, and false is returned. The owner is not notified in either case.
        if (items_[i].code == code) {
            selected_ = static_cast<int>(i);
            update();
            return true;
        }
    }
    return false;
}

void ReporteCtrl::ClickItem(int index) {
    // A disabled control or an index without an item is ignored, so the owner never receives -1
    // from here.
    if (!isEnabled() || index < 0 || index >= static_cast<int>(items_.size())) {
        return;
    }
    SetSelectItem(index);
    Notify(kNotifyClick, index);
}

QRect ReporteCtrl::ItemRect(int index) const {
    // The row is divided into at least four places, so a few items do not grow to fill it. At a
    // width of 400, two items are (400 - 24) / 4 = 94 wide and item 1 starts at 102. In a
    // right-to-left window it starts at 400 - 102 - 94 = 204. Pixels left over by the division
    // stay free at the end of the row.
    const int count = std::max(4, static_cast<int>(items_.size()));
    const int gap = 8;
    const int w = (width() - gap * (count - 1)) / count;
    return VisualRect(*this, QRect(index * (w + gap), 0, w, height()));
}

TextRoom ReporteCtrl::RateText(int index) const {
    // Taking 6 pixels off the bottom moves the centred text up by 3, away from the colour bar.
    return {items_[index].text, QRectF(ItemRect(index).adjusted(0, 0, 0, -6)), TextFont(),
            Qt::AlignCenter, false};
}

std::vector<TextRoom> ReporteCtrl::Texts() const {
    std::vector<TextRoom> texts;
    for (int i = 0; i < static_cast<int>(items_.size()); ++i) {
        texts.push_back(RateText(i));
    }
    return texts;
}

void ReporteCtrl::paintEvent(QPaintEvent* /*event*/) {
    const FocusRingAfterPaint ring(*this, KeyboardFocus());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(TextFont());
    for (int i = 0; i < static_cast<int>(items_.size()); ++i) {
        // The box is already mirrored, and what is drawn inside it has equal insets on both sides,
        // so no further mirroring is needed.
        const QRect box = ItemRect(i);
        const bool selected = i == selected_;
        Theme::DrawCard(painter, box, selected ? Theme::Colors().raised : Theme::Colors().card,
                        selected ? Theme::Accent() : Theme::Colors().panelBorder, 8);
        painter.setPen(Qt::NoPen);
        // The rate's colour is chosen against the dark scheme (8000 Hz is white).
        painter.setBrush(Theme::Ink(Theme::FromColorRef(items_[i].color)));
        // A bar 3 high with 12 free on each side: in an item 94 wide and 40 high it is 70 wide and
        // starts at y = 39 - 9 = 30, because QRect::bottom() is the last pixel row.
        painter.drawRoundedRect(QRectF(box.left() + 12, box.bottom() - 9, box.width() - 24, 3), 1.5,
                                1.5);
        painter.setPen(selected ? Theme::Colors().text : Theme::Colors().textDim);
        DrawFitted(painter, RateText(i));
    }
}

void ReporteCtrl::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    for (int i = 0; i < static_cast<int>(items_.size()); ++i) {
        // Tests the same rectangles that are painted, so right-to-left order is covered and a
        // press in a gap or an unused place does nothing.
        if (ItemRect(i).contains(event->position().toPoint())) {
            ClickItem(i);
            return;
        }
    }
}

} // namespace DUI
