// Button assignments: t_key_macro_data. Every statement but SaveKey's uses layer 0.

#include "store/ConfigStore.h"
#include "store/RowReaders.h"
#include "store/StoreQuery.h"

using namespace storequery;

namespace {

constexpr const char* kDeleteKey =
    "DELETE FROM t_key_macro_data WHERE profile = ? and fn_layer = ? and key_code = ?";
constexpr const char* kInsertKey =
    "INSERT INTO t_key_macro_data(profile, fn_layer, key_code, layout_value, layout_desc, "
    "macro_type, macro_value, macro_value2, macro_value3, macro_desc) "
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?);";
// Selects every column in table order, as kListKeys does, because rowreader::Key fills the record
// for both.
constexpr const char* kGetKey =
    "SELECT * FROM t_key_macro_data WHERE profile = ? and fn_layer = ? and key_code = ?";
constexpr const char* kSetKeyDescription = "UPDATE t_key_macro_data SET macro_desc = ? WHERE "
                                           "profile = ? and fn_layer = ? and key_code = ?";
constexpr const char* kListKeys =
    "SELECT * FROM t_key_macro_data WHERE profile = ? and fn_layer = ?";
// Has no layer condition, unlike the other statements here, so it removes the profile's rows of
// every layer.
constexpr const char* kDeleteKeys = "DELETE FROM t_key_macro_data WHERE profile = ?";

constexpr int kLayer = 0;

} // namespace

// Replaces by deleting and inserting inside one transaction, so other connections do not see the
// button without its row in between. The layer comes from the record, not from kLayer.
int ConfigStore::SaveKey(const KeyMacroRecord& r) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    SQLiteAutoTransaction transaction(&db_);
    RunWrite(db_, kDeleteKey, r.profile, r.fn_layer, r.key_code);
    // Both first parameters 0: the button falls back to its default, which needs no row.
    if (r.macro_value == 0 && r.macro_value2 == 0) {
        // macro_value3 plays no part in the test: values 0, 0, 5 remove the row, while 0, 3, 0
        // store one. As a failed insert also returns 0, the result alone does not tell the two
        // apart.
        return 0;
    }
    return RunInsert(db_, kInsertKey, r.profile, r.fn_layer, r.key_code, r.layout_value,
                     r.layout_desc, r.macro_type, r.macro_value, r.macro_value2, r.macro_value3,
                     r.macro_desc);
}

// Looks at layer 0 only, so a row that SaveKey stored with another fn_layer is not found here.
bool ConfigStore::GetKey(int profile, int keyCode, KeyMacroRecord& record) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    return ReadOne(db_, record, rowreader::Key, kGetKey, profile, kLayer, keyCode);
}

bool ConfigStore::SetKeyDescription(int profile, int keyCode, const std::string& text) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    // The text is bound first because SET comes before WHERE in the statement. A button without a
    // row gets none: this is an update, not an insert.
    return RunWrite(db_, kSetKeyDescription, text, profile, kLayer, keyCode);
}

int ConfigStore::ListKeys(int profile, std::vector<KeyMacroRecord>& list) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    // The statement has no ORDER BY, so callers must not rely on the order of the rows.
    return ReadList(db_, list, rowreader::Key, kListKeys, profile, kLayer);
}

bool ConfigStore::DeleteKeys(int profile) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    return RunWrite(db_, kDeleteKeys, profile);
}
