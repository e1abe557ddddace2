#pragma once
// One entry of a macro's event list (a key or mouse button press or release, or a delay), its
// texts, and the conversion to and from the stored row.

#include "store/Records.h"

#include <string>

namespace macroevent {
inline constexpr int Delay = 1;
inline constexpr int KeyPress = 2;
inline constexpr int KeyRelease = 3;
inline constexpr int MousePress = 4;
inline constexpr int MouseRelease = 5;
} // namespace macroevent

// Button bits of mouse events.
namespace mousebit {
inline constexpr int Left = 1;
inline constexpr int Right = 2;
inline constexpr int Middle = 4;
inline constexpr int Back = 8;
inline constexpr int Forward = 16;
} // namespace mousebit

struct MacroEvent {
    std::string text; // what the list shows
    int type = 0;     // macroevent::
    int value = 0;    // delay in ms, virtual-key code or button bit
    int stamp = 0;    // EventStamp: a press and its release inserted together share it

    bool operator==(const MacroEvent&) const = default;
};

bool IsDelayEvent(const MacroEvent& event);

// "↓  %s", "↑  %s" (arrow and two spaces) and "%d ms".
std::string PressText(const std::string& name);
std::string ReleaseText(const std::string& name);
std::string DelayText(int milliseconds);

MacroEvent MakeDelay(int milliseconds, int stamp);

// The stored row of the event at `position` of macro `macroId`, and back.
MacroEventRecord ToRecord(const MacroEvent& event, int macroId, int position);
MacroEvent FromRecord(const MacroEventRecord& record);
