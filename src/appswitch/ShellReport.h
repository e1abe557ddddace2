#pragma once
// The report our KWin script and GNOME Shell extension send when a window becomes active: four
// texts (app id, WM_CLASS class, WM_CLASS instance, process id), untrusted until cleaned.

#include "appswitch/ActiveApp.h"
#include "appswitch/DesktopSession.h"

#include <string>

// The D-Bus service, object and interface the shell scripts call, and the method.
inline constexpr const char* kShellReportService = "org.mousecfg.configurator.ActiveWindow";
inline constexpr const char* kShellReportPath = "/org/mousecfg/configurator/ActiveWindow";
inline constexpr const char* kShellReportInterface = "org.mousecfg.configurator.ActiveWindow";
inline constexpr const char* kShellReportMethod = "Activated";

// Names cleaned (CleanAppName); the pid taken only when it is a plain positive number, and the
// executable looked up from it.
ActiveApp ActiveAppFromShell(const std::string& appId, const std::string& wmClass, const std::string& wmInstance,
                             const std::string& pid, const std::string& procRoot = "/proc");

// What keeps our GNOME Shell extension from reporting, from the shell's GetExtensionInfo answer:
// whether it knows the extension at all (an unknown uuid answers an empty map) and the "state"
// it gives. kNone while the extension runs.
SwitchUnavailable GnomeExtensionProblem(bool known, int state);
