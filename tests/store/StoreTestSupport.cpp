/*
 * Gives tests a throwaway folder and a view of SQLite that bypasses the store. Query and Exec open
 * and close their own connection on each call, so they see only what is committed to the file.
 * StatementCounter instead hooks into a connection the test already holds, which must stay open
 * until the counter is destroyed, because its destructor unhooks itself there.
 */
#include "StoreTestSupport.h"

#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <utility>

namespace storetest {

TempFolder::TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "store_test_XXXXXX").string();
    // mkdtemp replaces the X's in place. On failure path_ stays empty and the destructor removes
    // nothing.
    if (mkdtemp(pattern.data()) != nullptr) {
        path_ = pattern;
    }
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    if (!path_.empty()) {
        std::filesystem::remove_all(path_, ignored);
    }
}

Rows Query(const std::string& dbPath, const std::string& sql) {
    Rows rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(dbPath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // SQLite usually hands out a handle even when opening fails, so it is closed here too.
        sqlite3_close(db);
        ADD_FAILURE() << "cannot open " << dbPath;
        return rows;
    }
    sqlite3_stmt* statement = nullptr;
    // A failed prepare leaves statement null: the loop is skipped and the caller gets no rows plus
    // a recorded failure.
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << "cannot prepare " << sql << ": " << sqlite3_errmsg(db);
    }
    while (statement != nullptr && sqlite3_step(statement) == SQLITE_ROW) {
        std::vector<std::string> row;
        for (int c = 0; c < sqlite3_column_count(statement); ++c) {
            const auto* text = sqlite3_column_text(statement, c);
            row.push_back(text ? reinterpret_cast<const char*>(text) : "<null>");
        }
        rows.push_back(std::move(row));
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return rows;
}

bool Exec(const std::string& dbPath, const std::string& sql) {
    sqlite3* db = nullptr;
    bool ok = sqlite3_open_v2(dbPath.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                              nullptr) == SQLITE_OK;
    ok = ok && sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

StatementCounter::StatementCounter(sqlite3* db) : db_(db) {
    sqlite3_trace_v2(db_, SQLITE_TRACE_STMT, &StatementCounter::OnTrace, this);
}

StatementCounter::~StatementCounter() {
    sqlite3_trace_v2(db_, 0, nullptr, nullptr);
}

int StatementCounter::OnTrace(unsigned, void* context, void*, void* sql) {
    static_cast<StatementCounter*>(context)->statements_.emplace_back(
        static_cast<const char*>(sql));
    return 0;
}

int StatementCounter::Count(const std::string& prefix) const {
    int count = 0;
    for (const std::string& statement : statements_) {
        // rfind from position 0 can match only at the start of the statement, not further inside
        // it.
        count += statement.rfind(prefix, 0) == 0 ? 1 : 0;
    }
    return count;
}

} // namespace storetest
