#pragma once
// How the window starts, from the command line and the "start minimised with the system" choice.

#include <string>
#include <string_view>

inline constexpr std::string_view kHideOption = "-hide";
inline constexpr std::string_view kAutorunOption = "-autorun"; // passed by the autostart entry

// The program's arguments (without the program's own path) joined by single spaces.
std::string JoinArguments(int argc, const char* const* argv);

// True when the window starts hidden in the tray: the command line contains "-hide" anywhere
// (also inside another word), or it contains "-autorun" (a start with the desktop session)
// and `autorunMinimize` (the "autorun_minimize" setting) is 1.
bool StartsHidden(std::string_view commandLine, int autorunMinimize);
