/*
 * Holds the fixed tables behind button functions and the searches over them. One group of tables
 * maps a stored function value to the text number that describes it; another lists the choices of
 * each chooser in display order, and the value each one stores. A last table ties chooser ids to
 * function types and is read both ways. All of it is constant, so the returned spans stay valid
 * for the whole run.
 */
#include "keys/KeyFunctions.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::array<FunctionValueText, 10> kMouse = {{
    {1, 106},
    {2, 108},
    {3, 107},
    {4, 180},
    {5, 109},
    {6, 110},
    {7, 112},
    {8, 113},
    {9, 114},
    {10, 115},
}};

// The third column is the Consumer-page usage; rows in these tables that omit it get 0.
constexpr std::array<FunctionValueText, 8> kMultimedia = {{
    {1, 120, 0x0183},
    {2, 121, 0x00CD},
    {3, 124, 0x00B7},
    {4, 122, 0x00B6},
    {5, 123, 0x00B5},
    {6, 117, 0x00E9},
    {7, 118, 0x00EA},
    {8, 119, 0x00E2},
}};

constexpr std::array<FunctionValueText, 11> kSystem = {{
    {1, 127, 0x006F},
    {2, 128, 0x0070},
    {3, 129, 0x0192},
    {4, 130, 0x0194},
    {5, 131, 0x0223},
    {6, 132, 0x018A},
    {7, 133},
    {8, 134},
    {9, 31},
    {10, 32},
    {11, 36},
}};

// There is no row for value 2, so looking it up gives 0; kSpecialItems carries text 181 for that
// choice itself.
constexpr std::array<FunctionValueText, 5> kSpecial = {{
    {1, 151},
    {3, 152},
    {4, 153},
    {5, 154},
    {6, 155},
}};

// Items follow the order shown to the user, not the value order, so a list position must not be
// taken for a function value: the second item here stores 3.
constexpr std::array<ChooserItem, 6> kMouseItems = {{
    {106, nullptr, 1},
    {107, nullptr, 3},
    {108, nullptr, 2},
    {109, nullptr, 5},
    {110, nullptr, 6},
    {180, nullptr, 4},
}};

constexpr std::array<ChooserItem, 8> kMultimediaItems = {{
    {117, nullptr, 6},
    {118, nullptr, 7},
    {119, nullptr, 8},
    {120, nullptr, 1},
    {121, nullptr, 2},
    {122, nullptr, 4},
    {123, nullptr, 5},
    {124, nullptr, 3},
}};

constexpr std::array<ChooserItem, 11> kSystemItems = {{
    {127, nullptr, 1},
    {128, nullptr, 2},
    {129, nullptr, 3},
    {130, nullptr, 4},
    {131, nullptr, 5},
    {132, nullptr, 6},
    {133, nullptr, 7},
    {134, nullptr, 8},
    {31, nullptr, 9},
    {36, nullptr, 11},
    {32, nullptr, 10},
}};

// The literal items have text 0, so a reader must check literal before using the text number.
constexpr std::array<ChooserItem, 3> kDpiItems = {{
    {keytext::DpiCycle, nullptr, 3},
    {0, "DPI +", 1},
    {0, "DPI -", 2},
}};

constexpr std::array<ChooserItem, 2> kSpecialItems = {{
    {151, nullptr, 1},
    {181, nullptr, 2},
}};

struct ChooserType {
    int chooserId;
    KeyFunctionType type;
};

// Each id and each type appears once, which makes the table usable in both directions.
constexpr std::array<ChooserType, 6> kChooserTypes = {{
    {keychooser::Mouse, KeyFunctionType::Mouse},
    {keychooser::Multimedia, KeyFunctionType::Multimedia},
    {keychooser::Macro, KeyFunctionType::Macro},
    {keychooser::System, KeyFunctionType::System},
    {keychooser::Dpi, KeyFunctionType::Dpi},
    {keychooser::Special, KeyFunctionType::Special},
}};

// 0 can mean "not found" because no table uses it as a text number.
int LookUpText(std::span<const FunctionValueText> table, int value) {
    for (const FunctionValueText& entry : table) {
        if (entry.value == value) {
            return entry.text;
        }
    }
    return 0;
}

} // namespace

std::span<const FunctionValueText> MouseFunctionTexts() {
    return kMouse;
}
std::span<const FunctionValueText> MultimediaFunctionTexts() {
    return kMultimedia;
}
std::span<const FunctionValueText> SystemFunctionTexts() {
    return kSystem;
}
std::span<const FunctionValueText> SpecialFunctionTexts() {
    return kSpecial;
}

int FunctionValueTextNumber(KeyFunctionType type, int value) {
    switch (type) {
    case KeyFunctionType::Mouse:
        return LookUpText(kMouse, value);
    case KeyFunctionType::Multimedia:
        return LookUpText(kMultimedia, value);
    case KeyFunctionType::System:
        return LookUpText(kSystem, value);
    case KeyFunctionType::Special:
        return LookUpText(kSpecial, value);
    // Types such as Keyboard, Macro and Dpi have no value table here and give 0.
    default:
        return 0;
    }
}

// Out-of-range input is moved to the nearest limit, not rejected: 0 becomes 5 and 300 becomes 255.
int ClampFireInterval(int interval) {
    return std::clamp(interval, kFireIntervalMin, kFireIntervalMax);
}

int ClampFireCount(int count) {
    return std::clamp(count, kFireCountMin, kFireCountMax);
}

std::span<const ChooserItem> ChooserItems(int chooserId) {
    switch (chooserId) {
    case keychooser::Mouse:
        return kMouseItems;
    case keychooser::Multimedia:
        return kMultimediaItems;
    case keychooser::System:
        return kSystemItems;
    case keychooser::Dpi:
        return kDpiItems;
    case keychooser::Special:
        return kSpecialItems;
    // The macro chooser lands here too, although ChooserFunctionType knows its id, so an empty
    // list doesn't prove the id is unknown.
    default:
        return {};
    }
}

KeyFunctionType ChooserFunctionType(int chooserId) {
    for (const ChooserType& entry : kChooserTypes) {
        if (entry.chooserId == chooserId) {
            return entry.type;
        }
    }
    return KeyFunctionType::None;
}

// Keyboard, Fire, Disabled and None have no row and give 0.
int ChooserForType(KeyFunctionType type) {
    for (const ChooserType& entry : kChooserTypes) {
        if (entry.type == type) {
            return entry.chooserId;
        }
    }
    return 0;
}
