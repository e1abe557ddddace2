/*
 * Opens, checks, creates and closes one SQLite file per definition name, and holds the connection,
 * path and status that the table operations work on. OpenStore forms the path, then either has
 * CheckOpened examine an existing file or builds a new one through CreateSchema and examines that
 * too. Missing indexes are added only once this has succeeded. CloseStore ends the connection but
 * keeps path and status, which lets MoveAside rename a file that was closed as damaged. The
 * re-entrant lock guards the shared state, so a method holding it can call another that takes it
 * again.
 */
#include "store/ConfigStore.h"

#include "platform/DebugLog.h"
#include "platform/Utf8.h"
#include "store/Schema.h"
#include "store/StoreQuery.h"

#include <ctime>
#include <filesystem>
#include <system_error>

namespace {

constexpr const char* kDbFolder = "db";
constexpr const char* kDbFileSuffix = "_data1.db";
// Counts by name in SQLite's own catalogue, so the result is 1 for an index that exists and 0 for
// one that does not.
constexpr const char* kFindIndex =
    "SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = ?";

// With "data" or "data/" and the name "m1" the result is "data/db/m1_data1.db". An empty folder
// gets no slash, which leaves the relative path "db/m1_data1.db".
std::string DatabasePath(const std::string& userDataDir, const std::string& definitionName) {
    std::string path = userDataDir;
    if (!path.empty() && path.back() != '/') {
        path += '/';
    }
    return path + kDbFolder + '/' + definitionName + kDbFileSuffix;
}

// Makes the added indexes a database lacks; a database that has them is not written to.
void AddMissingIndexes(SQLiteDB& db) {
    for (const AddedIndex& index : kAddedIndexes) {
        const std::string name = index.name;
        if (storequery::ReadInt(db, kFindIndex, name) > 0) {
            continue;
        }
        const int result = db.Execute(index.statement);
        if (result != SQLITE_OK) {
            // Only slower without it; a locked or read-only database tries again next time.
            DebugLog(1, "ConfigStore: index not made (%d): %s", result, index.name);
        }
    }
}

} // namespace

ConfigStore::ConfigStore() = default;

ConfigStore::~ConfigStore() {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    db_.Close();
}

ConfigStore& ConfigStore::Instance() {
    // A function-local static is initialised once even when several threads make the first call
    // together.
    static ConfigStore store;
    return store;
}

bool ConfigStore::OpenStore(const std::string& userDataDir, const std::string& definitionName) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    // Cleared before anything can fail: the test near the end takes kNone to mean that no step has
    // recorded a reason yet.
    status_ = StoreStatus{};
    if (definitionName.empty()) {
        // No model: no store, and no file named after nothing.
        db_.Close();
        path_.clear();
        open_ = false;
        return false;
    }
    const std::string path = DatabasePath(userDataDir, definitionName);
    // A connection to the same path is kept, so opening the current model again does not repeat
    // the health check.
    if (db_.IsOpen() && path != path_) {
        // Still connected to another model's database: never answer for the new one with it.
        db_.Close();
    }
    path_ = path;
    // These two remember work done for the store opened before. Clearing them makes the next
    // extension write run its creation statements again and the next event read check its table
    // again.
    extensionTablesMade_ = 0;
    macroEventsChecked_ = false;
    status_.path = path_;

    std::error_code error;
    bool result = false;
    // The overload with an error code does not throw. If the file cannot be examined it returns
    // false, and the creating branch is taken with the error kept for the status.
    if (std::filesystem::exists(path_, error)) {
        if (db_.IsOpen()) {
            result = true; // checked when it was opened
        } else {
            // Checked before anything is written to it (the connection settings write its header).
            result = db_.Open(path_.c_str(), SQLiteDB::kOpenReadWrite, false) && CheckOpened();
        }
    } else {
        // A failure here is not tested directly: the open that follows fails without the folder,
        // and the error becomes the status detail.
        std::filesystem::create_directories(std::filesystem::path(path_).parent_path(), error);
        result = CreateSchema() && CheckOpened();
    }
    // Used only when CheckOpened gave no more exact reason. A file system error supplies the
    // detail if there was one, otherwise SQLite's general text for a file it cannot open.
    if (!result && status_.problem == StoreProblem::kNone) {
        status_.problem = StoreProblem::kCannotOpen;
        status_.detail = error ? error.message() : sqlite3_errstr(SQLITE_CANTOPEN);
    }
    open_ = result;
    if (result) {
        AddMissingIndexes(db_);
    }
    return result;
}

// Expects the caller to hold the lock and path_ to be set. A healthy file is configured and kept,
// an empty one is configured and given the schema, and one with a problem is closed with the
// reason left in status_.
bool ConfigStore::CheckOpened() {
    if (!db_.IsOpen()) {
        return false;
    }
    const StoreCheck check = CheckStore(db_);
    if (check.problem == StoreProblem::kNone && check.empty) {
        // A new file, or one whose creation was cut short: nothing in it can be lost.
        db_.Configure();
        return RunSchema();
    }
    if (check.problem != StoreProblem::kNone) {
        DebugLog(1, "ConfigStore: %s is not usable: %s", path_.c_str(), check.detail.c_str());
        status_.problem = check.problem;
        status_.detail = check.detail;
        db_.Close();
        return false;
    }
    db_.Configure();
    return true;
}

bool ConfigStore::CreateSchema() {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    if (db_.IsOpen()) {
        return true;
    }
    if (!db_.Open(path_.c_str(), SQLiteDB::kOpenReadWriteCreate)) {
        return false;
    }
    return RunSchema();
}

// Goes on after a failed statement, so one failure does not keep the remaining tables from being
// made, but the result is then false.
bool ConfigStore::RunSchema() {
    bool allSucceeded = true;
    for (const std::string& statement : SchemaStatements()) {
        const int result = db_.Execute(statement.c_str());
        if (result != SQLITE_OK) {
            DebugLog(1, "ConfigStore: schema statement failed (%d): %s", result, statement.c_str());
            allSucceeded = false;
        }
    }
    return allSucceeded;
}

bool ConfigStore::EnsureTable(ExtensionTable table) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    // Each table owns one bit: an enumerator of value 2 gives 1 << 2 = 4. This works only while
    // the enumerator values stay below the number of bits in an unsigned.
    const unsigned bit = 1U << static_cast<unsigned>(table);
    if ((extensionTablesMade_ & bit) != 0) {
        return true;
    }
    if (!db_.IsOpen()) {
        return false;
    }
    for (const std::string& statement : ExtensionStatements(table)) {
        const int result = db_.Execute(statement.c_str());
        if (result != SQLITE_OK) {
            DebugLog(1, "ConfigStore: cannot create a table (%d): %s", result, statement.c_str());
            return false;
        }
    }
    // Set only after every statement has succeeded, so a table that could not be made is tried
    // again at the next write.
    extensionTablesMade_ |= bit;
    return true;
}

void ConfigStore::CloseStore() {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    if (!db_.Close()) {
        DebugLog(1, "ConfigStore: the database refused to close");
    }
    open_ = false;
    extensionTablesMade_ = 0;
    macroEventsChecked_ = false;
}

void ConfigStore::CloseAsDamaged(const std::string& detail) {
    DebugLog(1, "ConfigStore: %s is not usable: %s", path_.c_str(), detail.c_str());
    // Must come before the status is filled in, and leaves path_ alone, so the damaged file can
    // still be found by MoveAside.
    CloseStore();
    status_.problem = StoreProblem::kDamaged;
    status_.path = path_;
    status_.detail = detail;
}

// Takes no lock: the flag is atomic, so a caller does not wait for a long operation on another
// thread.
bool ConfigStore::IsOpen() const {
    return open_;
}

std::string ConfigStore::Path() const {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    return path_;
}

StoreStatus ConfigStore::Status() const {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    return status_;
}

std::string ConfigStore::MoveAside() {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    if (path_.empty()) {
        return {};
    }
    // The connection has to go first, because SQLite must not be working on a database file while
    // it is renamed.
    CloseStore();
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::string target = path_ + ".damaged-" + stamp;
    std::error_code error;
    // Two moves within one second would form the same name. The second then ends in "-2" and a
    // third in "-3", so an earlier copy is not overwritten.
    for (int n = 2; std::filesystem::exists(target, error); ++n) {
        target = path_ + ".damaged-" + stamp + "-" + std::to_string(n);
    }
    // The database goes before its journals: if this rename fails, they are still beside the file
    // they belong to.
    std::filesystem::rename(path_, target, error);
    if (error) {
        DebugLog(1, "ConfigStore: cannot move %s aside: %s", path_.c_str(), error.message().c_str());
        return {};
    }
    // SQLite's journal files belong to the old file; a fresh store must not meet them.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        // Kept apart from the main error, since the database has already moved and trouble with a
        // journal file does not change the returned path.
        std::error_code ignored;
        if (std::filesystem::exists(path_ + suffix, ignored)) {
            std::filesystem::rename(path_ + suffix, target + suffix, ignored);
            if (ignored) {
                std::filesystem::remove(path_ + suffix, ignored);
            }
        }
    }
    status_ = StoreStatus{};
    return target;
}

int ConfigStore::DeviceType() const {
    return deviceType_;
}

void ConfigStore::SetDeviceType(int deviceType) {
    deviceType_ = deviceType;
}

// Null is ruled out before the bytes are examined. Invalid text is dropped as a whole, not cut at
// the first bad byte.
std::string ConfigStore::FromUtf8(const char* bytes) {
    if (bytes == nullptr || !utf8::IsValid(bytes)) {
        return {};
    }
    return bytes;
}
