#pragma once
// Starting the program with the desktop session: an XDG autostart entry,
// "$XDG_CONFIG_HOME/autostart/<application id>.desktop", whose presence means "on". Earlier
// versions named it after the device name; such an entry still counts as on and is moved to
// the new name.

#include <string>
#include <string_view>

class Autostart {
public:
    // `appId` names the entry and its icon (the desktop entry's id); empty: the entry is named
    // after the device, as before, and has no icon.
    explicit Autostart(std::string_view deviceName, std::string_view appId = {});

    const std::string& FilePath() const { return filePath_; }

    bool IsEnabled() const;
    // Writes the entry: it starts `programPath` (quoted) with " -autorun". False on failure.
    bool Enable(const std::string& programPath) const;
    // Removes the entry (under either name); true when it is gone afterwards.
    bool Disable() const;
    // An entry under the device name (earlier versions) is rewritten under the application id
    // for `programPath`; false only when that failed.
    bool MigrateLegacyEntry(const std::string& programPath) const;

    // The entry's text (exposed for tests).
    static std::string EntryText(std::string_view deviceName, std::string_view programPath,
                                 std::string_view icon = {});

private:
    bool HasLegacyEntry() const;

    std::string deviceName_;
    std::string appId_;
    std::string filePath_;
    std::string legacyPath_; // empty when the entry is named after the device
};
