// Controls that hold items: text lists, the macro event list, the device cards, the DPI stages,
// the report rates, the mouse's buttons and their functions, the tab strip, and the combo
// boxes. Each item is a child with its own name, selected state and, where the control offers
// it, a press action that chooses it as a click does.

#include "ui/dui/Combos.h"
#include "ui/dui/DeviceList.h"
#include "ui/dui/DpiControls.h"
#include "ui/dui/Lists.h"
#include "ui/dui/MouseControls.h"
#include "ui/dui/Tabs.h"
#include "ui/dui/access/AccessibleControl.h"
#include "ui/dui/access/AccessibleFamilies.h"

#include <QAccessibleActionInterface>
#include <QPointer>

namespace DUI {

namespace {

// How a control's items are read and chosen.
struct ItemSource {
    QAccessible::Role role;
    QAccessible::Role itemRole;
    std::function<int()> count;
    std::function<QString(int)> text;
    std::function<int()> selected;       // -1: none
    std::function<void(int)> press;      // empty: the items cannot be chosen one by one
    std::function<QRect(int)> rect = {}; // in the control's coordinates; empty: the control's
};

class AccessibleList;

class AccessibleItem : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    AccessibleItem(AccessibleList* list, int index) : list_(list), index_(index) {}

    bool isValid() const override;
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text kind) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }

    QStringList actionNames() const override;
    void doAction(const QString& action) override;
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    AccessibleList* list_;
    int index_;
};

class AccessibleList : public AccessibleControl {
public:
    AccessibleList(MControl* control, ItemSource source)
        : AccessibleControl(control, source.role), source_(std::move(source)) {}
    ~AccessibleList() override {
        for (QAccessible::Id id : items_) {
            QAccessible::deleteAccessibleInterface(id);
        }
    }

    int childCount() const override { return source_.count(); }
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= childCount()) {
            return nullptr;
        }
        while (static_cast<int>(items_.size()) <= index) {
            auto* item = new AccessibleItem(const_cast<AccessibleList*>(this),
                                            static_cast<int>(items_.size()));
            items_.push_back(QAccessible::registerAccessibleInterface(item));
        }
        return QAccessible::accessibleInterface(items_[index]);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        for (std::size_t i = 0; i < items_.size(); ++i) {
            if (QAccessible::accessibleInterface(items_[i]) == child) {
                return static_cast<int>(i) < childCount() ? static_cast<int>(i) : -1;
            }
        }
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        for (int i = 0; i < childCount(); ++i) {
            if (ItemRect(i).contains(x, y)) {
                return child(i);
            }
        }
        return nullptr;
    }

    void AddControlAction(const QString& name, std::function<void()> run) {
        AddAction(name, std::move(run));
    }
    const ItemSource& Source() const { return source_; }
    MControl* ListControl() const { return Control(); }
    QRect ItemRect(int index) const {
        const QRect local = source_.rect ? source_.rect(index) : Control()->rect();
        return QRect(Control()->mapToGlobal(local.topLeft()), local.size());
    }

protected:
    // The chosen item reads out as the value, as a combo box's does.
    QString ValueText() const override {
        const int selected = source_.selected();
        return selected >= 0 && selected < childCount() ? source_.text(selected) : QString();
    }

private:
    ItemSource source_;
    mutable std::vector<QAccessible::Id> items_;
};

bool AccessibleItem::isValid() const {
    return list_ != nullptr && list_->isValid() && index_ < list_->childCount();
}

QWindow* AccessibleItem::window() const {
    return list_->window();
}

QAccessibleInterface* AccessibleItem::parent() const {
    return list_;
}

QString AccessibleItem::text(QAccessible::Text kind) const {
    return kind == QAccessible::Name && isValid() ? list_->Source().text(index_).simplified()
                                                  : QString();
}

QRect AccessibleItem::rect() const {
    return isValid() ? list_->ItemRect(index_) : QRect();
}

QAccessible::Role AccessibleItem::role() const {
    return list_->Source().itemRole;
}

QAccessible::State AccessibleItem::state() const {
    QAccessible::State state;
    if (!isValid()) {
        state.invalid = true;
        return state;
    }
    state.selectable = true;
    state.selected = list_->Source().selected() == index_;
    state.disabled = !list_->ListControl()->isEnabled();
    state.invisible = !list_->ListControl()->isVisible();
    return state;
}

QStringList AccessibleItem::actionNames() const {
    if (!isValid() || !list_->Source().press || !list_->ListControl()->isEnabled()) {
        return {};
    }
    return {QAccessibleActionInterface::pressAction()};
}

void AccessibleItem::doAction(const QString& action) {
    if (action == QAccessibleActionInterface::pressAction() && !actionNames().isEmpty()) {
        list_->Source().press(index_);
    }
}

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

QAccessibleInterface* MakeListAccessible(MControl* control) {
    if (auto* list = qobject_cast<TextList*>(control)) {
        return new AccessibleList(
            list, {QAccessible::List, QAccessible::ListItem, [list] { return list->GetItemCount(); },
                   [list](int i) { return Text(list->GetItemText(i)); },
                   [list] { return list->GetCurSel(); }, [list](int i) { list->ClickItem(i); },
                   [list](int i) { return list->ItemRect(i); }});
    }
    if (auto* records = qobject_cast<CRecordList*>(control)) {
        return new AccessibleList(
            records, {QAccessible::List, QAccessible::ListItem,
                      [records] { return records->GetItemCount(); },
                      [records](int i) { return Text(records->GetRecordInfo(i).text); },
                      [records] { return records->GetCurSel(); }, {}});
    }
    if (auto* tabs = qobject_cast<MTabCtrl*>(control)) {
        return new AccessibleList(
            tabs, {QAccessible::PageTabList, QAccessible::PageTab,
                   [tabs] { return tabs->GetItemCount(); },
                   [tabs](int i) { return Text(tabs->GetItemText(i)); },
                   [tabs] { return tabs->GetSelectItem(); }, [tabs](int i) { tabs->ClickItem(i); }});
    }
    if (auto* devices = qobject_cast<CDeviceList*>(control)) {
        return new AccessibleList(
            devices, {QAccessible::List, QAccessible::ListItem,
                      [devices] { return devices->GetItemCount(); },
                      [devices](int i) { return Text(devices->GetItemName(i)); },
                      [devices] { return devices->GetSelectIndex(); }, {}});
    }
    if (auto* stages = qobject_cast<DPIControl*>(control)) {
        return new AccessibleList(
            stages, {QAccessible::List, QAccessible::ListItem,
                     [stages] { return stages->GetItemCount(); },
                     [stages](int i) { return QStringLiteral("%1 DPI").arg(stages->GetItemValue(i)); },
                     [stages] { return stages->GetSelectItem(); }, {}});
    }
    if (auto* rates = qobject_cast<ReporteCtrl*>(control)) {
        return new AccessibleList(
            rates, {QAccessible::List, QAccessible::ListItem,
                    [rates] { return rates->GetItemCount(); },
                    [rates](int i) { return Text(rates->GetItemText(i)); },
                    [rates] { return rates->GetSelectItem(); },
                    [rates](int i) { rates->ClickItem(i); },
                    [rates](int i) { return rates->ItemRect(i); }});
    }
    if (auto* buttons = qobject_cast<MouseCtrl*>(control)) {
        return new AccessibleList(
            buttons, {QAccessible::List, QAccessible::ListItem,
                      [buttons] { return buttons->GetItemCount(); },
                      [buttons](int i) { return Text(buttons->GetItemName(i)); },
                      [buttons] { return buttons->GetSelectItem(); },
                      [buttons](int i) { buttons->ClickItem(i); }});
    }
    if (auto* keys = qobject_cast<MouseKeyCtrl*>(control)) {
        return new AccessibleList(
            keys, {QAccessible::List, QAccessible::ListItem,
                   [keys] { return keys->GetItemCount(); },
                   [keys](int i) {
                       return Text(keys->GetItemKeyName(i)) + QStringLiteral(": ") +
                              Text(keys->GetItemKeyDesc(i));
                   },
                   [keys] { return keys->GetSelectItem(); },
                   [keys](int i) { keys->ClickItem(i); }});
    }
    if (auto* combo = qobject_cast<MComboBox*>(control)) {
        auto* accessible = new AccessibleList(
            combo, {QAccessible::ComboBox, QAccessible::ListItem,
                    [combo] { return combo->GetItemCount(); },
                    [combo](int i) { return Text(combo->GetItemText(i)); },
                    [combo] { return combo->GetCurSel(); },
                    [combo](int i) { combo->Choose(i); }});
        accessible->AddControlAction(QAccessibleActionInterface::pressAction(),
                                     [combo] { combo->ShowDropDown(); });
        return accessible;
    }
    return nullptr;
}

} // namespace DUI
