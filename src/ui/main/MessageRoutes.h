#pragma once
// Which page logic owns each control id of the main window, and for which notification codes.

#include <optional>

namespace ui {

enum class RouteTarget : int {
    kFrame,    // the window itself
    kDpi,      // DPI and performance page
    kLighting, // lighting page
    kKeys,     // key assignment page
    kMacro,    // macro page
    kSettings, // device and software settings (and the update messages)
    kProfiles, // profile list requests (window messages only)
    kIgnored,  // accepted, nothing to do
};

struct Route {
    RouteTarget target;
    bool anyCode; // false: only clicks (code 2) are routed
};

// The route of a control id; nothing for an id no page owns.
std::optional<Route> FindRoute(int controlId);

} // namespace ui
