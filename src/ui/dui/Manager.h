#pragma once
// Process-wide toolkit settings: the device name, the skin theme and folder, the font name, the
// accent colour every control draws with, and the colour scheme (dark or light).

#include <QColor>
#include <QFont>
#include <QString>

#include <cstdint>
#include <optional>
#include <string>

namespace DUI {

class Manager {
public:
    static void SetInstance(void* instance) { instance_ = instance; }
    static void* GetInstance() { return instance_; }

    static void SetDeviceName(const std::string& name);
    static std::string GetDeviceName();

    // Theme folder below "skins/", ending with a separator.
    static std::string GetTheme();
    static void SetTheme(const std::string& theme);
    // Full skin folder (ExeDir + "skins/" + theme); set by the program at start-up.
    static void SetSkinDir(const std::string& folder);
    static std::string GetSkinDir();

    static void SetFontName(const std::string& name);
    static std::string GetFontName();
    // A font of the toolkit's family (with fallbacks for every script) at a pixel size.
    static QFont Font(int pixelSize, bool bold = false);

    // Accent colour (ARGB).
    static uint32_t m_select_color;
    static QColor SelectColor();

    // The colour scheme follows the user's choice (0 follow the desktop, 1 dark, 2 light), or
    // else the desktop's preference (the portal's value; none when unknown). When the scheme
    // they give changes, every window is repainted in it and Qt's palette follows.
    static void SetColorSchemeChoice(int choice);
    static int GetColorSchemeChoice();
    static void SetDesktopColorScheme(std::optional<uint32_t> preference);
    static std::optional<uint32_t> GetDesktopColorScheme();

    // Multiplies every window timer interval; tests shorten the 2 s popups with it.
    static void SetTimerScale(double scale);
    static double TimerScale();

private:
    static void* instance_;
};

} // namespace DUI
