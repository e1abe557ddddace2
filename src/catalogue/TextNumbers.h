#pragma once
// Number conversions of attribute texts: leading-digits decimal and hexadecimal reads that give
// 0 for text that does not start with a number.

#include <string_view>

// Skips leading white space, takes an optional sign and the decimal digits that follow; 0 when
// there are none. Values beyond the int range are clamped.
int LeadingDecimal(std::string_view text);

// Same for hexadecimal digits, after an optional "0x" or "0X" prefix.
int LeadingHex(std::string_view text);
