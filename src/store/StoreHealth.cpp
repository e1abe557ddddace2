#include "store/StoreHealth.h"

#include "store/SQLiteDB.h"
#include "store/Schema.h"

#include <set>
#include <vector>

namespace {

int CollectName(void* context, int columns, char** values, char** /*names*/) {
    if (columns > 0 && values[0] != nullptr) {
        static_cast<std::set<std::string>*>(context)->insert(values[0]);
    }
    return 0;
}

// The first column of the first rows, one line each: the check's heading and first finding.
int TakeValues(void* context, int columns, char** values, char** /*names*/) {
    constexpr std::size_t kLines = 2;
    auto* lines = static_cast<std::vector<std::string>*>(context);
    if (columns > 0 && values[0] != nullptr) {
        lines->push_back(values[0]);
    }
    return lines->size() < kLines ? 0 : 1; // enough said: the rest is not read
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

StoreCheck CheckTable(SQLiteDB& db, const std::string& table) {
    StoreCheck check;
    std::string quoted;
    for (const char c : table) {
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    }
    const std::string pragma = "PRAGMA quick_check(\"" + quoted + "\")";
    std::vector<std::string> lines;
    const int checked = db.Execute(pragma.c_str(), &TakeValues, &lines);
    if (!lines.empty() && lines.front() != "ok") {
        // What the check found, even when it then stopped on the damage it reports.
        check.problem = StoreProblem::kDamaged;
        for (const std::string& line : lines) {
            check.detail += (check.detail.empty() ? "" : "\n") + line;
        }
    } else if (checked != SQLITE_OK) {
        check.problem = ReadProblem(checked);
        check.detail = Words(db, checked);
    }
    return check;
}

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
    // The schema and every table but the ones read seldom and checked when first read.
    tables.insert("sqlite_master");
    for (const std::string& table : tables) {
        if (table == kCheckedOnFirstRead) {
            continue;
        }
        const StoreCheck checked = CheckTable(db, table);
        if (checked.problem != StoreProblem::kNone) {
            check.problem = checked.problem;
            check.detail = checked.detail;
            return check;
        }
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
