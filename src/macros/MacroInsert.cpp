/*
 * Turns menu commands into events in a MacroEventList and edits the event selected there. An
 * insertion first finds unused stamps, then places a press, a delay, a release and a second delay,
 * or a single delay. The shared stamp of press and release later lets an edit made from another
 * kind of event find both. An edit that starts on a press or release searches the list for its
 * counterpart instead.
 */
#include "macros/MacroInsert.h"

#include "macros/MacroLimits.h"
#include "platform/Utf8.h"

#include <array>

namespace {

constexpr std::array<MenuEntry, 5> kInsertMenu = {{
    {415, insertcmd::LeftClick},
    {416, insertcmd::MiddleClick},
    {417, insertcmd::RightClick},
    {397, insertcmd::Key},
    {398, insertcmd::Delay},
}};

constexpr std::array<MenuEntry, 4> kEventMenu = {{
    {400, eventcmd::ToTop},
    {401, eventcmd::Up},
    {402, eventcmd::Down},
    {403, eventcmd::ToBottom},
}};

// The first number is the chooser's own and differs from the bit that an event stores, so it has
// to go through FindMouseButtonChoice before it reaches an event.
constexpr std::array<MouseButtonChoice, 5> kMouseButtons = {{
    {1, 106, "LB", mousebit::Left},
    {3, 107, "RB", mousebit::Right},
    {2, 108, "MB", mousebit::Middle},
    {5, 109, "Forward", mousebit::Forward},
    {6, 110, "Backward", mousebit::Back},
}};

struct ClickGroup {
    int command;
    const char* name;
    int bit;
};

// Both left click commands lead to the same group, so the one that is not in the menu still works.
constexpr std::array<ClickGroup, 4> kClickGroups = {{
    {insertcmd::LeftClick, "LB", mousebit::Left},
    {insertcmd::LeftClickHidden, "LB", mousebit::Left},
    {insertcmd::MiddleClick, "MB", mousebit::Middle},
    {insertcmd::RightClick, "RB", mousebit::Right},
}};

// The first stamp from `tick` on such that it and the next two are unused in the list.
int FreeStamp(const MacroEventList& list, std::uint32_t tick) {
    // The search moves in whole blocks of three: from tick 1000 with 1002 in use, it next tries
    // 1003 to 1005. Unsigned arithmetic lets a stamp near the top of the range wrap around instead
    // of overflowing a signed int.
    std::uint32_t stamp = tick;
    while (list.HasStamp(static_cast<int>(stamp)) || list.HasStamp(static_cast<int>(stamp + 1)) ||
           list.HasStamp(static_cast<int>(stamp + 2))) {
        stamp += 3;
    }
    return static_cast<int>(stamp);
}

// Position n (1 … 4) after the selection, or −1 (append) without one.
int After(int selected, int n) {
    return selected < 0 ? -1 : selected + n;
}

void InsertPair(MacroEventList& list, const MacroEvent& press, const MacroEvent& release,
                int stamp) {
    // Read once, so that all four positions count from the same place: with item 4 selected the
    // group lands at 5, 6, 7 and 8. Without a selection each call appends, so the order of the
    // calls is what keeps the press before its release.
    const int selected = list.Selected();
    const std::uint32_t base = static_cast<std::uint32_t>(stamp);
    list.Insert(After(selected, 1), press);
    list.Insert(After(selected, 2), MakeDelay(kInsertedDelay, static_cast<int>(base + 1)));
    list.Insert(After(selected, 3), release);
    list.Insert(After(selected, 4), MakeDelay(kInsertedDelay, static_cast<int>(base + 2)));
}

} // namespace

std::span<const MenuEntry> InsertMenuEntries() {
    return kInsertMenu;
}

std::span<const MenuEntry> EventMenuEntries() {
    return kEventMenu;
}

std::span<const MouseButtonChoice> MouseButtonChoices() {
    return kMouseButtons;
}

const MouseButtonChoice* FindMouseButtonChoice(int data) {
    for (const MouseButtonChoice& choice : kMouseButtons) {
        if (choice.data == data) {
            return &choice;
        }
    }
    return nullptr;
}

InsertResult InsertEventGroup(MacroEventList& list, int command, std::uint32_t tick,
                              const InsertedKey& key) {
    // Tested before the group goes in, not against the resulting size: a list of 199 still takes a
    // whole click. A full list answers Refused even for an unknown command.
    if (list.ItemCount() >= kInsertItemLimit) {
        return InsertResult::Refused;
    }
    const int stamp = FreeStamp(list, tick);
    for (const ClickGroup& group : kClickGroups) {
        if (group.command == command) {
            InsertPair(list, {PressText(group.name), macroevent::MousePress, group.bit, stamp},
                       {ReleaseText(group.name), macroevent::MouseRelease, group.bit, stamp},
                       stamp);
            return InsertResult::Inserted;
        }
    }
    if (command == insertcmd::Key) {
        if (key.virtualKey == 0) {
            return InsertResult::Refused;
        }
        InsertPair(list, {PressText(key.name), macroevent::KeyPress, key.virtualKey, stamp},
                   {ReleaseText(key.name), macroevent::KeyRelease, key.virtualKey, stamp}, stamp);
        return InsertResult::Inserted;
    }
    if (command == insertcmd::Delay) {
        const int selected = list.Selected();
        // Unlike the groups, a lone delay takes the position of the selected event itself, not the
        // one after it.
        list.Insert(selected < 0 ? -1 : selected, MakeDelay(kInsertedDelay, stamp));
        return InsertResult::Inserted;
    }
    return InsertResult::Unknown;
}

bool RunEventCommand(MacroEventList& list, int command) {
    switch (command) {
    case eventcmd::ToTop:
        return list.MoveSelectedToTop();
    case eventcmd::Up:
        return list.MoveSelectedUp();
    case eventcmd::Down:
        return list.MoveSelectedDown();
    case eventcmd::ToBottom:
        return list.MoveSelectedToBottom();
    case eventcmd::DeleteAll:
        // There is no result to pass on here, so the command counts as done even on an empty list.
        list.DeleteAll();
        return true;
    default:
        return false;
    }
}

int EventKindText(int kind) {
    switch (kind) {
    case eventkind::Mouse:
        return 393;
    case eventkind::Key:
        return 394;
    case eventkind::Delay:
        return 395;
    default:
        return 0;
    }
}

int EventKindForType(int type) {
    switch (type) {
    case macroevent::Delay:
        return eventkind::Delay;
    case macroevent::KeyPress:
    case macroevent::KeyRelease:
        return eventkind::Key;
    case macroevent::MousePress:
    case macroevent::MouseRelease:
        return eventkind::Mouse;
    default:
        return 0;
    }
}

std::string EventEditText(const MacroEvent& event) {
    switch (EventKindForType(event.type)) {
    case eventkind::Delay:
        return std::to_string(event.value);
    case eventkind::Key:
        return utf8::Mid(event.text, 2);
    default:
        return {};
    }
}

namespace {

// The other half of the press or release at `index`: the next release of the same key or
// button after a press, the last press of it before a release. -1 when there is none (the
// same key pressed again first counts as none).
int MatchingEvent(const std::vector<MacroEvent>& items, int index, int pressType,
                  int releaseType) {
    // The index must be valid, as it is not checked. Take press A, delay, press B, release A: from
    // index 0 the scan skips the delay and B and returns 3, and from index 3 it runs backwards to
    // 0.
    const MacroEvent& event = items[static_cast<std::size_t>(index)];
    const bool isPress = event.type == pressType;
    if (!isPress && event.type != releaseType) {
        return -1;
    }
    const int step = isPress ? 1 : -1;
    const int wanted = isPress ? releaseType : pressType;
    for (int i = index + step; i >= 0 && i < static_cast<int>(items.size()); i += step) {
        const MacroEvent& other = items[static_cast<std::size_t>(i)];
        if (other.value != event.value ||
            (other.type != pressType && other.type != releaseType)) {
            continue;
        }
        if (other.type == wanted) {
            return i;
        }
        // The same key in the same direction comes first, as in press A, press A, release A. The
        // release belongs to the second press, so the first one has no partner.
        if (other.type == event.type) {
            return -1;
        }
    }
    return -1;
}

// Gives the selected press or release and its other half the new key or button, so a macro
// never holds down what it no longer releases. A selected event of another kind changes the
// press and release inserted with it (same stamp).
bool EditSelectedPair(MacroEventList& list, int pressType, int releaseType,
                      const std::string& name, int value) {
    const int selected = list.Selected();
    const MacroEvent* event = list.SelectedEvent();
    if (event == nullptr) {
        return false;
    }
    if (event->type != pressType && event->type != releaseType) {
        // The stamp is copied out first, so nothing is read through the event pointer once the
        // calls below change the list.
        const int stamp = event->stamp;
        // Both calls run before their results are combined; joining them directly with || would
        // skip the release whenever the press was found.
        const bool press = list.SetByStamp(stamp, pressType, PressText(name), value);
        const bool release = list.SetByStamp(stamp, releaseType, ReleaseText(name), value);
        return press || release;
    }
    // Must be found before anything is edited, because the match compares values: once the
    // selected press holds the new key, its release with the old key would no longer fit. A result
    // of -1 is skipped below, and the selected event is then changed alone.
    const int partner = MatchingEvent(list.Items(), selected, pressType, releaseType);
    for (const int index : {selected, partner}) {
        if (index < 0) {
            continue;
        }
        MacroEvent edited = list.Items()[static_cast<std::size_t>(index)];
        edited.text = edited.type == pressType ? PressText(name) : ReleaseText(name);
        edited.value = value;
        list.SetAt(index, edited);
    }
    return true;
}

} // namespace

bool EditSelectedKey(MacroEventList& list, int virtualKey, const std::string& name) {
    if (virtualKey == 0) {
        return false;
    }
    return EditSelectedPair(list, macroevent::KeyPress, macroevent::KeyRelease, name, virtualKey);
}

bool EditSelectedMouseButton(MacroEventList& list, int data) {
    const MouseButtonChoice* choice = FindMouseButtonChoice(data);
    if (choice == nullptr) {
        return false;
    }
    return EditSelectedPair(list, macroevent::MousePress, macroevent::MouseRelease, choice->name,
                            choice->bit);
}

int EditSelectedDelay(MacroEventList& list, int milliseconds) {
    const MacroEvent* selected = list.SelectedEvent();
    if (selected == nullptr) {
        return 0;
    }
    // The clamped value is at least 1, so a returned 0 can only mean that nothing was selected.
    const int value = ClampTypedDelay(milliseconds);
    MacroEvent edited = *selected;
    edited.text = DelayText(value);
    edited.value = value;
    list.SetAt(list.Selected(), edited);
    return value;
}
