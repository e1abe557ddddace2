#pragma once
// The vocabulary of button functions: function types, the values of each type with the
// language text number that describes them, and the item lists of the key page's choosers.

#include <span>

enum class KeyFunctionType : int {
    None = 0,
    Mouse = 1,
    Keyboard = 2,
    Multimedia = 3,
    Macro = 4,
    Dpi = 5,
    Special = 6,
    Fire = 7,
    System = 8,
    Disabled = 9,
};

constexpr int ToInt(KeyFunctionType type) {
    return static_cast<int>(type);
}

// Modifier mask of a keyboard assignment (macro_value2 of type 2).
namespace modmask {
inline constexpr int Ctrl = 1;
inline constexpr int Shift = 2;
inline constexpr int Alt = 4;
inline constexpr int Win = 8;
} // namespace modmask

// Text numbers used by the key model.
namespace keytext {
inline constexpr int Fire = 161;        // description of a fire assignment
inline constexpr int Disabled = 139;    // description of a disabled button
inline constexpr int FireCaption = 182; // fire panel caption, the stored fire description
inline constexpr int DpiCycle = 142;
inline constexpr int CustomWord = 351; // "Custom" in the current language
inline constexpr int CopyWord = 31;    // "Copy" in the current language
} // namespace keytext

// A function value with the text that describes it. `usage` is the Consumer-page usage where the
// value is one (multimedia and the first system functions), else 0.
struct FunctionValueText {
    int value;
    int text;
    int usage = 0;
};

// Values of each type with their description text, in value order.
std::span<const FunctionValueText> MouseFunctionTexts();      // type 1
std::span<const FunctionValueText> MultimediaFunctionTexts(); // type 3
std::span<const FunctionValueText> SystemFunctionTexts();     // type 8
std::span<const FunctionValueText> SpecialFunctionTexts();    // type 6 (values 1, 3, 4, 5, 6)

// Text number describing `value` of `type` (types 1, 3, 6, 8), or 0 when it has none.
int FunctionValueTextNumber(KeyFunctionType type, int value);

// Fire assignment limits.
inline constexpr int kFireIntervalMin = 5;
inline constexpr int kFireIntervalMax = 255;
inline constexpr int kFireCountMin = 0;
inline constexpr int kFireCountMax = 255;
int ClampFireInterval(int interval);
int ClampFireCount(int count);

// Mouse function 4: fire with a fixed interval and count.
inline constexpr int kMouseFireInterval = 50;
inline constexpr int kMouseFireCount = 3;

// One item of a chooser on the key page: a language text (or a literal when `literal` is set)
// and the function value it selects.
struct ChooserItem {
    int text;
    const char* literal;
    int value;
};

// Chooser control ids of the key page and the type each assigns.
namespace keychooser {
inline constexpr int Mouse = 73;
inline constexpr int Multimedia = 75;
inline constexpr int Macro = 77;
inline constexpr int System = 79;
inline constexpr int Dpi = 81;
inline constexpr int Special = 83;
} // namespace keychooser

// The fixed item list of a chooser, in list order (empty for the macro chooser and unknown ids).
std::span<const ChooserItem> ChooserItems(int chooserId);
// Type a chooser assigns (None for unknown ids).
KeyFunctionType ChooserFunctionType(int chooserId);
// Chooser id of a type (0 when the type has no chooser).
int ChooserForType(KeyFunctionType type);
