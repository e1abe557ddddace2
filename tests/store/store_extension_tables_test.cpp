// The tables added after the first release: battery readings and application rules. They appear
// on the first write, never on open.
#include "StoreTestSupport.h"

#include "store/ConfigStore.h"

#include <gtest/gtest.h>

using namespace storetest;

namespace {

bool HasTable(const std::string& dbPath, const std::string& name) {
    return !Query(dbPath, "SELECT name FROM sqlite_master WHERE name = '" + name + "'").empty();
}

BatterySampleRecord Sample(long long time, int level, bool charging = false, int notice = 0) {
    BatterySampleRecord record;
    record.time = time;
    record.level = level;
    record.charging = charging;
    record.notice = notice;
    return record;
}

TEST_F(StoreTest, ExtensionTablesAppearOnTheFirstWriteAndSurviveReopening) {
    EXPECT_FALSE(HasTable(DbPath(), "t_battery_sample"));
    BatterySampleRecord last;
    EXPECT_FALSE(store_.LastBatterySample(last)); // reading a missing table finds nothing
    EXPECT_EQ(store_.GetAppRuleOption("enabled", 7), 7);

    ASSERT_TRUE(store_.AddBatterySample(Sample(1000, 50)));
    ASSERT_TRUE(store_.SetAppRule("firefox", 2));
    EXPECT_TRUE(HasTable(DbPath(), "t_battery_sample"));
    EXPECT_TRUE(HasTable(DbPath(), "batterytimeindex"));
    EXPECT_TRUE(HasTable(DbPath(), "t_app_rule"));

    // Another connection dropped the table: after a reopen the next write makes it again.
    store_.CloseStore();
    ASSERT_TRUE(Exec(DbPath(), "DROP TABLE t_app_rule"));
    ASSERT_TRUE(store_.OpenStore(folder_.Path(), kModel));
    ASSERT_TRUE(store_.SetAppRule("gimp", 3));
    std::vector<AppRuleRecord> rules;
    EXPECT_EQ(store_.ListAppRules(rules), 1);
    ASSERT_TRUE(store_.LastBatterySample(last));
    EXPECT_EQ(last.level, 50);
}

TEST_F(StoreTest, BatteryReadingsComeOldestFirstAndOldOnesArePruned) {
    const long long day = 24 * 3600;
    ASSERT_TRUE(store_.AddBatterySample(Sample(10, 90)));
    ASSERT_TRUE(store_.AddBatterySample(Sample(20 * day, 60, true, 3)));
    ASSERT_TRUE(store_.AddBatterySample(Sample(20 * day + 60, 61, true)));
    std::vector<BatterySampleRecord> list;
    ASSERT_EQ(store_.ListBatterySamples(0, list), 3);
    EXPECT_EQ(list[0].level, 90);
    EXPECT_TRUE(list[1].charging);
    EXPECT_EQ(list[1].notice, 3);
    EXPECT_EQ(list[2].time, 20 * day + 60);
    EXPECT_EQ(store_.ListBatterySamples(20 * day + 1, list), 1);

    // A reading more than 30 days after the first drops it; times past 2038 keep their value.
    const long long late = 3'000'000'000LL;
    ASSERT_TRUE(store_.AddBatterySample(Sample(late, 40)));
    EXPECT_EQ(store_.ListBatterySamples(0, list), 1);
    BatterySampleRecord last;
    ASSERT_TRUE(store_.LastBatterySample(last));
    EXPECT_EQ(last.time, late);
}

TEST_F(StoreTest, AppRulesIgnoreAsciiCaseAndAnImportIsAllOrNothing) {
    ASSERT_TRUE(store_.SetAppRule("Firefox", 2));
    ASSERT_TRUE(store_.SetAppRule("firefox", 3)); // the same application: the new spelling and profile
    ASSERT_TRUE(store_.SetAppRule("blender", 4));
    ASSERT_TRUE(store_.SetAppRuleOption("default_profile", 1));
    std::vector<AppRuleRecord> rules;
    ASSERT_EQ(store_.ListAppRules(rules), 2);
    EXPECT_EQ(rules[0].app, "blender");
    EXPECT_EQ(rules[1].app, "firefox");
    EXPECT_EQ(rules[1].profile, 3);
    ASSERT_TRUE(store_.DeleteAppRule("BLENDER"));
    EXPECT_EQ(store_.ListAppRules(rules), 1);

    // A write that fails half-way through an import leaves the rules and options as they were.
    ASSERT_TRUE(Exec(DbPath(), "CREATE TRIGGER refuse BEFORE INSERT ON t_app_rule "
                               "WHEN NEW.app = 'bad' BEGIN SELECT RAISE(ABORT, 'no'); END"));
    EXPECT_FALSE(store_.ReplaceAppRules({{"steam", 2}, {"bad", 3}}, {{"default_profile", 4}}));
    ASSERT_EQ(store_.ListAppRules(rules), 1);
    EXPECT_EQ(rules[0].app, "firefox");
    EXPECT_EQ(store_.GetAppRuleOption("default_profile", 0), 1);

    EXPECT_TRUE(store_.ReplaceAppRules({{"steam", 2}}, {{"default_profile", 4}, {"enabled", 1}}));
    ASSERT_EQ(store_.ListAppRules(rules), 1);
    EXPECT_EQ(rules[0].app, "steam");
    EXPECT_EQ(store_.GetAppRuleOption("default_profile", 0), 4);
    EXPECT_EQ(store_.GetAppRuleOption("enabled", 0), 1);
}

} // namespace
