// Application rules: t_app_rule (application -> profile) and t_app_rule_option (whether the
// rules are followed, the profile for every other application).

#include "store/ConfigStore.h"
#include "store/RowReaders.h"
#include "store/StoreQuery.h"

using namespace storequery;

namespace {

// On a conflict the name is rewritten along with the profile. As names compare without regard to
// ASCII case, adding "Editor" and then "editor" leaves one row, spelled "editor".
constexpr const char* kSetRule =
    "INSERT INTO t_app_rule(app, profile) VALUES (?, ?) "
    "ON CONFLICT(app) DO UPDATE SET app = excluded.app, profile = excluded.profile";
constexpr const char* kDeleteRule = "DELETE FROM t_app_rule WHERE app = ?";
constexpr const char* kDeleteAllRules = "DELETE FROM t_app_rule";
constexpr const char* kListRules = "SELECT app, profile FROM t_app_rule ORDER BY app";
constexpr const char* kGetOption = "SELECT value FROM t_app_rule_option WHERE name = ?";
constexpr const char* kSetOption =
    "INSERT INTO t_app_rule_option(name, value) VALUES (?, ?) "
    "ON CONFLICT(name) DO UPDATE SET value = excluded.value";

// Reads by position, so it must follow the column order of kListRules: the name first, then the
// profile.
AppRuleRecord ReadRule(const SQLiteStatement& statement) {
    return AppRuleRecord{rowreader::Text(statement, 0), statement.ColumnInt(1)};
}

} // namespace

bool ConfigStore::SetAppRule(const std::string& app, int profile) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    return EnsureTable(ExtensionTable::kAppRule) && RunWrite(db_, kSetRule, app, profile);
}

bool ConfigStore::DeleteAppRule(const std::string& app) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    // The table is made even for a delete. Without it the statement would be an SQL error, whereas
    // on an empty table it simply matches no row.
    return EnsureTable(ExtensionTable::kAppRule) && RunWrite(db_, kDeleteRule, app);
}

int ConfigStore::ListAppRules(std::vector<AppRuleRecord>& list) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    // Does not create the table: a read on a database that has no rules yet leaves the file as it
    // is and gives an empty list.
    return ReadList(db_, list, ReadRule, kListRules);
}

bool ConfigStore::ReplaceAppRules(const std::vector<AppRuleRecord>& rules,
                                  const std::vector<std::pair<std::string, int>>& options) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    // Both tables are made before this method begins its transaction, so undoing a failed import
    // does not take away tables that the made bits already record.
    if (!EnsureTable(ExtensionTable::kAppRule) || !EnsureTable(ExtensionTable::kAppRuleOption)) {
        return false;
    }
    // Its own transaction, so that a failure half-way can be undone (an outer one is joined).
    const bool own = sqlite3_get_autocommit(db_.Handle()) != 0;
    // IMMEDIATE asks for the write lock at once, so a database held by another writer is noticed
    // before any rule has been deleted.
    if (own && db_.Execute("BEGIN IMMEDIATE") != SQLITE_OK) {
        return false;
    }
    // Only the rules are emptied; an option that is not in the given list keeps its value. From
    // here on ok short-circuits, so after the first failure no further write is run.
    bool ok = RunWrite(db_, kDeleteAllRules);
    for (const AppRuleRecord& rule : rules) {
        // The upsert lets a list name an application twice: the later entry wins instead of
        // failing the import.
        ok = ok && RunWrite(db_, kSetRule, rule.app, rule.profile);
    }
    for (const auto& [name, value] : options) {
        ok = ok && RunWrite(db_, kSetOption, name, value);
    }
    if (own) {
        // The trailing ok matters: a ROLLBACK that succeeds must still report false. In a joined
        // transaction nothing is undone here, and the false result tells the owner to do it.
        ok = db_.Execute(ok ? "COMMIT" : "ROLLBACK") == SQLITE_OK && ok;
    }
    return ok;
}

int ConfigStore::GetAppRuleOption(const std::string& name, int fallback) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    // Starts as the fallback and is only replaced when a row is found, so a missing option needs
    // no separate branch.
    int value = fallback;
    ReadOne(
        db_, value, [](const SQLiteStatement& s) { return s.ColumnInt(0); }, kGetOption, name);
    return value;
}

bool ConfigStore::SetAppRuleOption(const std::string& name, int value) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    return EnsureTable(ExtensionTable::kAppRuleOption) && RunWrite(db_, kSetOption, name, value);
}
