#pragma once
// Numbers of the language texts the window frame, the home page, the information page and the
// small dialogs show.

namespace ui_text {

inline constexpr int kTitle = 1;
inline constexpr int kWebsite = 2;
inline constexpr int kTipClose = 5;
inline constexpr int kTipMinimise = 6;
inline constexpr int kTipMaximise = 7;
inline constexpr int kTipSettings = 11;
inline constexpr int kQuit = 12;
inline constexpr int kVersionCaption = 15;
inline constexpr int kSoftwareVersion = 16;
inline constexpr int kVersionLabel = 17;
inline constexpr int kOk = 20;
inline constexpr int kConfirm = 23;
inline constexpr int kCancel = 25;
inline constexpr int kNoDevice = 50;
inline constexpr int kCable = 51;
inline constexpr int kReceiver = 52;
inline constexpr int kNoUsableDevice = 56;
inline constexpr int kNotConnected = 57;
inline constexpr int kHidDevicesSeen = 970; // "%s HID devices seen…": points to mousectl probe
inline constexpr int kProfile = 61;
inline constexpr int kTabHome = 71;
inline constexpr int kTabKeys = 72;
inline constexpr int kTabDpi = 73;
inline constexpr int kTabMacro = 74;
inline constexpr int kTabLight = 75;
inline constexpr int kTabInfo = 76;
inline constexpr int kTipPrevious = 85;
inline constexpr int kTipNext = 86;
inline constexpr int kMouseVersion = 551;
inline constexpr int kReceiverVersion = 552;
inline constexpr int kRestore = 558;
inline constexpr int kNoticeTitle = 576;
inline constexpr int kUpgrade = 578;
inline constexpr int kLatest = 580;
inline constexpr int kSaving = 630;

// The selected model's store cannot be used.
inline constexpr int kStoreTitle = 870;
inline constexpr int kStoreDamaged = 871;
inline constexpr int kStoreMoveAside = 872;
inline constexpr int kStoreCannotOpen = 873;
inline constexpr int kStoreReadOnly = 874;
inline constexpr int kStoreCheckAccess = 875;
inline constexpr int kStoreNotMoved = 876;

// A mouse whose device node this user may not open: "%s" is the node.
inline constexpr int kNodeAccessDenied = 890;

} // namespace ui_text
