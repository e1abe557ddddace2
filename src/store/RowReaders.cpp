/*
 * Builds records from fixed 0-based column numbers, which ties each reader to the column order of
 * its table. ConfigStore hands these functions to its ReadOne and ReadList queries. The readers
 * neither step nor check the statement, so it has to stand on a row already. Numbers that are NULL
 * in the table arrive as 0.
 */
#include "store/RowReaders.h"

#include "store/ConfigStore.h"

namespace rowreader {

// The result is a string of its own, since the pointer from ColumnText does not survive the next
// step.
std::string Text(const SQLiteStatement& statement, int column) {
    return ConfigStore::FromUtf8(statement.ColumnText(column));
}

ProfileRecord Profile(const SQLiteStatement& s) {
    ProfileRecord r;
    r.profile = s.ColumnInt(0);
    r.name = Text(s, 1);
    // The table has status before app, unlike the order of fields in ProfileRecord.
    r.status = s.ColumnInt(2);
    r.app = Text(s, 3);
    r.type = s.ColumnInt(4);
    return r;
}

KeyMacroRecord Key(const SQLiteStatement& s) {
    KeyMacroRecord r;
    r.key_id = s.ColumnInt(0);
    r.profile = s.ColumnInt(1);
    r.fn_layer = s.ColumnInt(2);
    r.key_code = s.ColumnInt(3);
    r.layout_value = s.ColumnInt(4);
    r.layout_desc = Text(s, 5);
    r.macro_type = s.ColumnInt(6);
    r.macro_value = s.ColumnInt(7);
    r.macro_value2 = s.ColumnInt(8);
    r.macro_value3 = s.ColumnInt(9);
    r.macro_desc = Text(s, 10);
    return r;
}

LightRecord Light(const SQLiteStatement& s) {
    LightRecord r;
    r.light_id = s.ColumnInt(0);
    r.profile = s.ColumnInt(1);
    r.name = Text(s, 2);
    r.mode = s.ColumnInt(3);
    r.brightness = s.ColumnInt(4);
    r.speed = s.ColumnInt(5);
    r.direction = s.ColumnInt(6);
    r.colorful = s.ColumnInt(7);
    r.colorindex = s.ColumnInt(8);
    // The seven colours take columns 9 to 15, which is why config_func is read from 16. Changing
    // the size of color_value means moving the three numbers after the loop too.
    int column = 9;
    for (int& colour : r.color_value) {
        colour = s.ColumnInt(column++);
    }
    r.config_func = s.ColumnInt(16);
    r.reserved = s.ColumnInt(17);
    r.status = s.ColumnInt(18);
    return r;
}

MacroRecord Macro(const SQLiteStatement& s) {
    MacroRecord r;
    r.macro_id = s.ColumnInt(0);
    r.name = Text(s, 1);
    r.play_type = s.ColumnInt(2);
    r.play_times = s.ColumnInt(3);
    r.delay_type = s.ColumnInt(4);
    r.delay_time = s.ColumnInt(5);
    return r;
}

MacroEventRecord MacroEvent(const SQLiteStatement& s) {
    // Table order: record_id, macro_id, type, record_index, desc, value, delay_time.
    MacroEventRecord r;
    r.record_id = s.ColumnInt(0);
    r.macro_id = s.ColumnInt(1);
    r.type = s.ColumnInt(2);
    r.record_index = s.ColumnInt(3);
    r.desc = Text(s, 4);
    r.value = s.ColumnInt(5);
    r.delay_time = s.ColumnInt(6);
    return r;
}

} // namespace rowreader
