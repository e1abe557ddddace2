#include "catalogue/DefinitionValues.h"

#include <gtest/gtest.h>

namespace {

TEST(ParseColourText, EachTextLengthTakesItsOwnDigits) {
    struct Case {
        const char* text;
        std::uint32_t colour;
    };
    const Case cases[] = {
        {"#FF8000", 0x0080FF}, // red 255, green 128, blue 0: red in the low byte
        {"#123456", 0x563412},
        {"#12345", 0x053412}, // one-digit blue
        {"#1234", 0x003412},
        {"#123", 0x000312}, // one-digit green
        {"#12", 0x000012},
        {"#F", 0}, // one digit: not a colour
        {"#", 0},
        {"", 0},
        {"#1234567", 0}, // too long
        {"#ffffff", 0xFFFFFF},
        {"#G0FF00", 0x00FF00}, // a component that is not hexadecimal reads as 0
        {"#-1FFFF", 0xFFFF00}, // never a negative component
        {"X00FF00", 0x00FF00}, // the first character is dropped whatever it is
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseColourText(c.text), c.colour) << c.text;
    }
}

TEST(SplitCalloutRect, FieldsBeforeEachHashThenTheRest) {
    struct Case {
        const char* text;
        int x1, x2, y;
    };
    const Case cases[] = {
        {"120#40#85", 120, 40, 85},
        {"85", 0, 0, 85},       // no '#': both x are 0, the whole text is y
        {"120#85", 120, 0, 85}, // one '#': x2 is 0
        {"1#2#3#4", 1, 2, 3},   // the rest reads up to its first non-digit
        {"", 0, 0, 0},
        {"#40#85", 0, 40, 85},
        {"a#b#c", 0, 0, 0},
    };
    for (const Case& c : cases) {
        const CalloutLine line = SplitCalloutRect(c.text);
        EXPECT_EQ(line.x1, c.x1) << c.text;
        EXPECT_EQ(line.x2, c.x2) << c.text;
        EXPECT_EQ(line.y, c.y) << c.text;
    }
}

} // namespace
