#pragma once
// The event list of the macro being edited, with its selection: insertion, moves, deletion and
// edits by index or by stamp. Knows nothing of the store or of recording.

#include "macros/MacroEvent.h"

#include <vector>

class MacroEventList {
public:
    const std::vector<MacroEvent>& Items() const { return items_; }
    int ItemCount() const { return static_cast<int>(items_.size()); }
    // Entries that are not delays (what the recording limit counts).
    int EventCount() const;

    void Clear();
    void Assign(std::vector<MacroEvent> items);
    void Append(MacroEvent event);
    // Inserts before `position`; −1 or a position past the end appends. Returns the index.
    int Insert(int position, MacroEvent event);

    // Selection: −1 when none. Selecting an index outside the list clears it.
    int Selected() const { return selected_; }
    void Select(int index);
    const MacroEvent* SelectedEvent() const;

    // Moves of the selected event (the selection follows it). False when nothing moved.
    bool MoveSelectedToTop();
    bool MoveSelectedUp();
    bool MoveSelectedDown();
    bool MoveSelectedToBottom();
    bool DeleteSelected(); // the selection is cleared
    void DeleteAll();

    // Replaces text and value of the first event with this stamp and type. False when none.
    bool SetByStamp(int stamp, int type, const std::string& text, int value);
    bool HasStamp(int stamp) const;
    // Replaces the event at `index` (keeping nothing). False outside the list.
    bool SetAt(int index, MacroEvent event);

private:
    bool ValidIndex(int index) const { return index >= 0 && index < ItemCount(); }

    std::vector<MacroEvent> items_;
    int selected_ = -1;
};
