#pragma once
// The application whose window is in front, by every name a desktop gives it: the Wayland app
// id, the two halves of the X11 WM_CLASS, and the executable of its process.

#include <string>
#include <vector>

struct ActiveApp {
    std::string appId;      // Wayland app id or desktop file name
    std::string wmClass;    // WM_CLASS class ("Firefox")
    std::string wmInstance; // WM_CLASS instance ("Navigator")
    std::string executable; // base name of the process's executable ("firefox-esr")
    int pid = 0;            // 0 when unknown

    bool Empty() const { return Names().empty(); }
    // The distinct non-empty names in the order rules are looked up: app id, class, instance,
    // executable (duplicates, compared without regard to ASCII case, dropped).
    std::vector<std::string> Names() const;
    // The name a rule for this application is best written with (the first of Names()).
    std::string RuleName() const;
    // Same application: the same names (ASCII case ignored) and the same process.
    bool SameAs(const ActiveApp& other) const;
};

// Longest name kept; longer ones from a peer are cut (at a character boundary).
inline constexpr std::size_t kAppNameMaxBytes = 255;

// A name as reported by a window or a peer, made safe to keep and show: invalid UTF-8 and
// control characters removed, surrounding blanks trimmed, cut to kAppNameMaxBytes.
std::string CleanAppName(const std::string& text);
// True when a typed or imported name can be a rule: non-empty once cleaned and unchanged by it.
bool IsValidAppName(const std::string& text);
// Compares two names without regard to ASCII case (as the store's rule table does).
bool SameAppName(const std::string& a, const std::string& b);

// The base name of a process's executable (/proc/PID/exe, else /proc/PID/comm); empty when the
// process is gone or not ours to look at.
std::string ExecutableOfPid(int pid, const std::string& procRoot = "/proc");
