// Battery readings: t_battery_sample, one row per reading kept.

#include "store/ConfigStore.h"
#include "store/StoreQuery.h"

using namespace storequery;

namespace {

constexpr const char* kAddSample =
    "INSERT INTO t_battery_sample(time, level, charging, notice) VALUES (?, ?, ?, ?)";
constexpr const char* kPruneSamples = "DELETE FROM t_battery_sample WHERE time < ?";
constexpr const char* kDeleteLaterSamples = "DELETE FROM t_battery_sample WHERE time > ?";
// The lower bound is inclusive, and sample_id settles the order of readings that carry the same
// time.
constexpr const char* kListSamples =
    "SELECT time, level, charging, notice FROM t_battery_sample WHERE time >= ? "
    "ORDER BY time, sample_id";
// Exactly the reverse of the order in kListSamples, so this row is the one a full list would end
// with. Change both together.
constexpr const char* kLastSample =
    "SELECT time, level, charging, notice FROM t_battery_sample "
    "ORDER BY time DESC, sample_id DESC LIMIT 1";

// Shared by the list and the newest-reading query, which must therefore select the same columns in
// the same order.
BatterySampleRecord ReadSample(const SQLiteStatement& statement) {
    BatterySampleRecord record;
    record.time = statement.ColumnInt64(0);
    record.level = statement.ColumnInt(1);
    record.charging = statement.ColumnInt(2) != 0;
    record.notice = statement.ColumnInt(3);
    return record;
}

} // namespace

bool ConfigStore::AddBatterySample(const BatterySampleRecord& record) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    if (!EnsureTable(ExtensionTable::kBatterySample)) {
        return false;
    }
    // Opened after the table is known to exist, and covers the pruning and the insert until the
    // method returns.
    SQLiteAutoTransaction transaction(&db_);
    // Counted back from the new reading, not from the clock. The span is 30 * 24 * 3600 = 2592000
    // seconds, so a reading at 3000000 drops those before 408000 and keeps one at exactly 408000.
    const long long oldest = record.time - kBatteryKeepSeconds;
    // The result is not used: old rows that stay behind do no harm, and the call reports whether
    // the new reading was stored.
    RunWrite(db_, kPruneSamples, oldest);
    return RunWrite(db_, kAddSample, record.time, record.level, record.charging ? 1 : 0,
                    record.notice);
}

int ConfigStore::ListBatterySamples(long long since, std::vector<BatterySampleRecord>& list) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    return ReadList(db_, list, ReadSample, kListSamples, since);
}

// The comparison is strict, so a reading stamped exactly at the given time stays.
bool ConfigStore::DeleteBatterySamplesAfter(long long time) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    return RunWrite(db_, kDeleteLaterSamples, time);
}

bool ConfigStore::LastBatterySample(BatterySampleRecord& record) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    return ReadOne(db_, record, ReadSample, kLastSample);
}
