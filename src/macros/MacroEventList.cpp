/*
 * Holds the events of a macro in order together with one selected index. The editing methods keep
 * that index either at -1 or on a valid entry: moves and insertions carry it along with its event,
 * while deletion and reloading clear it. Nothing here saves, so callers have to store the list
 * after a change.
 */
#include "macros/MacroEventList.h"

#include <algorithm>

// Press, delay, release counts as 2.
int MacroEventList::EventCount() const {
    return static_cast<int>(
        std::count_if(items_.begin(), items_.end(),
                      [](const MacroEvent& event) { return !IsDelayEvent(event); }));
}

void MacroEventList::Clear() {
    items_.clear();
    selected_ = -1;
}

void MacroEventList::Assign(std::vector<MacroEvent> items) {
    items_ = std::move(items);
    selected_ = -1;
}

void MacroEventList::Append(MacroEvent event) {
    items_.push_back(std::move(event));
}

// Appending leaves the selection alone, as no existing event shifts.
int MacroEventList::Insert(int position, MacroEvent event) {
    if (position < 0 || position >= ItemCount()) {
        items_.push_back(std::move(event));
        return ItemCount() - 1;
    }
    items_.insert(items_.begin() + position, std::move(event));
    // With index 2 selected, inserting at 1 or at 2 pushes that event to 3; inserting at 3 leaves
    // it at 2.
    if (selected_ >= position) {
        ++selected_; // the selection stays on its event
    }
    return position;
}

void MacroEventList::Select(int index) {
    selected_ = ValidIndex(index) ? index : -1;
}

// The pointer goes into the vector, so it must not be kept across a change of the list.
const MacroEvent* MacroEventList::SelectedEvent() const {
    return ValidIndex(selected_) ? &items_[selected_] : nullptr;
}

bool MacroEventList::MoveSelectedToTop() {
    if (!ValidIndex(selected_) || selected_ == 0) {
        return false;
    }
    // Rotating keeps the order of the others: A B C D with C selected becomes C A B D.
    std::rotate(items_.begin(), items_.begin() + selected_, items_.begin() + selected_ + 1);
    selected_ = 0;
    return true;
}

bool MacroEventList::MoveSelectedUp() {
    if (!ValidIndex(selected_) || selected_ == 0) {
        return false;
    }
    std::swap(items_[selected_], items_[selected_ - 1]);
    --selected_;
    return true;
}

bool MacroEventList::MoveSelectedDown() {
    if (!ValidIndex(selected_) || selected_ + 1 >= ItemCount()) {
        return false;
    }
    std::swap(items_[selected_], items_[selected_ + 1]);
    ++selected_;
    return true;
}

bool MacroEventList::MoveSelectedToBottom() {
    if (!ValidIndex(selected_) || selected_ + 1 >= ItemCount()) {
        return false;
    }
    // The mirror case: A B C D with B selected becomes A C D B.
    std::rotate(items_.begin() + selected_, items_.begin() + selected_ + 1, items_.end());
    selected_ = ItemCount() - 1;
    return true;
}

bool MacroEventList::DeleteSelected() {
    if (!ValidIndex(selected_)) {
        return false;
    }
    items_.erase(items_.begin() + selected_);
    selected_ = -1;
    return true;
}

void MacroEventList::DeleteAll() {
    Clear();
}

// The type is needed besides the stamp, because a press and its release can share one stamp.
bool MacroEventList::SetByStamp(int stamp, int type, const std::string& text, int value) {
    for (MacroEvent& event : items_) {
        if (event.stamp == stamp && event.type == type) {
            event.text = text;
            event.value = value;
            return true;
        }
    }
    return false;
}

bool MacroEventList::HasStamp(int stamp) const {
    return std::any_of(items_.begin(), items_.end(),
                       [stamp](const MacroEvent& event) { return event.stamp == stamp; });
}

// Replaces stamp and type as well, and leaves the selected index unchanged.
bool MacroEventList::SetAt(int index, MacroEvent event) {
    if (!ValidIndex(index)) {
        return false;
    }
    items_[index] = std::move(event);
    return true;
}
