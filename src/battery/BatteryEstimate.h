#pragma once
// The time a discharging battery has left, from the fall of its recent readings.

#include "store/Records.h"

#include <vector>

struct BatteryEstimate {
    enum class Kind {
        kNoReading,     // nothing read yet
        kCharging,      // the newest reading says it charges
        kTooFewSamples, // not enough readings, or too little fall, to tell a rate
        kKnown,
    };
    Kind kind = Kind::kNoReading;
    int level = 0;         // the newest reading
    int minutesLeft = 0;   // kKnown only
    double percentPerHour = 0; // kKnown only: how fast it falls
};

// Readings needed, the time they must span and the fall they must show before a rate is told.
inline constexpr int kEstimateMinReadings = 3;
inline constexpr long long kEstimateMinSpanSeconds = 15 * 60;
inline constexpr int kEstimateMinFall = 2;

// `phase`: the readings of the current discharge, oldest first (BatteryHistory::Recent()).
// The rate is the least-squares slope of level over time; the time left runs from the newest
// reading's level down to 0.
BatteryEstimate EstimateTimeLeft(const std::vector<BatterySampleRecord>& phase);
