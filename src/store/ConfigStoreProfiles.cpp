// Configuration values and profiles: t_configdata and t_profile_data.

#include "store/ConfigKeys.h"
#include "store/ConfigStore.h"
#include "store/RowReaders.h"
#include "store/StoreQuery.h"

#include <cctype>
#include <charconv>
#include <limits>

using namespace storequery;

namespace {

// A value that is already stored is left alone, so storing what was read back from the mouse
// writes nothing to disk when nothing changed.
constexpr const char* kSetConfigValue =
    "UPDATE t_configdata SET value = ?1 WHERE profile = ?2 and key = ?3 AND value IS NOT ?1";
constexpr const char* kGetConfigValue =
    "SELECT value FROM t_configdata WHERE profile = ? and key = ?";
constexpr const char* kInsertConfigValue =
    "INSERT INTO t_configdata(profile, key, value) VALUES (?, ?, ?);";

constexpr const char* kInsertProfile =
    "INSERT INTO t_profile_data(name, status, app, type) VALUES (?, ?, ?, ?);";
constexpr const char* kRenameProfile = "UPDATE t_profile_data SET name = ? WHERE profile = ?";
constexpr const char* kGetProfileName = "SELECT name FROM t_profile_data WHERE profile = ?";
constexpr const char* kListProfiles = "SELECT * FROM t_profile_data";
// There is no WHERE: this touches every profile, which is what SetActiveProfile needs before it
// marks one.
constexpr const char* kClearProfileStatus = "UPDATE t_profile_data SET status = ?";
constexpr const char* kSetProfileStatus = "UPDATE t_profile_data SET status = ? WHERE profile = ?";
constexpr const char* kGetActiveProfile = "SELECT profile FROM t_profile_data WHERE status = ?";

constexpr int kInactive = 0;
constexpr int kActive = 1;
constexpr int kProfileType = 0;

// Like atoi: optional blanks and sign, then the leading digits; 0 when there are none.
int LeadingInt(const std::string& text) {
    std::size_t start = 0;
    // The cast matters because isspace is undefined for negative values, which bytes above 127
    // have where char is signed.
    while (start < text.size() && std::isspace(static_cast<unsigned char>(text[start])) != 0) {
        ++start;
    }
    // from_chars accepts a minus sign but not a plus, so the plus is skipped by hand.
    if (start < text.size() && text[start] == '+') {
        ++start;
    }
    long long value = 0;
    const char* first = text.data() + start;
    // Parsing stops at the first character that is not a digit: for " +42px" start is 2, value
    // becomes 42 and "px" is ignored.
    const auto [end, error] = std::from_chars(first, text.data() + text.size(), value);
    // The number does not fit even a long long, and from_chars leaves value untouched in that
    // case, so the sign has to come from the text itself.
    if (error == std::errc::result_out_of_range) {
        return *first == '-' ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
    }
    // No digits were found, as in an empty text or "abc".
    if (error != std::errc()) {
        return 0;
    }
    // Parsing into a long long lets values just outside int be clamped rather than wrapped:
    // "3000000000" gives 2147483647.
    if (value > std::numeric_limits<int>::max()) {
        return std::numeric_limits<int>::max();
    }
    if (value < std::numeric_limits<int>::min()) {
        return std::numeric_limits<int>::min();
    }
    return static_cast<int>(value);
}

} // namespace

// Only updates: a key without a row for this profile is not created, so the rows must come from
// InsertDefaultConfig first. The statement uses ?1 twice but it is bound once, hence three
// arguments. IS NOT also matches a stored NULL, which a plain != would skip.
bool ConfigStore::SetConfigValue(int profile, const std::string& key, const std::string& value) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    return RunWrite(db_, kSetConfigValue, value, profile, key);
}

// Takes no lock itself, as SetConfigValue does. The number is stored as decimal text, which
// GetConfigInt parses back.
bool ConfigStore::SetConfigInt(int profile, const std::string& key, int value) {
    return SetConfigValue(profile, key, std::to_string(value));
}

bool ConfigStore::GetConfigValue(int profile, const std::string& key, std::string& value) {
    value.clear();
    std::lock_guard<std::recursive_mutex> hold(lock_);
    return ReadOne(
        db_, value, [](const SQLiteStatement& s) { return rowreader::Text(s, 0); }, kGetConfigValue,
        profile, key);
}

// The fallback is used only when GetConfigValue fails. A stored text without leading digits still
// counts as a value: with "off" stored and a fallback of 5 the result is 0.
int ConfigStore::GetConfigInt(int profile, const std::string& key, int fallback) {
    std::string text;
    if (!GetConfigValue(profile, key, text)) {
        return fallback;
    }
    return LeadingInt(text);
}

// Inserts without looking for existing rows, so it is meant for a profile that has none yet.
// Called from AddProfile, its inserts join that transaction and are committed with the profile
// row.
void ConfigStore::InsertDefaultConfig(int profile) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    for (const ConfigKeyDefault& entry : kConfigKeyDefaults) {
        // Named strings that outlive the RunWrite call, because SQLiteStatement binds text without
        // copying it.
        const std::string key = entry.key;
        const std::string value = entry.value;
        RunWrite(db_, kInsertConfigValue, profile, key, value);
    }
}

// Takes only name and app from the record: a new profile starts inactive with type 0, whatever the
// record's status and type say. Returns the new id, or 0 when no row was added.
int ConfigStore::AddProfile(const ProfileRecord& record) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    SQLiteAutoTransaction transaction(&db_);
    const int profile =
        RunInsert(db_, kInsertProfile, record.name, kInactive, record.app, kProfileType);
    // Without a profile row its default rows would belong to no profile.
    if (profile != 0) {
        InsertDefaultConfig(profile);
    }
    return profile;
}

bool ConfigStore::RenameProfile(int profile, const std::string& name) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    return RunWrite(db_, kRenameProfile, name, profile);
}

bool ConfigStore::GetProfileName(int profile, std::string& name) {
    name.clear();
    std::lock_guard<std::recursive_mutex> hold(lock_);
    return ReadOne(
        db_, name, [](const SQLiteStatement& s) { return rowreader::Text(s, 0); }, kGetProfileName,
        profile);
}

int ConfigStore::ListProfiles(std::vector<ProfileRecord>& list) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    return ReadList(db_, list, rowreader::Profile, kListProfiles);
}

bool ConfigStore::SetActiveProfile(int profile) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    SQLiteAutoTransaction transaction(&db_);
    // Has to come before the second update, or it would clear the new mark too. With profile 2
    // active, SetActiveProfile(5) sets row 2 to 0 and then row 5 to 1. The transaction keeps other
    // connections from seeing the state in between.
    RunWrite(db_, kClearProfileStatus, kInactive);
    return RunWrite(db_, kSetProfileStatus, kActive, profile);
}

int ConfigStore::GetActiveProfile() {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    // Counts on one row at most having the active status; SetActiveProfile clears all others and
    // AddProfile inserts new rows as inactive.
    return ReadInt(db_, kGetActiveProfile, kActive);
}
