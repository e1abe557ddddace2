#pragma once
// Everything a profile import applies, read from the file before the store is touched.

#include "store/ConfigKeys.h"
#include "store/Records.h"

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Children of the file's Mouse element; each carries the configuration value of its own name.
inline constexpr std::array<const char*, 9> kProfileFileMouseKeys = {
    ConfigKey::kButtonRespondTime, ConfigKey::kReportRate, ConfigKey::kSensorFlag,
    ConfigKey::kLiftoffHeight,     ConfigKey::kScrollFlag, ConfigKey::kEsportsFlag,
    ConfigKey::kSleepLight,        ConfigKey::kMoveWakeup, ConfigKey::kMoveCloseLight,
};

struct ProfileFileData {
    std::vector<KeyMacroRecord> keys;
    bool hasLights = false;
    int lightMode = 0;
    std::vector<LightRecord> lights;
    bool hasDpi = false;
    std::array<std::string, 3> dpiAttributes;                                     // flag, index, count
    std::array<std::optional<std::pair<std::string, std::string>>, 6> dpiStages; // value, colour
    std::array<std::optional<std::string>, 9> mouseValues; // kProfileFileMouseKeys order
};
