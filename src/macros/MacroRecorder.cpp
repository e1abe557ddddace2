#include "macros/MacroRecorder.h"

#include "macros/MacroEvent.h"

#include <algorithm>
#include <chrono>

TickSource SystemTickSource() {
    return [] {
        const auto now = std::chrono::steady_clock::now().time_since_epoch();
        return static_cast<std::uint32_t>(
            std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
    };
}

MacroRecorder::MacroRecorder(TickSource ticks) : ticks_(std::move(ticks)) {}

void MacroRecorder::Start(int mode, int fixedDelay) {
    limit_ = kRecordEventLimit;
    stampCounter_ = ticks_();
    mode_ = mode;
    fixedDelay_ = mode == delaymode::Fixed ? fixedDelay : 0;
    lastTick_.reset();
    active_ = true;
}

bool MacroRecorder::AppendDelay(MacroEventList& list) {
    int delay = 0;
    if (mode_ == delaymode::Real) {
        const std::uint32_t now = ticks_();
        if (lastTick_) {
            delay = static_cast<int>(std::min<std::uint32_t>(now - *lastTick_, kMaxRecordedDelay));
        }
        lastTick_ = now;
    } else if (mode_ == delaymode::Fixed) {
        if (fixedDelay_ != 0 && list.ItemCount() > 0) {
            delay = fixedDelay_;
        }
    }
    if (delay <= 0) {
        return false;
    }
    list.Append(MakeDelay(delay, NextStamp()));
    return true;
}

MacroRecorder::FeedResult MacroRecorder::Feed(MacroEventList& list, const CapturedKey& key) {
    if (!active_ || key.kind != capturedkind::Keyboard || key.name.empty()) {
        return FeedResult::Ignored;
    }
    if (AppendDelay(list) && list.EventCount() >= limit_) {
        active_ = false;
        return FeedResult::LimitReached;
    }
    const bool release = key.released != 0;
    list.Append({release ? ReleaseText(key.name) : PressText(key.name),
                 release ? macroevent::KeyRelease : macroevent::KeyPress, key.virtualKey,
                 NextStamp()});
    if (list.EventCount() >= limit_) {
        active_ = false;
        return FeedResult::LimitReached;
    }
    return FeedResult::Recorded;
}

std::optional<MacroEvent> MacroRecorder::Stop(const MacroEventList& list) {
    active_ = false;
    int delay = 0;
    if (mode_ == delaymode::Real && lastTick_) {
        delay = static_cast<int>(std::min<std::uint32_t>(ticks_() - *lastTick_, kMaxRecordedDelay));
    } else if (mode_ == delaymode::Fixed && fixedDelay_ != 0 && list.ItemCount() > 0) {
        delay = fixedDelay_;
    }
    if (delay <= 0) {
        return std::nullopt;
    }
    return MakeDelay(delay, NextStamp());
}
