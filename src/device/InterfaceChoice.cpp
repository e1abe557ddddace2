/*
 * Decides from the usage pairs of an interface's top-level collections whether it takes commands
 * or upgrades. DescribeCollections fills the pairs from the report descriptor, and the two node
 * tests read them, so it has to run first on a record that carries only a descriptor.
 */
#include "device/InterfaceChoice.h"

#include <algorithm>

namespace {

using UsageTest = bool (*)(uint16_t page, uint16_t usage);

// Without listed collections the single pair stands in; 0/0 matches neither test.
std::vector<HidUsagePair> PairsOf(const HidInterfaceInfo& info) {
    if (!info.topLevelUsages.empty()) {
        return info.topLevelUsages;
    }
    return {{info.usagePage, info.usage}};
}

bool Carries(const std::vector<HidUsagePair>& pairs, UsageTest test) {
    return std::any_of(pairs.begin(), pairs.end(), [test](const HidUsagePair& pair) { return test(pair.page, pair.usage); });
}

} // namespace

bool IsCommandNode(const HidInterfaceInfo& info) { return Carries(PairsOf(info), HidUsage::IsCommandInterface); }

bool IsUpgradeNode(const HidInterfaceInfo& info) { return Carries(PairsOf(info), HidUsage::IsUpgradeInterface); }

void DescribeCollections(HidInterfaceInfo& info) {
    info.topLevelUsages = TopLevelApplicationUsages(info.reportDescriptor.data(), info.reportDescriptor.size());
    const std::vector<HidUsagePair>& pairs = info.topLevelUsages;
    HidUsagePair known = pairs.empty() ? HidUsagePair{} : pairs.front();
    // The command test goes over the whole list first: FFEF/0000 followed by FF01/0010 still
    // yields FF01/0010.
    for (UsageTest test : {UsageTest{HidUsage::IsCommandInterface}, UsageTest{HidUsage::IsUpgradeInterface}}) {
        const auto found = std::find_if(pairs.begin(), pairs.end(),
                                        [test](const HidUsagePair& pair) { return test(pair.page, pair.usage); });
        if (found != pairs.end()) {
            known = *found;
            break;
        }
    }
    info.usagePage = known.page;
    info.usage = known.usage;
}
