#include "ui/dui/FocusOrder.h"

#include "ui/dui/Static.h"
#include "ui/dui/Theme.h"

#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cstdlib>

namespace DUI {

namespace {

// A stop, or a section of the window (a backdrop with the stops on it, or a column of such
// sections stacked one under the other) read as one piece in its place.
struct Item {
    QRect box; // in the window's coordinates
    QWidget* stop = nullptr;
    std::vector<Item> children;
};

bool TakesTabFocus(const QWidget& widget, const QWidget& window) {
    return widget.window() == &window && widget.focusProxy() == nullptr &&
           (widget.focusPolicy() & Qt::TabFocus) == Qt::TabFocus && widget.isEnabled() &&
           widget.isVisibleTo(&window);
}

// A backdrop that groups the controls drawn on it into a section.
bool IsSectionBackdrop(const QWidget& widget, const QWidget& window) {
    return widget.window() == &window && widget.isVisibleTo(&window) &&
           (qobject_cast<const MPicture*>(&widget) != nullptr ||
            qobject_cast<const CArea*>(&widget) != nullptr);
}

// Two boxes stand on one row when they overlap by at least half of the lower one's height.
bool SameRow(const QRect& a, const QRect& b) {
    const int overlap = std::min(a.bottom(), b.bottom()) - std::max(a.top(), b.top());
    return overlap * 2 >= std::min(a.height(), b.height());
}

QRect BoxIn(const QWidget& window, const QWidget& widget) {
    return QRect(widget.mapTo(&window, QPoint(0, 0)), widget.size());
}

qint64 Area(const QRect& box) {
    return static_cast<qint64>(box.width()) * box.height();
}

// The smallest of `sections` that holds `box` and is larger than it; -1 for none.
int SmallestHolder(const std::vector<QRect>& sections, const QRect& box) {
    int best = -1;
    for (int i = 0; i < static_cast<int>(sections.size()); ++i) {
        const QRect& section = sections[static_cast<size_t>(i)];
        if (section.contains(box) && Area(section) > Area(box) &&
            (best < 0 || Area(section) < Area(sections[static_cast<size_t>(best)]))) {
            best = i;
        }
    }
    return best;
}

// Sections of one width standing one under the other in a column are read down the column
// before the column beside it.
std::vector<Item> JoinColumns(std::vector<Item> items) {
    constexpr int kSlack = 4;
    constexpr int kLargestGap = 48;
    std::vector<Item> sections;
    std::vector<Item> joined;
    for (Item& item : items) {
        (item.stop == nullptr ? sections : joined).push_back(std::move(item));
    }
    std::stable_sort(sections.begin(), sections.end(),
                     [](const Item& a, const Item& b) { return a.box.top() < b.box.top(); });
    std::vector<Item> columns;
    for (Item& section : sections) {
        Item* column = nullptr;
        for (Item& candidate : columns) {
            const QRect& last = candidate.children.back().box;
            if (std::abs(last.left() - section.box.left()) <= kSlack &&
                std::abs(last.width() - section.box.width()) <= kSlack &&
                section.box.top() >= last.bottom() - kSlack &&
                section.box.top() - last.bottom() <= kLargestGap) {
                column = &candidate;
                break;
            }
        }
        if (column == nullptr) {
            columns.push_back({section.box, nullptr, {}});
            column = &columns.back();
        }
        column->box = column->box.united(section.box);
        column->children.push_back(std::move(section));
    }
    for (Item& column : columns) {
        joined.push_back(column.children.size() == 1 ? std::move(column.children.front())
                                                     : std::move(column));
    }
    return joined;
}

// Row by row from the top, along each row in the reading direction; a tall item (a list, a
// section) takes the items beside it into its row.
void SortInReadingOrder(std::vector<Item>& items, bool rightToLeft) {
    std::stable_sort(items.begin(), items.end(),
                     [](const Item& a, const Item& b) { return a.box.top() < b.box.top(); });
    for (auto row = items.begin(); row != items.end();) {
        auto end = std::next(row);
        while (end != items.end() && SameRow(row->box, end->box)) {
            ++end;
        }
        std::stable_sort(row, end, [rightToLeft](const Item& a, const Item& b) {
            return rightToLeft ? a.box.right() > b.box.right() : a.box.left() < b.box.left();
        });
        row = end;
    }
}

void Emit(std::vector<Item>& items, bool rightToLeft, std::vector<QWidget*>& order) {
    SortInReadingOrder(items, rightToLeft);
    for (Item& item : items) {
        if (item.stop != nullptr) {
            order.push_back(item.stop);
        } else {
            Emit(item.children, rightToLeft, order);
        }
    }
}

} // namespace

std::vector<QWidget*> TabStops(QWidget& window) {
    std::vector<QWidget*> stops;
    std::vector<QRect> stopBoxes;
    std::vector<QRect> sections;
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        if (TakesTabFocus(*widget, window)) {
            stops.push_back(widget);
            stopBoxes.push_back(BoxIn(window, *widget));
        } else if (IsSectionBackdrop(*widget, window)) {
            sections.push_back(BoxIn(window, *widget));
        }
    }
    // Each stop belongs to the smallest section it stands on, each section to the smallest one
    // around it; sections without stops are left out.
    const int count = static_cast<int>(sections.size());
    std::vector<Item> sectionItems(sections.size());
    std::vector<int> parentOf(sections.size());
    for (int i = 0; i < count; ++i) {
        sectionItems[static_cast<size_t>(i)].box = sections[static_cast<size_t>(i)];
        parentOf[static_cast<size_t>(i)] = SmallestHolder(sections, sections[static_cast<size_t>(i)]);
    }
    std::vector<Item> top;
    for (size_t i = 0; i < stops.size(); ++i) {
        const int holder = SmallestHolder(sections, stopBoxes[i]);
        Item stop{stopBoxes[i], stops[i], {}};
        (holder < 0 ? top : sectionItems[static_cast<size_t>(holder)].children).push_back(stop);
    }
    // Inner sections first (a section holds a larger area than those it holds).
    std::vector<int> byArea(sections.size());
    for (int i = 0; i < count; ++i) {
        byArea[static_cast<size_t>(i)] = i;
    }
    std::sort(byArea.begin(), byArea.end(), [&sections](int a, int b) {
        return Area(sections[static_cast<size_t>(a)]) < Area(sections[static_cast<size_t>(b)]);
    });
    for (int i : byArea) {
        Item& section = sectionItems[static_cast<size_t>(i)];
        if (section.children.empty()) {
            continue;
        }
        section.children = JoinColumns(std::move(section.children));
        const int parent = parentOf[static_cast<size_t>(i)];
        (parent < 0 ? top : sectionItems[static_cast<size_t>(parent)].children).push_back(std::move(section));
    }
    top = JoinColumns(std::move(top));
    std::vector<QWidget*> order;
    order.reserve(stops.size());
    Emit(top, window.layoutDirection() == Qt::RightToLeft, order);
    return order;
}

bool MoveFocusInReadingOrder(QWidget& window, bool forward) {
    const std::vector<QWidget*> stops = TabStops(window);
    if (stops.empty()) {
        return false;
    }
    const int count = static_cast<int>(stops.size());
    QWidget* focused = window.focusWidget();
    int next = forward ? 0 : count - 1;
    for (int i = 0; i < count; ++i) {
        if (stops[static_cast<size_t>(i)] == focused) {
            next = (i + (forward ? 1 : count - 1)) % count;
            break;
        }
    }
    stops[static_cast<size_t>(next)]->setFocus(forward ? Qt::TabFocusReason
                                                       : Qt::BacktabFocusReason);
    return true;
}

void DrawFocusRing(QPainter& painter, const QRectF& box, double radius) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Theme::FocusMark(), Theme::kFocusMarkWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(box.adjusted(1, 1, -1, -1), radius, radius);
    painter.restore();
}

FocusRingAfterPaint::~FocusRingAfterPaint() {
    if (focused_) {
        QPainter painter(&control_);
        DrawFocusRing(painter, QRectF(control_.rect()));
    }
}

} // namespace DUI
