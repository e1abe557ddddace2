#pragma once
// Starting the program with the desktop session: an XDG autostart entry,
// "$XDG_CONFIG_HOME/autostart/<device name>.desktop", whose presence means "on".

#include <string>
#include <string_view>

class Autostart {
public:
    explicit Autostart(std::string_view deviceName);

    const std::string& FilePath() const { return filePath_; }

    bool IsEnabled() const;
    // Writes the entry: it starts `programPath` (quoted) with " -autorun". False on failure.
    bool Enable(const std::string& programPath) const;
    // Removes the entry; true when it is gone afterwards.
    bool Disable() const;

    // The entry's text (exposed for tests).
    static std::string EntryText(std::string_view deviceName, std::string_view programPath);

private:
    std::string deviceName_;
    std::string filePath_;
};
