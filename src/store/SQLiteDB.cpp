#include "store/SQLiteDB.h"

#include "platform/DebugLog.h"
#include "store/StatementCache.h"

#include <cstring>
#include <mutex>
#include <string_view>
#include <utility>

namespace {

// WAL keeps the file consistent on power loss; NORMAL still completes a commit before the call
// returns (only checkpoints wait for the disk). At most 128 KiB of pages are kept: the system
// caches the file anyway, and a large read (the events of a thousand macros) then reuses a few
// buffers instead of growing the heap page by page, each new page a fault.
constexpr const char* kConnectionPragmas =
    "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA cache_size=-128;";

// A store is small: its pages are taken from the heap as they are read instead of in a bulk of
// twenty set aside for every connection (mousectl's peak memory), before SQLite starts.
void ConfigureLibrary() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (sqlite3_config(SQLITE_CONFIG_PAGECACHE, nullptr, 0, 0) != SQLITE_OK) {
            DebugLog(2, "SQLiteDB: SQLite was started before it could be configured");
        }
    });
}

} // namespace

SQLiteDB::~SQLiteDB() = default;

SQLiteDB::SQLiteDB(SQLiteDB&& other) noexcept = default;

SQLiteDB& SQLiteDB::operator=(SQLiteDB&& other) noexcept {
    if (this != &other) {
        if (statements_) {
            statements_->Clear(); // before the connection they belong to closes
        }
        handle_ = std::move(other.handle_);
        statements_ = std::move(other.statements_);
    }
    return *this;
}

bool SQLiteDB::Open(const char* path, int flags, bool configure) {
    if (handle_) {
        Interrupt();
        if (!Close()) {
            return false;
        }
    }
    if (path == nullptr) {
        return false;
    }
    ConfigureLibrary();
    sqlite3* raw = nullptr;
    const int result = sqlite3_open_v2(path, &raw, flags, nullptr);
    if (result != SQLITE_OK) {
        DebugLog(1, "SQLiteDB: open of %s failed (%d)", path, result);
        sqlite3_close(raw); // a no-op on null
        return false;
    }
    handle_.reset(raw);
    if (!statements_) {
        statements_ = std::make_shared<StatementCache>();
    }
    statements_->Attach(raw);
    sqlite3_busy_timeout(raw, kBusyTimeoutMs);
    if (configure) {
        Configure();
    }
    return true;
}

void SQLiteDB::Configure() {
    const int pragmas = Execute(kConnectionPragmas);
    if (pragmas != SQLITE_OK) {
        DebugLog(1, "SQLiteDB: connection pragmas failed on %s (%d)",
                 handle_ ? sqlite3_db_filename(handle_.get(), "main") : "", pragmas);
    }
}

bool SQLiteDB::Close() {
    if (!handle_) {
        return true;
    }
    if (statements_) {
        statements_->Clear();
    }
    if (sqlite3_close(handle_.get()) != SQLITE_OK) {
        return false;
    }
    (void)handle_.release(); // closed above
    return true;
}

int SQLiteDB::Execute(const char* sql, RowCallback callback, void* context) {
    if (!handle_ || sql == nullptr) {
        return SQLITE_MISUSE;
    }
    return sqlite3_exec(handle_.get(), sql, callback, context, nullptr);
}

int SQLiteDB::Prepare(SQLiteStatement& statement, const char* sql, int length) {
    statement.Finalize();
    if (!handle_ || sql == nullptr) {
        return SQLITE_MISUSE;
    }
    if (length < 0) {
        length = static_cast<int>(std::strlen(sql)) + 1;
    }
    if (statements_) {
        const std::string_view text(sql, strnlen(sql, static_cast<std::size_t>(length)));
        if (sqlite3_stmt* kept = statements_->Take(text)) {
            statement.handle_.reset(kept);
            statement.home_ = statements_;
            statement.finished_ = false;
            return SQLITE_OK;
        }
    }
    sqlite3_stmt* raw = nullptr;
    const int result = sqlite3_prepare_v2(handle_.get(), sql, length, &raw, nullptr);
    statement.handle_.reset(raw);
    statement.home_ = statements_;
    statement.finished_ = raw == nullptr;
    return result;
}

long long SQLiteDB::LastInsertRowId() const {
    if (!handle_) {
        return -1;
    }
    return sqlite3_last_insert_rowid(handle_.get());
}

void SQLiteDB::Interrupt() {
    if (handle_) {
        sqlite3_interrupt(handle_.get());
    }
}
