#pragma once
// Helpers of the table operations: binding parameters in order, running one write or insert,
// reading one row or a list of rows. The caller holds the store lock throughout.

#include "store/SQLiteDB.h"

#include <string>
#include <utility>
#include <vector>

namespace storequery {

// A write succeeds when its step reports OK, ROW or DONE.
inline bool WriteSucceeded(int result) {
    return result == SQLITE_OK || result == SQLITE_ROW || result == SQLITE_DONE;
}

inline int BindParameter(SQLiteStatement& statement, int index, int value) {
    return statement.BindInt(index, value);
}
inline int BindParameter(SQLiteStatement& statement, int index, long long value) {
    return statement.BindInt64(index, value);
}
inline int BindParameter(SQLiteStatement& statement, int index, const std::string& text) {
    return statement.BindText(index, text);
}
// Texts are bound without a copy; a temporary (or a char pointer turned into one) would dangle.
int BindParameter(SQLiteStatement& statement, int index, std::string&& text) = delete;

// Prepares sql into statement and binds args as parameters 1, 2, ... in order. Without a
// connection the prepare fails and every bind and step of the statement returns SQLITE_MISUSE.
template <typename... Args>
void PrepareBound(SQLiteDB& db, SQLiteStatement& statement, const char* sql, Args&&... args) {
    db.Prepare(statement, sql);
    int index = 1;
    (BindParameter(statement, index++, std::forward<Args>(args)), ...);
}

template <typename... Args> bool RunWrite(SQLiteDB& db, const char* sql, Args&&... args) {
    SQLiteStatement statement;
    PrepareBound(db, statement, sql, std::forward<Args>(args)...);
    return WriteSucceeded(statement.Step());
}

// The new row id, or 0 when the insert failed.
template <typename... Args> int RunInsert(SQLiteDB& db, const char* sql, Args&&... args) {
    if (!RunWrite(db, sql, std::forward<Args>(args)...)) {
        return 0;
    }
    return static_cast<int>(db.LastInsertRowId());
}

// The first column of the first row as a number, or 0 when there is no row.
template <typename... Args> int ReadInt(SQLiteDB& db, const char* sql, Args&&... args) {
    SQLiteStatement statement;
    PrepareBound(db, statement, sql, std::forward<Args>(args)...);
    return statement.Step() == SQLITE_ROW ? statement.ColumnInt(0) : 0;
}

// Fills record from the first row; false (record untouched) when there is none.
template <typename Record, typename Reader, typename... Args>
bool ReadOne(SQLiteDB& db, Record& record, Reader read, const char* sql, Args&&... args) {
    SQLiteStatement statement;
    PrepareBound(db, statement, sql, std::forward<Args>(args)...);
    if (statement.Step() != SQLITE_ROW) {
        return false;
    }
    record = read(statement);
    return true;
}

// Clears list, then appends one record per row; returns the number of records.
template <typename Record, typename Reader, typename... Args>
int ReadList(SQLiteDB& db, std::vector<Record>& list, Reader read, const char* sql,
             Args&&... args) {
    list.clear();
    SQLiteStatement statement;
    PrepareBound(db, statement, sql, std::forward<Args>(args)...);
    while (statement.Step() == SQLITE_ROW) {
        list.push_back(read(statement));
    }
    return static_cast<int>(list.size());
}

} // namespace storequery
