#include "ui/dui/access/Accessibility.h"

#include "ui/dui/FocusOrder.h"
#include "ui/dui/MControl.h"
#include "ui/dui/MWindow.h"
#include "ui/dui/access/AccessibleFamilies.h"
#include "ui/dui/access/AccessibleTree.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

namespace DUI {

QAccessibleInterface* MakeInnerEditAccessible(QLineEdit* edit);

namespace {

QAccessibleInterface* Factory(const QString& /*className*/, QObject* object) {
    if (auto* control = qobject_cast<MControl*>(object)) {
        for (auto* make : {MakeButtonAccessible, MakeValueAccessible, MakeListAccessible,
                           MakeStaticAccessible}) {
            if (QAccessibleInterface* accessible = make(control)) {
                return accessible;
            }
        }
    }
    if (auto* window = qobject_cast<MWindow*>(object)) {
        return new AccessibleWindow(window);
    }
    if (auto* edit = qobject_cast<QLineEdit*>(object);
        edit != nullptr && qobject_cast<MControl*>(edit->parent()) != nullptr) {
        return MakeInnerEditAccessible(edit);
    }
    return nullptr;
}

// Tab and Shift+Tab in the toolkit's windows move in reading order (FocusOrder.h) rather than
// in the order the pages created their controls.
class ReadingOrderTab : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) {
            return false;
        }
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
        if (!tab || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) != 0) {
            return false;
        }
        auto* widget = qobject_cast<QWidget*>(watched);
        auto* window = widget != nullptr ? qobject_cast<MWindow*>(widget->window()) : nullptr;
        if (window == nullptr) {
            return false;
        }
        const bool back =
            key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier) != 0;
        return MoveFocusInReadingOrder(*window, !back);
    }
};

} // namespace

void InstallAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(Factory);
        if (QCoreApplication* application = QCoreApplication::instance()) {
            application->installEventFilter(new ReadingOrderTab(application));
        }
        return true;
    }();
    (void)installed;
}

} // namespace DUI
