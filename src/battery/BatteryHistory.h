#pragma once
// The readings of the current charge or discharge: where it began, which notices it already
// gave, and its recent readings for the time-left estimate. Fed reading by reading, oldest first.

#include "store/Records.h"

#include <vector>

// What a stored reading says was shown with it.
enum class BatteryNotice { kNone = 0, kLow = 1, kCritical = 2, kCharged = 3 };

// A rise this large without charging means a fresh battery: a new discharge begins.
inline constexpr int kFreshBatteryRise = 10;
// How far back the estimate looks within the current discharge.
inline constexpr long long kEstimateWindowSeconds = 6 * 3600;

class BatteryHistory {
public:
    // Takes the next reading (not older than the last one given).
    void Add(const BatterySampleRecord& reading);

    bool Empty() const { return !known_; }
    const BatterySampleRecord& Last() const { return last_; }
    // True when `reading` would begin a new charge or discharge.
    bool StartsNewPhase(const BatterySampleRecord& reading) const;
    // Whether this phase already gave the notice.
    bool Gave(BatteryNotice notice) const;
    // The phase's readings of the last kEstimateWindowSeconds, oldest first.
    const std::vector<BatterySampleRecord>& Recent() const { return recent_; }

private:
    bool known_ = false;
    BatterySampleRecord last_;
    unsigned given_ = 0; // bit per BatteryNotice
    std::vector<BatterySampleRecord> recent_;
};
