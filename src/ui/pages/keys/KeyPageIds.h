#pragma once
// Control ids and text numbers of the key assignment page and its function panel.

namespace keypage {

enum ControlId : int {
    kFrame = 62,
    kCaption = 63,
    kTitle = 64,
    kPictureArea = 65,
    kListCaption = 66,
    kResetAll = 67,
    kButtonList = 68,
    kMousePicture = 108,
    // function panel (page 51)
    kPanelFrame = 69,
    kButtonName = 70,
    kResetThis = 71,
    kMouseCombo = 73,
    kMultimediaCombo = 75,
    kMacroCombo = 77,
    kSystemCombo = 79,
    kDpiCombo = 81,
    kSpecialCombo = 83,
    kShortcutButton = 85,
    kFireButton = 87,
    kDisableButton = 89,
    // shortcut panel
    kShortcutFrame = 90,
    kShortcutClose = 91,
    kShortcutLabel = 92,
    kCaptureEdit = 93,
    kCtrlToggle = 94,
    kWinToggle = 95,
    kAltToggle = 96,
    kShiftToggle = 97,
    kShortcutApply = 98,
    // fire panel
    kFireFrame = 99,
    kFireCaption = 100,
    kFireCountLabel = 101,
    kFireCount = 102,
    kFireIntervalLabel = 103,
    kFireUnit = 104,
    kFireInterval = 105,
    kFireApply = 106,
    kFireClose = 107,
};

namespace text {
inline constexpr int Title = 100;
inline constexpr int ListCaption = 101;
inline constexpr int ResetAll = 102;
inline constexpr int Placeholder = 103; // "%s 1" … "%s 6"
inline constexpr int ResetTip = 104;
inline constexpr int Open = 11;
inline constexpr int Apply = 38;
inline constexpr int ShortcutCaption = 160;
inline constexpr int CaptureHint = 162;
inline constexpr int FireCaption = 182;
inline constexpr int FireCount = 185;
inline constexpr int FireInterval = 186;
inline constexpr int FireUnit = 187;
inline constexpr int CloseTip = 183;
inline constexpr int Disable = 139;
inline constexpr int LockMessage = 175;
inline constexpr int LockCaption = 177;
inline constexpr int ResetMessage = 170;
inline constexpr int ResetCaption = 171;
} // namespace text

// Combo captions: combo id → label text.
struct ComboLabel {
    int id;
    int text;
};
inline constexpr ComboLabel kComboLabels[] = {
    {kMouseCombo, 105},  {kMultimediaCombo, 116}, {kMacroCombo, 125},
    {kSystemCombo, 126}, {kDpiCombo, 140},        {kSpecialCombo, 150},
};

// Items each combo shows when the function panel is refreshed (index).
inline constexpr int kMultimediaDefaultIndex = 3;
inline constexpr int kSystemDefaultIndex = 2;

// Placeholder buttons shown before a definition is loaded: description text and key value.
struct PlaceholderButton {
    int descText;
    int keyValue;
};
inline constexpr PlaceholderButton kPlaceholderButtons[] = {
    {106, 0}, {107, 2}, {108, 1}, {109, 3}, {110, 4}, {151, 7},
};

// Control groups of the function panel.
inline constexpr int kComboIds[] = {kMouseCombo,  kMultimediaCombo, kMacroCombo,
                             kSystemCombo, kDpiCombo,        kSpecialCombo};
inline constexpr int kPanelButtons[] = {kShortcutButton, kFireButton, kDisableButton};
inline constexpr int kToggles[] = {kCtrlToggle, kWinToggle, kAltToggle, kShiftToggle};
inline constexpr const char* kToggleNames[] = {"Ctrl", "Win", "Alt", "Shift"};
inline constexpr int kShortcutIds[] = {kShortcutFrame, kShortcutClose, kShortcutLabel,
                                kCaptureEdit,   kCtrlToggle,    kWinToggle,
                                kAltToggle,     kShiftToggle,   kShortcutApply};
inline constexpr int kFireIds[] = {kFireFrame,    kFireCaption,       kFireCountLabel,
                            kFireCount,    kFireIntervalLabel, kFireUnit,
                            kFireInterval, kFireApply,         kFireClose};

} // namespace keypage
