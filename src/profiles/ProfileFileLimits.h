#pragma once
// A profile file's values held to what the window and mousectl take when they are typed, before
// anything is stored or sent: numbers out of range are brought into it, choices the mouse does
// not offer (and text that is no number) keep the stored value, key rows for buttons the model
// lacks are left out. Each change is told in one line that names the file's own attribute, or
// the button by its shown name.

#include "profiles/ProfileFileData.h"

#include <map>
#include <string>
#include <vector>

class ConfigStore;
class DeviceMainDef;
struct DeviceDefinition;

struct ProfileFileLimits {
    int sensor = 0;              // DPI values snap to this sensor's steps
    int reportRateClass = 4;     // which report rates the mouse offers
    std::vector<int> buttons;    // key codes of the model's buttons
    std::map<int, std::string> buttonNames; // key code -> the button's shown name, when it has one
    std::vector<int> lightModes; // the model's lighting effects
};

// The limits of the selected mouse: its definition's buttons (with their names in the current
// language) and effects, its sensor and rates.
ProfileFileLimits ProfileFileLimitsOf(const DeviceDefinition& definition,
                                      const DeviceMainDef& state);

// Changes `data` in place; stored values (for what is kept) are read from `profile` of `store`.
// Returns one line per value changed or left out.
std::vector<std::string> LimitProfileFile(ProfileFileData& data, const ProfileFileLimits& limits,
                                          ConfigStore& store, int profile);
