/*
 * Builds the display texts of macro events and converts events to stored rows and back, field by
 * field.
 */
#include "macros/MacroEvent.h"

namespace {
constexpr const char* kPressArrow = "↓  ";
constexpr const char* kReleaseArrow = "↑  ";
constexpr const char* kDelayUnit = " ms";
} // namespace

bool IsDelayEvent(const MacroEvent& event) {
    return event.type == macroevent::Delay;
}

std::string PressText(const std::string& name) {
    return kPressArrow + name;
}

std::string ReleaseText(const std::string& name) {
    return kReleaseArrow + name;
}

std::string DelayText(int milliseconds) {
    return std::to_string(milliseconds) + kDelayUnit;
}

// Text and value come from the same number, so they agree: 50 gives "50 ms" and 50.
MacroEvent MakeDelay(int milliseconds, int stamp) {
    return {DelayText(milliseconds), macroevent::Delay, milliseconds, stamp};
}

// The stamp is kept in the row's delay_time field, also for events that are not delays.
MacroEventRecord ToRecord(const MacroEvent& event, int macroId, int position) {
    MacroEventRecord record;
    record.macro_id = macroId;
    record.type = event.type;
    record.record_index = position;
    record.desc = event.text;
    record.value = event.value;
    record.delay_time = event.stamp;
    return record;
}

// Macro id and position are dropped; the order of the loaded rows carries the position.
MacroEvent FromRecord(const MacroEventRecord& record) {
    return {record.desc, record.type, record.value, record.delay_time};
}
