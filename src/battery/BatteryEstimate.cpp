/*
 * Fits a straight line through the battery readings of one phase and extends it from the newest
 * level down to zero. Readings must come oldest first, since the front and back of the list are
 * taken as its time span. Every early return still carries the newest level, except for an empty
 * list.
 */
#include "battery/BatteryEstimate.h"

#include <cmath>

BatteryEstimate EstimateTimeLeft(const std::vector<BatterySampleRecord>& phase) {
    BatteryEstimate estimate;
    if (phase.empty()) {
        return estimate;
    }
    const BatterySampleRecord& newest = phase.back();
    estimate.level = newest.level;
    if (newest.charging) {
        estimate.kind = BatteryEstimate::Kind::kCharging;
        return estimate;
    }
    // Set ahead of the checks, so each return before kKnown reports too few samples.
    estimate.kind = BatteryEstimate::Kind::kTooFewSamples;
    const BatterySampleRecord& oldest = phase.front();
    if (static_cast<int>(phase.size()) < kEstimateMinReadings ||
        newest.time - oldest.time < kEstimateMinSpanSeconds ||
        oldest.level - newest.level < kEstimateMinFall) {
        return estimate;
    }
    // Least squares over hours since the oldest reading (small numbers keep precision).
    double sumT = 0, sumL = 0, sumTT = 0, sumTL = 0;
    for (const BatterySampleRecord& r : phase) {
        const double t = static_cast<double>(r.time - oldest.time) / 3600.0;
        sumT += t;
        sumL += r.level;
        sumTT += t * t;
        sumTL += t * r.level;
    }
    const double n = static_cast<double>(phase.size());
    const double denominator = n * sumTT - sumT * sumT;
    // Zero when all readings share one time; no slope can be computed then.
    if (denominator <= 0) {
        return estimate;
    }
    // Levels 80, 78 and 76 at hours 0, 1 and 2 give (3 * 230 - 3 * 234) / 6 = -2.
    const double slope = (n * sumTL - sumT * sumL) / denominator; // percent per hour
    // Written as a negation so that NaN is turned away too, along with a level or rising line.
    if (!(slope < 0)) {
        return estimate;
    }
    estimate.kind = BatteryEstimate::Kind::kKnown;
    estimate.percentPerHour = -slope;
    // At 76 percent and a slope of -2 this is 76 / 2 * 60 = 2280 minutes.
    estimate.minutesLeft = static_cast<int>(std::lround(newest.level / -slope * 60.0));
    return estimate;
}
