#include "store/SQLiteAutoTransaction.h"

#include <utility>

namespace {
constexpr const char* kBegin = "BEGIN";
constexpr const char* kEnd = "END";
} // namespace

SQLiteAutoTransaction::SQLiteAutoTransaction(SQLiteDB* db) : db_(db) {
    if (db_ == nullptr) {
        return;
    }
    if (db_->IsOpen()) {
        if (InsideOuterTransaction()) {
            return; // joined: the outer owner ends it
        }
        db_->Execute(kBegin);
    }
    active_ = true;
}

SQLiteAutoTransaction::~SQLiteAutoTransaction() {
    End();
}

SQLiteAutoTransaction::SQLiteAutoTransaction(SQLiteAutoTransaction&& other) noexcept
    : db_(std::exchange(other.db_, nullptr)), active_(std::exchange(other.active_, false)) {}

SQLiteAutoTransaction& SQLiteAutoTransaction::operator=(SQLiteAutoTransaction&& other) noexcept {
    if (this != &other) {
        End();
        db_ = std::exchange(other.db_, nullptr);
        active_ = std::exchange(other.active_, false);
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
    return result == SQLITE_OK;
}

bool SQLiteAutoTransaction::InsideOuterTransaction() const {
    return sqlite3_get_autocommit(db_->Handle()) == 0;
}

void SQLiteAutoTransaction::End() {
    if (active_ && db_ != nullptr && db_->IsOpen()) {
        db_->Execute(kEnd);
    }
    active_ = false;
}
