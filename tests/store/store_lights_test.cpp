/*
 * Tests the stored light effects: adding and reading rows, updating settings, choosing the active
 * effect, and listing and deleting by profile. A row is looked up by profile and mode, and its
 * status column marks the active effect. Updating settings and choosing the active effect are
 * separate operations, and the tests check that neither disturbs other profiles.
 */
#include "StoreTestSupport.h"

#include "store/ConfigStore.h"

#include <gtest/gtest.h>

#include <string>

using namespace storetest;

namespace {

// Every field distinct, so a column mixed up with another shows.
LightRecord Effect(int profile, int mode, int base) {
    LightRecord r;
    r.profile = profile;
    r.name = "effect " + std::to_string(mode);
    r.mode = mode;
    r.brightness = base + 1;
    r.speed = base + 2;
    r.direction = base + 3;
    r.colorful = base + 4;
    r.colorindex = base + 5;
    // With base 100 the seven colors are 110 to 116, clear of 101 to 105 above and of 120 and 121
    // below. Bases 100 apart therefore never share a value.
    for (int i = 0; i < 7; ++i) {
        r.color_value[i] = base + 10 + i;
    }
    r.config_func = base + 20;
    r.reserved = base + 21;
    r.status = 0;
    return r;
}

// Compares just the fields UpdateLight may change. Id, profile, name, mode and status are left
// out, so callers check those themselves where they matter.
void ExpectSettings(const LightRecord& read, const LightRecord& expected) {
    EXPECT_EQ(read.brightness, expected.brightness);
    EXPECT_EQ(read.speed, expected.speed);
    EXPECT_EQ(read.direction, expected.direction);
    EXPECT_EQ(read.colorful, expected.colorful);
    EXPECT_EQ(read.colorindex, expected.colorindex);
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(read.color_value[i], expected.color_value[i]) << "color_value" << i + 1;
    }
    EXPECT_EQ(read.config_func, expected.config_func);
    EXPECT_EQ(read.reserved, expected.reserved);
}

TEST_F(StoreTest, LightRowsRoundTripEveryColumn) {
    LightRecord added = Effect(1, 3, 100);
    added.name = "\xE5\x91\xBC\xE5\x90\xB8"; // Chinese
    added.status = 1;
    // 0xFFFFFF in the last color column checks that a full 24-bit value comes back whole.
    added.color_value[6] = 16777215;
    const int id = store_.AddLight(added);
    ASSERT_GT(id, 0);

    LightRecord read;
    ASSERT_TRUE(store_.GetLight(1, 3, read));
    EXPECT_EQ(read.light_id, id);
    EXPECT_EQ(read.profile, 1);
    EXPECT_EQ(read.name, added.name);
    EXPECT_EQ(read.mode, 3);
    EXPECT_EQ(read.status, 1);
    ExpectSettings(read, added);
    EXPECT_FALSE(store_.GetLight(1, 4, read));
    EXPECT_FALSE(store_.GetLight(2, 3, read));
}

TEST_F(StoreTest, UpdateLightChangesSettingsButNeverNameModeOrActiveEffect) {
    for (int mode = 1; mode <= 3; ++mode) {
        ASSERT_GT(store_.AddLight(Effect(1, mode, mode * 100)), 0);
    }
    ASSERT_GT(store_.AddLight(Effect(2, 1, 900)), 0);
    // Mode 2 is made active while mode 1 gets updated, so a status copied from the record would
    // show as a wrong active effect.
    ASSERT_TRUE(store_.SetActiveLight(1, 2));

    // The row is chosen by the 1 passed to UpdateLight, not by mode 7 in the record: mode 1 goes
    // from brightness 101 to 501, and no mode 7 row appears.
    LightRecord change = Effect(1, 7, 500); // another mode, name and status in the record
    change.name = "renamed";
    change.status = 1;
    EXPECT_TRUE(store_.UpdateLight(1, change));

    EXPECT_EQ(store_.GetActiveLight(1), 2);
    LightRecord read;
    ASSERT_TRUE(store_.GetLight(1, 1, read));
    EXPECT_EQ(read.name, "effect 1");
    EXPECT_EQ(read.mode, 1);
    EXPECT_EQ(read.status, 0);
    ExpectSettings(read, change);
    EXPECT_FALSE(store_.GetLight(1, 7, read));
    // The same mode of another profile and the other modes keep their settings.
    ASSERT_TRUE(store_.GetLight(2, 1, read));
    ExpectSettings(read, Effect(2, 1, 900));
    ASSERT_TRUE(store_.GetLight(1, 3, read));
    ExpectSettings(read, Effect(1, 3, 300));
}

TEST_F(StoreTest, ActiveLightIsOnePerProfile) {
    for (int profile : {1, 2}) {
        for (int mode = 1; mode <= 4; ++mode) {
            ASSERT_GT(store_.AddLight(Effect(profile, mode, 0)), 0);
        }
    }
    EXPECT_EQ(store_.GetActiveLight(1), 0); // none yet
    // Profile 2 is set first, so the two later calls for profile 1 would clear it if they were not
    // limited to their own profile.
    EXPECT_TRUE(store_.SetActiveLight(2, 4));
    EXPECT_TRUE(store_.SetActiveLight(1, 1));
    EXPECT_TRUE(store_.SetActiveLight(1, 3));
    EXPECT_EQ(store_.GetActiveLight(1), 3);
    EXPECT_EQ(store_.GetActiveLight(2), 4);
    // Read straight from the table, because GetActiveLight returns a single mode and could hide a
    // second row left with status 1.
    EXPECT_EQ(Query(DbPath(), "SELECT profile, mode FROM t_light_data WHERE status = 1 "
                              "ORDER BY profile"),
              (Rows{{"1", "3"}, {"2", "4"}}));
}

TEST_F(StoreTest, LightsAreCountedListedAndDeletedPerProfile) {
    for (int mode : {5, 2, 9}) {
        ASSERT_GT(store_.AddLight(Effect(1, mode, 0)), 0);
    }
    ASSERT_GT(store_.AddLight(Effect(2, 1, 0)), 0);
    EXPECT_EQ(store_.CountLights(1), 3);
    EXPECT_EQ(store_.CountLights(3), 0);

    // Starts with four blank records; ending with three shows that the list is replaced, not
    // appended to.
    std::vector<LightRecord> lights(4);
    ASSERT_EQ(store_.ListLights(1, lights), 3);
    ASSERT_EQ(lights.size(), 3u);
    // Modes were added as 5, 2, 9 and come back in that order, not sorted by mode.
    EXPECT_EQ(lights[0].mode, 5);
    EXPECT_EQ(lights[2].mode, 9);

    EXPECT_TRUE(store_.DeleteLights(1));
    EXPECT_EQ(store_.CountLights(1), 0);
    EXPECT_EQ(store_.CountLights(2), 1);
}

} // namespace
