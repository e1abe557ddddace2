/*
 * Formats a release number as a short hexadecimal version and puts it behind a label, in either
 * letter case.
 */
#include "ui/VersionText.h"

#include "i18n/ComposedText.h"

#include <cstdio>

namespace ui {

std::string ReleaseVersion(int releaseNumber, bool upperCase) {
    // Room for the eight hex digits of a 32-bit value and the terminator.
    char digits[16];
    std::snprintf(digits, sizeof digits, upperCase ? "%X" : "%x",
                  static_cast<unsigned>(releaseNumber));
    const std::string hex = digits;
    // 0x1234 gives "1" and "34", so "1.34"; 0x5 gives "5.5".
    const std::string major = hex.substr(0, 1);
    // One digit alone (release 0 included) stands for both parts.
    const std::string minor = hex.size() >= 2 ? hex.substr(hex.size() - 2) : hex;
    return major + "." + minor;
}

std::string AboutVersionLine(const std::string& label, int releaseNumber) {
    return LabelledValue(label, "v" + ReleaseVersion(releaseNumber, false));
}

std::string DeviceVersionLine(const std::string& label, int releaseNumber) {
    return LabelledValue(label, "V" + ReleaseVersion(releaseNumber, true));
}

} // namespace ui
