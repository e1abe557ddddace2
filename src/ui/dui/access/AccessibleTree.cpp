/*
 * Decides which child widgets a screen reader gets to walk and answers its questions about them.
 * ReadableChildren filters the children through Decorative, and the count, lookup and index
 * functions each build that list anew. Their indices therefore agree as long as the children and
 * their texts stay the same between calls. AccessibleWindow passes its navigation on to these
 * functions, and a lookup clears an outdated cache entry before it asks Qt for the interface.
 */
#include "ui/dui/access/AccessibleTree.h"

#include "ui/dui/Static.h"

#include <QAccessible>
#include <QFocusFrame>
#include <QMenu>
#include <QWidget>

#ifdef MOUSECFG_HAVE_QT_GUI_PRIVATE
#include <QtGui/private/qaccessiblecache_p.h>
#endif

namespace DUI {

bool Decorative(QWidget& widget) {
    // This test has to stay ahead of the static_cast below, which checks nothing at run time. A
    // widget of any other type counts as readable.
    if (qobject_cast<MPicture*>(&widget) == nullptr && qobject_cast<CArea*>(&widget) == nullptr &&
        qobject_cast<MText*>(&widget) == nullptr) {
        return false;
    }
    // findChildren searches the whole subtree, so a widget nested several levels down also keeps
    // this one in the tree.
    if (widget.focusPolicy() != Qt::NoFocus || !widget.findChildren<QWidget*>().isEmpty()) {
        return false;
    }
    // Read from the control itself: asking Qt for an interface here could make one for a child
    // being destroyed, which Qt would then keep after it is gone.
    const auto& control = static_cast<const MControlFont&>(widget);
    return widget.accessibleName().trimmed().isEmpty() && widget.toolTip().trimmed().isEmpty() &&
           control.AccessibleText() == 0 &&
           QString::fromStdString(control.GetTitle()).trimmed().isEmpty();
}

QList<QWidget*> ReadableChildren(const QWidget& widget) {
    QList<QWidget*> children;
    for (QObject* object : widget.children()) {
        auto* child = qobject_cast<QWidget*>(object);
        // Windows of their own, menus and focus frames are left out as Qt leaves them out.
        if (child == nullptr || child->isWindow() || qobject_cast<QMenu*>(child) != nullptr ||
            qobject_cast<QFocusFrame*>(child) != nullptr || Decorative(*child)) {
            continue;
        }
        children.append(child);
    }
    return children;
}

int ReadableChildCount(const QWidget& widget) {
    return static_cast<int>(ReadableChildren(widget).size());
}

QAccessibleInterface* ReadableChild(const QWidget& widget, int index) {
    const QList<QWidget*> children = ReadableChildren(widget);
    if (index < 0 || index >= children.size()) {
        return nullptr;
    }
    // Must come before the query, which hands back whatever the cache holds for this object.
    DropStaleInterface(*children[index]);
    return QAccessible::queryAccessibleInterface(children[index]);
}

void DropStaleInterface(QObject& object) {
#ifdef MOUSECFG_HAVE_QT_GUI_PRIVATE
    QAccessibleCache* cache = QAccessibleCache::instance();
    if (!cache->containsObject(&object)) {
        return;
    }
    const QAccessible::Id id = cache->idForObject(&object);
    QAccessibleInterface* existing = id != 0 ? cache->interfaceForId(id) : nullptr;
    // An interface that still points at this object is kept, so pointers to it stay valid.
    if (existing != nullptr && existing->object() != &object) {
        cache->deleteInterface(id, &object);
    }
#else
    (void)object;
#endif
}

int IndexOfReadableChild(const QWidget& widget, const QAccessibleInterface* child) {
    if (child == nullptr) {
        return -1;
    }
    // An object that is no widget casts to null, which the list never holds, so it gives -1 just
    // as a decorative child does.
    return static_cast<int>(ReadableChildren(widget).indexOf(qobject_cast<QWidget*>(child->object())));
}

AccessibleWindow::AccessibleWindow(QWidget* window)
    : QAccessibleWidget(window, QAccessible::Window) {}

int AccessibleWindow::childCount() const {
    return ReadableChildCount(*widget());
}

QAccessibleInterface* AccessibleWindow::child(int index) const {
    return ReadableChild(*widget(), index);
}

int AccessibleWindow::indexOfChild(const QAccessibleInterface* child) const {
    return IndexOfReadableChild(*widget(), child);
}

} // namespace DUI
