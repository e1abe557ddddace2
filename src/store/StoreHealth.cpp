#include "store/StoreHealth.h"

#include "store/SQLiteDB.h"
#include "store/Schema.h"

#include <set>

namespace {

int CollectName(void* context, int columns, char** values, char** /*names*/) {
    if (columns > 0 && values[0] != nullptr) {
        static_cast<std::set<std::string>*>(context)->insert(values[0]);
    }
    return 0;
}

int TakeFirstValue(void* context, int columns, char** values, char** /*names*/) {
    auto* text = static_cast<std::string*>(context);
    if (text->empty() && columns > 0 && values[0] != nullptr) {
        *text = values[0];
    }
    return 0;
}

// The problem a failed read stands for.
StoreProblem ReadProblem(int code) {
    switch (code & 0xFF) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_FORMAT:
        return StoreProblem::kDamaged;
    case SQLITE_READONLY: // a WAL file that cannot be made beside it: a read-only folder
        return StoreProblem::kReadOnly;
    default:
        return StoreProblem::kCannotOpen;
    }
}

std::string Words(SQLiteDB& db, int code) {
    const char* message = db.Handle() != nullptr ? sqlite3_errmsg(db.Handle()) : nullptr;
    return message != nullptr && *message != '\0' ? message : sqlite3_errstr(code);
}

} // namespace

StoreCheck CheckStore(SQLiteDB& db) {
    StoreCheck check;
    // A file SQLite could only open for reading: said before anything is read, since a read
    // would leave read-only journal files beside it that keep it read-only after a fix.
    if (sqlite3_db_readonly(db.Handle(), "main") == 1) {
        check.problem = StoreProblem::kReadOnly;
        check.detail = sqlite3_errstr(SQLITE_READONLY);
        return check;
    }
    std::set<std::string> tables;
    const int listed = db.Execute("SELECT name FROM sqlite_master WHERE type = 'table'",
                                  &CollectName, &tables);
    if (listed != SQLITE_OK) {
        check.problem = ReadProblem(listed);
        check.detail = Words(db, listed);
        return check;
    }
    if (tables.empty() || tables == std::set<std::string>{"sqlite_sequence"}) {
        check.empty = true;
    } else {
        for (const SchemaTable& table : kSchemaTables) {
            if (tables.count(table.name) == 0) {
                check.problem = StoreProblem::kDamaged;
                check.detail = std::string("no table ") + table.name;
                return check;
            }
        }
    }
    std::string verdict;
    const int checked = db.Execute("PRAGMA quick_check(1)", &TakeFirstValue, &verdict);
    if (checked != SQLITE_OK || verdict != "ok") {
        check.problem = checked != SQLITE_OK ? ReadProblem(checked) : StoreProblem::kDamaged;
        check.detail = checked != SQLITE_OK ? Words(db, checked) : verdict;
        return check;
    }
    const int begun = db.Execute("BEGIN IMMEDIATE");
    if (begun == SQLITE_OK) {
        db.Execute("ROLLBACK");
    } else if ((begun & 0xFF) != SQLITE_BUSY) {
        check.problem = ReadProblem(begun);
        check.detail = Words(db, begun);
    }
    return check;
}

std::string DescribeStoreStatus(const StoreStatus& status) {
    const std::string detail = status.detail.empty() ? "" : " (" + status.detail + ")";
    switch (status.problem) {
    case StoreProblem::kNone:
        break;
    case StoreProblem::kCannotOpen:
        return status.path + " cannot be opened" + detail;
    case StoreProblem::kDamaged:
        return status.path + " is damaged" + detail;
    case StoreProblem::kReadOnly:
        return status.path + " cannot be written" + detail;
    }
    return status.path + " is usable";
}
