#include "ui/dui/access/Accessibility.h"

#include "ui/dui/MControl.h"
#include "ui/dui/access/AccessibleFamilies.h"

#include <QAccessible>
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
    if (auto* edit = qobject_cast<QLineEdit*>(object);
        edit != nullptr && qobject_cast<MControl*>(edit->parent()) != nullptr) {
        return MakeInnerEditAccessible(edit);
    }
    return nullptr;
}

} // namespace

void InstallAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(Factory);
        return true;
    }();
    (void)installed;
}

} // namespace DUI
