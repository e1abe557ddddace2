#pragma once
// Control ids of the main window's frame, page containers, home page and information page, and
// the tab strip's items.

namespace frame {

enum ControlId : int {
    kBackground = 30,
    kBackdrop = 31,
    kCaptionBar = 32,
    kBottomBar = 33,
    kLogo = 34,
    kTitle = 35,
    kVersion = 36,
    kWebsite = 37,
    kClose = 38,
    kMinimise = 39,
    kSettings = 40,
    kMaximise = 41,
    kBattery = 43,
    kDeviceState = 44,
    kProfileButton = 45,
    kRestoreButton = 46,
    kTabBackground = 47,
    kTabStrip = 48,
    // pages
    kPageHome = 49,
    kPageKeys = 50,
    kPageKeyEditor = 51,
    kPageDpi = 52,
    kPageMacro = 53,
    kPageLight = 54,
    kPageInfo = 55,
    kPageSettings = 56,
    // home page
    kDeviceList = 57,
    kNoticePicture = 58,
    kNoticeText = 59,
    kPrevious = 60,
    kNext = 61,
    // information page
    kInfoBackground = 192,
    kInfoCaption = 193,
    kInfoTitle = 194,
    kInfoRow1 = 237,
    kInfoRow2 = 238,
    kInfoRow3 = 239,
    kInfoDot1 = 240,
    kInfoDot2 = 241,
    kInfoDot3 = 242,
    kMouseVersionText = 243,
    kReceiverVersionText = 244,
    kRestoreText = 245,
    kMouseStatusText = 246,
    kReceiverStatusText = 247,
    kMouseUpgradeButton = 248,
    kReceiverUpgradeButton = 249,
    kInfoRestoreButton = 250,
    // settings page links (handled with the frame's links)
    kLinkWebsite = 289,
    kLinkFeedback = 290,
    kLinkQa = 291,
    // performance page button that opens the desktop's mouse settings
    kMouseSettings = 149,
};

// Tab items: item id, text number, icon, page.
struct TabItem {
    int itemId;
    int textNumber;
    const char* icon;
    int page;
};
inline constexpr TabItem kTabItems[] = {
    {1, 71, "icon\\tab_home.png", kPageHome},   {2, 72, "icon\\tab_key.png", kPageKeys},
    {3, 73, "icon\\tab_dpi.png", kPageDpi},     {4, 74, "icon\\tab_macro.png", kPageMacro},
    {5, 75, "icon\\tab_light.png", kPageLight}, {7, 76, "icon\\tab_set.png", kPageInfo},
};
inline constexpr int kHomeItem = 1;
inline constexpr int kKeysTabIndex = 1;
inline constexpr int kTabItemWidth = 190;
inline constexpr int kTabItemHeight = 60;

} // namespace frame
