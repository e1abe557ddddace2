// Macro file reading on arbitrary bytes: parsing never crashes, and whatever parses is written
// back and read again to the same macros.

#include "macros/MacroFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The sizes are compared first, so the loop can index both lists by the same i. Two empty lists
// are equal, and the order of events counts.
bool SameEvents(const std::vector<MacroEventRecord>& a, const std::vector<MacroEventRecord>& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].desc != b[i].desc || a[i].record_index != b[i].record_index ||
            a[i].type != b[i].type || a[i].value != b[i].value ||
            a[i].delay_time != b[i].delay_time) {
            return false;
        }
    }
    return true;
}

// Only the fields named here are held to survive the round trip. A setting that must not be lost
// on writing has to be added to this comparison.
bool SameMacro(const FileMacro& a, const FileMacro& b) {
    const MacroRecord& x = a.settings;
    const MacroRecord& y = b.settings;
    return x.name == y.name && x.play_type == y.play_type && x.play_times == y.play_times &&
           x.delay_type == y.delay_type && x.delay_time == y.delay_time &&
           SameEvents(a.events, b.events);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);

    // The same text is offered to both parsers. A refusal is a valid outcome, and only text that
    // was accepted must survive being written and read again.
    FileMacro single;
    if (ParseSingleMacroFile(text, single)) {
        FileMacro again;
        if (!ParseSingleMacroFile(SingleMacroFileText(single), again) ||
            !SameMacro(single, again)) {
            std::abort();
        }
    }

    std::vector<FileMacro> all;
    if (ParseAllMacrosFile(text, all)) {
        std::vector<FileMacro> again;
        // The count is checked here so that again[i] exists for each i in the loop below.
        if (!ParseAllMacrosFile(AllMacrosFileText(all), again) || again.size() != all.size()) {
            std::abort();
        }
        for (std::size_t i = 0; i < all.size(); ++i) {
            if (!SameMacro(all[i], again[i])) {
                std::abort();
            }
        }
    }
    return 0;
}
