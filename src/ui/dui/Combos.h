#pragma once
// Drop-down choice controls. A choice by the user reports code 2. MComboBox2 adds a caption on
// its left and a check state that marks the combo whose function is in use.

#include "ui/dui/MControl.h"

#include <QString>

#include <vector>

class QMenu;

namespace DUI {

class MComboBox : public MControlFont {
    Q_OBJECT
public:
    MComboBox(MDialog* owner, int id, QWidget* parent);

    int AddItem(const std::string& text, MsgParam data = 0);
    void DeleteItem(int index);
    void ResetContent();
    void DeleteAllItems() { ResetContent(); }
    int GetItemCount() const;
    int GetCount() const { return GetItemCount(); }
    void SetCurSel(int index);
    int GetCurSel() const;
    // Data of the selected item; -1 when nothing is selected.
    MsgParam GetCurData() const;
    // Selects the first item with this data; false (selection unchanged) when there is none.
    bool SelectData(MsgParam data);
    std::string GetCurText() const;
    void SetItemText(int index, const std::string& text);
    std::string GetItemText(int index) const;
    MsgParam GetItemData(int index) const;

    // A user choice: selects and reports code 2.
    void Choose(int index);
    // Opens the drop-down list.
    void ShowDropDown();
    bool IsDroppedDown() const;

    // Caption on the left (MComboBox2); width 0 takes 40 % of the control.
    void SetLabel(const std::string& text, int width = 0);
    void SetCheck(bool checked);
    bool GetCheck() const;
    // The caption and the chosen item (user-made when SetUserText: macro names).
    std::vector<TextRoom> Texts() const override;

protected:
    TextRoom LabelText() const;
    TextRoom ItemText() const;
    QRectF BoxRect() const;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    struct Item {
        QString text;
        MsgParam data;
    };
    std::vector<Item> items_;
    int current_ = -1;
    QString label_;
    int labelWidth_ = 0;
    bool checked_ = false;
    QMenu* menu_ = nullptr;
};

class MComboBox2 : public MComboBox {
    Q_OBJECT
public:
    using MComboBox::MComboBox;
};

} // namespace DUI
