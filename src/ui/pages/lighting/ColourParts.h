#pragma once
// Colour values with red in the low byte, split into and joined from their components.

#include <algorithm>
#include <cstdint>

namespace ui {

struct ColourParts {
    int red;
    int green;
    int blue;
};

inline ColourParts SplitColour(uint32_t colour) {
    return {static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
            static_cast<int>((colour >> 16) & 0xFF)};
}

// red + 256 x green + 65536 x blue
inline uint32_t JoinColour(int red, int green, int blue) {
    return static_cast<uint32_t>(red) + 256u * static_cast<uint32_t>(green) +
           65536u * static_cast<uint32_t>(blue);
}

inline int ClampComponent(int value) {
    return std::clamp(value, 0, 255);
}

} // namespace ui
