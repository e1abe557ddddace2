/*
 * Brings an imported macro into range in place and collects one line for each correction. The
 * settings come first and in a fixed order, since each mode decides which limit applies to its
 * number. The events follow in file order: those that fail EventAllowed are dropped, delays are
 * clamped, and the rest pass through as read.
 */
#include "macros/MacroFileLimits.h"

#include "macros/MacroEvent.h"
#include "macros/MacroLimits.h"
#include "macros/MacroRecorder.h"

#include <algorithm>

namespace {

constexpr int kPlayModeLast = 2;
// Delays as the page types them, and as long as recording keeps them.
constexpr int kEventDelayMax = std::max(kTypedDelayMax, kMaxRecordedDelay);
constexpr int kVirtualKeyMin = 1;
constexpr int kVirtualKeyMax = 254;
constexpr int kMouseBits[] = {mousebit::Left, mousebit::Right, mousebit::Middle, mousebit::Back,
                              mousebit::Forward};

std::string Set(const char* name, int from, int to) {
    return std::string(name) + "=" + std::to_string(from) +
           " is not a value the macro page takes, set to " + std::to_string(to);
}

// A delay passes with any value, because LimitImportedMacro clamps it afterwards. A key or button
// code has no nearest valid value, so a bad one costs the whole event.
bool EventAllowed(const MacroEventRecord& event) {
    switch (event.type) {
    case macroevent::Delay:
        return true;
    case macroevent::KeyPress:
    case macroevent::KeyRelease:
        return event.value >= kVirtualKeyMin && event.value <= kVirtualKeyMax;
    case macroevent::MousePress:
    case macroevent::MouseRelease:
        return std::find(std::begin(kMouseBits), std::end(kMouseBits), event.value) !=
               std::end(kMouseBits);
    default:
        return false;
    }
}

} // namespace

std::vector<std::string> LimitImportedMacro(FileMacro& macro, int deviceType) {
    std::vector<std::string> lines;
    MacroRecord& settings = macro.settings;
    auto change = [&lines](const char* name, int& value, int to) {
        if (value != to) {
            // Built before the assignment, because the line quotes the old value.
            lines.push_back(Set(name, value, to));
            value = to;
        }
    };
    if (settings.play_type < playmode::Count || settings.play_type > kPlayModeLast) {
        change("macro_type", settings.play_type, playmode::Count);
    }
    // Relies on the play type corrected just above: type 7 with 500 plays becomes type 0, and the
    // 500 is then clamped to 255 on device type 201.
    change("play_times", settings.play_times,
           settings.play_type == playmode::Count ? ClampPlayCount(settings.play_times, deviceType)
                                                 : kDefaultPlayCount);
    if (settings.delay_type < delaymode::None || settings.delay_type > delaymode::Fixed) {
        change("delay_type", settings.delay_type, delaymode::Real);
    }
    // In fixed mode a time of 0 becomes 1; in the other modes a leftover time is reset to 0.
    change("delay_time", settings.delay_time,
           settings.delay_type == delaymode::Fixed ? ClampFixedDelay(settings.delay_time) : 0);

    std::vector<MacroEventRecord> kept;
    kept.reserve(macro.events.size());
    for (MacroEventRecord& event : macro.events) {
        if (!EventAllowed(event)) {
            lines.push_back("item type=" + std::to_string(event.type) + " value=" +
                            std::to_string(event.value) + " is no key, button or delay, left out");
            continue;
        }
        if (event.type == macroevent::Delay) {
            const int before = event.value;
            change("item value", event.value, std::clamp(event.value, 1, kEventDelayMax));
            // Only a clamped delay gets a new text, so that it agrees with the new number.
            if (event.value != before) {
                event.desc = DelayText(event.value);
            }
        }
        kept.push_back(event);
    }
    macro.events = std::move(kept);
    return lines;
}
