#pragma once
// Version lines built from a HID release number: the first hexadecimal digit, a dot, and the
// last two digits (0x105 reads 1.05; a four-digit number drops its second digit).

#include <string>

namespace ui {

// "<major>.<minor>" with lower-case (about window) or upper-case (information page) digits.
std::string ReleaseVersion(int releaseNumber, bool upperCase);
// "%s: v%s.%s" of the label and the release number in lower-case hexadecimal.
std::string AboutVersionLine(const std::string& label, int releaseNumber);
// "%s: V%s.%s" of the label and the release number in upper-case hexadecimal.
std::string DeviceVersionLine(const std::string& label, int releaseNumber);

} // namespace ui
