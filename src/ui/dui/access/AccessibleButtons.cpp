// Buttons: push buttons, toggles, check boxes, radio and colour buttons. Press clicks as the
// mouse does; toggle flips a check box or a toggle button.

#include "i18n/LanguageText.h"
#include "ui/dui/Buttons.h"
#include "ui/dui/access/AccessibleControl.h"
#include "ui/dui/access/AccessibleFamilies.h"

#include <QAccessibleActionInterface>

namespace DUI {

namespace {

constexpr int kHelpText = 960; // "Help"

// Toggle: flips on each click; Marked: a push button whose page marks it checked.
enum class Kind { Push, Marked, Toggle, Check, Radio, Colour };

Kind KindOf(const ButtonBase* button) {
    if (qobject_cast<const CCheckButton*>(button) != nullptr) {
        return Kind::Check;
    }
    if (qobject_cast<const CRadioButton*>(button) != nullptr) {
        return Kind::Radio;
    }
    if (qobject_cast<const CColorButton*>(button) != nullptr) {
        return Kind::Colour;
    }
    if (qobject_cast<const MButton3*>(button) != nullptr) {
        return Kind::Toggle;
    }
    if (qobject_cast<const MButton2*>(button) != nullptr) {
        return Kind::Marked;
    }
    return Kind::Push;
}

QAccessible::Role RoleOf(Kind kind) {
    switch (kind) {
    case Kind::Check:
        return QAccessible::CheckBox;
    case Kind::Radio:
    case Kind::Colour:
        return QAccessible::RadioButton;
    default:
        return QAccessible::Button;
    }
}

// The click runs after the screen reader's call has returned: a click that opens a dialog runs
// the dialog's own loop, which inside the call would hold the reader until the dialog closed.
void ClickLater(ButtonBase* button) {
    QMetaObject::invokeMethod(button, [button] { button->Click(); }, Qt::QueuedConnection);
}

class AccessibleButton : public AccessibleControl {
public:
    explicit AccessibleButton(ButtonBase* button)
        : AccessibleControl(button, RoleOf(KindOf(button))), kind_(KindOf(button)) {
        AddAction(QAccessibleActionInterface::pressAction(), [button] { ClickLater(button); });
        if (kind_ == Kind::Check || kind_ == Kind::Toggle) {
            AddAction(QAccessibleActionInterface::toggleAction(), [button] { ClickLater(button); });
        }
    }

    QAccessible::State state() const override {
        QAccessible::State state = AccessibleControl::state();
        const auto* button = static_cast<const ButtonBase*>(Control());
        if (kind_ != Kind::Push) {
            state.checkable = true;
            state.checked = button->GetCheck();
        }
        if (kind_ == Kind::Toggle) {
            state.pressed = button->GetCheck();
        }
        return state;
    }

protected:
    QString OwnText() const override {
        const auto* button = static_cast<const ButtonBase*>(Control());
        if (qobject_cast<const CHelpButton*>(button) != nullptr) {
            // A short name ("Help: Report rate"); the paragraph is its description.
            const QString help = QString::fromStdString(LanguageText(kHelpText));
            const QString topic = LabelBeside(*button);
            return topic.isEmpty() ? help : help + QStringLiteral(": ") + topic;
        }
        QString text = AccessibleControl::OwnText();
        if (text.trimmed().isEmpty()) {
            text = QString::fromStdString(button->GetLabel());
        }
        return text;
    }
    QString ValueText() const override {
        if (kind_ != Kind::Colour) {
            return {};
        }
        const uint32_t colour = static_cast<const CColorButton*>(Control())->GetColor();
        // Red is the low byte: the colour reads out as #RRGGBB.
        return QStringLiteral("#%1%2%3")
            .arg(colour & 0xFF, 2, 16, QLatin1Char('0'))
            .arg((colour >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
            .arg((colour >> 16) & 0xFF, 2, 16, QLatin1Char('0'))
            .toUpper();
    }

private:
    Kind kind_;
};

} // namespace

QAccessibleInterface* MakeButtonAccessible(MControl* control) {
    auto* button = qobject_cast<ButtonBase*>(control);
    return button != nullptr ? new AccessibleButton(button) : nullptr;
}

} // namespace DUI
