#pragma once
// What a screen reader walks: the children of a window or control without the decorative ones
// (backdrops, separators, unnamed pictures and empty texts), which would only be read out as
// "graphic" or "blank".

#include <QAccessibleWidget>
#include <QList>

class QWidget;

namespace DUI {

// A picture, colour area or text without a text, tooltip or given name, that takes no focus and
// holds no control.
bool Decorative(QWidget& widget);

// The child widgets of `widget` that the tree shows, in Qt's order.
QList<QWidget*> ReadableChildren(const QWidget& widget);

// The child navigation of an interface over `widget`, without the decorative children.
int ReadableChildCount(const QWidget& widget);
QAccessibleInterface* ReadableChild(const QWidget& widget, int index);
int IndexOfReadableChild(const QWidget& widget, const QAccessibleInterface* child);

// Qt keeps an object's interface by the object's address and class: an interface left from an
// earlier object of the same class at the same address points at no object, and a new object
// there would be read through it (an empty window). Such a leftover is dropped, so that the
// next query makes a fresh interface. Needs Qt's private Gui headers; else does nothing.
void DropStaleInterface(QObject& object);

// A top-level window of the toolkit (the main window and its dialogs): named by its title,
// with the decorative children left out.
class AccessibleWindow : public QAccessibleWidget {
public:
    explicit AccessibleWindow(QWidget* window);

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
};

} // namespace DUI
