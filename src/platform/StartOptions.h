#pragma once
// How the window starts, from the command line and the "start minimised with the system" choice.

#include <string_view>

inline constexpr std::string_view kAutorunOption = "-autorun"; // passed by the autostart entry

// True when the window starts hidden in the tray: the command line asked for it (--hide or
// -hide), or the program was started with the desktop session (-autorun) and
// `autorunMinimize` (the "autorun_minimize" setting) is 1.
bool StartsHidden(bool hideOption, bool autorunOption, int autorunMinimize);
