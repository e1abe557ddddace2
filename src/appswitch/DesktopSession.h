#pragma once
// Which way this desktop session can tell us the active window: X11 (every X11 window
// manager that follows EWMH), KWin's scripting on KDE Plasma Wayland, our GNOME Shell extension
// on GNOME Wayland; or none, and why not.

#include <functional>
#include <string>

enum class ActiveWindowSource { kX11, kKWin, kGnomeShell, kNone };

// Why automatic switching is unavailable; each has a language text in the window.
enum class SwitchUnavailable {
    kNone,            // it is available
    kNoSession,       // neither DISPLAY nor WAYLAND_DISPLAY: no graphical session
    kOtherWayland,    // a Wayland desktop that tells no program the active window
    kNoX11Support,    // built without libxcb, or the display refused the connection
    kNoSessionBus,    // no D-Bus session bus (KDE and GNOME report over it)
    kKWinRefused,     // KWin did not load or run our script
    kGnomeExtensionOff, // our GNOME Shell extension is installed but not enabled
    kGnomeExtensionMissing,  // the shell does not know our extension
    kGnomeExtensionOutdated, // the shell refused it as made for another shell version
    kGnomeExtensionFailed,   // the shell ran it and it failed (the shell keeps the error)
};

struct SessionChoice {
    ActiveWindowSource source = ActiveWindowSource::kNone;
    SwitchUnavailable unavailable = SwitchUnavailable::kNone;
    std::string desktop; // XDG_CURRENT_DESKTOP as given, for the message
};

using EnvLookup = std::function<const char*(const char* name)>;

// From XDG_SESSION_TYPE, WAYLAND_DISPLAY, DISPLAY and XDG_CURRENT_DESKTOP.
SessionChoice ChooseActiveWindowSource(const EnvLookup& env);
// The same from the process's environment.
SessionChoice ChooseActiveWindowSource();
