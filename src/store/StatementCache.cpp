/*
 * Lends prepared statements out and takes them back, keyed by their SQL text. Take removes the
 * entry, so two callers never share one statement, and Give keeps or finalizes what comes back.
 * One mutex guards both the map and the connection.
 */
#include "store/StatementCache.h"

StatementCache::~StatementCache() {
    Clear();
}

void StatementCache::Attach(sqlite3* connection) {
    std::lock_guard<std::mutex> hold(lock_);
    FinalizeIdle();
    connection_ = connection;
}

void StatementCache::Clear() {
    std::lock_guard<std::mutex> hold(lock_);
    FinalizeIdle();
    connection_ = nullptr;
}

void StatementCache::FinalizeIdle() {
    for (auto& [sql, statement] : idle_) {
        sqlite3_finalize(statement);
    }
    idle_.clear();
}

sqlite3_stmt* StatementCache::Take(std::string_view sql) {
    std::lock_guard<std::mutex> hold(lock_);
    const auto found = idle_.find(std::string(sql));
    if (found == idle_.end()) {
        return nullptr;
    }
    sqlite3_stmt* statement = found->second;
    idle_.erase(found);
    return statement;
}

int StatementCache::Give(sqlite3_stmt* statement) {
    if (statement == nullptr) {
        return SQLITE_OK;
    }
    std::lock_guard<std::mutex> hold(lock_);
    // A statement lent out before an Attach to another connection still carries its old handle, so
    // it ends here instead of reaching the new connection's users.
    if (connection_ == nullptr || sqlite3_db_handle(statement) != connection_ ||
        idle_.size() >= kCapacity) {
        return sqlite3_finalize(statement);
    }
    const int result = sqlite3_reset(statement);
    // A reset leaves bound values in place, so they need clearing separately.
    sqlite3_clear_bindings(statement);
    const char* sql = sqlite3_sql(statement);
    if (sql == nullptr || !idle_.emplace(sql, statement).second) {
        // The same text is already kept (two were in use at once): one is enough.
        sqlite3_finalize(statement);
    }
    return result;
}
