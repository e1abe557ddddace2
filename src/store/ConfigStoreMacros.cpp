// Macros (shared by all profiles) and their recorded events: t_macro_data and t_macrorecord.

#include "store/ConfigStore.h"
#include "store/RowReaders.h"
#include "store/StoreQuery.h"

using namespace storequery;

namespace {

// macro_id is not in the column list, so the table supplies it. AddMacro and AddMacroFull share
// this statement and have to pass their five values in exactly this order.
constexpr const char* kAddMacro = "INSERT INTO t_macro_data(name, play_type, play_times, "
                                  "delay_type, delay_time) VALUES (?, ?, ?, ?, ?);";
constexpr const char* kRenameMacro = "UPDATE t_macro_data SET name = ? WHERE macro_id = ?";
// The star ties this query to rowreader::Macro, which reads columns by position, starting with
// macro_id at 0 and name at 1. Reordering the table's columns would fill the wrong fields without
// an error.
constexpr const char* kGetMacro = "SELECT * FROM t_macro_data WHERE macro_id = ?";
constexpr const char* kUpdateMacro =
    "UPDATE t_macro_data SET name = ?, play_type = ?, play_times = ?, delay_type = ?,"
    "delay_time = ? WHERE macro_id = ?";
constexpr const char* kListMacros = "SELECT * FROM t_macro_data";
constexpr const char* kDeleteMacro = "DELETE FROM t_macro_data WHERE macro_id = ?";
// desc comes before value here, while MacroEventRecord declares value first; AddMacroEvent follows
// the order of this statement.
constexpr const char* kAddMacroEvent = "INSERT INTO t_macrorecord(macro_id, type, record_index, "
                                       "desc, value, delay_time) VALUES (?, ?, ?, ?, ?, ?);";
// Without the ORDER BY, SQLite would be free to return the events in any order.
constexpr const char* kListMacroEvents =
    "SELECT * FROM t_macrorecord WHERE macro_id = ? ORDER BY record_index ASC";
constexpr const char* kCountMacroEvents =
    "SELECT macro_id, count(*) FROM t_macrorecord GROUP BY macro_id";
constexpr const char* kDeleteMacroEvents = "DELETE FROM t_macrorecord WHERE macro_id = ?";

// Play settings of a new macro.
constexpr int kNewPlayType = 0;
// Together with the delay type below, this differs from the zeros of a default MacroRecord, so
// AddMacro(name) and AddMacroFull with only the name filled in store different rows.
constexpr int kNewPlayTimes = 1;
constexpr int kNewDelayType = 1;
constexpr int kNewDelayTime = 0;

} // namespace

// Returns what RunInsert reports; AddProfile uses the same result as the new row's id and takes 0
// to mean that no row was added.
int ConfigStore::AddMacro(const std::string& name) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    return RunInsert(db_, kAddMacro, name, kNewPlayType, kNewPlayTimes, kNewDelayType,
                     kNewDelayTime);
}

// r.macro_id is ignored: passing a record that was read from the store adds a copy under a new id
// and leaves the first one as it was.
int ConfigStore::AddMacroFull(const MacroRecord& r) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    return RunInsert(db_, kAddMacro, r.name, r.play_type, r.play_times, r.delay_type, r.delay_time);
}

bool ConfigStore::RenameMacro(int macroId, const std::string& name) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    return RunWrite(db_, kRenameMacro, name, macroId);
}

bool ConfigStore::GetMacro(int macroId, MacroRecord& record) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    return ReadOne(db_, record, rowreader::Macro, kGetMacro, macroId);
}

// Overwrites all five settings, so the caller needs a completely filled record, for example from
// GetMacro; a field left at its default is stored as 0 or empty text. The row is chosen by
// macroId, and r.macro_id is not looked at.
bool ConfigStore::UpdateMacro(int macroId, const MacroRecord& r) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    return RunWrite(db_, kUpdateMacro, r.name, r.play_type, r.play_times, r.delay_type,
                    r.delay_time, macroId);
}

int ConfigStore::ListMacros(std::vector<MacroRecord>& list) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    return ReadList(db_, list, rowreader::Macro, kListMacros);
}

bool ConfigStore::DeleteMacro(int macroId) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    // Declared after the lock and so destroyed before it: the END runs while the mutex is still
    // held. Both deletes are committed together.
    SQLiteAutoTransaction transaction(&db_);
    if (!RunWrite(db_, kDeleteMacro, macroId)) {
        return false;
    }
    return RunWrite(db_, kDeleteMacroEvents, macroId);
}

int ConfigStore::AddMacroEvent(const MacroEventRecord& r) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    return RunInsert(db_, kAddMacroEvent, r.macro_id, r.type, r.record_index, r.desc, r.value,
                     r.delay_time);
}

void ConfigStore::AddMacroEvents(const std::vector<MacroEventRecord>& list) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    // One commit covers the whole list instead of one per event. AddMacroEvent takes the mutex
    // again for each record, which works only because it is recursive.
    SQLiteAutoTransaction transaction(&db_);
    for (const MacroEventRecord& record : list) {
        AddMacroEvent(record);
    }
}

// Puts off the check of the events table until events are first read, then remembers that it was
// done. Later calls only report whether the store is open.
bool ConfigStore::MacroEventsReadable() {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    if (macroEventsChecked_) {
        return open_;
    }
    // Leaves the flag unset while there is no connection, so the check still takes place once one
    // is open.
    if (!db_.IsOpen()) {
        return false;
    }
    macroEventsChecked_ = true;
    const StoreCheck check = CheckTable(db_, kCheckedOnFirstRead);
    if (check.problem != StoreProblem::kNone) {
        CloseAsDamaged(check.detail);
        return false;
    }
    return true;
}

int ConfigStore::ListMacroEvents(int macroId, std::vector<MacroEventRecord>& list) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    if (!MacroEventsReadable()) {
        // ReadList does not run on this path, so the caller's old rows are removed here. An
        // unreadable table and a macro without events both give 0 and an empty list.
        list.clear();
        return 0;
    }
    return ReadList(db_, list, rowreader::MacroEvent, kListMacroEvents, macroId);
}

bool ConfigStore::CountMacroEvents(std::map<int, int>& counts) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    counts.clear();
    if (!db_.IsOpen()) {
        return false;
    }
    // Read from the index by macro id alone; a damaged page of it fails the step.
    SQLiteStatement statement;
    // The result needs no test: if nothing was prepared, Step returns SQLITE_MISUSE, the loop ends
    // at once and the error branch below is taken.
    PrepareBound(db_, statement, kCountMacroEvents);
    int result = SQLITE_ROW;
    while ((result = statement.Step()) == SQLITE_ROW) {
        // A macro with id 3 and five events gives counts[3] = 5. GROUP BY yields no row for a
        // macro without events, so a missing key means zero.
        counts[statement.ColumnInt(0)] = statement.ColumnInt(1);
    }
    if (result != SQLITE_DONE) {
        // Groups read before the error are dropped, so a caller never gets a partial count.
        counts.clear();
        statement.Finalize(); // a statement still held would keep the connection from closing
        CloseAsDamaged(sqlite3_errstr(result));
        return false;
    }
    return true;
}

bool ConfigStore::DeleteMacroEvents(int macroId) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    return RunWrite(db_, kDeleteMacroEvents, macroId);
}
