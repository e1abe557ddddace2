#pragma once
// The applications the user runs in this graphical session, by executable name, for choosing a
// rule: processes of the user whose environment names a display (DISPLAY or WAYLAND_DISPLAY).

#include <string>
#include <sys/types.h>
#include <vector>

// Sorted, each name once (ASCII case ignored); `ownPid` (this program) left out.
std::vector<std::string> ListRunningAppNames(const std::string& procRoot, uid_t uid, int ownPid);
// The same for this user and process under /proc.
std::vector<std::string> ListRunningAppNames();
