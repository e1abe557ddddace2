#pragma once
// The simulated mice's state file: a small text file of our own, one block per mouse, that
// successive runs (and programs running side by side) share so that they all see one mouse.
// It is replaced atomically (written beside, then renamed over), so a program killed at any
// moment leaves either the old or the new state, never a mix.

#include "sim/SimSettings.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// A slow fall of the simulated battery: one percent every `minutesPerPercent` minutes from
// `fromLevel`, counted from `since` (seconds since 1970). Kept as the starting point rather than
// a running level, so that every program sharing the mouse computes the same level from its
// own clock and nothing has to tick.
struct SimDrain {
    int minutesPerPercent = 0; // 0: the level stays
    int fromLevel = 0;
    long long since = 0;
    bool operator==(const SimDrain&) const = default;
};
// The longest drain step accepted: one percent a week.
inline constexpr int kSimDrainMaxMinutes = 7 * 24 * 60;

// The level a draining battery shows at `now` (seconds since 1970): never below 0, and
// `level` unchanged when nothing drains or the clock is behind the start.
int DrainedLevel(const SimDrain& drain, int level, long long now);

// What persists of one simulated mouse.
struct SimPersisted {
    bool present = true;
    uint8_t batteryA = 0;
    uint8_t batteryB = 0;
    SimDrain drain;
    std::vector<std::pair<int, bool>> plugged; // (mode, plugged) per connection
    SimSettings settings;
    SimMacros macros;
    bool operator==(const SimPersisted&) const = default;
};

std::string FormatSimState(const std::vector<SimPersisted>& mice);
// Fills the mice the text describes (by position); lines it does not understand, values out of
// range and mice beyond `mice` are skipped, so a damaged file changes nothing harmful.
void ParseSimState(const std::string& text, std::vector<SimPersisted>& mice);

// Writes `text` to `path` atomically. False when it could not be written.
bool ReplaceFile(const std::string& path, const std::string& text);
