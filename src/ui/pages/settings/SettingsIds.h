#pragma once
// Control ids and text numbers of the software settings page and the device page's buttons, and
// the interface languages the language choice offers.

#include <cstdint>

namespace settings_page {

enum ControlId : int {
    kRestoreButton = 46,    // the frame's restore button
    kMouseUpgrade = 248,    // device page: mouse firmware check
    kReceiverUpgrade = 249, // device page: receiver firmware check
    kInfoRestore = 250,     // device page: factory reset
    kBackground = 272,
    kBack = 273,
    kTitleLine = 274,
    kStatusLine = 275,
    kCheckSoftware = 276,
    kFactoryReset = 277,
    kLanguageCaption = 278,
    kLanguage = 279,
    kStartupCaption = 280,
    kAutorun = 281,
    kAutorunMinimised = 282,
    kSeparator1 = 283,
    kSeparator2 = 284,
    kExitCaption = 285,
    kExitToTray = 286,
    kExitEnds = 287,
    kLinksCaption = 288,
    kLinkWebsite = 289,
    kLinkFeedback = 290,
    kLinkQa = 291,
    kTrayNote = 760,
};

namespace text {
inline constexpr int kLinksCaption = 2;
inline constexpr int kWebsite = 3;
inline constexpr int kNotConnected = 57;
inline constexpr int kMouseFirmware = 551;
inline constexpr int kReceiverFirmware = 552;
inline constexpr int kResetTitle = 570;
inline constexpr int kResetQuestion = 571;
inline constexpr int kNotice = 576;
inline constexpr int kLatest = 580;
inline constexpr int kLanguage = 600;
inline constexpr int kStartup = 603;
inline constexpr int kAutorun = 604;
inline constexpr int kAutorunMinimised = 605;
inline constexpr int kCloseCaption = 607;
inline constexpr int kCloseToTray = 608;
inline constexpr int kCloseEnds = 609;
inline constexpr int kFactoryReset = 611;
inline constexpr int kCheckSoftware = 612;
inline constexpr int kFeedback = 615;
inline constexpr int kQuestions = 616;
inline constexpr int kNoTray = 761;
} // namespace text

inline constexpr uint32_t kStatusGreen = 0xFF00C800;
inline constexpr uint32_t kStatusFailed = 0xFFE8A33D; // a check that failed
inline constexpr uint32_t kWhite = 0xFFFFFFFF;
inline constexpr uint32_t kSeparatorColour = 15132390; // COLORREF
inline constexpr const char* kExitModeGroup = "IDC_SET_STC_EXITMODE";
inline constexpr const char* kLanguageFont = "Open Sans Semibold";

struct LanguageEntry {
    const char* text;
    int id;
};

// Listed in this order, each only when the configuration offers it.
inline constexpr LanguageEntry kLanguages[] = {
    {"简体中文", 2052},        {"繁體中文", 1028},   {"اللغة العربية", 1025}, {"Deutsch", 1031},
    {"English", 1033},         {"Españo", 1034},     {"Français", 1036},      {"Italiano", 1040},
    {"日本語にほんご", 1041},  {"Polski", 1045},     {"Русский язык", 1049},  {"Indonesian", 1057},
    {"Українська мова", 1058}, {"Tiếng Việt", 1066}, {"Português", 2070},
};

} // namespace settings_page
