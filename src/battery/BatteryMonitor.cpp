/*
 * Turns battery readings into stored samples, notices and a time-left estimate. The calls that use
 * the history take lock_ and then run CatchUp, which pulls stored samples into history_, so they
 * decide on what the store holds at that moment. OnReading picks the notice, writes it with the
 * sample, and only then updates the history and tells the sink.
 */
#include "battery/BatteryMonitor.h"

#include "store/ConfigStore.h"

#include <algorithm>
#include <chrono>

WallClock SystemWallClock() {
    return [] {
        // system_clock follows changes to the computer's time, so this value can step backwards;
        // SampleDue and OnReading both test for that.
        return static_cast<long long>(std::chrono::duration_cast<std::chrono::seconds>(
                                          std::chrono::system_clock::now().time_since_epoch())
                                          .count());
    };
}

BatteryMonitor::BatteryMonitor(ConfigStore& store, WallClock clock,
                               std::function<BatteryThresholds()> thresholds)
    : store_(store), clock_(std::move(clock)), thresholds_(std::move(thresholds)) {}

void BatteryMonitor::SetSink(BatteryNoticeSink* sink) {
    std::lock_guard<std::mutex> hold(lock_);
    sink_ = sink;
}

void BatteryMonitor::Reset() {
    std::lock_guard<std::mutex> hold(lock_);
    history_ = BatteryHistory();
    loaded_ = false;
}

// The caller must hold lock_: this uses history_ and loaded_ without locking, and std::mutex
// cannot be locked twice by one thread.
void BatteryMonitor::CatchUp() {
    // The first look reads the last month; later ones only what is newer than the last reading.
    const long long since = loaded_ && !history_.Empty()
                                ? history_.Last().time + 1
                                : clock_() - ConfigStore::kBatteryKeepSeconds;
    // With the last reading at 1000 the query asks from 1001, so the reading already held is not
    // added again.
    std::vector<BatterySampleRecord> readings;
    store_.ListBatterySamples(since, readings);
    for (const BatterySampleRecord& reading : readings) {
        history_.Add(reading);
    }
    loaded_ = true;
}

bool BatteryMonitor::SampleDue() {
    std::lock_guard<std::mutex> hold(lock_);
    CatchUp();
    if (history_.Empty()) {
        return true;
    }
    const long long now = clock_();
    const long long last = history_.Last().time;
    // After a reading at 1000 the next is due from 1060 on, or at once when the clock shows less
    // than 1000.
    return now - last >= kSampleIntervalSeconds || now < last;
}

BatteryNotice BatteryMonitor::NoticeFor(const BatterySampleRecord& reading) const {
    // The flags of the phase this reading belongs to (a new phase has given nothing yet).
    BatteryHistory phase = history_;
    // Adding to the copy clears the flags if the reading opens a phase, while history_ stays as it
    // is until the store has taken the sample.
    phase.Add(reading);
    if (reading.charging) {
        return reading.level >= 100 && !phase.Gave(BatteryNotice::kCharged) ? BatteryNotice::kCharged
                                                                             : BatteryNotice::kNone;
    }
    const BatteryThresholds limits = thresholds_ ? thresholds_() : BatteryThresholds{};
    // Critical also silences low for the rest of the phase. With limits 20 and 5, a first reading
    // of 4 gives critical and a later 12 gives nothing; 14 would be a rise of 10 and so a new
    // phase.
    if (phase.Gave(BatteryNotice::kCritical)) {
        return BatteryNotice::kNone;
    }
    if (limits.critical > 0 && reading.level < limits.critical) {
        return BatteryNotice::kCritical;
    }
    if (limits.low > 0 && reading.level < limits.low && !phase.Gave(BatteryNotice::kLow)) {
        return BatteryNotice::kLow;
    }
    return BatteryNotice::kNone;
}

bool BatteryMonitor::OnReading(int level, bool charging) {
    // Declared outside the locked block so that the sink is called after lock_ is released; a sink
    // that calls back into the monitor would otherwise deadlock.
    BatteryNoticeSink* sink = nullptr;
    BatterySampleRecord reading;
    {
        std::lock_guard<std::mutex> hold(lock_);
        CatchUp();
        const long long now = clock_();
        if (!history_.Empty()) {
            const long long last = history_.Last().time;
            if (now - last < kSampleIntervalSeconds && now >= last) {
                return false;
            }
            if (now < last) {
                // The clock went back: readings "from the future" would hide every new one.
                store_.DeleteBatterySamplesAfter(now);
                // Memory may still hold the deleted readings, so it starts empty and CatchUp reads
                // the whole keep period again.
                history_ = BatteryHistory();
                loaded_ = false;
                CatchUp();
            }
        }
        reading.time = now;
        reading.level = std::clamp(level, 0, 100);
        reading.charging = charging;
        reading.notice = static_cast<int>(NoticeFor(reading));
        // When the write fails, history_ is unchanged and no notice is shown, so the next reading
        // is still due and can give the same notice.
        if (!store_.AddBatterySample(reading)) {
            return false;
        }
        history_.Add(reading);
        sink = sink_;
    }
    if (sink != nullptr && reading.notice != 0) {
        sink->ShowBatteryNotice(static_cast<BatteryNotice>(reading.notice), reading.level);
    }
    return true;
}

BatteryEstimate BatteryMonitor::Estimate() {
    std::lock_guard<std::mutex> hold(lock_);
    CatchUp();
    return EstimateTimeLeft(history_.Recent());
}

BatteryEstimate BatteryMonitor::Estimate(int level, bool charging) {
    std::lock_guard<std::mutex> hold(lock_);
    CatchUp();
    // A copy, so that an unsaved reading does not shift the next sample's time or change the
    // notice flags.
    BatteryHistory withLatest = history_;
    BatterySampleRecord latest;
    latest.time = clock_();
    latest.level = std::clamp(level, 0, 100);
    latest.charging = charging;
    const bool stored = !history_.Empty() && history_.Last().time == latest.time &&
                        history_.Last().level == latest.level && history_.Last().charging == charging;
    // A reading already stored would enter the window twice, and one older than the last would
    // break the time order Add relies on.
    if (!stored && (history_.Empty() || latest.time >= history_.Last().time)) {
        withLatest.Add(latest);
    }
    return EstimateTimeLeft(withLatest.Recent());
}
