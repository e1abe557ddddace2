#pragma once
// The program's small persistent settings: named integers kept as decimal text in an INI-style
// file, "$XDG_CONFIG_HOME/<device name>/settings.ini".

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Value names.
inline constexpr const char* kSettingLanguage = "LCID";
inline constexpr const char* kSettingDeviceType = "DeviceType";
inline constexpr const char* kSettingExitMode = "exit_mode";
inline constexpr const char* kSettingAutorunMinimize = "autorun_minimize";
inline constexpr const char* kSettingColorScheme = "color_scheme"; // see ColorScheme.h

class Settings {
public:
    // The settings of the program named `deviceName`, in the user's configuration folder.
    static Settings ForDevice(std::string_view deviceName);
    // The settings held in the file `filePath` (its folder is created on the first write).
    explicit Settings(std::string filePath);

    const std::string& FilePath() const { return filePath_; }

    // The value as an integer: 0 when it is missing or its text is not a number. A missing or
    // damaged file reads as if it held no values.
    int ReadInt(std::string_view name) const;
    // True when the file holds a value of that name (whatever its text).
    bool HasValue(std::string_view name) const;
    // Stores the value as decimal text, keeping every other value. The file is replaced
    // atomically. False when the name is unusable or the file cannot be written.
    bool WriteInt(std::string_view name, int value);
    // Keeps the value in this object instead of the file: reads through this object see it,
    // and it reaches the file with the next WriteInt of that name (which replaces it) or with
    // WriteHeld(). A value set at start and soon replaced then costs no rewrite of the file.
    void Hold(std::string_view name, int value);
    // Writes the held values to the file; false when one could not be written.
    bool WriteHeld();

private:
    std::optional<std::string> ReadText(std::string_view name) const;
    bool WriteLocked(std::string_view name, int value);
    void DropHeld(std::string_view name);

    std::string filePath_;
    std::vector<std::pair<std::string, int>> held_;
};

// The leading decimal number of `text` after blanks, with an optional sign; 0 when there is
// none or it does not fit an int.
int ParseDecimal(std::string_view text);
