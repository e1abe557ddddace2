/*
 * Checks that a closed store refuses work without crashing or touching its database. The test
 * first writes a profile, light, macro, key and macro event, so that later calls name records that
 * exist and fail because of the closing, not for want of data. It then runs a table of named
 * checks against the closed store, and last reads the file over a separate connection, where a
 * write or delete that got through would show as a changed count or value.
 */
#include "StoreTestSupport.h"

#include "store/ConfigStore.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace storetest;

namespace {

// Every operation of a closed store fails the quiet way: writes false, reads false with the out
// text emptied, inserts 0, lists emptied, counts 0 - and nothing reaches the file.
TEST_F(StoreTest, EveryOperationOnAClosedStoreFailsQuietly) {
    // A new database numbers its first profile 1; the light, key and config calls below use this
    // id.
    const int profile = store_.AddProfile(ProfileRecord{0, "P", "", 0, 0});
    ASSERT_EQ(profile, 1);
    ASSERT_TRUE(store_.SetActiveProfile(profile));
    LightRecord light;
    light.profile = profile;
    light.mode = 2;
    ASSERT_GT(store_.AddLight(light), 0);
    ASSERT_TRUE(store_.SetActiveLight(profile, 2));
    const int macro = store_.AddMacro("m");
    ASSERT_GT(macro, 0);
    KeyMacroRecord key;
    key.profile = profile;
    key.key_code = 3;
    key.macro_value = 9;
    ASSERT_GT(store_.SaveKey(key), 0);
    MacroEventRecord event;
    event.macro_id = macro;
    ASSERT_GT(store_.AddMacroEvent(event), 0);

    store_.CloseStore();
    ASSERT_FALSE(store_.IsOpen());

    const std::string text = "t";
    MacroRecord macroRecord;
    // A check returns true when its call failed in the expected way, not when the call succeeded;
    // name is printed for a check that doesn't.
    struct Case {
        const char* name;
        std::function<bool()> failsQuietly;
    };
    // The lambdas capture by reference and run only in the loop below, so they meet the store
    // already closed. GetConfigInt is given -7 so that the caller's own default can be told from a
    // plain 0.
    const Case cases[] = {
        {"Execute", [&] { return store_.Database().Execute("SELECT 1") == 21; }},
        {"LastInsertRowId", [&] { return store_.Database().LastInsertRowId() == -1; }},
        {"SetConfigValue", [&] { return !store_.SetConfigValue(profile, "dpi_index", text); }},
        {"SetConfigInt", [&] { return !store_.SetConfigInt(profile, "dpi_index", 3); }},
        {"GetConfigValue",
         [&] {
             // Starts filled, so the check fails if the store returns false but leaves an old
             // value in place.
             std::string out = "stale";
             return !store_.GetConfigValue(profile, "dpi_index", out) && out.empty();
         }},
        {"GetConfigInt", [&] { return store_.GetConfigInt(profile, "dpi_index", -7) == -7; }},
        {"AddProfile", [&] { return store_.AddProfile(ProfileRecord{}) == 0; }},
        {"RenameProfile", [&] { return !store_.RenameProfile(profile, text); }},
        {"GetProfileName",
         [&] {
             std::string out = "stale";
             return !store_.GetProfileName(profile, out) && out.empty();
         }},
        {"ListProfiles",
         [&] {
             // Two elements to begin with: a result of 0 alone wouldn't show that the list was
             // emptied.
             std::vector<ProfileRecord> list(2);
             return store_.ListProfiles(list) == 0 && list.empty();
         }},
        {"SetActiveProfile", [&] { return !store_.SetActiveProfile(profile); }},
        {"GetActiveProfile", [&] { return store_.GetActiveProfile() == 0; }},
        {"SaveKey", [&] { return store_.SaveKey(key) == 0; }},
        {"GetKey",
         [&] {
             KeyMacroRecord out;
             return !store_.GetKey(profile, 3, out);
         }},
        {"SetKeyDescription", [&] { return !store_.SetKeyDescription(profile, 3, text); }},
        {"ListKeys",
         [&] {
             std::vector<KeyMacroRecord> list(2);
             return store_.ListKeys(profile, list) == 0 && list.empty();
         }},
        {"DeleteKeys", [&] { return !store_.DeleteKeys(profile); }},
        {"CountLights", [&] { return store_.CountLights(profile) == 0; }},
        {"AddLight", [&] { return store_.AddLight(light) == 0; }},
        {"UpdateLight", [&] { return !store_.UpdateLight(2, light); }},
        {"SetActiveLight", [&] { return !store_.SetActiveLight(profile, 2); }},
        {"GetActiveLight", [&] { return store_.GetActiveLight(profile) == 0; }},
        {"GetLight",
         [&] {
             LightRecord out;
             return !store_.GetLight(profile, 2, out);
         }},
        {"ListLights",
         [&] {
             std::vector<LightRecord> list(2);
             return store_.ListLights(profile, list) == 0 && list.empty();
         }},
        {"DeleteLights", [&] { return !store_.DeleteLights(profile); }},
        {"AddMacro", [&] { return store_.AddMacro(text) == 0; }},
        {"AddMacroFull", [&] { return store_.AddMacroFull(macroRecord) == 0; }},
        {"RenameMacro", [&] { return !store_.RenameMacro(macro, text); }},
        {"GetMacro",
         [&] {
             MacroRecord out;
             return !store_.GetMacro(macro, out);
         }},
        {"UpdateMacro", [&] { return !store_.UpdateMacro(macro, macroRecord); }},
        {"ListMacros",
         [&] {
             std::vector<MacroRecord> list(2);
             return store_.ListMacros(list) == 0 && list.empty();
         }},
        {"DeleteMacro", [&] { return !store_.DeleteMacro(macro); }},
        {"AddMacroEvent", [&] { return store_.AddMacroEvent(event) == 0; }},
        {"AddMacroEvents",
         [&] {
             // Three events that must not land: t_macrorecord would hold 1 + 3 = 4 rows instead of
             // the 1 expected below.
             store_.AddMacroEvents(std::vector<MacroEventRecord>(3, event));
             return true; // checked on the file below
         }},
        {"ListMacroEvents",
         [&] {
             std::vector<MacroEventRecord> list(2);
             return store_.ListMacroEvents(macro, list) == 0 && list.empty();
         }},
        {"DeleteMacroEvents", [&] { return !store_.DeleteMacroEvents(macro); }},
    };
    for (const Case& c : cases) {
        // EXPECT, not ASSERT, so one failing operation doesn't hide the ones after it.
        EXPECT_TRUE(c.failsQuietly()) << c.name;
    }

    // The file holds exactly what was written while the store was open.
    const std::string db = DbPath();
    EXPECT_EQ(Query(db, "SELECT count(*) FROM t_profile_data"), Rows{{"1"}});
    // The test sets no config value while the store is open, so these rows come from the store's
    // own work in the calls above.
    EXPECT_EQ(Query(db, "SELECT count(*) FROM t_configdata"), Rows{{"39"}});
    // The closed store was asked to write "t" and then 3 here; either would have replaced the 1.
    EXPECT_EQ(Query(db, "SELECT value FROM t_configdata WHERE key = 'dpi_index'"), Rows{{"1"}});
    EXPECT_EQ(Query(db, "SELECT count(*) FROM t_macrorecord"), Rows{{"1"}});
    EXPECT_EQ(Query(db, "SELECT count(*) FROM t_key_macro_data"), Rows{{"1"}});
    // The light as it was left before the close: a second row would mean that AddLight got
    // through, no row that DeleteLights did.
    EXPECT_EQ(Query(db, "SELECT mode, status FROM t_light_data"), (Rows{{"2", "1"}}));
    // RenameMacro would have made this "t", and AddMacro would have added a second row.
    EXPECT_EQ(Query(db, "SELECT name FROM t_macro_data"), Rows{{"m"}});
}

} // namespace
