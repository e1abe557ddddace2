// Controls that show without taking input: texts, pictures, colour areas, the connection state,
// the colour field, the page containers, and the edits (a group around the text field Qt
// itself makes accessible, whose name is the edit's).

#include "ui/dui/Edits.h"
#include "ui/dui/Palette.h"
#include "ui/dui/Static.h"
#include "ui/dui/Tabs.h"
#include "ui/dui/access/AccessibleControl.h"
#include "ui/dui/access/AccessibleFamilies.h"

#include <QLineEdit>

namespace DUI {

namespace {

QString ColourText(uint32_t colour) {
    // Red is the low byte.
    return QStringLiteral("#%1%2%3")
        .arg(colour & 0xFF, 2, 16, QLatin1Char('0'))
        .arg((colour >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
        .arg((colour >> 16) & 0xFF, 2, 16, QLatin1Char('0'))
        .toUpper();
}

class AccessibleEdit : public AccessibleControl {
public:
    explicit AccessibleEdit(MEdit* edit) : AccessibleControl(edit, QAccessible::EditableText) {}

    QAccessible::State state() const override {
        QAccessible::State state = AccessibleControl::state();
        const auto* edit = static_cast<const MEdit*>(Control());
        state.editable = !edit->LineEdit()->isReadOnly();
        state.readOnly = edit->LineEdit()->isReadOnly();
        state.focusable = true;
        state.focused = edit->LineEdit()->hasFocus();
        return state;
    }

protected:
    QString ValueText() const override {
        return static_cast<const MEdit*>(Control())->LineEdit()->text();
    }
};

class AccessiblePalette : public AccessibleControl {
public:
    explicit AccessiblePalette(MPalette* palette)
        : AccessibleControl(palette, QAccessible::ColorChooser) {}

protected:
    QString ValueText() const override {
        return ColourText(static_cast<const MPalette*>(Control())->GetColor());
    }
};

} // namespace

// The text field inside an edit (or an in-place editor of a list): Qt's line edit, named by
// the control around it.
class AccessibleInnerEdit : public QAccessibleWidget {
public:
    explicit AccessibleInnerEdit(QLineEdit* edit)
        : QAccessibleWidget(edit, QAccessible::EditableText) {}

    QString text(QAccessible::Text kind) const override {
        auto* edit = static_cast<QLineEdit*>(widget());
        if (kind == QAccessible::Value) {
            return edit->echoMode() == QLineEdit::Normal ? edit->text() : QString();
        }
        if (kind == QAccessible::Name && edit->accessibleName().isEmpty()) {
            if (QAccessibleInterface* owner = parent()) {
                return owner->text(QAccessible::Name);
            }
        }
        return QAccessibleWidget::text(kind);
    }
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        const auto* edit = static_cast<const QLineEdit*>(widget());
        state.editable = !edit->isReadOnly();
        state.readOnly = edit->isReadOnly();
        return state;
    }
};

QAccessibleInterface* MakeInnerEditAccessible(QLineEdit* edit) {
    return new AccessibleInnerEdit(edit);
}

QAccessibleInterface* MakeStaticAccessible(MControl* control) {
    if (auto* edit = qobject_cast<MEdit*>(control)) {
        return new AccessibleEdit(edit);
    }
    if (auto* palette = qobject_cast<MPalette*>(control)) {
        return new AccessiblePalette(palette);
    }
    if (qobject_cast<MText*>(control) != nullptr) {
        return new AccessibleControl(control, QAccessible::StaticText);
    }
    if (qobject_cast<CDeviceState*>(control) != nullptr) {
        return new AccessibleControl(control, QAccessible::StaticText);
    }
    if (qobject_cast<MPicture*>(control) != nullptr) {
        return new AccessibleControl(control, QAccessible::Graphic);
    }
    if (qobject_cast<CArea*>(control) != nullptr) {
        return new AccessibleControl(control, QAccessible::Graphic);
    }
    if (qobject_cast<MTabLayout*>(control) != nullptr) {
        return new AccessibleControl(control, QAccessible::PropertyPage);
    }
    return new AccessibleControl(control, QAccessible::Client);
}

} // namespace DUI
