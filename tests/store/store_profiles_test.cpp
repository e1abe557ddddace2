/*
 * Checks profiles and their key/value settings: the default rows a new profile receives, text and
 * integer access, the active mark, names and listing. AddProfile comes first in nearly every test,
 * because setting a value updates an existing row and never creates one. Many results are compared
 * with SQL run on the database path, so a mistake shared by the store's writer and reader would
 * still show. Ids are expected to count up from 1, which relies on the fixture supplying a store
 * without profiles.
 */
#include "StoreTestSupport.h"

#include "store/ConfigKeys.h"
#include "store/ConfigStore.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

using namespace storetest;

namespace {

ProfileRecord Named(const std::string& name) {
    ProfileRecord record;
    record.name = name;
    return record;
}

TEST_F(StoreTest, NewProfileGetsTheThirtyNineDefaultRowsInTableOrder) {
    ASSERT_EQ(store_.AddProfile(Named("one")), 1);
    ASSERT_EQ(store_.AddProfile(Named("two")), 2);

    // Two profiles are checked so that the second is shown to get a full set of its own.
    for (int profile : {1, 2}) {
        const Rows rows = Query(DbPath(), "SELECT key, value FROM t_configdata WHERE profile = " +
                                              std::to_string(profile) + " ORDER BY config_id");
        // Must stop the test on a mismatch, since the loop below uses the row number as an index
        // into kConfigKeyDefaults.
        ASSERT_EQ(rows.size(), 39u);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i], (std::vector<std::string>{kConfigKeyDefaults[i].key,
                                                         kConfigKeyDefaults[i].value}));
        }
    }
    // A few defaults spelled out, independent of the key table.
    const Rows picked = Query(DbPath(), "SELECT key, value FROM t_configdata WHERE profile = 1 "
                                        "AND key IN ('version', 'e-sports_flag', "
                                        "'dpi_group5_value', 'dpi_group8_rgb', "
                                        "'doubleclick_time') ORDER BY config_id");
    EXPECT_EQ(picked, (Rows{{"version", "1.0.1"},
                            {"e-sports_flag", "0"},
                            {"dpi_group5_value", "26000"},
                            {"dpi_group8_rgb", "2139135"},
                            {"doubleclick_time", "550"}}));
    // The profile row itself: inactive, empty app, type 0.
    EXPECT_EQ(Query(DbPath(), "SELECT profile, name, status, app, type FROM t_profile_data"),
              (Rows{{"1", "one", "0", "", "0"}, {"2", "two", "0", "", "0"}}));
}

TEST_F(StoreTest, SetConfigValueOnlyUpdatesExistingKeys) {
    ASSERT_EQ(store_.AddProfile(Named("p")), 1);
    EXPECT_TRUE(store_.SetConfigValue(1, "dpi_group2_value", "2500"));
    EXPECT_TRUE(store_.SetConfigValue(1, "no_such_key", "5")); // success, nothing written
    EXPECT_TRUE(store_.SetConfigValue(2, "dpi_index", "3"));   // no such profile either

    std::string value;
    EXPECT_TRUE(store_.GetConfigValue(1, "dpi_group2_value", value));
    EXPECT_EQ(value, "2500");
    // Still 39, so neither of the two writes without a matching row inserted one.
    EXPECT_EQ(Query(DbPath(), "SELECT count(*) FROM t_configdata"), Rows{{"39"}});
    EXPECT_TRUE(Query(DbPath(), "SELECT * FROM t_configdata WHERE key = 'no_such_key' "
                                "OR profile <> 1")
                    .empty());

    // The first pair has a real profile with an unknown key, the second a real key with an unknown
    // profile. A failed read must also clear the caller's string, hence the stale text.
    for (const auto& [profile, key] : {std::pair{1, "no_such_key"}, std::pair{2, "dpi_index"}}) {
        value = "stale";
        EXPECT_FALSE(store_.GetConfigValue(profile, key, value)) << key;
        EXPECT_EQ(value, "") << key;
    }
}

TEST_F(StoreTest, ConfigIntegersAreDecimalText) {
    ASSERT_EQ(store_.AddProfile(Named("p")), 1);
    EXPECT_TRUE(store_.SetConfigInt(1, "dpi_group0_rgb", 16711935));
    EXPECT_TRUE(store_.SetConfigInt(1, "dpi_index", -2));
    // dpi_index was written last yet comes first: an update keeps the row's config_id, so the
    // order stays that of the default table.
    EXPECT_EQ(Query(DbPath(), "SELECT value FROM t_configdata WHERE key IN ('dpi_index', "
                              "'dpi_group0_rgb') ORDER BY config_id"),
              (Rows{{"-2"}, {"16711935"}}));

    struct Case {
        const char* stored;
        int expected;
    };
    // Parsing skips leading blanks and stops at the first character that is not part of a number,
    // so "1.0.1" gives 1. Text with no number gives 0, and values too large for an int are clamped
    // to its limits.
    const Case cases[] = {
        {"800", 800},
        {"-2", -2},
        {" 12", 12},
        {"12abc", 12},
        {"abc", 0},
        {"", 0},
        {"1.0.1", 1},
        {"99999999999", INT_MAX},
        {"-99999999999", INT_MIN},
    };
    for (const Case& c : cases) {
        // Any existing key would do; an unknown one would accept the write without storing it.
        ASSERT_TRUE(store_.SetConfigValue(1, "version", c.stored));
        EXPECT_EQ(store_.GetConfigInt(1, "version", 42), c.expected) << '"' << c.stored << '"';
    }
    // The fallback is for a missing row only. Stored text that cannot be parsed gave 0 above, not
    // 42.
    EXPECT_EQ(store_.GetConfigInt(1, "missing", 42), 42);
}

TEST_F(StoreTest, ExactlyOneProfileIsActiveAfterSwitching) {
    for (int i = 1; i <= 4; ++i) {
        ASSERT_EQ(store_.AddProfile(Named("p" + std::to_string(i))), i);
    }
    // 0 can stand for "none" because ids start at 1.
    EXPECT_EQ(store_.GetActiveProfile(), 0); // none marked yet

    EXPECT_TRUE(store_.SetActiveProfile(1));
    // Activating 3 must also clear the mark that the call before it put on 1.
    EXPECT_TRUE(store_.SetActiveProfile(3));
    EXPECT_EQ(Query(DbPath(), "SELECT profile FROM t_profile_data WHERE status = 1"), Rows{{"3"}});
    EXPECT_EQ(store_.GetActiveProfile(), 3);

    std::vector<ProfileRecord> profiles;
    ASSERT_EQ(store_.ListProfiles(profiles), 4);
    for (const ProfileRecord& p : profiles) {
        EXPECT_EQ(p.status, p.profile == 3 ? 1 : 0) << p.profile;
    }
}

TEST_F(StoreTest, ProfileNamesRoundTripInAnyScript) {
    // The quotes in the last name would break an SQL statement built by pasting the text in.
    const std::string names[] = {
        "\xD0\x9F\xD1\x80\xD0\xBE\xD1\x84\xD0\xB8\xD0\xBB\xD1\x8C 1", // Cyrillic
        "\xE9\x85\x8D\xE7\xBD\xAE\xE6\x96\x87\xE4\xBB\xB6 2",         // Chinese
        "\xF0\x9F\x96\xB1 it's \"quoted\"",                           // astral plane, quotes
    };
    for (const std::string& name : names) {
        const int id = store_.AddProfile(Named(name));
        ASSERT_GT(id, 0);
        std::string read;
        EXPECT_TRUE(store_.GetProfileName(id, read));
        EXPECT_EQ(read, name);
    }
    // Renamed names too, and the bytes on disk are the UTF-8 bytes.
    EXPECT_TRUE(store_.RenameProfile(1, names[1]));
    std::vector<ProfileRecord> profiles;
    ASSERT_EQ(store_.ListProfiles(profiles), 3);
    EXPECT_EQ(profiles[0].name, names[1]);
    EXPECT_EQ(profiles[2].name, names[2]);
    // Profile 2 was not renamed and holds the second name: four characters of three bytes each,
    // then 20 and 32 for the space and the digit.
    EXPECT_EQ(Query(DbPath(), "SELECT hex(name) FROM t_profile_data WHERE profile = 2"),
              Rows{{"E9858DE7BDAEE69687E4BBB62032"}});
}

TEST_F(StoreTest, ListProfilesReplacesWhatTheListHeld) {
    ASSERT_EQ(store_.AddProfile(ProfileRecord{0, "a", "app", 0, 0}), 1);
    // Five old entries go in and one must come out; appending would leave six.
    std::vector<ProfileRecord> profiles(5, Named("old"));
    ASSERT_EQ(store_.ListProfiles(profiles), 1);
    ASSERT_EQ(profiles.size(), 1u);
    EXPECT_EQ(profiles[0].profile, 1);
    EXPECT_EQ(profiles[0].name, "a");
    EXPECT_EQ(profiles[0].app, "app");
}

TEST_F(StoreTest, FailedProfileInsertAddsNoOrphanDefaultRows) {
    // Removing only the profile table makes the profile insert fail while the settings table could
    // still take rows.
    ASSERT_TRUE(Exec(DbPath(), "DROP TABLE t_profile_data"));
    EXPECT_EQ(store_.AddProfile(Named("x")), 0);
    // A zero count means the default rows were either never written or rolled back with the failed
    // insert.
    EXPECT_EQ(Query(DbPath(), "SELECT count(*) FROM t_configdata"), Rows{{"0"}});
}

} // namespace
