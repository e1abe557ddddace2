#pragma once
// Parsers of the attribute texts of a device definition that are more than a number: stage
// colours ("#RRGGBB") and callout lines ("x1#x2#y").

#include <cstdint>
#include <string_view>

// Drops the first character (the '#') and reads the rest by its length n: 2 red; 3 red and a
// one-digit green; 4 red, green; 5 red, green and a one-digit blue; 6 red, green, blue. Any
// other length gives 0. The result has red in the low byte: red + green * 256 + blue * 65536.
std::uint32_t ParseColourText(std::string_view text);

struct CalloutLine {
    int x1 = 0;
    int x2 = 0;
    int y = 0;
};

// "x1#x2#y": the text before the first '#' is x1, before the next '#' x2, the rest y. A missing
// '#' gives 0 for that number and leaves the text whole for the next one ("85" is 0, 0, 85).
CalloutLine SplitCalloutRect(std::string_view text);
