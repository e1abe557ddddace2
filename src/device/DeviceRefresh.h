#pragma once
// Choosing the mouse the user works with: rescan and select, the device refresh that feeds the
// device list and connection line, and the user's choice in the device list.

#include "device/DeviceContext.h"

#include <functional>
#include <vector>

struct ModeEntry;

// What the refresh needs from the window: the stored device type, and loading a model's
// definition file and pages.
struct SelectionHooks {
    std::function<int()> readStoredType;
    std::function<void(int deviceType)> storeType;
    std::function<void(int deviceType)> loadDefinition;
    std::function<void(int task)> queue;
};

// Language texts of the "not online" message box.
inline constexpr int kTextNotOnlineTitle = 57;
inline constexpr int kTextNotOnlineMessage = 56;

// Registers the catalogue modes again, rescans and loads the stored mouse's definition.
void ScanAndSelect(DeviceContext& context, const std::vector<ModeEntry>& modes, const SelectionHooks& hooks);

// Whether DeviceRefresh scans the mouse first or takes the scan ScanAndSelect has just made.
enum class RefreshScan { kRescan, kUseLastScan };

// Rescans (unless told the last scan is fresh), fills the device list, selects the stored (or
// the list's) mouse, shows the connection line. True when an interface of the selected mouse is
// open.
bool DeviceRefresh(DeviceContext& context, const SelectionHooks& hooks,
                   RefreshScan scan = RefreshScan::kRescan);

// The user chose a mouse in the device list (user-interface thread).
void UserSelectDevice(DeviceContext& context, int deviceType, const SelectionHooks& hooks);
