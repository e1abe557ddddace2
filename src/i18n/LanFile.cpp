#include "i18n/LanFile.h"

#include "platform/FileRead.h"
#include "platform/Utf8.h"

#include <algorithm>
#include <charconv>

namespace lan {
namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeBom = "\xFF\xFE";
constexpr std::string_view kUtf16BeBom = "\xFE\xFF";
constexpr std::string_view kReplacement = "\xEF\xBF\xBD"; // U+FFFD

// Bytes a sequence with this lead byte claims, or 0 for a byte that cannot start one.
std::size_t ClaimedLength(unsigned char lead) {
    if (lead < 0x80) {
        return 1;
    }
    if ((lead & 0xE0) == 0xC0) {
        return 2;
    }
    if ((lead & 0xF0) == 0xE0) {
        return 3;
    }
    if ((lead & 0xF8) == 0xF0) {
        return 4;
    }
    return 0;
}

std::string Sanitized(std::string_view text) {
    if (utf8::IsValid(text)) {
        return std::string(text);
    }
    std::string out;
    out.reserve(text.size() + 16);
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = ClaimedLength(static_cast<unsigned char>(text[i]));
        if (n != 0 && i + n <= text.size() && utf8::IsValid(text.substr(i, n))) {
            out.append(text.substr(i, n));
            i += n;
        } else {
            out.append(kReplacement);
            ++i;
        }
    }
    return out;
}

std::string_view Trimmed(std::string_view text) {
    constexpr std::string_view kBlank = " \t\v\f";
    const auto first = text.find_first_not_of(kBlank);
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(kBlank);
    return text.substr(first, last - first + 1);
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

// The number a key names, when the key is written exactly as "%d" writes that number.
bool KeyNumber(std::string_view key, int& number) {
    if (key.empty()) {
        return false;
    }
    int value = 0;
    const auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), value);
    if (error != std::errc() || end != key.data() + key.size()) {
        return false;
    }
    if (std::to_string(value) != key) {
        return false; // "007", "+7", "-0"
    }
    number = value;
    return true;
}

std::string CleanedValue(std::string_view value) {
    value = value.substr(0, value.find('\0'));
    value = Trimmed(value);
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        value = value.substr(1, value.size() - 2);
    }
    return utf8::Left(value, kMaxTextLength);
}

} // namespace

std::string DecodeBytes(std::string_view bytes) {
    if (bytes.substr(0, kUtf8Bom.size()) == kUtf8Bom) {
        return Sanitized(bytes.substr(kUtf8Bom.size()));
    }
    if (bytes.substr(0, 2) == kUtf16LeBom) {
        const std::string_view body = bytes.substr(2);
        return utf8::FromUtf16Le(body.substr(0, body.size() & ~std::size_t{1}));
    }
    if (bytes.substr(0, 2) == kUtf16BeBom) {
        std::string swapped(bytes.substr(2));
        swapped.resize(swapped.size() & ~std::size_t{1});
        for (std::size_t i = 0; i + 1 < swapped.size(); i += 2) {
            std::swap(swapped[i], swapped[i + 1]);
        }
        return utf8::FromUtf16Le(swapped);
    }
    return Sanitized(bytes);
}

TextTable ParseText(std::string_view text) {
    TextTable table;
    bool inSection = false;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        const std::string_view line = Trimmed(text.substr(start, end - start));
        start = end + 1;

        if (line.empty() || line.front() == ';') {
            continue;
        }
        if (line.front() == '[') {
            const std::string_view inner = line.substr(1);
            inSection = EqualsIgnoringCase(Trimmed(inner.substr(0, inner.find(']'))), kSection);
            continue;
        }
        const auto equals = line.find('=');
        if (!inSection || equals == std::string_view::npos) {
            continue;
        }
        int number = 0;
        if (KeyNumber(Trimmed(line.substr(0, equals)), number)) {
            table.try_emplace(number, CleanedValue(line.substr(equals + 1)));
        }
    }
    return table;
}

TextTable ParseBytes(std::string_view bytes) {
    return ParseText(DecodeBytes(bytes));
}

bool ReadFile(const std::string& path, TextTable& table) {
    std::string bytes;
    if (ReadFileHead(path, kMaxFileBytes, bytes) != FileRead::kDone) {
        return false;
    }
    table = ParseBytes(bytes);
    return true;
}

} // namespace lan
