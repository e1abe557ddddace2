// Battery readings and notices: at most one stored reading a minute, each notice once per
// discharge (or charge), remembered across restarts.
#include "battery/BatteryMonitor.h"
#include "store/ConfigStore.h"

#include "device/SimFixture.h" // TempFolder

#include <gtest/gtest.h>

namespace {

class RecordingSink : public BatteryNoticeSink {
public:
    std::vector<std::pair<BatteryNotice, int>> notices;
    void ShowBatteryNotice(BatteryNotice notice, int level) override { notices.emplace_back(notice, level); }
};

class BatteryMonitorTest : public ::testing::Test {
protected:
    TempFolder folder;
    ConfigStore store;
    long long now = 1'700'000'000LL;
    BatteryThresholds thresholds;
    RecordingSink sink;
    std::unique_ptr<BatteryMonitor> monitor;

    void SetUp() override {
        ASSERT_TRUE(store.OpenStore(folder.path, "test"));
        Restart();
    }
    // A new monitor on the same store, as after restarting the program.
    void Restart() {
        monitor = std::make_unique<BatteryMonitor>(store, [this] { return now; }, [this] { return thresholds; });
        monitor->SetSink(&sink);
    }
    // One reading a minute after the last.
    bool Read(int level, bool charging = false) {
        now += 60;
        return monitor->OnReading(level, charging);
    }
    std::vector<std::pair<BatteryNotice, int>> Take() { return std::exchange(sink.notices, {}); }
    int Stored() {
        std::vector<BatterySampleRecord> list;
        return store.ListBatterySamples(0, list);
    }
};

using N = BatteryNotice;
using Notices = std::vector<std::pair<BatteryNotice, int>>;

TEST_F(BatteryMonitorTest, StoresAtMostOneReadingAMinute) {
    EXPECT_TRUE(monitor->SampleDue());
    EXPECT_TRUE(monitor->OnReading(80, false));
    now += 59;
    EXPECT_FALSE(monitor->SampleDue());
    EXPECT_FALSE(monitor->OnReading(79, false));
    now += 1;
    EXPECT_TRUE(monitor->SampleDue());
    EXPECT_TRUE(monitor->OnReading(79, false));
    EXPECT_EQ(Stored(), 2);

    // Another program stored a reading just now: this one waits its minute too.
    BatterySampleRecord other;
    other.time = now + 30;
    other.level = 78;
    ASSERT_TRUE(store.AddBatterySample(other));
    now += 61;
    EXPECT_FALSE(monitor->SampleDue());
    now += 30;
    EXPECT_TRUE(monitor->SampleDue());

    // The clock went back an hour: readings stamped later are dropped and sampling goes on.
    now -= 3600;
    EXPECT_TRUE(monitor->SampleDue());
    EXPECT_TRUE(monitor->OnReading(77, false));
    BatterySampleRecord last;
    ASSERT_TRUE(store.LastBatterySample(last));
    EXPECT_EQ(last.time, now);
    EXPECT_EQ(last.level, 77);
}

TEST_F(BatteryMonitorTest, EachThresholdWarnsOncePerDischargeEvenAcrossRestarts) {
    for (int level : {25, 21, 20, 19, 18}) {
        Read(level);
    }
    EXPECT_EQ(Take(), (Notices{{N::kLow, 19}})); // "below 20 %": 20 itself does not warn
    Restart();
    Read(17);
    Read(6);
    EXPECT_EQ(Take(), Notices{}); // the restarted program knows it already warned
    Read(4);
    Read(3);
    Read(0);
    EXPECT_EQ(Take(), (Notices{{N::kCritical, 4}}));

    // On the charger: one "charged" notice when it is full, none while it stays full.
    Read(40, true);
    Read(99, true);
    Read(100, true);
    Read(100, true);
    EXPECT_EQ(Take(), (Notices{{N::kCharged, 100}}));
    // Off the charger: a new discharge warns again; a fall straight past both thresholds gives
    // only the critical notice.
    Read(95);
    Read(3);
    Read(2);
    EXPECT_EQ(Take(), (Notices{{N::kCritical, 3}}));
}

TEST_F(BatteryMonitorTest, FreshBatteryStartsANewDischargeAndZeroTurnsAThresholdOff) {
    thresholds = {30, 0};
    Read(29);
    Read(3);
    EXPECT_EQ(Take(), (Notices{{N::kLow, 29}})); // critical is off
    Read(12); // a rise of less than 10 points: the same discharge
    EXPECT_EQ(Take(), Notices{});
    Read(90); // new batteries
    Read(25);
    EXPECT_EQ(Take(), (Notices{{N::kLow, 25}}));
}

TEST_F(BatteryMonitorTest, EstimateUsesTheCurrentDischargeOnly) {
    EXPECT_EQ(monitor->Estimate().kind, BatteryEstimate::Kind::kNoReading);
    Read(50, true);
    EXPECT_EQ(monitor->Estimate().kind, BatteryEstimate::Kind::kCharging);
    // One reading every 10 minutes, one point each: 6 %/h; the charging readings do not count.
    for (int level = 80; level >= 77; --level) {
        now += 540;
        Read(level);
    }
    const BatteryEstimate estimate = monitor->Estimate();
    ASSERT_EQ(estimate.kind, BatteryEstimate::Kind::kKnown);
    EXPECT_NEAR(estimate.percentPerHour, 6.0, 0.01);
    EXPECT_EQ(estimate.minutesLeft, 770); // 77 % at 6 %/h
    EXPECT_EQ(estimate.level, 77);

    // Half a minute later the mouse says 76 % (not stored yet): counted in the live estimate.
    now += 30;
    EXPECT_FALSE(monitor->OnReading(76, false));
    EXPECT_EQ(monitor->Estimate().level, 77);
    EXPECT_EQ(monitor->Estimate(76, false).level, 76);
    // Put on the charger within the minute: the live estimate says charging at once.
    EXPECT_EQ(monitor->Estimate(76, true).kind, BatteryEstimate::Kind::kCharging);
}

} // namespace
