#pragma once
// What the reading commands share: the buttons of the mouse with their functions, and the
// lighting rows, as read from the store for one profile.

#include "store/Records.h"

#include <string>
#include <utility>
#include <vector>

class CliSession;

struct ButtonLine {
    int code = 0;            // key code, as `button CODE` takes it
    std::string name;        // the button's name in the current language
    std::string description; // its function as the key list shows it
    bool assigned = false;   // a stored row (else the model's default)
    KeyMacroRecord row;      // the stored row, or the default entry
};

// The mouse's buttons in the definition's order.
std::vector<ButtonLine> ButtonLines(CliSession& session, int profile);

struct LightLine {
    LightRecord row;
    std::string name; // the mode's name in the current language
    std::string word; // the word `light` takes for it
    bool active = false;
};

// The lighting rows of the profile in mode-list order.
std::vector<LightLine> LightLines(CliSession& session, int profile);

class ConfigStore;

// Writes configuration values of a profile in one transaction. Throws CliError (status 1)
// naming `command` when the store refuses.
void StoreConfigValues(ConfigStore& store, int profile,
                       const std::vector<std::pair<std::string, int>>& values,
                       const std::string& command);
