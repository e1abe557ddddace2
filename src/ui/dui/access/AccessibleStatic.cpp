// Controls that show without taking input: texts, pictures, colour areas, the connection state,
// the colour field, the page containers, and the edits (a group around the text field Qt
// itself makes accessible, whose name is the edit's).

#include "ui/dui/Edits.h"
#include "ui/dui/Palette.h"
#include "ui/dui/Static.h"
#include "ui/dui/Tabs.h"
#include "ui/dui/access/AccessibleControl.h"
#include "ui/dui/access/AccessibleFamilies.h"

#include <QAccessibleTextInterface>
#include <QFontMetrics>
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
// the control around it. Screen readers read a field's content through its text interface, so
// it offers one (without it the field read as empty).
class AccessibleInnerEdit : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit AccessibleInnerEdit(QLineEdit* edit)
        : QAccessibleWidget(edit, QAccessible::EditableText) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) {
            return static_cast<QAccessibleTextInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(type);
    }

    // --- QAccessibleTextInterface, over the line edit ---
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = 0;
        if (selectionIndex == 0 && Line()->hasSelectedText()) {
            *startOffset = Line()->selectionStart();
            *endOffset = Line()->selectionEnd();
        }
    }
    int selectionCount() const override { return Line()->hasSelectedText() ? 1 : 0; }
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    void removeSelection(int selectionIndex) override {
        if (selectionIndex == 0) {
            Line()->deselect();
        }
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override {
        if (selectionIndex == 0) {
            Line()->setSelection(startOffset, endOffset - startOffset);
        }
    }
    int cursorPosition() const override { return Line()->cursorPosition(); }
    void setCursorPosition(int position) override { Line()->setCursorPosition(position); }
    QString text(int startOffset, int endOffset) const override {
        return Shown().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return static_cast<int>(Shown().size()); }
    QRect characterRect(int offset) const override {
        const QFontMetrics metrics(Line()->font());
        const QString shown = Shown();
        const int x = metrics.horizontalAdvance(shown.left(offset));
        const int w = offset < shown.size() ? metrics.horizontalAdvance(shown.at(offset)) : 0;
        const QPoint origin = Line()->mapToGlobal(QPoint(0, 0));
        return QRect(origin.x() + x, origin.y(), w, Line()->height());
    }
    int offsetAtPoint(const QPoint& point) const override {
        return Line()->cursorPositionAt(Line()->mapFromGlobal(point));
    }
    void scrollToSubstring(int /*startIndex*/, int /*endIndex*/) override {}
    QString attributes(int offset, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = offset;
        return {};
    }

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

private:
    QLineEdit* Line() const { return static_cast<QLineEdit*>(widget()); }
    // A password's characters are never read out.
    QString Shown() const { return Line()->echoMode() == QLineEdit::Normal ? Line()->text() : QString(); }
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
