#pragma once
// Item lists: MacroList (macro names, renamed in place, context click 5), DListBox (profile
// names, edited in place when enabled, context click 5) and CRecordList (the macro event list with text, type,
// value and stamp per item, context click 9). A click selects and reports 2 (value = index);
// an in-place edit reports 29 (value = index) after the new text is in the item.

#include "ui/dui/MControl.h"

#include <QString>

#include <cstdint>
#include <vector>

class QLineEdit;

namespace DUI {

class TextList : public MControlFont {
    Q_OBJECT
public:
    TextList(MDialog* owner, int id, QWidget* parent);

    int AddString(const std::string& text, MsgParam data = 0);
    void DeleteItem(int index);
    void DeleteAllItems();
    int GetItemCount() const;
    void ModifyItemString(int index, const std::string& text);
    void SetItemText(int index, const std::string& text) { ModifyItemString(index, text); }
    std::string GetItemText(int index) const;
    MsgParam GetItemData(int index) const;
    int GetCurSel() const;
    void SetCurSel(int index);
    void SetEditable(bool editable) { editable_ = editable; }
    bool IsEditable() const { return editable_; }
    // Opens the in-place editor on an item (as a double click does).
    void EditItem(int index);
    // Ends an open edit, keeping the typed text (as Return does); nothing when none is open.
    void FinishEdit();
    QLineEdit* Editor() const { return editor_; }
    QRect ItemRect(int index) const;
    void ClickItem(int index);
    void ContextClickItem(int index);

protected:
    virtual int ContextCode() const { return 0; }
    virtual bool ShowsEditButton() const { return false; }
    QRect EditButtonRect(int index) const;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CommitEdit();
    void CancelEdit();
    int HitItem(const QPoint& point) const;

    struct Item {
        QString text;
        MsgParam data;
    };
    std::vector<Item> items_;
    int selected_ = -1;
    int scroll_ = 0;
    int rowHeight_ = 40;
    bool editable_ = false;
    int editing_ = -1;
    QLineEdit* editor_;
};

class MacroList : public TextList {
    Q_OBJECT
public:
    MacroList(MDialog* owner, int id, QWidget* parent);
    void SetEditImage(const std::string& file) { editImage_ = file; }

protected:
    int ContextCode() const override { return kNotifyListContext; }
    bool ShowsEditButton() const override { return true; }

private:
    std::string editImage_;
};

// A context click reports 5 (value = index).
class DListBox : public TextList {
    Q_OBJECT
public:
    using TextList::TextList;

protected:
    int ContextCode() const override { return kNotifyListContext; }
};

// One entry of the macro event list.
struct RecordItem {
    std::string text;
    int type = 0; // 1 delay, 2 key press, 3 key release, 4 mouse press, 5 mouse release
    int value = 0;
    int64_t stamp = 0;
};

class CRecordList : public MControlFont {
    Q_OBJECT
public:
    CRecordList(MDialog* owner, int id, QWidget* parent);

    int AddString(const std::string& text, int type, int value, int64_t stamp);
    // Position -1 (or past the end) appends; returns the index used.
    int InsertString(int position, const std::string& text, int type, int value, int64_t stamp);
    bool GetRecordInfo(int index, RecordItem& item) const;
    RecordItem GetRecordInfo(int index) const;
    bool SetRecordInfo(int index, const std::string& text, int type, int value, int64_t stamp);
    // Changes the item with this stamp and type; false when there is none.
    bool SetRecordInfo(int64_t stamp, int type, const std::string& text, int value);
    int64_t GetRecrodTimeStamp(int index) const;
    int64_t GetRecordTimeStamp(int index) const { return GetRecrodTimeStamp(index); }
    std::vector<RecordItem> GetRecordItems() const;
    bool SwapItem(int first, int second);
    bool MoveTop(int index);
    bool MoveBottom(int index);
    bool DeleteItem(int index);
    void DeleteAllItems();
    int GetCurSel() const;
    void SetCurSel(int index);
    int GetSelectEvent() const { return GetCurSel(); }
    int GetItemCount() const;
    // Key and mouse button events (everything but delays).
    int GetEventCount() const;
    void SetItemImage(const std::string& file) { itemImage_ = file; }
    void SetMoreImage(const std::string& file) { moreImage_ = file; }
    QRect ItemRect(int index) const;
    void ClickItem(int index);
    void ContextClickItem(int index);
    // Scrolls as little as needed to show the item.
    void EnsureVisible(int index);
    // The event text of each row in view, in the room right of its number and marker.
    std::vector<TextRoom> Texts() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The rows in view: from the first scrolled to, while their top is inside the list.
    int LastRowInView() const;
    TextRoom RowText(int index) const;

    std::vector<RecordItem> items_;
    int selected_ = -1;
    int scroll_ = 0;
    int rowHeight_ = 34;
    std::string itemImage_;
    std::string moreImage_;
};

} // namespace DUI
