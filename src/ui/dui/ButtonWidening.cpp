#include "ui/dui/ButtonWidening.h"

#include "ui/dui/Buttons.h"
#include "ui/dui/LayoutScale.h"

#include <QWidget>

#include <algorithm>

namespace DUI {

namespace {

// The rectangle a control takes now, before mirroring.
QRect Taken(const MControl& control) {
    return control.GetRect().adjusted(-control.GrowthLeft(), 0, control.GrowthRight(), 0);
}

bool SameRow(const QRect& a, const QRect& b) {
    return a.top() <= b.bottom() && b.top() <= a.bottom();
}

// Grows `button` by up to `extra` design pixels, shared between its sides as their free room allows.
void Widen(ButtonBase& button, int extra) {
    const QWidget* parent = button.parentWidget();
    const QRect box = button.GetRect();
    int leftLimit = kWideningGap;
    int rightLimit = LayoutSize(*parent).width() - 1 - kWideningGap;
    for (const MControl* other : parent->findChildren<MControl*>(Qt::FindDirectChildrenOnly)) {
        if (other == &button || other->isHidden()) {
            continue;
        }
        const QRect taken = Taken(*other);
        if (taken.isEmpty() || !SameRow(taken, box)) {
            continue;
        }
        if (taken.contains(box)) { // a card behind the button: stay inside it
            leftLimit = std::max(leftLimit, taken.left() + kWideningGap);
            rightLimit = std::min(rightLimit, taken.right() - kWideningGap);
        } else if (taken.right() < box.left()) {
            leftLimit = std::max(leftLimit, taken.right() + 1 + kWideningGap);
        } else if (taken.left() > box.right()) {
            rightLimit = std::min(rightLimit, taken.left() - 1 - kWideningGap);
        }
        // Anything that overlaps the button partly is drawn over or under it: no limit.
    }
    const int leftRoom = std::max(0, box.left() - leftLimit);
    const int rightRoom = std::max(0, rightLimit - box.right());
    int left = std::min(leftRoom, extra / 2);
    int right = std::min(rightRoom, extra - left);
    left = std::min(leftRoom, extra - right); // what one side cannot take, the other may
    button.SetGrowth(left, right);
}

} // namespace

void WidenButtons(QWidget& root) {
    const QList<ButtonBase*> buttons = root.findChildren<ButtonBase*>();
    for (ButtonBase* button : buttons) {
        button->SetGrowth(0, 0); // from the given widths; the first to grow takes the room
    }
    for (ButtonBase* button : buttons) {
        if (button->parentWidget() == nullptr || button->GetRect().isEmpty()) {
            continue;
        }
        const int needed = button->WidthForTitle();
        if (needed > button->width()) {
            Widen(*button, DesignLength(needed - button->width()));
        }
    }
}

} // namespace DUI
