#pragma once
// The event groups of the insert menu and the edits of the event panel, applied to an event list.

#include "macros/MacroEventList.h"

#include <cstdint>
#include <span>
#include <string>

// Insert menu commands, with their menu texts.
namespace insertcmd {
inline constexpr int Key = 101;
inline constexpr int LeftClickHidden = 102; // handled like a left click, not offered
inline constexpr int Delay = 103;
inline constexpr int LeftClick = 105;
inline constexpr int MiddleClick = 106;
inline constexpr int RightClick = 107;
} // namespace insertcmd

// Event menu commands.
namespace eventcmd {
inline constexpr int ToTop = 100;
inline constexpr int Up = 101;
inline constexpr int Down = 102;
inline constexpr int ToBottom = 103;
inline constexpr int DeleteAll = 104;
} // namespace eventcmd

struct MenuEntry {
    int text;
    int command;
};

std::span<const MenuEntry> InsertMenuEntries(); // in menu order
std::span<const MenuEntry> EventMenuEntries();

inline constexpr int kInsertItemLimit = 200;
inline constexpr int kInsertedDelay = 10;

// Texts of the refusals and messages of the macro page (message text, caption).
namespace macrotext {
inline constexpr int LimitMessage = 386;
inline constexpr int RecordLimitCaption = 355;
inline constexpr int InsertLimitCaption = 368;
inline constexpr int NoMacroMessage = 387;
inline constexpr int NoMacroCaption = 358;
inline constexpr int RecordTitle = 358;
inline constexpr int StopTitle = 359;
} // namespace macrotext

enum class InsertResult { Inserted, Refused, Unknown };

// The key of a key insertion (command 101).
struct InsertedKey {
    int virtualKey = 0;
    std::string name;
};

// Inserts the group of `command` after the selected event (S+1 … S+4; the delay command at S),
// or at the end when nothing is selected. The press and release share stamp T, the delays
// T+1 and T+2. Refused when the list holds kInsertItemLimit items or more, or for a key
// insertion without a key. T is moved forward past stamps the list already uses, so two groups
// inserted within one millisecond do not share stamps.
InsertResult InsertEventGroup(MacroEventList& list, int command, std::uint32_t tick,
                              const InsertedKey& key = {});

// Runs an event menu command on the selected event. False when nothing changed.
bool RunEventCommand(MacroEventList& list, int command);

// Mouse buttons of the event panel's chooser: item data → name and button bit.
struct MouseButtonChoice {
    int data;
    int text; // the item's text number
    const char* name;
    int bit;
};
std::span<const MouseButtonChoice> MouseButtonChoices(); // in chooser order
const MouseButtonChoice* FindMouseButtonChoice(int data);

// Kinds of the event panel's kind chooser: item data and text.
namespace eventkind {
inline constexpr int Mouse = 1; // text 393
inline constexpr int Key = 2;   // text 394
inline constexpr int Delay = 3; // text 395
} // namespace eventkind

// The chooser item text of a kind (0 for unknown kinds).
int EventKindText(int kind);
// The kind the panel shows for an event type: 1 → delay, 2 and 3 → key, 4 and 5 → mouse; 0 else.
int EventKindForType(int type);
// What the value edit shows for an event: the delay as "%d" for delays, the text without its
// first two characters for key events, empty otherwise.
std::string EventEditText(const MacroEvent& event);

// Gives the key press and release with the selected event's stamp the new key.
bool EditSelectedKey(MacroEventList& list, int virtualKey, const std::string& name);
// Gives the mouse press and release with the selected event's stamp the chosen button (both get
// its bit, so a pair can never press one button and release another).
bool EditSelectedMouseButton(MacroEventList& list, int data);
// Makes the selected event a delay of `milliseconds` (limited to 1 … 10000), keeping its type
// and stamp. Returns the value used, 0 when nothing is selected.
int EditSelectedDelay(MacroEventList& list, int milliseconds);
