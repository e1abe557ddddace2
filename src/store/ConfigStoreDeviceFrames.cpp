// What the store and the mouse last agreed on: t_device_frames, one row per write command with
// the profile it belongs to and the frame's bytes. Older databases lack the table; it is made by
// the first write, and a read without it finds nothing.

#include "store/ConfigStore.h"
#include "store/StoreQuery.h"

using namespace storequery;

namespace {

constexpr const char* kCreateFrames =
    "CREATE TABLE IF NOT EXISTS t_device_frames(command INTEGER PRIMARY KEY, profile INTEGER, "
    "frame TEXT)";
constexpr const char* kSetFrame =
    "INSERT OR REPLACE INTO t_device_frames(command, profile, frame) VALUES (?, ?, ?)";
constexpr const char* kGetFrame = "SELECT profile, frame FROM t_device_frames WHERE command = ?";
constexpr const char* kClearFrames = "DELETE FROM t_device_frames";
constexpr const char* kDeleteFrame = "DELETE FROM t_device_frames WHERE command = ?";
constexpr const char* kRollback = "ROLLBACK";
constexpr const char* kBeginImmediate = "BEGIN IMMEDIATE";
constexpr const char* kEnd = "END";

} // namespace

bool ConfigStore::SetDeviceFrame(int command, int profile, const std::string& frame) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    // Most contacts agree with what was last sent: leave the file untouched then.
    int agreedProfile = 0;
    std::string agreed;
    if (GetDeviceFrame(command, agreedProfile, agreed) && agreedProfile == profile && agreed == frame) {
        return true;
    }
    if (!RunWrite(db_, kCreateFrames)) {
        return false;
    }
    return RunWrite(db_, kSetFrame, command, profile, frame);
}

bool ConfigStore::GetDeviceFrame(int command, int& profile, std::string& frame) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    SQLiteStatement statement;
    PrepareBound(db_, statement, kGetFrame, command);
    if (statement.Step() != SQLITE_ROW) {
        return false;
    }
    profile = statement.ColumnInt(0);
    frame = FromUtf8(statement.ColumnText(1));
    return true;
}

bool ConfigStore::ClearDeviceFrames() {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    return RunWrite(db_, kCreateFrames) && RunWrite(db_, kClearFrames);
}

bool ConfigStore::RunExclusive(const std::function<void()>& step) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    if (!db_.IsOpen() || sqlite3_get_autocommit(db_.Handle()) == 0) {
        step(); // no database, or inside a transaction of this connection already
        return db_.IsOpen();
    }
    if (db_.Execute(kBeginImmediate) != SQLITE_OK) {
        return false;
    }
    step();
    return db_.Execute(kEnd) == SQLITE_OK;
}

bool ConfigStore::DeleteDeviceFrame(int command) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    return RunWrite(db_, kCreateFrames) && RunWrite(db_, kDeleteFrame, command);
}

bool ConfigStore::RunAllOrNothing(const std::function<bool()>& step) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    if (!db_.IsOpen()) {
        return false;
    }
    if (sqlite3_get_autocommit(db_.Handle()) == 0) {
        return step();
    }
    if (db_.Execute(kBeginImmediate) != SQLITE_OK) {
        return false;
    }
    if (step() && db_.Execute(kEnd) == SQLITE_OK) {
        return true;
    }
    db_.Execute(kRollback);
    return false;
}
