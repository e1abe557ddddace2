/*
 * Implements two scrolling lists: one of plain texts whose rows can be edited in place, and one of
 * recorded events with a number, a type mark and a text per row. Both keep their rows in a vector,
 * with scroll_ as the index of the first row shown and selected_ as -1 for no selection, so code
 * that inserts or removes rows must correct both. Painting and hit testing share ItemRect, which
 * keeps clicks in step with what is drawn. Mouse clicks and arrow keys go through ClickItem, which
 * selects and notifies, while SetCurSel selects silently.
 */
#include "ui/dui/Lists.h"

#include "ui/dui/FocusOrder.h"
#include "ui/dui/Manager.h"
#include "ui/dui/Mirroring.h"
#include "ui/dui/Theme.h"
#include "ui/dui/UiThread.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>

namespace DUI {

namespace {

void ScrollBy(int& scroll, int delta, int count, int visible) {
    const int maxScroll = std::max(0, count - visible);
    // A delta of 0 just brings the position back into range after rows are removed: with 9 rows
    // left and 4 visible the largest scroll is 5, so 6 becomes 5. A list shorter than its view
    // stays at 0.
    scroll = std::clamp(scroll + delta, 0, maxScroll);
}

void DrawRow(QPainter& painter, const QRect& box, bool selected, bool hovered) {
    if (selected) {
        Theme::DrawCard(painter, box, Theme::Colors().raised, Theme::Accent(), 6);
    } else if (hovered) {
        Theme::DrawCard(painter, box, Theme::Colors().listRow, Qt::transparent, 6);
    }
}

} // namespace

// ---------------------------------------------------------------- TextList

TextList::TextList(MDialog* owner, int id, QWidget* parent)
    : MControlFont(owner, id, parent), editor_(new QLineEdit(this)) {
    // Focus by Tab or click is what lets the arrow keys and F2 reach keyPressEvent.
    setFocusPolicy(Qt::StrongFocus);
    editor_->hide();
    editor_->setFrame(false);
    editor_->setMaxLength(64);
    // One editor serves all rows. The filter watches for its loss of focus and for Escape; Enter
    // comes through the signal below.
    editor_->installEventFilter(this);
    connect(editor_, &QLineEdit::returnPressed, this, [this] { CommitEdit(); });
}

int TextList::AddString(const std::string& text, MsgParam data) {
    DUI_FETCH_ON_UI_THREAD(int, AddString(text, data));
    items_.push_back({QString::fromStdString(text), data});
    update();
    return static_cast<int>(items_.size()) - 1;
}

void TextList::DeleteItem(int index) {
    DUI_ON_UI_THREAD(DeleteItem(index));
    if (index < 0 || index >= static_cast<int>(items_.size())) {
        return;
    }
    // An open edit is dropped, typed text included, because editing_ is an index and would point
    // at another row after the erase.
    CancelEdit();
    items_.erase(items_.begin() + index);
    // Deleting the selected row clears the selection; deleting one above it shifts the index so
    // the same row stays selected. With row 5 selected, deleting row 2 makes it 4. No notification
    // is sent.
    if (selected_ == index) {
        selected_ = -1;
    } else if (selected_ > index) {
        --selected_;
    }
    ScrollBy(scroll_, 0, static_cast<int>(items_.size()), std::max(1, height() / rowHeight_));
    update();
}

void TextList::DeleteAllItems() {
    DUI_ON_UI_THREAD(DeleteAllItems());
    CancelEdit();
    items_.clear();
    selected_ = -1;
    scroll_ = 0;
    update();
}

int TextList::GetItemCount() const {
    DUI_FETCH_ON_UI_THREAD(int, GetItemCount());
    return static_cast<int>(items_.size());
}

void TextList::ModifyItemString(int index, const std::string& text) {
    DUI_ON_UI_THREAD(ModifyItemString(index, text));
    if (index >= 0 && index < static_cast<int>(items_.size())) {
        // An editor open on this row keeps its own copy of the text, and committing it replaces
        // what is set here.
        items_[index].text = QString::fromStdString(text);
        update();
    }
}

std::string TextList::GetItemText(int index) const {
    DUI_FETCH_ON_UI_THREAD(std::string, GetItemText(index));
    return index >= 0 && index < static_cast<int>(items_.size()) ? items_[index].text.toStdString()
                                                                 : std::string();
}

MsgParam TextList::GetItemData(int index) const {
    DUI_FETCH_ON_UI_THREAD(MsgParam, GetItemData(index));
    // A row whose stored data is -1 cannot be told from a bad index here.
    return index >= 0 && index < static_cast<int>(items_.size()) ? items_[index].data : -1;
}

int TextList::GetCurSel() const {
    DUI_FETCH_ON_UI_THREAD(int, GetCurSel());
    return selected_;
}

void TextList::SetCurSel(int index) {
    DUI_ON_UI_THREAD(SetCurSel(index));
    // An index out of range clears the selection and leaves the scroll position alone.
    selected_ = index >= 0 && index < static_cast<int>(items_.size()) ? index : -1;
    if (selected_ >= 0) {
        // Scrolls no further than needed. With 5 rows visible from 0, selecting row 7 sets scroll_
        // to 3, which puts it last in view. A control without height yet counts as one row.
        const int visible = std::max(1, height() / rowHeight_);
        if (selected_ < scroll_) {
            scroll_ = selected_;
        } else if (selected_ >= scroll_ + visible) {
            scroll_ = selected_ - visible + 1;
        }
    }
    update();
}

QRect TextList::ItemRect(int index) const {
    // Each row is drawn 4 pixels shorter than its pitch; a click in the gap between rows hits
    // nothing. The result depends on scroll_, so rectangles taken before a scroll are stale after
    // it.
    return QRect(4, 4 + (index - scroll_) * rowHeight_, width() - 8, rowHeight_ - 4);
}

QRect TextList::EditButtonRect(int index) const {
    const QRect box = ItemRect(index);
    // At the row's trailing end: the right, or the left in a right-to-left list.
    return VisualRect(*this, QRect(box.right() - 30, box.top() + 4, 26, box.height() - 8));
}

int TextList::HitItem(const QPoint& point) const {
    for (int i = scroll_; i < static_cast<int>(items_.size()); ++i) {
        if (ItemRect(i).contains(point)) {
            return i;
        }
    }
    return -1;
}

void TextList::ClickItem(int index) {
    if (!isEnabled() || index < 0 || index >= static_cast<int>(items_.size())) {
        return;
    }
    // Selected before notifying, so a receiver that asks GetCurSel gets the new row. Clicking the
    // row already selected notifies again.
    SetCurSel(index);
    Notify(kNotifyClick, index);
}

void TextList::ContextClickItem(int index) {
    // A context code of 0 turns context clicks off: the row is not even selected.
    if (!isEnabled() || ContextCode() == 0 || index < 0 ||
        index >= static_cast<int>(items_.size())) {
        return;
    }
    SetCurSel(index);
    Notify(ContextCode(), index);
}

void TextList::EditItem(int index) {
    if (!editable_ || !isEnabled() || index < 0 || index >= static_cast<int>(items_.size())) {
        return;
    }
    // Comes before the editor is placed: selecting may scroll the list, and ItemRect depends on
    // that.
    SetCurSel(index);
    editing_ = index;
    editor_->setFont(TextFont());
    editor_->setGeometry(ItemRect(index).adjusted(6, 4, -6, -4));
    editor_->setText(items_[index].text);
    editor_->selectAll();
    editor_->setStyleSheet(Theme::InlineEditorStyleSheet());
    editor_->show();
    editor_->setFocus();
}

void TextList::FinishEdit() {
    CommitEdit();
}

void TextList::CommitEdit() {
    if (editing_ < 0) {
        return;
    }
    const int index = editing_;
    // Cleared before hide(), because hiding the focused editor sends a focus-out that calls
    // CommitEdit again; the check at the top then ends that second call, and Enter yields one
    // notification.
    editing_ = -1;
    editor_->hide();
    if (index < static_cast<int>(items_.size())) {
        // The text is stored before the notification, so the receiver reads the new one. Text of
        // spaces alone becomes empty and is accepted.
        items_[index].text = editor_->text().trimmed();
        update();
        Notify(kNotifyCommitted, index);
    }
}

void TextList::CancelEdit() {
    // Reset before hiding for the same reason as in CommitEdit: the focus-out that follows would
    // otherwise save the text being discarded.
    editing_ = -1;
    editor_->hide();
}

bool TextList::eventFilter(QObject* watched, QEvent* event) {
    if (watched == editor_) {
        if (event->type() == QEvent::FocusOut) {
            // The window losing activation (a popup menu, another window) does not end the edit.
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
                CommitEdit();
            }
        } else if (event->type() == QEvent::KeyPress &&
                   static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            CancelEdit();
            // Consumed here, so Escape ends the edit without also acting on the editor or the
            // widgets around it.
            return true;
        }
    }
    return MControlFont::eventFilter(watched, event);
}

void TextList::paintEvent(QPaintEvent* /*event*/) {
    const FocusRingAfterPaint ring(*this, KeyboardFocus());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(TextFont());
    // No hovered row is stored; it is found from the cursor at each paint, so it stays right after
    // the list scrolls under a still mouse.
    const QPoint cursor = mapFromGlobal(QCursor::pos());
    for (int i = scroll_; i < static_cast<int>(items_.size()); ++i) {
        const QRect box = ItemRect(i);
        if (box.top() > height()) {
            break;
        }
        const bool selected = i == selected_;
        DrawRow(painter, box, selected, Hovered() && box.contains(cursor));
        painter.setPen(isEnabled() ? (selected ? Theme::Colors().text : Theme::Colors().textDim)
                                   : Theme::Colors().textDisabled);
        // The wider margin for the edit button is kept on every row, not just the selected one, so
        // texts are not shortened anew as the selection moves. The button starts 30 pixels from
        // the row's end, within the 36 left free.
        const QRect textBox =
            VisualRect(*this, box.adjusted(12, 0, ShowsEditButton() ? -36 : -12, 0));
        painter.drawText(
            textBox, static_cast<int>(QtAlignment()),
            painter.fontMetrics().elidedText(items_[i].text, Qt::ElideRight, textBox.width()));
        // mousePressEvent tests for the same selected, editable row; keep the two conditions
        // alike, or the button will be drawn where it does not respond.
        if (ShowsEditButton() && editable_ && selected && i != editing_) {
            Theme::DrawGlyph(painter, EditButtonRect(i), Theme::Glyph::kMore, Theme::Colors().textDim);
        }
    }
}

void TextList::mousePressEvent(QMouseEvent* event) {
    const int index = HitItem(event->position().toPoint());
    if (index < 0) {
        return;
    }
    if (event->button() == Qt::RightButton) {
        ContextClickItem(index);
        return;
    }
    if (event->button() != Qt::LeftButton) {
        return;
    }
    // The button works only on a row that is already selected, so a first click at that spot
    // selects and a second one edits.
    if (ShowsEditButton() && editable_ && index == selected_ &&
        EditButtonRect(index).contains(event->position().toPoint())) {
        EditItem(index);
        return;
    }
    ClickItem(index);
}

void TextList::mouseDoubleClickEvent(QMouseEvent* event) {
    const int index = HitItem(event->position().toPoint());
    if (index >= 0 && event->button() == Qt::LeftButton) {
        // Qt delivers an ordinary press first, so the row has normally been selected and its click
        // reported before the editor opens.
        EditItem(index);
    }
}

void TextList::wheelEvent(QWheelEvent* event) {
    // One row per wheel event, whatever the size of the turn.
    ScrollBy(scroll_, event->angleDelta().y() < 0 ? 1 : -1, static_cast<int>(items_.size()),
             std::max(1, height() / rowHeight_));
    update();
}

void TextList::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Down:
        // With nothing selected, Down gives -1 + 1 = 0 and Up is raised to 0, so both start at the
        // first row. At either end the same row is clicked and reported again. In an empty list
        // ClickItem rejects the index.
        ClickItem(std::min(selected_ + 1, static_cast<int>(items_.size()) - 1));
        return;
    case Qt::Key_Up:
        ClickItem(std::max(selected_ - 1, 0));
        return;
    case Qt::Key_F2:
        EditItem(selected_);
        return;
    default:
        MControlFont::keyPressEvent(event);
    }
}

MacroList::MacroList(MDialog* owner, int id, QWidget* parent) : TextList(owner, id, parent) {
    // EditItem refuses to open unless this is set; it enables double-click and F2.
    SetEditable(true);
}

// ---------------------------------------------------------------- CRecordList

CRecordList::CRecordList(MDialog* owner, int id, QWidget* parent)
    : MControlFont(owner, id, parent) {
    setFocusPolicy(Qt::StrongFocus);
}

int CRecordList::AddString(const std::string& text, int type, int value, int64_t stamp) {
    // A negative position means the end of the list.
    return InsertString(-1, text, type, value, stamp);
}

int CRecordList::InsertString(int position, const std::string& text, int type, int value,
                              int64_t stamp) {
    DUI_FETCH_ON_UI_THREAD(int, InsertString(position, text, type, value, stamp));
    // Any position outside 0..size appends; the position really used is returned.
    if (position < 0 || position > static_cast<int>(items_.size())) {
        position = static_cast<int>(items_.size());
    }
    items_.insert(items_.begin() + position, RecordItem{text, type, value, stamp});
    // Keeps the same record selected when one is inserted at or above it: selection 3 with an
    // insert at 3 becomes 4. A selection of -1 is below every position and stays.
    if (selected_ >= position) {
        ++selected_;
    }
    EnsureVisible(position);
    update();
    return position;
}

bool CRecordList::GetRecordInfo(int index, RecordItem& item) const {
    // Works on one copy of the list, so the bounds check and the read see the same rows. The whole
    // list is copied per call; a loop over many rows should call GetRecordItems once instead.
    const std::vector<RecordItem> all = GetRecordItems();
    if (index < 0 || index >= static_cast<int>(all.size())) {
        // The caller's item is left untouched on failure.
        return false;
    }
    item = all[index];
    return true;
}

RecordItem CRecordList::GetRecordInfo(int index) const {
    RecordItem item;
    // The result is ignored, so a bad index returns a default RecordItem; use the overload
    // returning bool where the difference matters.
    GetRecordInfo(index, item);
    return item;
}

bool CRecordList::SetRecordInfo(int index, const std::string& text, int type, int value,
                                int64_t stamp) {
    DUI_FETCH_ON_UI_THREAD(bool, SetRecordInfo(index, text, type, value, stamp));
    if (index < 0 || index >= static_cast<int>(items_.size())) {
        return false;
    }
    // Replaces the whole record, type and stamp included, unlike the overload that searches by
    // stamp.
    items_[index] = RecordItem{text, type, value, stamp};
    update();
    return true;
}

bool CRecordList::SetRecordInfo(int64_t stamp, int type, const std::string& text, int value) {
    DUI_FETCH_ON_UI_THREAD(bool, SetRecordInfo(stamp, type, text, value));
    for (RecordItem& item : items_) {
        // Stamp and type together are the key and stay unchanged. Only the first match is updated,
        // so a later record with the same pair keeps its old values.
        if (item.stamp == stamp && item.type == type) {
            item.text = text;
            item.value = value;
            update();
            return true;
        }
    }
    return false;
}

int64_t CRecordList::GetRecrodTimeStamp(int index) const {
    DUI_FETCH_ON_UI_THREAD(int64_t, GetRecrodTimeStamp(index));
    return index >= 0 && index < static_cast<int>(items_.size()) ? items_[index].stamp : -1;
}

std::vector<RecordItem> CRecordList::GetRecordItems() const {
    DUI_FETCH_ON_UI_THREAD(std::vector<RecordItem>, GetRecordItems());
    return items_;
}

bool CRecordList::SwapItem(int first, int second) {
    DUI_FETCH_ON_UI_THREAD(bool, SwapItem(first, second));
    const int count = static_cast<int>(items_.size());
    if (first < 0 || second < 0 || first >= count || second >= count) {
        return false;
    }
    // The selection stays at its index and does not follow the records; a caller that wants it to
    // follow must set it afterwards.
    std::swap(items_[first], items_[second]);
    update();
    return true;
}

bool CRecordList::MoveTop(int index) {
    DUI_FETCH_ON_UI_THREAD(bool, MoveTop(index));
    if (index <= 0 || index >= static_cast<int>(items_.size())) {
        return false;
    }
    // Rotating moves one record and keeps the others in order: A B C D with index 2 becomes C A B
    // D. Index 0 was refused above, as there is nothing to move.
    std::rotate(items_.begin(), items_.begin() + index, items_.begin() + index + 1);
    selected_ = 0;
    EnsureVisible(0);
    update();
    return true;
}

bool CRecordList::MoveBottom(int index) {
    DUI_FETCH_ON_UI_THREAD(bool, MoveBottom(index));
    const int count = static_cast<int>(items_.size());
    if (index < 0 || index >= count - 1) {
        return false;
    }
    // The mirror of MoveTop: A B C D with index 1 becomes A C D B. The moved record ends up
    // selected, whatever was selected before.
    std::rotate(items_.begin() + index, items_.begin() + index + 1, items_.end());
    selected_ = count - 1;
    EnsureVisible(selected_);
    update();
    return true;
}

bool CRecordList::DeleteItem(int index) {
    DUI_FETCH_ON_UI_THREAD(bool, DeleteItem(index));
    if (index < 0 || index >= static_cast<int>(items_.size())) {
        return false;
    }
    items_.erase(items_.begin() + index);
    if (selected_ == index) {
        selected_ = -1;
    } else if (selected_ > index) {
        --selected_;
    }
    // Fewer rows may leave scroll_ past the last full view, so it is brought back into range.
    ScrollBy(scroll_, 0, static_cast<int>(items_.size()), std::max(1, height() / rowHeight_));
    update();
    return true;
}

void CRecordList::DeleteAllItems() {
    DUI_ON_UI_THREAD(DeleteAllItems());
    items_.clear();
    selected_ = -1;
    scroll_ = 0;
    update();
}

int CRecordList::GetCurSel() const {
    DUI_FETCH_ON_UI_THREAD(int, GetCurSel());
    return selected_;
}

void CRecordList::SetCurSel(int index) {
    DUI_ON_UI_THREAD(SetCurSel(index));
    selected_ = index >= 0 && index < static_cast<int>(items_.size()) ? index : -1;
    // With a cleared selection the index is -1, which EnsureVisible ignores, so the view does not
    // jump.
    EnsureVisible(selected_);
    update();
}

int CRecordList::GetItemCount() const {
    DUI_FETCH_ON_UI_THREAD(int, GetItemCount());
    return static_cast<int>(items_.size());
}

int CRecordList::GetEventCount() const {
    DUI_FETCH_ON_UI_THREAD(int, GetEventCount());
    // Type 1 is a delay, as paintEvent draws it; all other types count as events.
    return static_cast<int>(std::count_if(items_.begin(), items_.end(),
                                          [](const RecordItem& item) { return item.type != 1; }));
}

void CRecordList::EnsureVisible(int index) {
    if (index < 0) {
        return;
    }
    // At least one row counts as visible, even before the control has a height. With 6 visible
    // from 0, row 9 moves scroll_ to 4 and becomes the last full row; a row already in view
    // changes nothing.
    const int visible = std::max(1, height() / rowHeight_);
    if (index < scroll_) {
        scroll_ = index;
    } else if (index >= scroll_ + visible) {
        scroll_ = index - visible + 1;
    }
    update();
}

QRect CRecordList::ItemRect(int index) const {
    return QRect(4, 2 + (index - scroll_) * rowHeight_, width() - 8, rowHeight_ - 2);
}

void CRecordList::ClickItem(int index) {
    if (!isEnabled() || index < 0 || index >= static_cast<int>(items_.size())) {
        return;
    }
    SetCurSel(index);
    Notify(kNotifyClick, index);
}

void CRecordList::ContextClickItem(int index) {
    if (!isEnabled() || index < 0 || index >= static_cast<int>(items_.size())) {
        return;
    }
    SetCurSel(index);
    Notify(kNotifyColorSwatch, index);
}

int CRecordList::LastRowInView() const {
    // Starting one before the first row makes the callers' "i <= last" loops run zero times for an
    // empty list. A row cut off by the bottom edge still counts.
    int last = scroll_ - 1;
    for (int i = scroll_; i < static_cast<int>(items_.size()) && ItemRect(i).top() <= height();
         ++i) {
        last = i;
    }
    return last;
}

// paintEvent and Texts both take their text from here, so the room reported for a row is the room
// it is drawn in. The index is not checked and must be a valid row.
TextRoom CRecordList::RowText(int index) const {
    TextRoom text;
    text.text = QString::fromStdString(items_[index].text);
    if (isRightToLeft()) {
        // Key names and delays ("65535 ms") read left to right in every language.
        text.text = QChar(0x2066) + text.text + QChar(0x2069);
    }
    // Text starts at 74, clear of the type mark that covers 46 to 62.
    text.room = VisualRect(*this, QRectF(ItemRect(index).adjusted(74, 0, -10, 0)));
    text.font = TextFont();
    text.flags = Qt::AlignLeft | Qt::AlignVCenter;
    text.mayWrap = false; // one line a row
    return text;
}

std::vector<TextRoom> CRecordList::Texts() const {
    std::vector<TextRoom> texts;
    for (int i = scroll_; i <= LastRowInView(); ++i) {
        texts.push_back(RowText(i));
    }
    return texts;
}

void CRecordList::paintEvent(QPaintEvent* /*event*/) {
    const FocusRingAfterPaint ring(*this, KeyboardFocus());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(TextFont());
    const QPoint cursor = mapFromGlobal(QCursor::pos());
    for (int i = scroll_; i <= LastRowInView(); ++i) {
        const QRect box = ItemRect(i);
        const RecordItem& item = items_[i];
        const bool selected = i == selected_;
        DrawRow(painter, box, selected, Hovered() && box.contains(cursor));
        // Set again for each row, because the end of the loop body switches to the text font. The
        // number shown counts from 1, the index from 0.
        painter.setFont(Manager::Font(12));
        painter.setPen(Theme::Colors().textDim);
        painter.drawText(VisualRect(*this, QRect(box.left() + 6, box.top(), 34, box.height())),
                         Qt::AlignCenter, QString::number(i + 1));
        // Type marker: delays are a clock-like ring, keys a key cap, mouse buttons a pill.
        const QRectF mark =
            VisualRect(*this, QRectF(box.left() + 46, box.center().y() - 8, 16, 16));
        painter.setPen(QPen(item.type == 1 ? Theme::Colors().textDim : Theme::Accent(), 1.5));
        painter.setBrush(Qt::NoBrush);
        if (item.type == 1) {
            painter.drawEllipse(mark);
            painter.drawLine(mark.center(), mark.center() + QPointF(0, -5));
            painter.drawLine(mark.center(), mark.center() + QPointF(4, 0));
        } else if (item.type == 4 || item.type == 5) {
            // Narrowing the 16 pixel mark by 3 on both sides leaves a width of 10, so a radius of
            // 5 rounds the ends fully.
            painter.drawRoundedRect(mark.adjusted(3, 0, -3, 0), 5, 5);
        } else {
            painter.drawRoundedRect(mark, 3, 3);
        }
        painter.setFont(TextFont());
        painter.setPen(item.type == 1 ? Theme::Colors().textDim : Theme::Colors().text);
        DrawFitted(painter, RowText(i));
    }
}

void CRecordList::mousePressEvent(QMouseEvent* event) {
    for (int i = scroll_; i < static_cast<int>(items_.size()); ++i) {
        // The first row hit ends the search, whichever button was pressed; a click between rows or
        // below the last one leaves the selection as it is.
        if (ItemRect(i).contains(event->position().toPoint())) {
            if (event->button() == Qt::RightButton) {
                ContextClickItem(i);
            } else if (event->button() == Qt::LeftButton) {
                ClickItem(i);
            }
            return;
        }
    }
}

void CRecordList::wheelEvent(QWheelEvent* event) {
    ScrollBy(scroll_, event->angleDelta().y() < 0 ? 1 : -1, static_cast<int>(items_.size()),
             std::max(1, height() / rowHeight_));
    update();
}

void CRecordList::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Down) {
        // Moving by key reports a click as the mouse does, so receivers need no separate handling.
        // Down stops at the last row and, as in TextList, an empty list is left to ClickItem's
        // check.
        ClickItem(std::min(selected_ + 1, static_cast<int>(items_.size()) - 1));
    } else if (event->key() == Qt::Key_Up) {
        ClickItem(std::max(selected_ - 1, 0));
    } else {
        MControlFont::keyPressEvent(event);
    }
}

} // namespace DUI
