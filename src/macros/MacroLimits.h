#pragma once
// The number limits of the macro page and the settings record built from its controls.

#include "store/Records.h"

#include <string>

inline constexpr int kTypedDelayMin = 1;
inline constexpr int kTypedDelayMax = 10000;
inline constexpr int kFixedDelayMin = 1;
inline constexpr int kFixedDelayMax = 10000;
inline constexpr int kPlayCountMin = 1;
inline constexpr int kPlayCountMaxSmallType = 999; // device types up to 200
inline constexpr int kPlayCountMaxLargeType = 255;
inline constexpr int kPlayCountTypeBoundary = 200;
inline constexpr int kDefaultFixedDelay = 10; // an empty fixed-delay edit
inline constexpr int kDefaultPlayCount = 1;   // an empty play-count edit

int ClampTypedDelay(int milliseconds);
int ClampFixedDelay(int milliseconds);
int PlayCountMax(int deviceType);
int ClampPlayCount(int count, int deviceType);

// An edit's text as a decimal number: leading digits (after an optional sign), 0 otherwise.
int EditNumber(const std::string& text);

// Play modes (play_type): 0 runs play_times times; 1 and 2 are the firmware's two other modes
// (play_times 1).
namespace playmode {
inline constexpr int Count = 0;
} // namespace playmode

// The macro's settings as the page's controls hold them: delay mode and fixed-delay text, play
// mode and play-count text. The fixed delay counts only in delay mode 2 ("10" when empty), the
// count only in play mode 0 ("1" when empty); otherwise delay_time is 0 and play_times 1.
MacroRecord MacroSettings(const MacroRecord& stored, int delayMode, const std::string& fixedDelay,
                          int playMode, const std::string& playCount);
