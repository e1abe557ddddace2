#pragma once
// Control ids, text numbers and sizes of the macro page, shared by its source files.

namespace macropage {

enum ControlId : int {
    kFrameLeft = 150,
    kCaptionLeft = 151,
    kTitle = 152,
    kFrameMiddle = 153,
    kListCaption = 154,
    kCaptionMiddle = 155,
    kMacroList = 156,
    kNewMacro = 157,
    kDeleteMacro = 158,
    kFrameRight = 159,
    kEventsCaption = 160,
    kCaptionRight = 161,
    kEventHeader = 162,
    kColumnNumber = 163,
    kColumnType = 164,
    kColumnEvent = 165,
    kEventList = 166,
    kInsert = 167,
    kDeleteEvent = 168,
    kDeleteAllEvents = 169,
    kCaptionPlay = 170,
    kEventFrame = 171,
    kRecord = 172,
    kDelayCaption = 173,
    kNoDelay = 174,
    kRealDelay = 175,
    kFixedDelay = 176,
    kFixedDelayEdit = 178,
    kDelayUnit = 179,
    kPlayCaption = 180,
    kPlayHeld = 181,
    kPlayToggle = 182,
    kPlayCount = 183,
    kPlayCountEdit = 184,
    kKindLabel = 185,
    kKindCombo = 186,
    kValueEdit = 187,
    kButtonCombo = 188,
    kButtonLabel = 189,
    kMoveUp = 190,
    kMoveDown = 191,
};

namespace text {
inline constexpr int Title = 350;
inline constexpr int ListCaption = 352;
inline constexpr int NewMacro = 353;
inline constexpr int Delete = 30;
inline constexpr int Events = 355;
inline constexpr int Insert = 39;
inline constexpr int DeleteEvent = 357;
inline constexpr int DeleteAll = 404;
inline constexpr int Delay = 360;
inline constexpr int Play = 364;
inline constexpr int KeyTip = 385;
inline constexpr int Import = 26;
inline constexpr int Export = 27;
inline constexpr int ImportAll = 410;
inline constexpr int ExportAll = 411;
} // namespace text

inline constexpr const char* kRecordIcon = "icon\\icon_rec.png";
inline constexpr const char* kStopIcon = "icon\\icon_stop_rec.png";
inline constexpr const char* kDelayGroup = "IDC_MACRO_STC_DELAYSET";
inline constexpr const char* kPlayGroup = "IDC_MACRO_RADIO_LOOP1";
inline constexpr int kInsertMenuWidth = 170;
inline constexpr int kEventMenuWidth = 120;
inline constexpr int kEventMenuShiftX = -125;
inline constexpr int kEventMenuShiftY = 2;
inline constexpr int kDelayEditChars = 5;
inline constexpr int kKeyEditChars = 10;
inline constexpr int kPlayEditChars = 3;

// Macro list menu commands.
namespace filecmd {
inline constexpr int Import = 101;
inline constexpr int Export = 102;
inline constexpr int ImportAll = 105;
inline constexpr int ExportAll = 106;
} // namespace filecmd

} // namespace macropage
