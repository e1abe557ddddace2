/*
 * Picks the source of active window reports from environment variables alone, without contacting
 * the desktop. A lookup function supplies the variables, so the choice can run on made-up values.
 */
#include "appswitch/DesktopSession.h"

#include <cstdlib>
#include <sstream>

namespace {

// An empty variable counts as unset.
bool Set(const char* value) {
    return value != nullptr && *value != '\0';
}

// XDG_CURRENT_DESKTOP is a colon-separated list ("ubuntu:GNOME", "KDE").
bool DesktopIs(const std::string& desktops, const std::string& name) {
    // Whole entries are compared, case included: "ubuntu:GNOME" contains "GNOME" but
    // "GNOME-Classic" alone does not.
    std::istringstream list(desktops);
    std::string entry;
    while (std::getline(list, entry, ':')) {
        if (entry == name) {
            return true;
        }
    }
    return false;
}

} // namespace

SessionChoice ChooseActiveWindowSource(const EnvLookup& env) {
    SessionChoice choice;
    const char* desktop = env("XDG_CURRENT_DESKTOP");
    choice.desktop = Set(desktop) ? desktop : "";
    const char* type = env("XDG_SESSION_TYPE");
    // Wayland is decided before DISPLAY is looked at, because a Wayland session commonly sets
    // DISPLAY too, for Xwayland, whose active window property does not cover native Wayland
    // windows.
    const bool wayland = (Set(type) && std::string(type) == "wayland") || Set(env("WAYLAND_DISPLAY"));
    if (wayland) {
        if (DesktopIs(choice.desktop, "KDE")) {
            choice.source = ActiveWindowSource::kKWin;
        } else if (DesktopIs(choice.desktop, "GNOME")) {
            choice.source = ActiveWindowSource::kGnomeShell;
        } else {
            choice.unavailable = SwitchUnavailable::kOtherWayland;
        }
        return choice;
    }
    if (Set(env("DISPLAY"))) {
        choice.source = ActiveWindowSource::kX11;
        return choice;
    }
    choice.unavailable = SwitchUnavailable::kNoSession;
    return choice;
}

SessionChoice ChooseActiveWindowSource() {
    return ChooseActiveWindowSource([](const char* name) { return std::getenv(name); });
}
