#pragma once
// Whether an opened database can serve as a model's store: it is a database, intact, holds the
// store's tables and can be written. A store that fails any of these is reported with its path
// instead of being used (its reads would give zeros that look like settings).

#include <string>

class SQLiteDB;

enum class StoreProblem {
    kNone,
    kCannotOpen, // the file or its folder cannot be opened or created
    kDamaged,    // not a database, corrupt, or lacking tables of the store
    kReadOnly,   // it can be read but not written (a read-only file or folder)
};

struct StoreStatus {
    StoreProblem problem = StoreProblem::kNone;
    std::string path;   // the database file
    std::string detail; // SQLite's words, or the missing table
};

// What CheckStore found on a connection.
struct StoreCheck {
    StoreProblem problem = StoreProblem::kNone;
    std::string detail;
    bool empty = false; // no table at all: a new file, or one left by an interrupted creation
};

// The table whose check waits until its rows are first read: the macro events, by far the
// largest table, which most commands and the window's start never read. Checking it at every
// open would make every start as slow as the number of recorded events.
inline constexpr const char* kCheckedOnFirstRead = "t_macrorecord";

// Refuses a file SQLite could open for reading only, reads the table list, runs SQLite's quick
// integrity check on the schema and every table but kCheckedOnFirstRead, and tries to start a
// write transaction (rolled back at once). A database busy with another program's write counts
// as writable.
StoreCheck CheckStore(SQLiteDB& db);

// SQLite's quick integrity check of one table and its indexes.
StoreCheck CheckTable(SQLiteDB& db, const std::string& table);

// One line for a person, in English: "<path> is damaged (file is not a database)" and so on.
std::string DescribeStoreStatus(const StoreStatus& status);
