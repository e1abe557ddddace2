#pragma once
// The tables and indexes of a model's database, and the statements that create them in order:
// each table, then its index (the first table has none).

#include <array>
#include <string>
#include <vector>

struct SchemaTable {
    const char* name;
    const char* columns; // column definitions, comma-separated, in column order
    const char* index;   // the index statement, or nullptr
};

inline constexpr std::array<SchemaTable, 8> kSchemaTables{{
    {"t_configdata",
     "config_id INTEGER PRIMARY KEY AUTOINCREMENT, profile INTEGER, key TEXT, "
     "value TEXT",
     nullptr},
    {"t_profile_data",
     "profile INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT, status INTEGER, "
     "app TEXT, type INTEGER",
     "CREATE INDEX IF NOT EXISTS profileindex ON t_profile_data(profile)"},
    {"t_key_macro_data",
     "key_id INTEGER PRIMARY KEY AUTOINCREMENT, profile INTEGER, "
     "fn_layer INTEGER, key_code INTEGER, layout_value INTEGER, "
     "layout_desc TEXT, macro_type INTEGER, macro_value INTEGER, "
     "macro_value2 INTEGER, macro_value3 INTEGER, macro_desc TEXT",
     "CREATE INDEX IF NOT EXISTS keyindex ON t_key_macro_data(key_id)"},
    {"t_key_otherdata",
     "macro_value INTEGER PRIMARY KEY AUTOINCREMENT, macro_desc TEXT, "
     "param TEXT, type INTEGER",
     "CREATE INDEX IF NOT EXISTS otheridindex ON t_key_otherdata(macro_value)"},
    {"t_macro_data",
     "macro_id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT, play_type INTEGER, "
     "play_times INTEGER, delay_type INTEGER, delay_time INTEGER",
     "CREATE INDEX IF NOT EXISTS macroidindex ON t_macro_data(macro_id)"},
    {"t_macrorecord",
     "record_id INTEGER PRIMARY KEY AUTOINCREMENT, macro_id INTEGER, "
     "type INTEGER, record_index INTEGER, desc TEXT, value INTEGER, "
     "delay_time INTEGER",
     "CREATE INDEX IF NOT EXISTS macrorecordindex ON t_macrorecord(record_id)"},
    {"t_light_data",
     "light_id INTEGER PRIMARY KEY AUTOINCREMENT, profile INTEGER, name TEXT, "
     "mode INTEGER, brightness INTEGER, speed INTEGER, direction INTEGER, "
     "colorful INTEGER, colorindex INTEGER, color_value1 INTEGER, "
     "color_value2 INTEGER, color_value3 INTEGER, color_value4 INTEGER, "
     "color_value5 INTEGER, color_value6 INTEGER, color_value7 INTEGER, "
     "config_func INTEGER, reserved INTEGER, status INTEGER",
     "CREATE INDEX IF NOT EXISTS lightindex ON t_light_data(light_id)"},
    {"t_key_light_data",
     "keylight_id INTEGER PRIMARY KEY AUTOINCREMENT, profile INTEGER, "
     "light_id INTEGER, key_code INTEGER, key_rgb INTEGER",
     "CREATE INDEX IF NOT EXISTS keylightindex ON t_key_light_data(keylight_id)"},
}};

// Indexes that speed up lookups without changing a table: made with every new database, and in
// an older database the first time it is opened without them.
struct AddedIndex {
    const char* name;
    const char* statement;
};
inline constexpr std::array<AddedIndex, 1> kAddedIndexes{{
    // A macro's events are read by macro id; without this every read scans all macros' events.
    {"macrorecordmacroindex",
     "CREATE INDEX IF NOT EXISTS macrorecordmacroindex ON t_macrorecord(macro_id, record_index)"},
}};

// The fifteen creation statements in order; built on first use, once per process.
const std::vector<std::string>& SchemaStatements();

// Tables added after the first release. They are created when first written (IF NOT EXISTS), so
// that opening a database never changes it; reading a table that is not there yet finds nothing.
enum class ExtensionTable { kBatterySample = 0, kAppRule = 1, kAppRuleOption = 2 };

inline constexpr std::array<SchemaTable, 3> kExtensionTables{{
    {"t_battery_sample",
     "sample_id INTEGER PRIMARY KEY AUTOINCREMENT, time INTEGER NOT NULL, "
     "level INTEGER NOT NULL, charging INTEGER NOT NULL, notice INTEGER NOT NULL DEFAULT 0",
     "CREATE INDEX IF NOT EXISTS batterytimeindex ON t_battery_sample(time)"},
    {"t_app_rule",
     "rule_id INTEGER PRIMARY KEY AUTOINCREMENT, app TEXT NOT NULL UNIQUE COLLATE NOCASE, "
     "profile INTEGER NOT NULL",
     nullptr},
    {"t_app_rule_option", "name TEXT PRIMARY KEY, value INTEGER NOT NULL", nullptr},
}};

// The statements that create one extension table (and its index).
std::vector<std::string> ExtensionStatements(ExtensionTable table);
