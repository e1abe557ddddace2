#pragma once
// UTF-8 helpers: texts are UTF-8 in the core, and "characters" are Unicode code points.

#include <cstddef>
#include <string>
#include <string_view>

namespace utf8 {

// Length of the well-formed sequence that starts at text[i], or 0 when it is malformed.
std::size_t SequenceLength(std::string_view text, std::size_t i);

// True when the bytes are well-formed UTF-8 (no overlongs, no surrogates, at most U+10FFFF).
bool IsValid(std::string_view text);

// Number of code points (each malformed byte counts as one).
std::size_t Length(std::string_view text);

// The first `count` code points (the whole text when it is shorter).
std::string Left(std::string_view text, std::size_t count);

// Everything after the first `count` code points (empty when the text is shorter).
std::string Mid(std::string_view text, std::size_t count);

// Everything but the last `count` code points (empty when the text is shorter).
std::string DropRight(std::string_view text, std::size_t count);

// The text as it may be shown on a terminal: control characters (C0, DEL and C1, which can
// move the cursor, clear the screen or set the window title) and malformed bytes become '?'.
// Line breaks stay when `keepLineBreaks`.
std::string Printable(std::string_view text, bool keepLineBreaks = false);
// How many bytes at the start Printable takes as they are: printable ASCII (and line breaks when
// `keepLineBreaks`). Text that is all of it needs no copy to be shown.
std::size_t PlainPrefix(std::string_view text, bool keepLineBreaks = false);

// Encodes one code point.
std::string FromCodePoint(char32_t codePoint);

// UTF-16LE bytes (no BOM) to UTF-8; unpaired surrogates become U+FFFD.
std::string FromUtf16Le(std::string_view bytes);

} // namespace utf8
