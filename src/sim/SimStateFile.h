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

// What persists of one simulated mouse.
struct SimPersisted {
    bool present = true;
    uint8_t batteryA = 0;
    uint8_t batteryB = 0;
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
