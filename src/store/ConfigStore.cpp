#include "store/ConfigStore.h"

#include "platform/DebugLog.h"
#include "platform/Utf8.h"
#include "store/Schema.h"
#include "store/StoreQuery.h"

#include <filesystem>
#include <system_error>

namespace {

constexpr const char* kDbFolder = "db";
constexpr const char* kDbFileSuffix = "_data1.db";
constexpr const char* kFindIndex =
    "SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = ?";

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
    static ConfigStore store;
    return store;
}

bool ConfigStore::OpenStore(const std::string& userDataDir, const std::string& definitionName) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    const std::string path = DatabasePath(userDataDir, definitionName);
    if (db_.IsOpen() && path != path_) {
        // Still connected to another model's database: never answer for the new one with it.
        db_.Close();
    }
    path_ = path;
    extensionTablesMade_ = 0;

    std::error_code error;
    bool result = false;
    if (std::filesystem::exists(path_, error)) {
        result = db_.IsOpen() || db_.Open(path_.c_str(), SQLiteDB::kOpenReadWrite);
    } else {
        std::filesystem::create_directories(std::filesystem::path(path_).parent_path(), error);
        result = CreateSchema();
    }
    open_ = result;
    if (result) {
        AddMissingIndexes(db_);
    }
    return result;
}

bool ConfigStore::CreateSchema() {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    if (db_.IsOpen()) {
        return true;
    }
    const std::vector<std::string>& statements = SchemaStatements();
    if (!db_.Open(path_.c_str(), SQLiteDB::kOpenReadWriteCreate)) {
        return false;
    }
    bool allSucceeded = true;
    for (const std::string& statement : statements) {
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
}

bool ConfigStore::IsOpen() const {
    return open_;
}

std::string ConfigStore::Path() const {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    return path_;
}

int ConfigStore::DeviceType() const {
    return deviceType_;
}

void ConfigStore::SetDeviceType(int deviceType) {
    deviceType_ = deviceType;
}

std::string ConfigStore::FromUtf8(const char* bytes) {
    if (bytes == nullptr || !utf8::IsValid(bytes)) {
        return {};
    }
    return bytes;
}
