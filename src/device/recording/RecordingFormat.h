#pragma once
// The text format of a HID recording (docs/recording-format.md): one record per line, records
// numbered by their line. Every line after the header is "<seconds> <kind> <node> <fields>";
// '#' lines are comments. Shared by the writer (RecordingBackend) and the reader (ReplayBackend).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace recording {

inline constexpr std::string_view kHeader = "mousecfg-recording 1";

// Record kinds.
inline constexpr std::string_view kEnumerate = "enumerate";       // <count>: a new listing follows
inline constexpr std::string_view kInterface = "interface";       // <node> vid=… pid=… … path=…
inline constexpr std::string_view kUdev = "udev";                 // <node> KEY=VALUE
inline constexpr std::string_view kDescriptor = "descriptor";     // <node> hex bytes
inline constexpr std::string_view kOpen = "open";                 // <node> ok|failed
inline constexpr std::string_view kOutputLength = "output-length"; // <node> <report id> <bytes>
inline constexpr std::string_view kWrite = "write";               // <node> <result> hex bytes
inline constexpr std::string_view kRead = "read";                 // <node> <result> hex bytes
inline constexpr std::string_view kClose = "close";               // <node>

// Largest recording read and largest report in one record.
inline constexpr std::size_t kMaxRecordingBytes = 64u * 1024u * 1024u;
inline constexpr std::size_t kMaxRecordBytes = 4096;

// "00 10 FF": upper-case hex, one space between bytes.
std::string HexBytes(const uint8_t* data, std::size_t length);
// The bytes of such a text; empty optional when a word is not a two-digit hex number or there
// are more than kMaxRecordBytes.
std::optional<std::vector<uint8_t>> ParseHexBytes(std::string_view text);

// Text fields (paths, udev values) on one line: control characters, '%' and non-ASCII bytes
// become %XX, so a line never breaks and the text comes back byte for byte.
std::string EscapeText(std::string_view text);
// The reverse; empty optional for a malformed escape.
std::optional<std::string> UnescapeText(std::string_view text);

// udev properties that name one person's device (serial numbers) are written as "(removed)".
bool IsPrivateUdevProperty(std::string_view key);

} // namespace recording
