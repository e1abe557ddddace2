#pragma once
// Statements a connection prepared before, kept reset for the next prepare of the same text: a
// store answers most calls with a handful of statements, and compiling them again each time was
// most of the work of a short read (a settings key is read with the same statement dozens of
// times at start).

#include <sqlite3.h>

#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

class StatementCache {
public:
    // Enough for every statement of the store; more are finalized when they are done.
    static constexpr std::size_t kCapacity = 64;

    StatementCache() = default;
    ~StatementCache();
    StatementCache(const StatementCache&) = delete;
    StatementCache& operator=(const StatementCache&) = delete;

    // The connection whose statements are kept; idle ones of the one before are finalized.
    void Attach(sqlite3* connection);
    // Finalizes every idle statement and keeps no more until the next Attach.
    void Clear();

    // An idle statement of the attached connection prepared from exactly this text, taken out
    // of the cache; null when there is none.
    sqlite3_stmt* Take(std::string_view sql);
    // A statement that is done: reset, its bindings cleared and kept (or finalized when it is of
    // another connection or the cache is full). Returns what the reset or finalize reported, the
    // result of its last step.
    int Give(sqlite3_stmt* statement);

private:
    void FinalizeIdle(); // with lock_ held

    std::mutex lock_;
    sqlite3* connection_ = nullptr;
    std::unordered_map<std::string, sqlite3_stmt*> idle_;
};
