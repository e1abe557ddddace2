// Lighting effects: t_light_data, one row per effect and profile.

#include "store/ConfigStore.h"
#include "store/RowReaders.h"
#include "store/StoreQuery.h"

using namespace storequery;

namespace {

constexpr const char* kCountLights = "select count(*) FROM t_light_data WHERE profile = ?";
// Eighteen columns and eighteen placeholders, bound purely by position. A new column needs its
// place in this list, a further placeholder and an argument at the same position in AddLight.
constexpr const char* kAddLight =
    "INSERT INTO t_light_data(profile, name, mode, brightness, speed, direction, colorful, "
    "colorindex, color_value1, color_value2, color_value3, color_value4, color_value5, "
    "color_value6, color_value7, config_func, reserved, status) "
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?);";
// Rows that already hold the values are left alone (nothing is written when nothing changed).
constexpr const char* kUpdateLight =
    "UPDATE t_light_data SET brightness = ?1, speed = ?2, direction = ?3, colorful = ?4, "
    "colorindex = ?5, color_value1 = ?6, color_value2 = ?7, color_value3 = ?8, "
    "color_value4 = ?9, color_value5 = ?10, color_value6 = ?11, color_value7 = ?12, "
    "config_func = ?13, reserved = ?14 WHERE profile = ?15 and mode = ?16 AND "
    "(brightness, speed, direction, colorful, colorindex, color_value1, color_value2, "
    "color_value3, color_value4, color_value5, color_value6, color_value7, config_func, "
    "reserved) IS NOT (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14)";
// Leaves out the chosen effect, so it is not switched off just to be switched on again. IS NOT
// also matches a NULL status, which a plain <> would pass over.
constexpr const char* kClearLightStatus = "UPDATE t_light_data SET status = ?1 WHERE profile = ?2 "
                                          "AND mode IS NOT ?3 AND status IS NOT ?1";
// A row that is already active does not match, so choosing the current effect again changes
// nothing.
constexpr const char* kSetLightStatus =
    "UPDATE t_light_data SET status = ?1 WHERE profile = ?2 and mode = ?3 AND status IS NOT ?1";
constexpr const char* kGetActiveLight =
    "SELECT mode FROM t_light_data WHERE profile = ? and status = ?";
constexpr const char* kGetLight = "SELECT * FROM t_light_data WHERE profile = ? AND mode = ?";
constexpr const char* kListLights = "SELECT * FROM t_light_data WHERE profile = ?";
constexpr const char* kDeleteLights = "DELETE FROM t_light_data WHERE profile = ?";

constexpr int kInactive = 0;
constexpr int kActive = 1;

} // namespace

int ConfigStore::CountLights(int profile) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    return ReadInt(db_, kCountLights, profile);
}

int ConfigStore::AddLight(const LightRecord& r) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    // The array counts from 0 and the columns from 1: c[0] goes to color_value1 and c[6] to
    // color_value7. The array must hold at least seven entries.
    const int* c = r.color_value;
    // The status is stored as given and no other row is touched. A caller adding an active effect
    // must see to it that the profile has no other, or use SetActiveLight afterwards.
    return RunInsert(db_, kAddLight, r.profile, r.name, r.mode, r.brightness, r.speed, r.direction,
                     r.colorful, r.colorindex, c[0], c[1], c[2], c[3], c[4], c[5], c[6],
                     r.config_func, r.reserved, r.status);
}

// The numbered parameters appear twice in the statement but are bound once: fourteen settings as
// ?1 to ?14, then the profile as ?15 and the mode as ?16. The profile comes from the record, while
// the mode is the separate argument and r.mode is ignored.
bool ConfigStore::UpdateLight(int mode, const LightRecord& r) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    const int* c = r.color_value;
    return RunWrite(db_, kUpdateLight, r.brightness, r.speed, r.direction, r.colorful, r.colorindex,
                    c[0], c[1], c[2], c[3], c[4], c[5], c[6], r.config_func, r.reserved, r.profile,
                    mode);
}

bool ConfigStore::SetActiveLight(int profile, int mode) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    // Keeps both updates together, so other connections do not find the profile between the old
    // effect and the new one.
    SQLiteAutoTransaction transaction(&db_);
    // With modes 1, 2 and 3 and mode 1 active, choosing 3 makes this statement change only row 1
    // and the next only row 3. If the profile has no row for the chosen mode, the others are still
    // cleared and no effect is active.
    RunWrite(db_, kClearLightStatus, kInactive, profile, mode);
    return RunWrite(db_, kSetLightStatus, kActive, profile, mode);
}

int ConfigStore::GetActiveLight(int profile) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    // Relies on SetActiveLight leaving at most one effect active, since the query neither sorts
    // nor limits its rows.
    return ReadInt(db_, kGetActiveLight, profile, kActive);
}

bool ConfigStore::GetLight(int profile, int mode, LightRecord& record) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    return ReadOne(db_, record, rowreader::Light, kGetLight, profile, mode);
}

int ConfigStore::ListLights(int profile, std::vector<LightRecord>& list) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    // Rows come in whatever order SQLite finds them, as the statement has no ORDER BY.
    return ReadList(db_, list, rowreader::Light, kListLights, profile);
}

bool ConfigStore::DeleteLights(int profile) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    return RunWrite(db_, kDeleteLights, profile);
}
