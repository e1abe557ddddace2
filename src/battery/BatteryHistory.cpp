/*
 * Folds readings one at a time into the state of the current phase: a phase change wipes the
 * notice bits and the window before the reading is counted, so its own notice belongs to the new
 * phase.
 */
#include "battery/BatteryHistory.h"

#include <algorithm>

namespace {
unsigned Bit(BatteryNotice notice) {
    return 1U << static_cast<unsigned>(notice);
}
} // namespace

bool BatteryHistory::StartsNewPhase(const BatterySampleRecord& reading) const {
    if (!known_ || reading.charging != last_.charging) {
        return true;
    }
    // While discharging, 40 to 50 starts a new phase and 40 to 49 does not.
    return !reading.charging && reading.level >= last_.level + kFreshBatteryRise;
}

void BatteryHistory::Add(const BatterySampleRecord& reading) {
    if (StartsNewPhase(reading)) {
        given_ = 0;
        recent_.clear();
    }
    known_ = true;
    last_ = reading;
    if (reading.notice != 0) {
        given_ |= Bit(static_cast<BatteryNotice>(reading.notice));
    }
    recent_.push_back(reading);
    const long long oldest = reading.time - kEstimateWindowSeconds;
    // The reading just pushed is newer than the cutoff, so the search always stops at it.
    recent_.erase(recent_.begin(),
                  std::find_if(recent_.begin(), recent_.end(),
                               [oldest](const BatterySampleRecord& r) { return r.time >= oldest; }));
}

bool BatteryHistory::Gave(BatteryNotice notice) const {
    return (given_ & Bit(notice)) != 0;
}
