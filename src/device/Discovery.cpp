// The two-step scan of HidDeviceManager: collect the catalogue's command interfaces, then
// identify them (the receiver only when no cable is attached).
#include "device/HidDeviceManager.h"

#include "platform/DebugLog.h"

#include <set>

namespace {
constexpr int kScanLogLevel = 2;
const char* ModeName(int mode) { return mode == kModeCable ? "USB" : "2.4G"; }

// An enumeration may list a node once per top-level collection.
int CountNodes(const std::vector<HidInterfaceInfo>& all) {
    std::set<std::string> paths;
    for (const HidInterfaceInfo& info : all) {
        paths.insert(info.path);
    }
    return static_cast<int>(paths.size());
}
} // namespace

// Works in two passes because whether receivers are queried depends on a cable that may be
// enumerated after them. Records are appended and nothing here empties the list, which is why
// Rescan calls CloseAll first.
void HidDeviceManager::Scan() {
    DebugLog(kScanLogLevel, "========== EnumerateDevice Start ==========");
    const std::vector<HidInterfaceInfo> all = backend_.Enumerate();
    // Counted before filtering, so nodes of unrelated devices are included and the count can be
    // above zero with no mouse found.
    nodesSeen_ = CountNodes(all);
    DebugLog(kScanLogLevel, "Step 1: Quick scan - collecting basic device info");

    std::vector<std::unique_ptr<DeviceRecord>> found;
    bool hasCable = false;
    for (const HidInterfaceInfo& info : all) {
        // Filtering comes before opening, so nodes outside the catalogue are never opened here.
        if (!HasMode(info.vendorId, info.productId) || !IsCommandNode(info)) {
            continue;
        }
        const HidHandle handle = backend_.Open(info.path);
        // A node that cannot be opened is skipped alone. Indexes come from the size of found, so
        // they stay without gaps.
        if (handle == kNoHidHandle) {
            continue;
        }
        auto record = std::make_unique<DeviceRecord>();
        record->index = static_cast<int>(found.size());
        record->vendorId = info.vendorId;
        record->productId = info.productId;
        record->path = info.path;
        record->handle = handle;
        record->releaseNumber = info.releaseNumber;
        record->mode = ModeOf(info.vendorId, info.productId);
        record->online = 1;
        DebugLog(kScanLogLevel, "  Found [%d]: VID=0x%04X, PID=0x%04X, Mode=%s", record->index,
                 record->vendorId, record->productId, ModeName(record->mode));
        // One cable of any catalogue model is enough: with model A on a cable and model B on a
        // receiver, B's receiver is not identified in this scan.
        hasCable = hasCable || record->mode == kModeCable;
        found.push_back(std::move(record));
    }
    DebugLog(kScanLogLevel, hasCable ? "Step 2: USB device found, SKIP reading 2.4G details (reduce HID traffic)"
                                     : "Step 2: No USB device, will read 2.4G device details");

    for (auto& record : found) {
        const int i = record->index;
        bool detail = true;
        if (hasCable) {
            if (record->mode == kModeReceiver) {
                DebugLog(kScanLogLevel, "  [%d] 2.4G device - SKIP (USB exists)", i);
                // Only the identification is skipped. The receiver is still appended below, with
                // its handle open and online at 1.
                detail = false;
            } else {
                DebugLog(kScanLogLevel, "  [%d] USB device - reading details...", i);
            }
        } else if (record->mode == kModeReceiver) {
            record->online = 1;
            DebugLog(kScanLogLevel, "  [%d] 2.4G state: %s", i, "Online");
            DebugLog(kScanLogLevel, "  [%d] 2.4G device - reading details...", i);
        }
        // The order of the tests matters: Identify is not called for a skipped receiver. When it
        // fails, only this log line is lost and the record is kept.
        if (detail && record->online >= 1 && Identify(*record)) {
            DebugLog(kScanLogLevel, "  [%d] DeviceId: %s, DeviceType: %d", i, record->deviceId.c_str(),
                     record->deviceType);
        }
        DebugLog(kScanLogLevel, "  [%d] Final: VID=0x%04X, PID=0x%04X, Type=%d, Mode=%d", i,
                 record->vendorId, record->productId, record->deviceType, record->mode);
        // Ownership of the record and its open handle moves on here, leaving a null pointer in
        // found, so the logging above has to come first.
        AppendRecord(std::move(record));
    }
    DebugLog(kScanLogLevel, "========== EnumerateDevice Complete! Total=%d, HasUSB=%s ==========",
             static_cast<int>(Records().size()), hasCable ? "YES" : "NO");
}
