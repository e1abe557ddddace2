/*
 * Holds the fixed report-rate list and the arithmetic that keeps the active DPI stage within the
 * stage count. The rate lookups all work on the one list, so its order decides both the indexes
 * returned and which rates count as basic.
 */
#include "profiles/PerformanceTables.h"

#include "store/ConfigKeys.h"
#include "store/ConfigStore.h"

namespace {

constexpr int kAllRatesClass = 7;
constexpr std::size_t kBasicRateCount = 4;

} // namespace

const std::vector<ReportRateItem>& AllReportRates() {
    static const std::vector<ReportRateItem> items = {
        {"125Hz", 8, 0x0108F1},   {"250Hz", 4, 0xED6B00},   {"500Hz", 2, 0x4DF600},
        {"1000Hz", 1, 0x20A3FF},  {"2000Hz", 16, 0xC9012B}, {"4000Hz", 32, 0xFFFF00},
        {"8000Hz", 64, 0xFFFFFF},
    };
    return items;
}

std::vector<ReportRateItem> ReportRatesForClass(int reportRateClass) {
    const std::vector<ReportRateItem>& all = AllReportRates();
    if (reportRateClass == kAllRatesClass) {
        return all;
    }
    // Takes the front of the list, so the four basic rates must stay first.
    return {all.begin(), all.begin() + kBasicRateCount};
}

int ReportRateIndexOfCode(int code) {
    const std::vector<ReportRateItem>& all = AllReportRates();
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (all[i].code == code) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int StageIndexOnLoad(int dpiIndex, int dpiCount) {
    return dpiIndex >= 0 && dpiIndex < dpiCount ? dpiIndex : 0;
}

// Expects a count of at least 1, as 0 would give -1. Lowering the count to 3 moves stage 4 to
// stage 2; smaller indexes stay.
int StageIndexAfterCountChange(int dpiIndex, int newCount) {
    return dpiIndex > newCount - 1 ? newCount - 1 : dpiIndex;
}

int ChangeStageCount(ConfigStore& store, int profile, int newCount) {
    store.SetConfigInt(profile, ConfigKey::kDpiCount, newCount);
    const int index = store.GetConfigInt(profile, ConfigKey::kDpiIndex, 0);
    const int adjusted = StageIndexAfterCountChange(index, newCount);
    if (adjusted != index) {
        store.SetConfigInt(profile, ConfigKey::kDpiIndex, adjusted);
    }
    return adjusted;
}
