#include "platform/Utf8.h"

namespace utf8 {

std::size_t SequenceLength(std::string_view text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80) {
        return 1;
    }
    std::size_t length = 0;
    char32_t minimum = 0;
    char32_t cp = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, minimum = 0x80, cp = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, minimum = 0x800, cp = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, minimum = 0x10000, cp = lead & 0x07;
    } else {
        return 0;
    }
    if (i + length > text.size()) {
        return 0;
    }
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            return 0;
        }
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        return 0;
    }
    return length;
}

namespace {

// Byte offset after `count` code points (malformed bytes count one each).
std::size_t OffsetOf(std::string_view text, std::size_t count) {
    std::size_t i = 0;
    while (count > 0 && i < text.size()) {
        const std::size_t n = SequenceLength(text, i);
        i += n == 0 ? 1 : n;
        --count;
    }
    return i;
}

} // namespace

bool IsValid(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = SequenceLength(text, i);
        if (n == 0) {
            return false;
        }
        i += n;
    }
    return true;
}

std::size_t Length(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++count) {
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            ++i; // ASCII, the common case, without the call
            continue;
        }
        const std::size_t n = SequenceLength(text, i);
        i += n == 0 ? 1 : n;
    }
    return count;
}

std::string Left(std::string_view text, std::size_t count) {
    return std::string(text.substr(0, OffsetOf(text, count)));
}

std::string Mid(std::string_view text, std::size_t count) {
    return std::string(text.substr(OffsetOf(text, count)));
}

std::string DropRight(std::string_view text, std::size_t count) {
    const std::size_t total = Length(text);
    return total <= count ? std::string() : Left(text, total - count);
}

std::string FromCodePoint(char32_t cp) {
    std::string out;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return out;
}

std::string FromUtf16Le(std::string_view bytes) {
    std::string out;
    const auto unit = [&](std::size_t k) {
        return static_cast<char16_t>(static_cast<unsigned char>(bytes[k]) |
                                     (static_cast<unsigned char>(bytes[k + 1]) << 8));
    };
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const char16_t u = unit(i);
        if (u >= 0xD800 && u <= 0xDBFF && i + 3 < bytes.size()) {
            const char16_t low = unit(i + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                out += FromCodePoint(0x10000 + ((char32_t(u) - 0xD800) << 10) + (low - 0xDC00));
                i += 2;
                continue;
            }
        }
        out += (u >= 0xD800 && u <= 0xDFFF) ? FromCodePoint(0xFFFD) : FromCodePoint(u);
    }
    return out;
}

std::size_t PlainPrefix(std::string_view text, bool keepLineBreaks) {
    std::size_t clean = 0;
    while (clean < text.size()) {
        const auto byte = static_cast<unsigned char>(text[clean]);
        if ((byte < 0x20 && !(keepLineBreaks && byte == '\n')) || byte >= 0x7F) {
            break;
        }
        ++clean;
    }
    return clean;
}

std::string Printable(std::string_view text, bool keepLineBreaks) {
    // Plain ASCII text (a table of names and numbers, most often) is taken as it is.
    const std::size_t clean = PlainPrefix(text, keepLineBreaks);
    std::string shown;
    shown.reserve(text.size());
    shown.append(text.substr(0, clean));
    for (std::size_t i = clean; i < text.size();) {
        const std::size_t n = SequenceLength(text, i);
        const auto lead = static_cast<unsigned char>(text[i]);
        if (n == 0) {
            shown += '?'; // a byte that is no character
            i += 1;
            continue;
        }
        // C0 controls, DEL, and the C1 controls U+0080..U+009F (0xC2 0x80..0x9F).
        const bool control = (n == 1 && (lead < 0x20 || lead == 0x7F)) ||
                             (n == 2 && lead == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0);
        if (control && !(keepLineBreaks && lead == '\n')) {
            shown += '?';
        } else {
            shown.append(text.substr(i, n));
        }
        i += n;
    }
    return shown;
}

} // namespace utf8
