// The time-left estimate from the readings of one discharge.
#include "battery/BatteryEstimate.h"

#include <gtest/gtest.h>

namespace {

using Kind = BatteryEstimate::Kind;

std::vector<BatterySampleRecord> Readings(std::initializer_list<std::pair<int, int>> minuteLevel,
                                          bool charging = false) {
    std::vector<BatterySampleRecord> list;
    for (const auto& [minute, level] : minuteLevel) {
        BatterySampleRecord r;
        // Minutes become seconds after a fixed start: minute 30 is 1800 seconds later.
        r.time = 1'700'000'000LL + minute * 60LL;
        r.level = level;
        r.charging = charging;
        list.push_back(r);
    }
    return list;
}

TEST(BatteryEstimate, TellsARateOnlyFromEnoughReadingsSpanAndFall) {
    struct Case {
        const char* what;
        std::vector<BatterySampleRecord> readings;
        Kind kind;
        int minutes;
    };
    // The refused cases sit just short of a limit: a span of 14 minutes, a fall of 1 point. The
    // rising one dips to 48 on the way, but ends above its start. In the noisy case the fitted
    // slope is 310 / 2000 = 0.155 points a minute, and the last level of 20 divided by that gives
    // 129 minutes.
    const Case cases[] = {
        {"nothing read", {}, Kind::kNoReading, 0},
        {"charging", Readings({{0, 40}, {30, 45}, {60, 50}}, true), Kind::kCharging, 0},
        {"two readings", Readings({{0, 60}, {60, 50}}), Kind::kTooFewSamples, 0},
        {"span under 15 minutes", Readings({{0, 60}, {7, 55}, {14, 50}}), Kind::kTooFewSamples, 0},
        {"fall under 2 points", Readings({{0, 60}, {30, 60}, {60, 59}}), Kind::kTooFewSamples, 0},
        {"level rising", Readings({{0, 50}, {30, 58}, {60, 48}, {90, 60}}), Kind::kTooFewSamples, 0},
        // 4 % an hour from 54 %: 13.5 hours.
        {"steady fall", Readings({{0, 60}, {30, 58}, {60, 56}, {90, 54}}), Kind::kKnown, 810},
        // Uneven readings: the least-squares rate (9.3 %/h), not first-to-last (10 %/h, 120 min).
        {"noisy fall", Readings({{0, 30}, {20, 25}, {40, 24}, {60, 20}}), Kind::kKnown, 129},
    };
    for (const Case& c : cases) {
        const BatteryEstimate estimate = EstimateTimeLeft(c.readings);
        EXPECT_EQ(estimate.kind, c.kind) << c.what;
        EXPECT_EQ(estimate.minutesLeft, c.minutes) << c.what;
        // An empty list has no last reading to compare with. For the others the level must be the
        // latest one read, even when no time can be told.
        if (!c.readings.empty()) {
            EXPECT_EQ(estimate.level, c.readings.back().level) << c.what;
        }
    }
}

} // namespace
