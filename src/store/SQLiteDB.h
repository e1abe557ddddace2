#pragma once
// One SQLite connection: open, execute, prepare, close. Opened connections run in WAL mode with
// synchronous=NORMAL and wait a few seconds on a lock held by another connection.

#include "store/SQLiteStatement.h"

#include <sqlite3.h>

#include <memory>

class StatementCache;

class SQLiteDB {
public:
    // Read-write in the serialised threading mode, and the same with create.
    static constexpr int kOpenReadWrite = SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX;
    static constexpr int kOpenReadWriteCreate = kOpenReadWrite | SQLITE_OPEN_CREATE;
    static_assert(kOpenReadWrite == 0x10002 && kOpenReadWriteCreate == 0x10006);

    // How long a statement waits for another connection's lock before it reports SQLITE_BUSY.
    static constexpr int kBusyTimeoutMs = 5000;

    using RowCallback = int (*)(void* context, int columns, char** values, char** names);

    SQLiteDB() = default;
    virtual ~SQLiteDB();
    SQLiteDB(SQLiteDB&& other) noexcept;
    SQLiteDB& operator=(SQLiteDB&& other) noexcept;
    SQLiteDB(const SQLiteDB&) = delete;
    SQLiteDB& operator=(const SQLiteDB&) = delete;

    // Closes the current connection first (interrupting it); fails on a null path, on an open
    // error (the half-opened handle is closed) and when the old connection refuses to close.
    // Without `configure` the connection is left as SQLite opened it (nothing written to the
    // file) until Configure() is called.
    bool Open(const char* path, int flags, bool configure = true);
    // Switches the connection to WAL with synchronous=NORMAL (done by Open unless told not to).
    void Configure();
    // Fails and keeps the handle when SQLite refuses to close (an unfinalized statement).
    bool Close();
    bool IsOpen() const { return handle_ != nullptr; }

    // SQLite's result code; SQLITE_MISUSE (21) without a connection or without SQL.
    int Execute(const char* sql, RowCallback callback = nullptr, void* context = nullptr);
    // Finalizes what the statement held, then prepares sql into it. A length of -1 means the
    // whole text including its terminator. SQLITE_MISUSE without a connection or without SQL.
    // A statement of the same text this connection prepared before and that is done is reused,
    // reset and without bindings, instead of compiled again.
    int Prepare(SQLiteStatement& statement, const char* sql, int length = -1);
    // -1 without a connection.
    long long LastInsertRowId() const;
    // Asks a running statement of this connection to stop.
    void Interrupt();

    sqlite3* Handle() const { return handle_.get(); }

private:
    // Last resort of the destructor: close_v2 releases the connection once its last statement
    // is finalized, so nothing leaks even when a statement outlives the connection object.
    struct Closer {
        void operator()(sqlite3* db) const {
            sqlite3_interrupt(db);
            sqlite3_close_v2(db);
        }
    };

    std::unique_ptr<sqlite3, Closer> handle_;
    // Emptied before the connection closes; statements that outlive it are finalized instead.
    std::shared_ptr<StatementCache> statements_;
};
