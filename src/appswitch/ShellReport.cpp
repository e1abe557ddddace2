/*
 * Converts what the shells send into the types the rest of the program uses: four texts become an
 * ActiveApp, and GNOME's extension state becomes a reason for the user. Both are plain conversions
 * that keep no state.
 */
#include "appswitch/ShellReport.h"

#include <charconv>

ActiveApp ActiveAppFromShell(const std::string& appId, const std::string& wmClass, const std::string& wmInstance,
                             const std::string& pid, const std::string& procRoot) {
    ActiveApp app;
    app.appId = CleanAppName(appId);
    app.wmClass = CleanAppName(wmClass);
    app.wmInstance = CleanAppName(wmInstance);
    int number = 0;
    const auto [end, error] = std::from_chars(pid.data(), pid.data() + pid.size(), number);
    // The whole text must be the number, so "123abc", "-5" and "" leave the pid and the executable
    // unset while the names still count.
    if (error == std::errc() && end == pid.data() + pid.size() && number > 0) {
        app.pid = number;
        app.executable = ExecutableOfPid(number, procRoot);
    }
    return app;
}

namespace {
// org.gnome.Shell.Extensions states, the same numbers from GNOME Shell 43 to 48 (7 and 8 came
// with 45).
enum GnomeExtensionState {
    kActive = 1,
    kInactive = 2,
    kError = 3,
    kOutOfDate = 4,
    kDownloading = 5,
    kInitialized = 6,
    kDisabling = 7,
    kEnabling = 8,
    kUninstalled = 99,
};
} // namespace

SwitchUnavailable GnomeExtensionProblem(bool known, int state) {
    if (!known) {
        return SwitchUnavailable::kGnomeExtensionMissing;
    }
    switch (state) {
    case kActive:
    // Still being enabled is not reported as a problem.
    case kEnabling:
        return SwitchUnavailable::kNone;
    case kError:
        return SwitchUnavailable::kGnomeExtensionFailed;
    case kOutOfDate:
        return SwitchUnavailable::kGnomeExtensionOutdated;
    case kInactive:
    case kDownloading:
    case kInitialized:
    case kDisabling:
        return SwitchUnavailable::kGnomeExtensionOff;
    case kUninstalled:
    // A state number not listed above is treated like an extension the shell does not have.
    default:
        return SwitchUnavailable::kGnomeExtensionMissing;
    }
}
