#pragma once
// Reader of the ".lan" language file format: an INI file whose section "LAN" maps decimal text
// numbers to texts. Accepts UTF-8 (with or without BOM) and UTF-16 with a BOM, CR LF or LF.

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>

namespace lan {

inline constexpr std::string_view kSection = "LAN";
// Longest text kept, in code points; longer values are cut.
inline constexpr std::size_t kMaxTextLength = 259;
// At most this many bytes of a file are read; the rest is ignored.
inline constexpr std::size_t kMaxFileBytes = 4u * 1024u * 1024u;

using TextTable = std::unordered_map<int, std::string>;

// The file's bytes as UTF-8: a UTF-8 BOM is dropped, UTF-16LE/BE with a BOM is converted, and
// bytes that are not well-formed UTF-8 become U+FFFD.
std::string DecodeBytes(std::string_view bytes);

// The entries of every "LAN" section (name compared without regard to case). A key counts only
// when it is a number written the way "%d" writes it; the first entry of a number wins. Values
// lose surrounding white space and one pair of enclosing quotes, end at a NUL and are cut to
// kMaxTextLength code points.
TextTable ParseText(std::string_view utf8Text);

// DecodeBytes, then ParseText.
TextTable ParseBytes(std::string_view bytes);

// Reads at most kMaxFileBytes of the file and parses them; false when it is not a regular file
// or cannot be read.
bool ReadFile(const std::string& path, TextTable& table);

} // namespace lan
