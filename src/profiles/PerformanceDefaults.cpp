/*
 * Puts factory values from a definition file back into one profile. The DPI and full restores
 * share one routine and differ only in its last argument, while the report rate is read and stored
 * here.
 */
#include "profiles/PerformanceDefaults.h"

#include "catalogue/FactoryDefaults.h"
#include "store/ConfigKeys.h"
#include "store/ConfigStore.h"

bool RestoreDpiDefaults(ConfigStore& store, int profile, const std::string& definitionFile) {
    return RestoreFactoryDefaults(store, profile, definitionFile, true);
}

bool RestoreAllDefaults(ConfigStore& store, int profile, const std::string& definitionFile) {
    return RestoreFactoryDefaults(store, profile, definitionFile, false);
}

bool RestoreReportRateDefault(ConfigStore& store, int profile, const std::string& definitionFile) {
    const std::optional<std::string> rate = ReadFactoryReportRate(definitionFile);
    if (!rate || rate->empty()) {
        return false;
    }
    // Both writes are made before the results are combined, so a failed first one does not skip
    // the second.
    const bool wired = store.SetConfigValue(profile, ConfigKey::kReportRate, *rate);
    const bool wireless = store.SetConfigValue(profile, ConfigKey::kReportRateWireless, *rate);
    return wired && wireless;
}
