/*
 * Checks how the store keeps macros and their recorded events, from default settings to bulk
 * writes inside transactions. Macros are added first, because an event row names its macro by the
 * id that AddMacro returned. Results are then read back through the store's own calls, or by SQL
 * on the database path where the point is what has been committed. The exact ids expected, such as
 * 1 and 2, hold only if the fixture supplies a store with no macros in it.
 */
#include "StoreTestSupport.h"

#include "store/ConfigStore.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace storetest;

namespace {

// Value, delay and text are all derived from the index, so a test can rebuild the expected record
// from the index alone: index 3 gives value 68, delay 1003 and "key 3". record_id is left for the
// store to assign.
MacroEventRecord Event(int macroId, int index, int type = 2) {
    MacroEventRecord r;
    r.macro_id = macroId;
    r.type = type;
    r.record_index = index;
    r.value = 65 + index;
    r.delay_time = 1000 + index;
    r.desc = "key " + std::to_string(index);
    return r;
}

TEST_F(StoreTest, NewMacroHasDefaultPlaySettings) {
    const int id = store_.AddMacro("\xD0\x9C\xD0\xB0\xD0\xBA\xD1\x80\xD0\xBE 1");
    ASSERT_GT(id, 0);
    MacroRecord read;
    // 99 is none of the expected defaults, so a setting that GetMacro failed to fill in would show
    // up below.
    read.play_type = read.play_times = read.delay_type = read.delay_time = 99;
    ASSERT_TRUE(store_.GetMacro(id, read));
    EXPECT_EQ(read.macro_id, id);
    EXPECT_EQ(read.name, "\xD0\x9C\xD0\xB0\xD0\xBA\xD1\x80\xD0\xBE 1");
    EXPECT_EQ(read.play_type, 0);
    EXPECT_EQ(read.play_times, 1);
    EXPECT_EQ(read.delay_type, 1);
    EXPECT_EQ(read.delay_time, 0);
    EXPECT_FALSE(store_.GetMacro(id + 1, read));
}

TEST_F(StoreTest, ImportedMacrosKeepTheirSettingsAndGetNewIds) {
    ASSERT_EQ(store_.AddMacro("first"), 1);
    const MacroRecord imported{77, "imported", 2, 5, 0, 30};
    const int id = store_.AddMacroFull(imported);
    EXPECT_EQ(id, 2); // the record's macro_id is ignored

    MacroRecord read;
    ASSERT_TRUE(store_.GetMacro(id, read));
    EXPECT_EQ(read.name, "imported");
    EXPECT_EQ(read.play_type, 2);
    EXPECT_EQ(read.play_times, 5);
    EXPECT_EQ(read.delay_type, 0);
    EXPECT_EQ(read.delay_time, 30);

    // The first argument picks the row; the 0 inside the record does not have to match it.
    EXPECT_TRUE(store_.UpdateMacro(1, MacroRecord{0, "updated", 1, 3, 2, 15}));
    EXPECT_TRUE(store_.RenameMacro(2, "\xE5\xAE\x8F"));
    // Three blank entries go in, so rows appended after them would not be found at positions 0 and
    // 1.
    std::vector<MacroRecord> macros(3);
    ASSERT_EQ(store_.ListMacros(macros), 2);
    EXPECT_EQ(macros[0].macro_id, 1);
    EXPECT_EQ(macros[0].name, "updated");
    EXPECT_EQ(macros[0].play_type, 1);
    EXPECT_EQ(macros[0].play_times, 3);
    EXPECT_EQ(macros[0].delay_type, 2);
    EXPECT_EQ(macros[0].delay_time, 15);
    EXPECT_EQ(macros[1].name, "\xE5\xAE\x8F");
    EXPECT_EQ(macros[1].play_times, 5); // rename keeps the settings
}

TEST_F(StoreTest, EventsComeBackInRecordIndexOrder) {
    const int macro = store_.AddMacro("m");
    const int other = store_.AddMacro("other");
    // Added out of order, so that insertion order cannot pass for index order.
    for (int index : {3, 0, 2, 1}) {
        ASSERT_GT(store_.AddMacroEvent(Event(macro, index)), 0);
    }
    // Without the filter by macro, this event would raise the count below to 5.
    ASSERT_GT(store_.AddMacroEvent(Event(other, 0)), 0);

    std::vector<MacroEventRecord> events(9);
    ASSERT_EQ(store_.ListMacroEvents(macro, events), 4);
    for (int i = 0; i < 4; ++i) {
        const MacroEventRecord expected = Event(macro, i);
        EXPECT_EQ(events[i].macro_id, macro);
        EXPECT_EQ(events[i].record_index, i);
        EXPECT_EQ(events[i].type, expected.type);
        EXPECT_EQ(events[i].value, expected.value);
        EXPECT_EQ(events[i].delay_time, expected.delay_time);
        EXPECT_EQ(events[i].desc, expected.desc);
        EXPECT_GT(events[i].record_id, 0);
    }
}

TEST_F(StoreTest, DeleteMacroTakesItsEventsButLeavesKeyRows) {
    const int macro = store_.AddMacro("gone");
    const int kept = store_.AddMacro("kept");
    // One batch may mix macros; the event of the kept one must survive the delete.
    store_.AddMacroEvents({Event(macro, 0), Event(macro, 1), Event(kept, 0)});
    KeyMacroRecord key;
    key.profile = 1;
    key.key_code = 4;
    key.macro_type = 9;
    key.macro_value = macro; // a button playing the macro
    ASSERT_GT(store_.SaveKey(key), 0);

    EXPECT_TRUE(store_.DeleteMacro(macro));
    MacroRecord read;
    EXPECT_FALSE(store_.GetMacro(macro, read));
    std::vector<MacroEventRecord> events;
    EXPECT_EQ(store_.ListMacroEvents(macro, events), 0);
    EXPECT_EQ(store_.ListMacroEvents(kept, events), 1);
    KeyMacroRecord readKey;
    ASSERT_TRUE(store_.GetKey(1, 4, readKey));
    // The key row still holds the deleted macro's id, so code that follows macro_value must expect
    // GetMacro to fail.
    EXPECT_EQ(readKey.macro_value, macro);
}

TEST_F(StoreTest, ReplacingEventsWritesTwoHundredInOneTransaction) {
    const int macro = store_.AddMacro("long");
    store_.AddMacroEvents({Event(macro, 0)});
    std::vector<MacroEventRecord> list;
    for (int i = 0; i < 200; ++i) {
        list.push_back(Event(macro, i, i % 2 == 0 ? 2 : 3));
    }

    EXPECT_TRUE(store_.DeleteMacroEvents(macro));
    // Created after the delete, so only the statements of the bulk insert are counted.
    StatementCounter trace(store_.Database().Handle());
    store_.AddMacroEvents(list);
    EXPECT_EQ(trace.Count("BEGIN"), 1);
    EXPECT_EQ(trace.Count("END"), 1);
    EXPECT_EQ(trace.Count("INSERT"), 200);

    std::vector<MacroEventRecord> events;
    ASSERT_EQ(store_.ListMacroEvents(macro, events), 200);
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(events[i].record_index, i);
        EXPECT_EQ(events[i].type, i % 2 == 0 ? 2 : 3);
    }
}

TEST_F(StoreTest, EventsAddedInsideACallersTransactionWaitForItsEnd) {
    const int macro = store_.AddMacro("m");
    {
        // Declared before the transaction, so the transaction ends while the lock is still held.
        // The mutex is recursive, which lets this thread lock it again inside store calls.
        std::lock_guard<std::recursive_mutex> hold(store_.Lock());
        SQLiteAutoTransaction outer(&store_.Database());
        store_.AddMacroEvents({Event(macro, 0), Event(macro, 1)});
        // Joined the caller's transaction: nothing is committed yet.
        EXPECT_EQ(Query(DbPath(), "SELECT count(*) FROM t_macrorecord"), Rows{{"0"}});
    }
    // The block's end destroyed the outer transaction, which is what makes both rows visible here.
    EXPECT_EQ(Query(DbPath(), "SELECT count(*) FROM t_macrorecord"), Rows{{"2"}});
}

} // namespace
