#pragma once
// The accessible side common to every toolkit control: its name (the accessible name set on
// it, its own text, its tooltip, or the text label beside it), its description, and actions
// added to the widget's own (focus).

#include <QAccessibleWidget>
#include <QStringList>

#include <functional>

namespace DUI {

class MControl;

class AccessibleControl : public QAccessibleWidget {
public:
    AccessibleControl(MControl* control, QAccessible::Role role);

    QString text(QAccessible::Text kind) const override;
    // Child controls, without the decorative ones.
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QStringList actionNames() const override;
    void doAction(const QString& action) override;
    QStringList keyBindingsForAction(const QString& action) const override;

protected:
    MControl* Control() const;
    // The control's own text (a caption or label); empty when it has none.
    virtual QString OwnText() const;
    // The value read out after the name; empty when the control has none.
    virtual QString ValueText() const { return {}; }
    // An action of this family; the widget's own actions come after them.
    void AddAction(const QString& name, std::function<void()> run);

private:
    QString Name() const;
    std::vector<std::pair<QString, std::function<void()>>> actions_;
};

// The text of the nearest visible text control left of `control` on the same row, or just above
// it; empty when there is none.
QString LabelBeside(const MControl& control);

} // namespace DUI
