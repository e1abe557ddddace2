/*
 * Covers a store's life from creation to reopening: file location, schema, switching models,
 * failure to open, connection settings, and reading of bad text. Several tests close the store,
 * alter the file with direct SQL through Exec, then open it again and see what the store restored
 * or left alone. Opening an existing file does not rebuild the whole schema, but it does add the
 * index on macro events if that is absent.
 */
#include "StoreTestSupport.h"

#include "store/ConfigStore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

using namespace storetest;

namespace {

// Rows of sqlite_master come back in rowid order, which for a new file is the order of creation.
// The filter drops SQLite's own objects, such as the sqlite_sequence table that AUTOINCREMENT
// brings.
Rows SchemaObjects(const std::string& dbPath) {
    return Query(dbPath, "SELECT type, name FROM sqlite_master WHERE name NOT LIKE 'sqlite_%' "
                         "ORDER BY rowid");
}

TEST_F(StoreTest, NewDatabaseGetsEveryTableAndIndexInOrder) {
    // The order is part of the check. macrorecordmacroindex stands last, apart from its table,
    // because it is made after the rest of the schema.
    const Rows expected = {
        {"table", "t_configdata"},     {"table", "t_profile_data"},   {"index", "profileindex"},
        {"table", "t_key_macro_data"}, {"index", "keyindex"},         {"table", "t_key_otherdata"},
        {"index", "otheridindex"},     {"table", "t_macro_data"},     {"index", "macroidindex"},
        {"table", "t_macrorecord"},    {"index", "macrorecordindex"}, {"table", "t_light_data"},
        {"index", "lightindex"},       {"table", "t_key_light_data"}, {"index", "keylightindex"},
        {"index", "macrorecordmacroindex"},
    };
    EXPECT_EQ(SchemaObjects(DbPath()), expected);
    EXPECT_TRUE(store_.IsOpen());
    EXPECT_EQ(store_.Path(), DbPath());
    // The two tables nothing writes still have their columns.
    EXPECT_EQ(Query(DbPath(), "SELECT name FROM pragma_table_info('t_key_light_data')"),
              (Rows{{"keylight_id"}, {"profile"}, {"light_id"}, {"key_code"}, {"key_rgb"}}));
    EXPECT_EQ(Query(DbPath(), "SELECT name FROM pragma_table_info('t_key_otherdata')"),
              (Rows{{"macro_value"}, {"macro_desc"}, {"param"}, {"type"}}));
}

TEST(StorePath, UserDataDirWithOrWithoutTrailingSlash) {
    for (const char* suffix : {"", "/"}) {
        TempFolder folder;
        ConfigStore store;
        ASSERT_TRUE(store.OpenStore(folder.Path() + suffix, "M7")) << "suffix '" << suffix << "'";
        const std::string expected = folder.Path() + "/db/M7_data1.db";
        EXPECT_EQ(store.Path(), expected);
        EXPECT_TRUE(std::filesystem::is_regular_file(expected));
    }
}

TEST_F(StoreTest, ReopeningAnExistingDatabaseRunsNoSchemaStatement) {
    // Closed first because OpenStore keeps the current connection when asked for the file it
    // already has open.
    store_.CloseStore();
    EXPECT_FALSE(store_.IsOpen());
    // The dropped index serves as a probe: had the open run the full set of schema statements,
    // lightindex would be back.
    ASSERT_TRUE(Exec(DbPath(), "DROP INDEX lightindex"));
    ASSERT_TRUE(store_.OpenStore(folder_.Path(), kModel));
    EXPECT_TRUE(
        Query(DbPath(), "SELECT name FROM sqlite_master WHERE name = 'lightindex'").empty());
}

TEST(StoreOpen, OpeningAnotherModelWithoutClosingSwitchesDatabases) {
    TempFolder folder;
    ConfigStore store;
    ASSERT_TRUE(store.OpenStore(folder.Path(), "A"));
    ASSERT_EQ(store.AddProfile(ProfileRecord{0, "a", "", 0, 0}), 1);
    ASSERT_TRUE(store.OpenStore(folder.Path(), "A")); // same file: the connection stays
    std::vector<ProfileRecord> profiles;
    EXPECT_EQ(store.ListProfiles(profiles), 1);

    // The profile added to A must not be visible here, which shows that the reads now go to B's
    // own file.
    ASSERT_TRUE(store.OpenStore(folder.Path(), "B"));
    EXPECT_EQ(store.ListProfiles(profiles), 0);
    EXPECT_TRUE(std::filesystem::is_regular_file(folder.Path() + "/db/B_data1.db"));
}

TEST(StoreOpen, UnusableFolderLeavesTheStoreClosed) {
    TempFolder folder;
    const std::string notAFolder = folder.Path() + "/file";
    // A regular file stands where the user data folder should be, so no db folder can be created
    // beneath it. The temporary stream closes at the end of the statement.
    std::ofstream(notAFolder) << "x";
    ConfigStore store;
    EXPECT_FALSE(store.OpenStore(notAFolder, kModel));
    EXPECT_FALSE(store.IsOpen());
    // A write on a closed store reports failure with id 0.
    EXPECT_EQ(store.AddMacro("m"), 0);
}

TEST_F(StoreTest, DatabaseRunsInWalModeWithNormalSync) {
    // The second round matters for synchronous, which SQLite keeps per connection and not in the
    // file, so it has to be set again at each open.
    for (int round = 0; round < 2; ++round) { // created, then reopened
        SQLiteDB& db = store_.Database();
        SQLiteStatement statement;
        ASSERT_EQ(db.Prepare(statement, "PRAGMA journal_mode"), SQLITE_OK);
        ASSERT_EQ(statement.Step(), SQLITE_ROW);
        EXPECT_STREQ(statement.ColumnText(0), "wal");
        ASSERT_EQ(db.Prepare(statement, "PRAGMA synchronous"), SQLITE_OK);
        ASSERT_EQ(statement.Step(), SQLITE_ROW);
        // SQLite reports NORMAL as 1.
        EXPECT_EQ(statement.ColumnInt(0), 1);
        // A statement still prepared would keep SQLite from fully closing the connection in the
        // next line.
        statement.Finalize();
        store_.CloseStore();
        ASSERT_TRUE(store_.OpenStore(folder_.Path(), kModel));
    }
    EXPECT_EQ(Query(DbPath(), "PRAGMA journal_mode"), Rows{{"wal"}}); // stored in the file
}

TEST_F(StoreTest, NullAndMalformedTextColumnsReadAsEmpty) {
    struct Case {
        const char* sqlValue;
        const char* expected;
    };
    const Case cases[] = {
        {"NULL", ""},
        {"X'C328'", ""},               // truncated two-byte sequence
        {"X'EDA080'", ""},             // encoded surrogate
        {"X'C0AF'", ""},               // overlong '/'
        {"X'E4B8AD'", "\xE4\xB8\xAD"}, // valid: a Chinese character
    };
    int id = 0;
    for (const Case& c : cases) {
        ++id;
        // CAST relabels the blob's bytes as text without validating them, which is how malformed
        // UTF-8 gets into a text column.
        ASSERT_TRUE(Exec(DbPath(), "INSERT INTO t_profile_data(profile, name, status, app, type) "
                                   "VALUES (" +
                                       std::to_string(id) + ", CAST(" + c.sqlValue +
                                       " AS TEXT), 0, NULL, 0)"));
        // Filled beforehand so that a read which leaves the output untouched on NULL or bad text
        // fails the comparison.
        std::string name = "stale";
        EXPECT_TRUE(store_.GetProfileName(id, name)) << c.sqlValue;
        EXPECT_EQ(name, c.expected) << c.sqlValue;
    }
    std::vector<ProfileRecord> profiles;
    // The loop left one row per case with ids 1 to 5, so index 0 is the NULL name and index 4 the
    // valid one.
    ASSERT_EQ(store_.ListProfiles(profiles), 5);
    EXPECT_EQ(profiles[0].name, "");
    EXPECT_EQ(profiles[0].app, "");
    EXPECT_EQ(profiles[4].name, "\xE4\xB8\xAD");
}

// A macro's events are found through the index, also in a database made before it existed.
TEST_F(StoreTest, MacroEventsAreReadThroughTheirIndexInOldDatabasesToo) {
    const char* plan = "EXPLAIN QUERY PLAN SELECT * FROM t_macrorecord WHERE macro_id = 3 "
                       "ORDER BY record_index ASC";
    // The index serves both the lookup and the order (no sorting step).
    const auto usesIndex = [&] {
        std::string details;
        for (const auto& row : Query(DbPath(), plan)) {
            // The last column of EXPLAIN QUERY PLAN holds the readable detail text.
            details += row.back() + "\n";
        }
        // SQLite mentions a TEMP B-TREE when it must sort the rows itself, so its absence means
        // the index already delivers them by record_index.
        return details.find("macrorecordmacroindex") != std::string::npos &&
               details.find("TEMP B-TREE") == std::string::npos;
    };
    EXPECT_TRUE(usesIndex());

    store_.CloseStore();
    ASSERT_TRUE(Exec(DbPath(), "DROP INDEX macrorecordmacroindex"));
    // Shows that the check can fail, so the final success is due to the reopen.
    EXPECT_FALSE(usesIndex());
    ASSERT_TRUE(store_.OpenStore(folder_.Path(), kModel));
    EXPECT_TRUE(usesIndex());
}

} // namespace
