/*
 * Exercises how key assignments are saved, read, described, listed and deleted through the
 * fixture's open store. Saving replaces the row for the same profile, layer and key code, or just
 * removes it when the assignment is the default one. Some checks count rows with direct SQL, since
 * a read through the store would not reveal a duplicate or a row on another layer.
 */
#include "StoreTestSupport.h"

#include "store/ConfigStore.h"

#include <gtest/gtest.h>

#include <string>

using namespace storetest;

namespace {

// The fields the tests don't vary get fixed non-zero or non-empty values, so a column that is lost
// or swapped shows up on reading. The description ends in a three-byte UTF-8 character.
KeyMacroRecord Assignment(int profile, int keyCode, int value, int value2) {
    KeyMacroRecord r;
    r.profile = profile;
    r.key_code = keyCode;
    r.layout_value = keyCode;
    r.layout_desc = "21";
    r.macro_type = 3;
    r.macro_value = value;
    r.macro_value2 = value2;
    r.macro_value3 = 7;
    r.macro_desc = "Ctrl+\xE4\xB8\xAD";
    return r;
}

// An aggregate without GROUP BY yields one row even when nothing matches, so [0][0] then holds
// "0".
std::string KeyRowCount(const std::string& db, int profile, int layer, int keyCode) {
    return Query(db, "SELECT count(*) FROM t_key_macro_data WHERE profile = " +
                         std::to_string(profile) + " AND fn_layer = " + std::to_string(layer) +
                         " AND key_code = " + std::to_string(keyCode))[0][0];
}

TEST_F(StoreTest, SaveKeyReplacesTheRowAndStoresOnlyNonDefaultAssignments) {
    struct Case {
        int value;
        int value2;
        bool stored;
    };
    // Either value being non-zero is enough to keep a row. For {0, 0} the record still has type 3,
    // third value 7 and a description, yet nothing is stored: those fields don't count.
    const Case cases[] = {{0, 5, true}, {4, 0, true}, {4, 5, true}, {0, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.value) + "," + std::to_string(c.value2));
        // Saved first in each round so that {0, 0} has a row to remove, and the others have one to
        // replace.
        ASSERT_GT(store_.SaveKey(Assignment(1, 2, 9, 9)), 0); // an earlier assignment
        const int id = store_.SaveKey(Assignment(1, 2, c.value, c.value2));
        EXPECT_EQ(KeyRowCount(DbPath(), 1, 0, 2), c.stored ? "1" : "0");
        KeyMacroRecord read;
        EXPECT_EQ(store_.GetKey(1, 2, read), c.stored);
        if (c.stored) {
            EXPECT_GT(id, 0);
            EXPECT_EQ(read.key_id, id);
            EXPECT_EQ(read.macro_value, c.value);
            EXPECT_EQ(read.macro_value2, c.value2);
        } else {
            EXPECT_EQ(id, 0);
        }
    }
}

TEST_F(StoreTest, GetKeyFillsEveryField) {
    KeyMacroRecord saved = Assignment(2, 5, 11, 12);
    saved.fn_layer = 0;
    const int id = store_.SaveKey(saved);
    ASSERT_GT(id, 0);
    KeyMacroRecord read;
    ASSERT_TRUE(store_.GetKey(2, 5, read));
    EXPECT_EQ(read.key_id, id);
    EXPECT_EQ(read.profile, 2);
    EXPECT_EQ(read.fn_layer, 0);
    EXPECT_EQ(read.key_code, 5);
    EXPECT_EQ(read.layout_value, 5);
    EXPECT_EQ(read.layout_desc, "21");
    EXPECT_EQ(read.macro_type, 3);
    EXPECT_EQ(read.macro_value, 11);
    EXPECT_EQ(read.macro_value2, 12);
    EXPECT_EQ(read.macro_value3, 7);
    EXPECT_EQ(read.macro_desc, saved.macro_desc);
    EXPECT_FALSE(store_.GetKey(1, 5, read)); // another profile
}

TEST_F(StoreTest, SaveKeyKeepsLayersApartAndReadsUseLayerZero) {
    // The layer 1 row goes in first with value 8; a read that ignored the layer could return it
    // instead of 6.
    KeyMacroRecord layer1 = Assignment(1, 2, 8, 0);
    layer1.fn_layer = 1;
    ASSERT_GT(store_.SaveKey(layer1), 0);
    ASSERT_GT(store_.SaveKey(Assignment(1, 2, 6, 0)), 0);

    KeyMacroRecord read;
    ASSERT_TRUE(store_.GetKey(1, 2, read));
    EXPECT_EQ(read.macro_value, 6);
    std::vector<KeyMacroRecord> keys;
    EXPECT_EQ(store_.ListKeys(1, keys), 1);

    // The second value is already 0, so this makes the record a default assignment and the save
    // deletes its row.
    layer1.macro_value = 0; // clears layer 1 only
    EXPECT_EQ(store_.SaveKey(layer1), 0);
    EXPECT_EQ(KeyRowCount(DbPath(), 1, 1, 2), "0");
    EXPECT_EQ(KeyRowCount(DbPath(), 1, 0, 2), "1");
}

TEST_F(StoreTest, KeyDescriptionsListsAndDeletesStayWithinTheProfile) {
    // Saved out of numeric order so that row-id order differs from key-code order.
    for (int code : {4, 1, 3}) {
        ASSERT_GT(store_.SaveKey(Assignment(1, code, code, 0)), 0);
    }
    // Shares key code 1 with profile 1, so a delete that went by code alone would remove it too.
    ASSERT_GT(store_.SaveKey(Assignment(2, 1, 1, 0)), 0);

    EXPECT_TRUE(store_.SetKeyDescription(1, 3, "\xD0\x9C\xD0\xB0\xD0\xBA\xD1\x80\xD0\xBE"));
    EXPECT_TRUE(store_.SetKeyDescription(1, 99, "nobody")); // no row: nothing changes

    std::vector<KeyMacroRecord> keys;
    ASSERT_EQ(store_.ListKeys(1, keys), 3);
    EXPECT_EQ(keys[0].key_code, 4); // row-id order
    EXPECT_EQ(keys[1].key_code, 1);
    EXPECT_EQ(keys[2].key_code, 3);
    EXPECT_EQ(keys[2].macro_desc, "\xD0\x9C\xD0\xB0\xD0\xBA\xD1\x80\xD0\xBE");
    EXPECT_EQ(keys[1].macro_desc, Assignment(1, 1, 0, 0).macro_desc);

    EXPECT_TRUE(store_.DeleteKeys(1));
    EXPECT_EQ(store_.ListKeys(1, keys), 0);
    EXPECT_TRUE(keys.empty());
    EXPECT_EQ(store_.ListKeys(2, keys), 1);
}

} // namespace
