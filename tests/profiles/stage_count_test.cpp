#include "ProfilesFixture.h"

#include "profiles/PerformanceDefaults.h"
#include "profiles/PerformanceTables.h"
#include "store/ConfigKeys.h"

using namespace profiletest;

namespace {

class StageCountTest : public ProfilesTest {
protected:
    void SetUp() override {
        ProfilesTest::SetUp();
        EnsureProfiles(store_, state_, definition_, view_);
    }
};

TEST_F(StageCountTest, FewerStagesMoveTheActiveStageInside) {
    store_.SetConfigValue(1, ConfigKey::kDpiIndex, "3");
    EXPECT_EQ(ChangeStageCount(store_, 1, 2), 1);
    EXPECT_EQ(Config(1, ConfigKey::kDpiCount), "2");
    EXPECT_EQ(Config(1, ConfigKey::kDpiIndex), "1");

    EXPECT_EQ(ChangeStageCount(store_, 1, 4), 1);
    EXPECT_EQ(Config(1, ConfigKey::kDpiCount), "4");
    EXPECT_EQ(Config(1, ConfigKey::kDpiIndex), "1");
}

TEST_F(StageCountTest, RestoresTouchOnlyTheirOwnKeys) {
    for (const char* key :
         {"dpi_index", "dpi_group0_value", "report_rate", "report_rate_wireless", "sleep_light"}) {
        store_.SetConfigValue(2, key, "7");
    }
    ASSERT_TRUE(RestoreDpiDefaults(store_, 2, definition_));
    EXPECT_EQ(Config(2, "dpi_index"), "2");
    EXPECT_EQ(Config(2, "dpi_group0_value"), "400");
    EXPECT_EQ(Config(2, "sleep_light"), "7");
    EXPECT_EQ(Config(2, "report_rate"), "7");

    ASSERT_TRUE(RestoreReportRateDefault(store_, 2, definition_));
    EXPECT_EQ(Config(2, "report_rate"), "8");
    EXPECT_EQ(Config(2, "report_rate_wireless"), "8");

    store_.SetConfigValue(2, "report_rate", "7");
    ASSERT_TRUE(RestoreAllDefaults(store_, 2, definition_));
    EXPECT_EQ(Config(2, "sleep_light"), "60");
    EXPECT_EQ(Config(2, "report_rate"), "8");

    EXPECT_FALSE(RestoreDpiDefaults(store_, 2, folder_ + "device/none.xml"));
    EXPECT_FALSE(RestoreReportRateDefault(store_, 2, folder_ + "device/none.xml"));
}

} // namespace
