#pragma once
// One prepared SQLite statement: binds parameters, steps, reads columns, finalizes when it goes
// out of scope. Every operation returns SQLITE_MISUSE (21) when nothing is prepared, so a failed
// prepare makes all later binds and steps fail without further checks.

#include <sqlite3.h>

#include <memory>
#include <string>

class StatementCache;

class SQLiteStatement {
public:
    SQLiteStatement() = default;
    virtual ~SQLiteStatement();
    SQLiteStatement(SQLiteStatement&& other) noexcept;
    SQLiteStatement& operator=(SQLiteStatement&& other) noexcept;
    SQLiteStatement(const SQLiteStatement&) = delete;
    SQLiteStatement& operator=(const SQLiteStatement&) = delete;

    // 1-based parameter index.
    int BindInt(int index, int value);
    int BindInt64(int index, long long value);
    // The bytes are not copied: they must stay alive until the statement has been stepped.
    int BindText(int index, const char* bytes, int length);
    int BindText(int index, const std::string& text);
    int BindText(int index, std::string&& text) = delete; // a temporary would dangle

    // SQLITE_DONE (101) marks the statement finished.
    int Step();

    // 0-based column; 0 / null when nothing is prepared.
    int ColumnInt(int column) const;
    long long ColumnInt64(int column) const;
    const char* ColumnText(int column) const;

    // Releases the handle (it is gone afterwards whatever the result: finalized, or reset and
    // given back to its connection's cache of statements) and marks the statement finished;
    // returns SQLite's result, that of the last step (0 when nothing was held).
    int Finalize();

    bool HasHandle() const { return handle_ != nullptr; }
    bool IsFinished() const { return finished_; }

private:
    friend class SQLiteDB;

    struct Finalizer {
        void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
    };

    bool finished_ = true;
    std::unique_ptr<sqlite3_stmt, Finalizer> handle_;
    std::weak_ptr<StatementCache> home_; // where the handle goes when done, while it lasts
};
