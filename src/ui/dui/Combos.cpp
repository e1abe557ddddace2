/*
 * Keeps a list of text and data pairs with one selected index, paints the closed box and offers
 * the list in a popup menu. Menu picks and the arrow keys end in Choose, which selects through
 * SetCurSel and then notifies the dialog; SetCurSel and SelectData called by the program change
 * the value silently. The methods share current_, which is -1 or a valid index into items_, and
 * those that shorten the list keep it so. BoxRect splits the control between caption and box, and
 * painting, hit testing and the menu position take their geometry from it.
 */
#include "ui/dui/Combos.h"

#include "ui/dui/FocusOrder.h"
#include "ui/dui/Mirroring.h"
#include "ui/dui/Theme.h"
#include "ui/dui/UiThread.h"

#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

namespace DUI {

MComboBox::MComboBox(MDialog* owner, int id, QWidget* parent) : MControlFont(owner, id, parent) {
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
}

// Returns the index of the new item. The selection stays as it was, so the first item added to an
// empty combo is not selected by being added.
int MComboBox::AddItem(const std::string& text, MsgParam data) {
    DUI_FETCH_ON_UI_THREAD(int, AddItem(text, data));
    items_.push_back({QString::fromStdString(text), data});
    update();
    return static_cast<int>(items_.size()) - 1;
}

void MComboBox::DeleteItem(int index) {
    DUI_ON_UI_THREAD(DeleteItem(index));
    if (index < 0 || index >= static_cast<int>(items_.size())) {
        return;
    }
    items_.erase(items_.begin() + index);
    // Keeps the selection on the same item when the list shifts: with item 3 selected, deleting
    // item 1 makes it 2, deleting item 4 leaves it 3, and deleting item 3 itself clears it to -1.
    if (current_ == index) {
        current_ = -1;
    } else if (current_ > index) {
        --current_;
    }
    update();
}

void MComboBox::ResetContent() {
    DUI_ON_UI_THREAD(ResetContent());
    items_.clear();
    // Must be cleared together with the items: GetCurData and GetCurText test just for a negative
    // index before they read items_.
    current_ = -1;
    update();
}

int MComboBox::GetItemCount() const {
    DUI_FETCH_ON_UI_THREAD(int, GetItemCount());
    return static_cast<int>(items_.size());
}

void MComboBox::SetCurSel(int index) {
    DUI_ON_UI_THREAD(SetCurSel(index));
    // An index out of range clears the selection instead of being clamped: 5 in a list of 3 items
    // gives -1.
    current_ = index >= 0 && index < static_cast<int>(items_.size()) ? index : -1;
    update();
}

int MComboBox::GetCurSel() const {
    DUI_FETCH_ON_UI_THREAD(int, GetCurSel());
    return current_;
}

MsgParam MComboBox::GetCurData() const {
    DUI_FETCH_ON_UI_THREAD(MsgParam, GetCurData());
    // An item stored with data -1 looks the same here as no selection; GetCurSel tells the two
    // apart.
    return current_ < 0 ? -1 : items_[current_].data;
}

bool MComboBox::SelectData(MsgParam data) {
    DUI_FETCH_ON_UI_THREAD(bool, SelectData(data));
    // The search stops at the first match, so a later item with the same data can be selected by
    // index but not by this call.
    for (size_t i = 0; i < items_.size(); ++i) {
        if (items_[i].data == data) {
            current_ = static_cast<int>(i);
            update();
            return true;
        }
    }
    return false;
}

std::string MComboBox::GetCurText() const {
    DUI_FETCH_ON_UI_THREAD(std::string, GetCurText());
    return current_ < 0 ? std::string() : items_[current_].text.toStdString();
}

void MComboBox::SetItemText(int index, const std::string& text) {
    DUI_ON_UI_THREAD(SetItemText(index, text));
    if (index >= 0 && index < static_cast<int>(items_.size())) {
        items_[index].text = QString::fromStdString(text);
        update();
    }
}

std::string MComboBox::GetItemText(int index) const {
    DUI_FETCH_ON_UI_THREAD(std::string, GetItemText(index));
    if (index < 0 || index >= static_cast<int>(items_.size())) {
        return {};
    }
    return items_[index].text.toStdString();
}

MsgParam MComboBox::GetItemData(int index) const {
    DUI_FETCH_ON_UI_THREAD(MsgParam, GetItemData(index));
    if (index < 0 || index >= static_cast<int>(items_.size())) {
        return -1;
    }
    return items_[index].data;
}

// The range test comes before SetCurSel, which would turn a bad index into no selection. It lets
// keyPressEvent pass current_ + 1 or current_ - 1 unchecked. Choosing the item that is already
// selected still notifies.
void MComboBox::Choose(int index) {
    if (!isEnabled() || index < 0 || index >= static_cast<int>(items_.size())) {
        return;
    }
    SetCurSel(index);
    Notify(kNotifyClick);
}

void MComboBox::SetLabel(const std::string& text, int width) {
    DUI_ON_UI_THREAD(SetLabel(text, width));
    label_ = QString::fromStdString(text);
    labelWidth_ = width;
    update();
}

void MComboBox::SetCheck(bool checked) {
    DUI_ON_UI_THREAD(SetCheck(checked));
    checked_ = checked;
    update();
}

bool MComboBox::GetCheck() const {
    DUI_FETCH_ON_UI_THREAD(bool, GetCheck());
    return checked_;
}

QRectF MComboBox::BoxRect() const {
    if (label_.isEmpty()) {
        return rect();
    }
    // With a control 200 wide and no label width set, the caption takes 80 and the box starts at
    // 80 and is 120 wide.
    const int labelWidth = labelWidth_ > 0 ? labelWidth_ : width() * 40 / 100;
    return VisualRect(*this, QRectF(labelWidth, 0, width() - labelWidth, height()));
}

void MComboBox::ShowDropDown() {
    if (!isEnabled() || items_.empty()) {
        return;
    }
    // Made on first use and kept for later openings; as a child of the combo it is destroyed with
    // it.
    if (menu_ == nullptr) {
        menu_ = new QMenu(this);
    }
    // Refilled at each opening, so changes to items, font or theme since the last one show up, and
    // the old actions go with the indexes they captured.
    menu_->clear();
    menu_->setFont(TextFont());
    menu_->setStyleSheet(Theme::MenuStyleSheet(6));
    const QRectF box = BoxRect();
    menu_->setMinimumWidth(static_cast<int>(box.width()));
    QAction* currentAction = nullptr;
    for (size_t i = 0; i < items_.size(); ++i) {
        QAction* action = menu_->addAction(items_[i].text);
        action->setCheckable(true);
        action->setChecked(static_cast<int>(i) == current_);
        const int index = static_cast<int>(i);
        if (index == current_) {
            currentAction = action;
        }
        // popup() below returns at once, so the choice arrives later through this signal; closing
        // the menu without a pick calls nothing. The index is captured by value because the loop
        // has moved on by then.
        connect(action, &QAction::triggered, this, [this, index] { Choose(index); });
    }
    // A right-to-left menu opens leftwards from the point: the box's right edge there.
    const double edge = isRightToLeft() ? box.right() : box.left();
    menu_->popup(mapToGlobal(QPoint(static_cast<int>(edge), height() + 2)));
    // The keys start from the value shown: Up and Down move from it, Enter keeps it, Escape
    // closes the list unchanged (a list opened on its first row made Down + Enter pick the second).
    if (currentAction != nullptr) {
        menu_->setActiveAction(currentAction);
    }
}

bool MComboBox::IsDroppedDown() const {
    return menu_ != nullptr && menu_->isVisible();
}

TextRoom MComboBox::LabelText() const {
    TextRoom text;
    text.text = label_;
    // Stops 8 pixels short of the box: 200 wide with a box of 120 leaves 72 for the caption.
    text.room = VisualRect(*this, QRectF(0, 0, width() - BoxRect().width() - 8, height()));
    text.font = TextFont();
    text.flags = Qt::AlignLeft | Qt::AlignVCenter;
    return text;
}

TextRoom MComboBox::ItemText() const {
    // The arrow painted in paintEvent covers 10 to 22 pixels from the box edge, so the margin of
    // 30 leaves 8 between text and arrow.
    const QRectF box = BoxRect();
    // Room left of the arrow, or right of it in a right-to-left window.
    TextRoom text = TitleIn(isRightToLeft() ? box.adjusted(30, 0, -12, 0)
                                            : box.adjusted(12, 0, -30, 0));
    text.text = current_ >= 0 && current_ < static_cast<int>(items_.size()) ? items_[current_].text
                                                                            : QString();
    text.mayWrap = false;
    return text;
}

std::vector<TextRoom> MComboBox::Texts() const {
    std::vector<TextRoom> texts;
    if (!label_.isEmpty()) {
        texts.push_back(LabelText());
    }
    if (current_ >= 0) {
        texts.push_back(ItemText());
    }
    return texts;
}

void MComboBox::paintEvent(QPaintEvent* /*event*/) {
    // Declared before the painter and therefore destroyed after it, once painting on the widget
    // has ended.
    const FocusRingAfterPaint ring(*this, KeyboardFocus());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(TextFont());
    if (!label_.isEmpty()) {
        painter.setPen(checked_ ? Theme::Colors().text : Theme::Colors().textDim);
        DrawFitted(painter, LabelText());
    }
    const QRectF box = BoxRect();
    // The check state wins over keyboard focus when both apply.
    QColor border = checked_          ? Theme::Accent()
                    : KeyboardFocus() ? Theme::Accent().darker(130)
                                      : Theme::Colors().panelBorder;
    Theme::DrawCard(painter, box,
                    !isEnabled() ? Theme::Colors().panel
                    : Hovered()  ? Theme::Colors().hover
                                 : Theme::Colors().raised,
                    border, 6);
    painter.setPen(TextColor());
    DrawFitted(painter, ItemText());
    // The glyph points up, so it is turned by 180 degrees around its centre; save and restore keep
    // the shift and turn away from later drawing.
    painter.save();
    painter.translate(isRightToLeft() ? box.left() + 16 : box.right() - 16, box.center().y());
    painter.rotate(180);
    Theme::DrawGlyph(painter, QRectF(-6, -6, 12, 12), Theme::Glyph::kArrowUp,
                     isEnabled() ? Theme::Colors().textDim : Theme::Colors().textDisabled);
    painter.restore();
}

void MComboBox::mousePressEvent(QMouseEvent* event) {
    // A press on the caption, or with another button, goes to the base class and does not open the
    // list.
    if (event->button() == Qt::LeftButton && BoxRect().contains(event->position())) {
        ShowDropDown();
        return;
    }
    MControlFont::mousePressEvent(event);
}

void MComboBox::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    // The arrows change the value without opening the list, and each step notifies. With nothing
    // selected, Down picks item 0 and Up does nothing.
    case Qt::Key_Down:
        Choose(current_ + 1);
        return;
    case Qt::Key_Up:
        Choose(current_ - 1);
        return;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        ShowDropDown();
        return;
    default:
        MControlFont::keyPressEvent(event);
    }
}

void MComboBox::wheelEvent(QWheelEvent* event) {
    // Scrolling over a combo does not change it; the page scrolls instead.
    event->ignore();
}

} // namespace DUI
