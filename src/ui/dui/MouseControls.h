#pragma once
// The key page's two views of the mouse buttons: MouseCtrl, the mouse picture with a callout
// line and label per button, and MouseKeyCtrl, the list of buttons with their functions. A click
// on a label or a row selects it and reports 2 (value = index; -1 for empty space in the list).

#include "ui/dui/MControl.h"

#include <QPixmap>
#include <QString>

#include <vector>

namespace DUI {

class MouseCtrl : public MControlFont {
    Q_OBJECT
public:
    MouseCtrl(MDialog* owner, int id, QWidget* parent);

    // Picture file (absolute, or relative to the skin folder); a drawn mouse stands in when it
    // does not exist.
    void SetMouseImage(const std::string& file, int variant = 0);
    // The size the callout coordinates were designed for; they scale with the control.
    void SetDesignSize(int width, int height);
    // Direction 0 puts the label left of the line, 1 right of it.
    int AddItem(const std::string& name, int keyValue, int direction, int x1, int x2, int y,
                bool dashed);
    void DeleteAllItems();
    int GetItemCount() const;
    void SetItemName(int index, const std::string& name);
    std::string GetItemName(int index) const;
    int GetItemKeyValue(int index) const;
    void SetSelectItem(int index);
    int GetSelectItem() const;
    QRect LabelRect(int index) const;
    // Each callout's button name in its label.
    std::vector<TextRoom> Texts() const override;
    void ClickItem(int index);
    // Where the mouse is drawn, and where a callout line meets it.
    QRectF MouseBodyRect() const { return BodyRect(QSizeF(size())); }
    QPointF CalloutInnerEnd(int index) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    // Design coordinates follow the mouse picture: scaled with it and centred on it, so a
    // callout meets the same point of the mouse however wide the control is.
    QPointF Map(double x, double y) const;
    QRectF BodyRect(const QSizeF& controlSize) const;

    struct Callout {
        QString name;
        int keyValue;
        int direction;
        int x1, x2, y;
        bool dashed;
    };
    std::vector<Callout> items_;
    int selected_ = -1;
    std::string picture_;
    QPixmap pixmap_;
    int variant_ = 0;
    int designWidth_ = 0;
    int designHeight_ = 0;
};

class MouseKeyCtrl : public MControlFont {
    Q_OBJECT
public:
    MouseKeyCtrl(MDialog* owner, int id, QWidget* parent);

    int AddItem(const std::string& name, const std::string& description, int keyValue);
    void DeleteAllItems();
    int GetItemCount() const;
    void SetItemKeyName(int index, const std::string& name);
    std::string GetItemKeyName(int index) const;
    void SetItemKeyDesc(int index, const std::string& description);
    std::string GetItemKeyDesc(int index) const;
    int GetItemKeyValue(int index) const;
    // Index of the first item with this key value; -1 when none.
    int FindKeyValue(int keyValue) const;
    void SetSelectItem(int index);
    int GetSelectItem() const;
    QRect ItemRect(int index) const;
    void ClickItem(int index);
    // Each row's button name and function; a function may name a macro of the user's.
    std::vector<TextRoom> Texts() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct Row {
        QString name;
        QString description;
        int keyValue;
    };
    std::vector<TextRoom> RowTexts(int index) const;
    std::vector<Row> items_;
    int selected_ = -1;
    int scroll_ = 0;
    int rowHeight_ = 44;
};

} // namespace DUI
