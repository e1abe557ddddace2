// Language file reading on arbitrary bytes: decoding and parsing never crash, every text comes
// out as well-formed UTF-8 of at most the kept length, without a NUL.

#include "i18n/LanFile.h"
#include "platform/Utf8.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    const std::string decoded = lan::DecodeBytes(bytes);
    if (!utf8::IsValid(decoded)) {
        std::abort();
    }

    const lan::TextTable table = lan::ParseBytes(bytes);
    for (const auto& [number, text] : table) {
        (void)number;
        if (!utf8::IsValid(text) || utf8::Length(text) > lan::kMaxTextLength ||
            text.find('\0') != std::string::npos) {
            std::abort();
        }
    }
    return 0;
}
