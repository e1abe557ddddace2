/*
 * Holds one prepared statement from SQLiteDB::Prepare, which fills it, until Finalize gives it up.
 * Parameters are bound first, then Step is called, and columns are read while it returns
 * SQLITE_ROW. The link to the connection's cache is weak, so a statement can outlive the
 * connection object and is then finalized directly.
 */
#include "store/SQLiteStatement.h"

#include "store/StatementCache.h"

#include <utility>

SQLiteStatement::~SQLiteStatement() {
    Finalize();
}

SQLiteStatement::SQLiteStatement(SQLiteStatement&& other) noexcept
    : finished_(std::exchange(other.finished_, true)), handle_(std::move(other.handle_)),
      home_(std::move(other.home_)) {}

SQLiteStatement& SQLiteStatement::operator=(SQLiteStatement&& other) noexcept {
    if (this != &other) {
        // Sends the old handle back through the cache; assigning over it would make the unique_ptr
        // finalize it instead.
        Finalize();
        finished_ = std::exchange(other.finished_, true);
        handle_ = std::move(other.handle_);
        home_ = std::move(other.home_);
    }
    return *this;
}

int SQLiteStatement::BindInt(int index, int value) {
    if (!handle_) {
        return SQLITE_MISUSE;
    }
    return sqlite3_bind_int(handle_.get(), index, value);
}

int SQLiteStatement::BindText(int index, const char* bytes, int length) {
    if (!handle_) {
        return SQLITE_MISUSE;
    }
    return sqlite3_bind_text(handle_.get(), index, bytes, length, SQLITE_STATIC);
}

int SQLiteStatement::BindText(int index, const std::string& text) {
    // data() is not null even for an empty string, so that is bound as empty text and not as NULL.
    return BindText(index, text.data(), static_cast<int>(text.size()));
}

int SQLiteStatement::Step() {
    if (!handle_) {
        return SQLITE_MISUSE;
    }
    const int result = sqlite3_step(handle_.get());
    // Only SQLITE_DONE sets the flag; a row or an error leaves it as it was.
    if (result == SQLITE_DONE) {
        finished_ = true;
    }
    return result;
}

int SQLiteStatement::BindInt64(int index, long long value) {
    if (!handle_) {
        return SQLITE_MISUSE;
    }
    return sqlite3_bind_int64(handle_.get(), index, value);
}

long long SQLiteStatement::ColumnInt64(int column) const {
    if (!handle_) {
        return 0;
    }
    return sqlite3_column_int64(handle_.get(), column);
}

int SQLiteStatement::ColumnInt(int column) const {
    if (!handle_) {
        return 0;
    }
    return sqlite3_column_int(handle_.get(), column);
}

const char* SQLiteStatement::ColumnText(int column) const {
    if (!handle_) {
        return nullptr;
    }
    // SQLite owns these bytes: they are valid until the next step or Finalize, and null for a NULL
    // column.
    return reinterpret_cast<const char*>(sqlite3_column_text(handle_.get(), column));
}

int SQLiteStatement::Finalize() {
    // sqlite3_finalize frees the statement even when it reports the error of the last step, so
    // the handle is dropped in every case; keeping it would finalize it twice.
    finished_ = true;
    // Locking keeps the cache alive until Give has returned; the result is null once the cache is
    // gone.
    const std::shared_ptr<StatementCache> home = home_.lock();
    home_.reset();
    if (!handle_) {
        return SQLITE_OK;
    }
    sqlite3_stmt* statement = handle_.release();
    return home ? home->Give(statement) : sqlite3_finalize(statement);
}
