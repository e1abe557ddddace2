#pragma once
// Recording of keyboard events into a macro's event list: the delay modes, the event limit, the
// stamp counter and the trailing delay. Time comes from an injected millisecond tick source.

#include "keys/RawKey.h"
#include "macros/MacroEventList.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace delaymode {
inline constexpr int None = 0;  // no delays are recorded
inline constexpr int Real = 1;  // the real time between events
inline constexpr int Fixed = 2; // a fixed delay before each event after the first
} // namespace delaymode

inline constexpr int kRecordEventLimit = 30;
inline constexpr int kMaxRecordedDelay = 31000;

// Milliseconds of a monotonic clock, low 32 bits (wraps).
using TickSource = std::function<std::uint32_t()>;
TickSource SystemTickSource();

class MacroRecorder {
public:
    enum class FeedResult {
        Ignored,      // not recording, or not a named keyboard key
        Recorded,     // the key event (and any delay before it) was appended
        LimitReached, // the limit was reached: recording has stopped (see Stop's result)
    };

    explicit MacroRecorder(TickSource ticks = SystemTickSource());

    bool IsActive() const { return active_; }
    int Mode() const { return mode_; }

    // Starts recording into `list` (already holding its events). `fixedDelay` is used in mode 2.
    void Start(int mode, int fixedDelay);

    // Appends what a decoded key produces. On LimitReached the recorder is no longer active;
    // the caller saves the list and then appends TakeTrailingDelay().
    FeedResult Feed(MacroEventList& list, const CapturedKey& key);

    // Ends recording and returns the trailing delay to append after the list was saved
    // (mode 1: the time since the last event, when an event was recorded and the time is above
    // 0; mode 2: the fixed delay when it is not 0 and the list holds events).
    std::optional<MacroEvent> Stop(const MacroEventList& list);

private:
    bool AppendDelay(MacroEventList& list);
    int NextStamp() { return static_cast<int>(++stampCounter_); }

    TickSource ticks_;
    bool active_ = false;
    int mode_ = delaymode::Real;
    int fixedDelay_ = 0;
    std::optional<std::uint32_t> lastTick_;
    std::uint32_t stampCounter_ = 0;
    int limit_ = kRecordEventLimit;
};
