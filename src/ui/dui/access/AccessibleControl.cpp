#include "ui/dui/access/AccessibleControl.h"

#include "i18n/LanguageText.h"
#include "ui/dui/Buttons.h"
#include "ui/dui/Edits.h"
#include "ui/dui/MControl.h"
#include "ui/dui/Static.h"
#include "ui/dui/access/AccessibleTree.h"

#include <QAccessibleActionInterface>
#include <QLineEdit>

#include <limits>

namespace DUI {

namespace {

constexpr int kAboveReach = 60; // how far above a control its caption may stand, in pixels

// A caption: a text, or the caption of a radio button or check box that a field belongs to
// ("Repeat [ 3 ] times").
QString CaptionOf(const QObject* object) {
    if (qobject_cast<const MText*>(object) != nullptr ||
        qobject_cast<const CRadioButton*>(object) != nullptr ||
        qobject_cast<const CCheckButton*>(object) != nullptr) {
        return QString::fromStdString(static_cast<const MControlFont*>(object)->GetTitle());
    }
    return {};
}

} // namespace

AccessibleControl::AccessibleControl(MControl* control, QAccessible::Role role)
    : QAccessibleWidget(control, role) {}

MControl* AccessibleControl::Control() const {
    return static_cast<MControl*>(widget());
}

QString AccessibleControl::OwnText() const {
    // An edit's title is its content, which is its value; its hint names it.
    if (const auto* edit = qobject_cast<const MEdit*>(Control())) {
        return edit->LineEdit()->placeholderText();
    }
    if (const auto* font = qobject_cast<const MControlFont*>(Control())) {
        return QString::fromStdString(font->GetTitle());
    }
    return {};
}

QString AccessibleControl::Name() const {
    const MControl* control = Control();
    if (!control->accessibleName().isEmpty()) {
        return control->accessibleName();
    }
    // A text given on purpose comes before the caption guessed from the layout.
    const QString given = control->AccessibleText() != 0
                              ? QString::fromStdString(LanguageText(control->AccessibleText()))
                              : QString();
    for (const QString& candidate : {OwnText(), control->toolTip(), given}) {
        if (!candidate.trimmed().isEmpty()) {
            return candidate.simplified();
        }
    }
    return LabelBeside(*control).simplified();
}

QString AccessibleControl::text(QAccessible::Text kind) const {
    switch (kind) {
    case QAccessible::Name:
        return Name();
    case QAccessible::Description: {
        const QString tip = Control()->toolTip();
        return tip != Name() ? tip : QString();
    }
    case QAccessible::Value:
        return ValueText();
    default:
        return QAccessibleWidget::text(kind);
    }
}

int AccessibleControl::childCount() const {
    return ReadableChildCount(*widget());
}

QAccessibleInterface* AccessibleControl::child(int index) const {
    return ReadableChild(*widget(), index);
}

int AccessibleControl::indexOfChild(const QAccessibleInterface* child) const {
    return IndexOfReadableChild(*widget(), child);
}

void AccessibleControl::AddAction(const QString& name, std::function<void()> run) {
    actions_.emplace_back(name, std::move(run));
}

QStringList AccessibleControl::actionNames() const {
    QStringList names;
    if (Control()->isEnabled()) {
        for (const auto& action : actions_) {
            names << action.first;
        }
    }
    return names + QAccessibleWidget::actionNames();
}

void AccessibleControl::doAction(const QString& action) {
    if (!Control()->isEnabled()) {
        return;
    }
    for (const auto& [name, run] : actions_) {
        if (name == action) {
            run();
            return;
        }
    }
    QAccessibleWidget::doAction(action);
}

QStringList AccessibleControl::keyBindingsForAction(const QString& action) const {
    return QAccessibleWidget::keyBindingsForAction(action);
}

QString LabelBeside(const MControl& control) {
    const QWidget* parent = control.parentWidget();
    if (parent == nullptr) {
        return {};
    }
    // The rectangles as the page gave them: a caption leads its control in every direction.
    const QRect box = control.GetRect();
    QString best;
    int bestDistance = std::numeric_limits<int>::max();
    for (const QObject* child : parent->children()) {
        const QString caption = CaptionOf(child).trimmed();
        const auto* widget = qobject_cast<const MControl*>(child);
        if (caption.isEmpty() || widget == nullptr || widget == &control ||
            !widget->isVisibleTo(parent)) {
            continue;
        }
        const QRect other = widget->GetRect();
        const bool sameRow = other.top() < box.bottom() && other.bottom() > box.top() &&
                             other.right() <= box.left() + 4;
        const bool above = other.bottom() <= box.top() + 4 &&
                           other.bottom() >= box.top() - kAboveReach &&
                           other.left() < box.right() && other.right() > box.left();
        if (!sameRow && !above) {
            continue;
        }
        const int distance = sameRow ? box.left() - other.right() : box.top() - other.bottom();
        if (distance < bestDistance) {
            bestDistance = distance;
            best = caption;
        }
    }
    return best;
}

} // namespace DUI
