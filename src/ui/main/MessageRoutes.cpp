#include "ui/main/MessageRoutes.h"

namespace ui {

namespace {

struct RouteRange {
    int first;
    int last;
    RouteTarget target;
    bool anyCode;
};

// One line per id range; ids that take every code have their own line.
constexpr RouteRange kRoutes[] = {
    // frame
    {48, 48, RouteTarget::kFrame, true},
    {37, 41, RouteTarget::kFrame, false},
    {45, 45, RouteTarget::kFrame, false},
    {57, 57, RouteTarget::kFrame, false},
    {60, 61, RouteTarget::kFrame, false},
    {149, 149, RouteTarget::kFrame, false},
    {289, 291, RouteTarget::kFrame, false},
    // DPI and performance
    {115, 115, RouteTarget::kDpi, false},
    {116, 117, RouteTarget::kDpi, true},
    {118, 118, RouteTarget::kDpi, false},
    {120, 120, RouteTarget::kDpi, false},
    {124, 125, RouteTarget::kDpi, false},
    {129, 130, RouteTarget::kDpi, false},
    {134, 136, RouteTarget::kDpi, false},
    {139, 139, RouteTarget::kDpi, true},
    {143, 145, RouteTarget::kDpi, false},
    // lighting
    {197, 197, RouteTarget::kLighting, false},
    {201, 201, RouteTarget::kLighting, false},
    {204, 204, RouteTarget::kLighting, true},
    {207, 207, RouteTarget::kLighting, true},
    {209, 216, RouteTarget::kLighting, false},
    {218, 224, RouteTarget::kIgnored, false},
    {226, 226, RouteTarget::kLighting, true},
    {231, 233, RouteTarget::kLighting, true},
    // keys
    {67, 68, RouteTarget::kKeys, false},
    {71, 71, RouteTarget::kKeys, false},
    {73, 73, RouteTarget::kKeys, false},
    {75, 75, RouteTarget::kKeys, false},
    {77, 77, RouteTarget::kKeys, false},
    {79, 79, RouteTarget::kKeys, false},
    {81, 81, RouteTarget::kKeys, false},
    {83, 83, RouteTarget::kKeys, false},
    {85, 85, RouteTarget::kKeys, false},
    {87, 87, RouteTarget::kKeys, false},
    {89, 89, RouteTarget::kKeys, false},
    {91, 91, RouteTarget::kKeys, false},
    {93, 93, RouteTarget::kKeys, true},
    {94, 97, RouteTarget::kIgnored, false},
    {98, 98, RouteTarget::kKeys, false},
    {102, 102, RouteTarget::kKeys, true},
    {105, 105, RouteTarget::kKeys, true},
    {106, 108, RouteTarget::kKeys, false},
    // macros
    {156, 156, RouteTarget::kMacro, true},
    {157, 158, RouteTarget::kMacro, false},
    {166, 166, RouteTarget::kMacro, true},
    {167, 169, RouteTarget::kMacro, false},
    {172, 172, RouteTarget::kMacro, false},
    {174, 176, RouteTarget::kMacro, false},
    {178, 178, RouteTarget::kMacro, true},
    {181, 183, RouteTarget::kMacro, false},
    {184, 184, RouteTarget::kMacro, true},
    {186, 186, RouteTarget::kMacro, false},
    {187, 187, RouteTarget::kMacro, true},
    {188, 188, RouteTarget::kMacro, false},
    {190, 191, RouteTarget::kMacro, false},
    // device and software settings
    {46, 46, RouteTarget::kSettings, false},
    {248, 250, RouteTarget::kSettings, false},
    {273, 273, RouteTarget::kSettings, false},
    {276, 277, RouteTarget::kSettings, false},
    {279, 279, RouteTarget::kSettings, false},
    {281, 282, RouteTarget::kSettings, false},
    {286, 287, RouteTarget::kSettings, false},
    {802, 802, RouteTarget::kSettings, false}, // appearance choice
    {900, 907, RouteTarget::kSettings, false}, // battery warnings and automatic profiles
};

} // namespace

std::optional<Route> FindRoute(int controlId) {
    for (const RouteRange& range : kRoutes) {
        if (controlId >= range.first && controlId <= range.last) {
            return Route{range.target, range.anyCode};
        }
    }
    return std::nullopt;
}

} // namespace ui
