#pragma once
// Which HID interfaces we talk to, one rule for the start-up scan, for arrival and for the
// firmware upgrade: an interface qualifies when one of its top-level application collections
// carries the usage pair sought. Nested collections are parts of their application collection
// and never make an interface of their own.

#include "device/HidBackend.h"

#include <cstdint>
#include <vector>

// Usage pairs of the command interfaces and of the upgrade interface.
namespace HidUsage {
inline constexpr uint16_t kGenericPage = 0x0001;
inline constexpr uint16_t kGenericUsage = 0x0000;
inline constexpr uint16_t kVendorPage = 0xFF01;
inline constexpr uint16_t kVendorUsage = 0x0010;
inline constexpr uint16_t kUpgradePage = 0xFFEF;
inline constexpr uint16_t kUpgradeUsage = 0x0000;
inline bool IsCommandInterface(uint16_t page, uint16_t usage) {
    return (page == kGenericPage && usage == kGenericUsage) ||
           (page == kVendorPage && usage == kVendorUsage);
}
inline bool IsUpgradeInterface(uint16_t page, uint16_t usage) {
    return page == kUpgradePage && usage == kUpgradeUsage;
}
} // namespace HidUsage

bool IsCommandNode(const HidInterfaceInfo& info);
bool IsUpgradeNode(const HidInterfaceInfo& info);

// Fills topLevelUsages from reportDescriptor, and usagePage/usage with the pair the interface is
// known by: a command pair, else the upgrade pair, else the first collection's (0/0 for none).
void DescribeCollections(HidInterfaceInfo& info);
