#pragma once
// Pages and the tab strip: MTabLayout is a page that holds controls like a dialog; MTabCtrl is a
// row of items, each bound to a page, that shows the page of the selected item. A click on an
// item selects it and reports code 2 with the item's index.

#include "ui/dui/ControlHost.h"
#include "ui/dui/MControl.h"

#include <QString>

#include <vector>

namespace DUI {

class MTabLayout : public MControl, public ControlHost {
    Q_OBJECT
public:
    MTabLayout(MDialog* owner, int id, QWidget* parent);

    // Controls are found through the dialog (ids are unique in a dialog).
    MControl* GetControl(int id) const;
    template <class T> T* Ctrl(int id) const { return dynamic_cast<T*>(GetControl(id)); }

protected:
    QWidget* HostWidget() override { return this; }
    MDialog* HostDialog() override { return Owner(); }
};

class MTabCtrl : public MControlFont {
    Q_OBJECT
public:
    MTabCtrl(MDialog* owner, int id, QWidget* parent);

    int InsertItem(int itemId, const std::string& text, const std::string& icon, MTabLayout* page);
    int GetItemCount() const { return static_cast<int>(items_.size()); }
    int GetItemID(int index) const;
    int IndexOfItem(int itemId) const;
    void SetItemText(int index, const std::string& text);
    std::string GetItemText(int index) const;
    // Selects an item and shows its page (no notification).
    void SetSelectItem(int index);
    int GetSelectItem() const { return current_; }
    // Item size; items are laid out from the left.
    void SetItemSize(int width, int height);
    // A user click on an item.
    void ClickItem(int index);

protected:
    QRect ItemRect(int index) const;
    // Each item's text in the room its icon leaves.
    std::vector<TextRoom> Texts() const override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    struct Item {
        int id;
        QString text;
        std::string icon;
        MTabLayout* page;
    };
    std::vector<Item> items_;
    int current_ = -1;
    int hover_ = -1;
    int itemWidth_ = 190;
    int itemHeight_ = 60;
};

} // namespace DUI
