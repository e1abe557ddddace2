/*
 * Puts BEGIN and END around a scope, guided by two flags: active_ says that an END is still due,
 * began_ that this object's own BEGIN succeeded. Whether a transaction is already open is asked of
 * SQLite, so nested objects need not know of each other. The outermost one commits, and those
 * inside it do nothing when destroyed.
 */
#include "store/SQLiteAutoTransaction.h"

#include <utility>

namespace {
constexpr const char* kBegin = "BEGIN";
constexpr const char* kEnd = "END";
constexpr const char* kRollback = "ROLLBACK";
} // namespace

SQLiteAutoTransaction::SQLiteAutoTransaction(SQLiteDB* db) : db_(db) {
    if (db_ == nullptr) {
        return;
    }
    if (db_->IsOpen()) {
        if (InsideOuterTransaction()) {
            // active_ stays false, so the destructor issues no END that would commit the outer
            // work too early.
            return; // joined: the outer owner ends it
        }
        began_ = db_->Execute(kBegin) == SQLITE_OK;
    }
    active_ = true;
}

SQLiteAutoTransaction::~SQLiteAutoTransaction() {
    End();
}

SQLiteAutoTransaction::SQLiteAutoTransaction(SQLiteAutoTransaction&& other) noexcept
    : db_(std::exchange(other.db_, nullptr)), active_(std::exchange(other.active_, false)),
      began_(std::exchange(other.began_, false)) {}

SQLiteAutoTransaction& SQLiteAutoTransaction::operator=(SQLiteAutoTransaction&& other) noexcept {
    if (this != &other) {
        // Commits the transaction held so far before the other one is taken over.
        End();
        db_ = std::exchange(other.db_, nullptr);
        active_ = std::exchange(other.active_, false);
        began_ = std::exchange(other.began_, false);
    }
    return *this;
}

bool SQLiteAutoTransaction::Begin() {
    if (db_ == nullptr || active_) {
        return false;
    }
    if (!db_->IsOpen()) {
        active_ = true;
        return false;
    }
    if (InsideOuterTransaction()) {
        return false;
    }
    const int result = db_->Execute(kBegin);
    active_ = true;
    began_ = result == SQLITE_OK;
    return result == SQLITE_OK;
}

bool SQLiteAutoTransaction::Commit() {
    if (db_ == nullptr) {
        return false;
    }
    if (!db_->IsOpen()) {
        active_ = false;
        return false;
    }
    if (!active_ && InsideOuterTransaction()) {
        return false; // not ours to end
    }
    const int result = db_->Execute(kEnd);
    active_ = false;
    // After a failed END the destructor no longer acts, as active_ is false; the caller has to
    // call Rollback(), which began_ still allows.
    began_ = result != SQLITE_OK && began_; // a failed commit is still ours to roll back
    return result == SQLITE_OK;
}

bool SQLiteAutoTransaction::Rollback() {
    if (db_ == nullptr || !db_->IsOpen()) {
        active_ = false;
        return false;
    }
    const bool owned = began_;
    active_ = false;
    began_ = false;
    // A failed "END" may leave the transaction open, or SQLite may have undone it already.
    if (!owned || !InsideOuterTransaction()) {
        // True when SQLite has already undone our transaction, as nothing is left to do; false
        // when it was never ours.
        return owned;
    }
    return db_->Execute(kRollback) == SQLITE_OK;
}

bool SQLiteAutoTransaction::InsideOuterTransaction() const {
    // SQLite turns autocommit off between BEGIN and its end. Needs an open connection, which the
    // callers test first.
    return sqlite3_get_autocommit(db_->Handle()) == 0;
}

void SQLiteAutoTransaction::End() {
    if (active_ && db_ != nullptr && db_->IsOpen()) {
        db_->Execute(kEnd);
    }
    active_ = false;
    began_ = false;
}
