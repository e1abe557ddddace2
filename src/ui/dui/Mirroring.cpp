/*
 * Flips rectangles horizontally for right-to-left layouts and sets the application's direction
 * from the language. ApplyLanguageDirection places no controls itself; PlaceChildrenAgain does
 * that for the direct children of one parent.
 */
#include "ui/dui/Mirroring.h"

#include "i18n/ComposedText.h"
#include "i18n/LanguageText.h"
#include "ui/dui/MControl.h"

#include <QApplication>
#include <QWidget>

namespace DUI {

QRect MirroredIn(const QRect& box, int parentWidth, bool rightToLeft) {
    if (!rightToLeft) {
        return box;
    }
    // The left gap becomes the right gap: in a parent 400 wide, a box at 10 that is 100 wide moves
    // to 400 - 10 - 100 = 290.
    return QRect(parentWidth - box.x() - box.width(), box.y(), box.width(), box.height());
}

QRectF VisualRect(const QWidget& widget, const QRectF& part) {
    if (!widget.isRightToLeft()) {
        return part;
    }
    return QRectF(widget.width() - part.x() - part.width(), part.y(), part.width(), part.height());
}

QRect VisualRect(const QWidget& widget, const QRect& part) {
    return MirroredIn(part, widget.width(), widget.isRightToLeft());
}

void PlaceChildrenAgain(QWidget& parent) {
    for (MControl* child : parent.findChildren<MControl*>(Qt::FindDirectChildrenOnly)) {
        child->PlaceAgain();
    }
}

bool ApplyLanguageDirection() {
    const Qt::LayoutDirection direction = IsRightToLeftLanguage(CurrentLanguageId())
                                              ? Qt::RightToLeft
                                              : Qt::LeftToRight;
    if (QApplication::layoutDirection() == direction) {
        return false;
    }
    QApplication::setLayoutDirection(direction);
    return true;
}

} // namespace DUI
