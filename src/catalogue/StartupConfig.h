#pragma once
// The start-up items of config.xml: the device name and the offered languages, read before the
// window exists.

#include <optional>
#include <string>
#include <vector>

struct StartupConfig {
    // language.info/default_lan; unset when language.info is absent (0 when the attribute is).
    std::optional<int> defaultLanguage;
    // language.info/lan/value, in file order.
    std::vector<int> languages;
    // software/caption; unset when software is absent or cannot be reached in element order.
    std::optional<std::string> deviceName;
};

// Empty when the file is missing, unreadable, malformed or its root is not "config": the caller
// keeps its defaults.
std::optional<StartupConfig> ReadStartupConfig(const std::string& path);
