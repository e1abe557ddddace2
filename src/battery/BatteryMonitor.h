#pragma once
// Keeps the mouse's battery readings and says when to warn: a reading is stored at most once a
// minute; the first reading of a discharge below the low or the critical threshold gives that
// notice once, and a full battery on the charger gives the "charged" notice once per charge.
// The store keeps which notice each reading gave, so a restart does not repeat them.
// Thread-safe: the worker reports readings, the window asks for the estimate.

#include "battery/BatteryEstimate.h"
#include "battery/BatteryHistory.h"

#include <functional>
#include <mutex>

class ConfigStore;

// Percent levels below which the notices are given; 0 turns one off.
struct BatteryThresholds {
    int low = 20;
    int critical = 5;
};
inline constexpr int kBatteryThresholdMax = 50;

// Where notices go (the window: a desktop notification, else the tray balloon).
class BatteryNoticeSink {
public:
    virtual ~BatteryNoticeSink() = default;
    virtual void ShowBatteryNotice(BatteryNotice notice, int level) = 0;
};

// Seconds since 1970 (UTC); injected by tests.
using WallClock = std::function<long long()>;
WallClock SystemWallClock();

class BatteryMonitor {
public:
    // The least time between two stored readings.
    static constexpr long long kSampleIntervalSeconds = 60;

    BatteryMonitor(ConfigStore& store, WallClock clock,
                   std::function<BatteryThresholds()> thresholds);

    // Notices go here; null (the default) keeps readings without notices.
    void SetSink(BatteryNoticeSink* sink);
    // Forgets what was loaded (the store now holds another model's database).
    void Reset();

    // The monitor's clock: the time the idle battery reads are scheduled by.
    long long Now() const { return clock_(); }

    // True when a reading now would be stored: none stored yet, a minute passed since the last,
    // or the clock went back.
    bool SampleDue();
    // A reading from the mouse. Stored (and notices given) only when SampleDue(); returns
    // whether it was stored.
    bool OnReading(int level, bool charging);
    // The estimate from the stored readings of the current discharge.
    BatteryEstimate Estimate();
    // The same with the mouse's latest reading counted now, stored or not (a reading newer than
    // the last stored one, or one that began charging, would otherwise wait a minute).
    BatteryEstimate Estimate(int level, bool charging);

private:
    // Takes in readings other programs stored since the last look.
    void CatchUp();
    BatteryNotice NoticeFor(const BatterySampleRecord& reading) const;

    ConfigStore& store_;
    WallClock clock_;
    std::function<BatteryThresholds()> thresholds_;
    std::mutex lock_;
    BatteryNoticeSink* sink_ = nullptr;
    BatteryHistory history_;
    bool loaded_ = false;
};
