// Controls with a value: the DPI and light sliders and the number edits (value, increase and
// decrease as the arrow keys or the arrows do), progress bars and the battery (read only).

#include "ui/dui/DpiControls.h"
#include "ui/dui/Edits.h"
#include "ui/dui/Static.h"
#include "ui/dui/access/AccessibleControl.h"
#include "ui/dui/access/AccessibleFamilies.h"

#include <QAccessibleActionInterface>
#include <QApplication>
#include <QKeyEvent>

namespace DUI {

namespace {

// What a value control reads and how it steps.
struct ValueSource {
    // These are functions and not stored numbers, so each query reads the control as it is at that
    // moment, even if its range has changed since.
    std::function<int()> current;
    std::function<int()> minimum;
    std::function<int()> maximum;
    std::function<void(int)> step; // empty: read only
};

// sendEvent delivers at once, where a posted event would wait for the event loop. setCurrentValue
// depends on this: it reads the value again right after each step to see whether it moved.
void SendKey(QWidget* widget, Qt::Key key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

class AccessibleValue : public AccessibleControl, public QAccessibleValueInterface {
public:
    // The functions passed in usually hold a bare pointer to the control, so they may only be
    // called while the control lives. A source without a step gets no increase and decrease
    // actions here.
    AccessibleValue(MControl* control, QAccessible::Role role, ValueSource source,
                    std::function<QString()> unit = {})
        : AccessibleControl(control, role), source_(std::move(source)), unit_(std::move(unit)) {
        if (source_.step) {
            // Copied into both actions, so that they carry the function itself and need no pointer
            // back to this object.
            const auto step = source_.step;
            AddAction(QAccessibleActionInterface::increaseAction(), [step] { step(+1); });
            AddAction(QAccessibleActionInterface::decreaseAction(), [step] { step(-1); });
        }
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ValueInterface) {
            // With two base classes the value interface has its own address inside the object. The
            // caller turns the void pointer straight back into that interface, so it must be cast
            // here first.
            return static_cast<QAccessibleValueInterface*>(this);
        }
        return AccessibleControl::interface_cast(type);
    }

    QVariant currentValue() const override { return source_.current(); }
    // Reaches the value only through steps, so the control's own handling runs for each one. A
    // value that is not a number converts to 0 and is then brought into the range.
    void setCurrentValue(const QVariant& value) override {
        if (!source_.step || !Control()->isEnabled()) {
            return;
        }
        // Step towards the value, as the user would with the keys, and stop on it or on the
        // first step past it (a shown scale need not have every value).
        const int wanted = qBound(source_.minimum(), value.toInt(), source_.maximum());
        // When the value is already right this gives -1, which does no harm because the loop ends
        // before its first step.
        const int direction = wanted > source_.current() ? +1 : -1;
        // The bound keeps a control whose value moves without ever meeting the target from holding
        // the loop for good.
        for (int guard = 0; guard < 100000; ++guard) {
            const int before = source_.current();
            // The product turns negative once a step has passed the target. On a scale showing
            // 400, 800 and 1600, a wish for 1000 from 400 steps to 800, where 200 * 1 goes on,
            // then to 1600, where -600 * 1 stops it.
            if (before == wanted || (wanted - before) * direction < 0) {
                break;
            }
            source_.step(direction);
            // A step without effect, such as one at the end of the track, would only repeat
            // itself.
            if (source_.current() == before) {
                break;
            }
        }
    }
    QAccessible::State state() const override {
        QAccessible::State state = AccessibleControl::state();
        state.readOnly = !source_.step;
        return state;
    }
    QVariant maximumValue() const override { return source_.maximum(); }
    QVariant minimumValue() const override { return source_.minimum(); }
    QVariant minimumStepSize() const override { return 1; }

protected:
    QString ValueText() const override {
        // Calling an empty std::function throws, so a control without a unit is asked for none and
        // reads as the bare number.
        const QString unit = unit_ ? unit_() : QString();
        return unit.isEmpty() ? QString::number(source_.current())
                              : QString::number(source_.current()) + QLatin1Char(' ') + unit;
    }

private:
    ValueSource source_;
    std::function<QString()> unit_; // read each time: the page may give it later
};

// The battery reads its level; a charging battery also reports itself busy (the bolt drawn).
class AccessibleBattery : public AccessibleValue {
public:
    // The empty step makes it read only. A negative level is raised to 0 here, as the value
    // interface has to return a number within 0 to 100.
    explicit AccessibleBattery(BatteryCtrl* battery)
        : AccessibleValue(battery, QAccessible::ProgressBar,
                          {[battery] { return qMax(0, battery->GetLevel()); }, [] { return 0; },
                           [] { return 100; }, {}},
                          [] { return QStringLiteral("%"); }) {}

    QAccessible::State state() const override {
        QAccessible::State state = AccessibleValue::state();
        // The cast holds because the constructor takes nothing but a BatteryCtrl.
        state.busy = static_cast<const BatteryCtrl*>(Control())->IsCharging();
        return state;
    }

protected:
    QString ValueText() const override {
        const int level = static_cast<const BatteryCtrl*>(Control())->GetLevel();
        // A negative level is read as no text at all, not as "0%". A level of 80 gives "80%",
        // without the space the base class would put before the unit.
        return level < 0 ? QString() : QString::number(level) + QLatin1Char('%');
    }
};

} // namespace

// Returns a new interface that the caller takes over, or null for a control that has no value to
// read, so the caller can try something else.
QAccessibleInterface* MakeValueAccessible(MControl* control) {
    // The range comes from the first and last position on the track: with 6 positions they are 0
    // and 5. A slider without positions uses 0 for both ends instead of asking for -1.
    if (auto* slider = qobject_cast<DPISlider*>(control)) {
        // The value as the page shows it (the DPI), not the position on the track.
        return new AccessibleValue(slider, QAccessible::Slider,
                                   {[slider] { return slider->ShownAt(slider->GetProgress()); },
                                    [slider] { return slider->ShownAt(0); },
                                    [slider] { return slider->ShownAt(qMax(0, slider->GetPosCount() - 1)); },
                                    [slider](int delta) {
                                        // Goes through the key handling, so a step from the screen
                                        // reader has the same effect as one from the keyboard.
                                        SendKey(slider, delta > 0 ? Qt::Key_Right : Qt::Key_Left);
                                    }},
                                   [slider] { return slider->ShownUnit(); });
    }
    if (auto* slider = qobject_cast<LightSlider*>(control)) {
        return new AccessibleValue(slider, QAccessible::Slider,
                                   {[slider] { return slider->GetPos(); }, [] { return 0; },
                                    [slider] { return slider->GetRange(); },
                                    [slider](int delta) {
                                        SendKey(slider, delta > 0 ? Qt::Key_Right : Qt::Key_Left);
                                    }});
    }
    if (auto* edit = qobject_cast<NumberEdit*>(control)) {
        return new AccessibleValue(edit, QAccessible::SpinBox,
                                   {[edit] { return edit->GetValue(); }, [edit] { return edit->Low(); },
                                    [edit] { return edit->High(); },
                                    [edit](int delta) { edit->Step(delta); }});
    }
    if (auto* battery = qobject_cast<BatteryCtrl*>(control)) {
        return new AccessibleBattery(battery);
    }
    // No step is given, so AccessibleValue reports it as read only and ignores attempts to set it.
    if (auto* progress = qobject_cast<MProgress*>(control)) {
        return new AccessibleValue(progress, QAccessible::ProgressBar,
                                   {[progress] { return progress->GetPos(); }, [] { return 0; },
                                    [progress] { return progress->GetRangeMax(); }, {}});
    }
    return nullptr;
}

} // namespace DUI
