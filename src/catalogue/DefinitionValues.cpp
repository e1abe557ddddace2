/*
 * Turns colour texts and callout texts into numbers. Neither parser reports bad input: what cannot
 * be read counts as 0, so a caller cannot tell it from a real 0.
 */
#include "catalogue/DefinitionValues.h"

#include "catalogue/TextNumbers.h"

namespace {

// The leading hexadecimal digits of digits[from, from + count); a component is never negative.
std::uint32_t HexPart(std::string_view digits, std::size_t from, std::size_t count) {
    std::uint32_t value = 0;
    // substr throws if the start lies past the end; the switch in ParseColourText passes only
    // starts within the digits.
    for (const char c : digits.substr(from, count)) {
        std::uint32_t digit = 0;
        if (c >= '0' && c <= '9') {
            digit = static_cast<std::uint32_t>(c - '0');
        } else if (c >= 'a' && c <= 'f') {
            digit = static_cast<std::uint32_t>(c - 'a' + 10);
        } else if (c >= 'A' && c <= 'F') {
            digit = static_cast<std::uint32_t>(c - 'A' + 10);
        } else {
            break;
        }
        // "1f" gives 1, then 1 * 16 + 15 = 31.
        value = value * 16 + digit;
    }
    return value;
}

// Takes the number before the next '#' and removes it with its '#' from the text; 0 when the
// text has no '#'.
int TakeField(std::string_view& text) {
    const std::size_t hash = text.find('#');
    if (hash == std::string_view::npos) {
        return 0;
    }
    const int value = LeadingDecimal(text.substr(0, hash));
    text.remove_prefix(hash + 1);
    return value;
}

} // namespace

std::uint32_t ParseColourText(std::string_view text) {
    if (text.empty()) {
        return 0;
    }
    // The first character is dropped whatever it is.
    const std::string_view digits = text.substr(1);
    std::uint32_t red = 0;
    std::uint32_t green = 0;
    std::uint32_t blue = 0;
    // A lone last digit counts as its plain value: "#ff8" gives green 8, not 128.
    switch (digits.size()) {
    case 2:
        red = HexPart(digits, 0, 2);
        break;
    case 3:
        red = HexPart(digits, 0, 2);
        green = HexPart(digits, 2, 1);
        break;
    case 4:
        red = HexPart(digits, 0, 2);
        green = HexPart(digits, 2, 2);
        break;
    case 5:
        red = HexPart(digits, 0, 2);
        green = HexPart(digits, 2, 2);
        blue = HexPart(digits, 4, 1);
        break;
    case 6:
        red = HexPart(digits, 0, 2);
        green = HexPart(digits, 2, 2);
        blue = HexPart(digits, 4, 2);
        break;
    default:
        return 0;
    }
    // Red is the lowest byte: "#ff8000" gives 255 + 128 * 256 + 0 = 33023.
    return red + green * 256 + blue * 65536;
}

CalloutLine SplitCalloutRect(std::string_view text) {
    CalloutLine line;
    // The calls must run in this order, as each one shortens the text: "10#90#40" gives 10,
    // leaving "90#40", then 90, leaving "40" for y. Without any '#', "25" gives 0, 0 and y 25.
    line.x1 = TakeField(text);
    line.x2 = TakeField(text);
    line.y = LeadingDecimal(text);
    return line;
}
