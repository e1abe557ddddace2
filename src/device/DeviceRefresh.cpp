/*
 * Chooses which mouse the program works with and brings the view, the shared state and the HID
 * manager into line with that choice. ScanAndSelect registers the modes, scans and loads the
 * stored model if it is attached; DeviceRefresh can then reuse that scan, lists what was found and
 * settles the selection. UserSelectDevice changes the selection without scanning. When the
 * selection moves to a listed mouse, the type goes to the shared state and the manager first, and
 * the hooks that store it and load its definition run after that.
 */
#include "device/DeviceRefresh.h"

#include "device/DeviceView.h"
#include "device/FailureReaction.h"
#include "device/HidDeviceManager.h"
#include "worker/DeviceMainDef.h"
#include "worker/DeviceTask.h"

#include <algorithm>

namespace {
// The active choice is dropped before the handles close, and the manager is marked opened even
// when the scan finds nothing.
void Rescan(HidDeviceManager& hid) {
    hid.ClearActive();
    hid.CloseAll();
    hid.Scan();
    hid.SetOpened(true);
}

// Without a hook the stored type is 0, which IsAttached rejects, so nothing is loaded for it.
int StoredType(const SelectionHooks& hooks) { return hooks.readStoredType ? hooks.readStoredType() : 0; }

// The test for a positive type keeps a stored 0 from matching a record whose own type is 0.
bool IsAttached(const HidDeviceManager& hid, int deviceType) {
    const auto& records = hid.Records();
    return deviceType > 0 && std::any_of(records.begin(), records.end(), [deviceType](const auto& record) {
               return record->deviceType == deviceType;
           });
}
} // namespace

void ScanAndSelect(DeviceContext& context, const std::vector<ModeEntry>& modes, const SelectionHooks& hooks) {
    const int stored = StoredType(hooks);
    // The modes must be in place before Rescan, because the scan passes over every vendor and
    // product pair that has no mode.
    context.hid.ClearModes();
    for (const ModeEntry& entry : modes) {
        context.hid.AddMode(entry);
    }
    Rescan(context.hid);
    // Only a model that is attached is loaded: loading opens its store, and a model that is not
    // there gets no database.
    if (hooks.loadDefinition && IsAttached(context.hid, stored)) {
        hooks.loadDefinition(stored);
    }
}

bool DeviceRefresh(DeviceContext& context, const SelectionHooks& hooks, RefreshScan scan) {
    HidDeviceManager& hid = context.hid;
    DeviceView& view = context.view;
    const int stored = StoredType(hooks);
    if (scan == RefreshScan::kRescan) {
        Rescan(hid);
    }
    hid.SetSelectedDeviceType(0);
    hid.ClearActive();
    hid.SetSelectedDeviceType(stored);

    // Every entry is reset first, so a mouse unplugged since the last refresh stays at 0 and only
    // those in the records are set again.
    view.SetAllDeviceState(0);
    bool anyTyped = false;
    std::vector<int> shown;
    int firstOnline = 0;
    for (const auto& record : hid.Records()) {
        if (record->deviceType > 0) {
            anyTyped = true;
            shown.push_back(record->deviceType);
            // 0 can mean "none yet" because only positive types get here. With type 3 offline,
            // then 7 and 9 online, firstOnline stays 7.
            if (record->online && firstOnline == 0) {
                firstOnline = record->deviceType;
            }
            view.SetDeviceState(record->deviceType, record->mode, record->online);
            view.SetDeviceVersion(record->deviceType, record->releaseNumber);
        }
    }
    if (anyTyped) {
        int chosen = view.SelectDevice(stored);
        // A list always has a choice among what it shows: with none (no list at all, or a list
        // that answers with a type it does not show) the first mouse found online is taken (the
        // first found when none is online), and the list then highlights that one, the mouse
        // whose pages open.
        if (std::find(shown.begin(), shown.end(), chosen) == shown.end()) {
            chosen = firstOnline != 0 ? firstOnline : shown.front();
            view.SelectDevice(chosen);
        }
        context.state.selectedDeviceType = chosen;
        hid.SetSelectedDeviceType(chosen);
        hid.ClearActive();
        // A fallback choice is stored too, so it replaces the earlier stored type and is the one
        // read at the next refresh.
        if (hooks.storeType) {
            hooks.storeType(chosen);
        }
        if (hooks.loadDefinition) {
            hooks.loadDefinition(chosen);
        }
    } else {
        // With no identified mouse the stored type is kept and no hook runs, so the user's choice
        // survives until that mouse is back.
        context.state.selectedDeviceType = stored;
    }

    // Read only after the selection is final, since the mode belongs to the selected type.
    const int mode = hid.SelectedMode();
    if (!hid.Records().empty()) {
        context.state.mousePresent = true;
        // Records exist but none serves the selected mouse: mousePresent is true while the line
        // says no mouse and the pages stay hidden.
        if (mode == kModeNone) {
            view.ShowConnectionText(kTextNoMouse);
            view.ShowDevicePages(false);
        } else {
            view.ShowConnectionText(mode == kModeCable ? kTextCableConnected : kTextReceiverConnected);
            view.ShowDevicePages(true);
            context.state.connectionTextShown = true;
        }
    } else {
        context.state.mousePresent = false;
        context.state.hidNodesSeen = hid.NodesSeen();
        view.ShowConnectionText(kTextNoMouse);
        view.ShowDeviceList(false);
        const std::vector<std::string> denied = hid.Backend().DeniedPaths();
        if (!denied.empty()) {
            view.ShowAccessDenied(denied.front());
        }
    }
    view.CloseOwnPopups();
    return mode != kModeNone;
}

// An offline mouse only brings up the message; selection, stored type and pages stay as they were.
void UserSelectDevice(DeviceContext& context, int deviceType, const SelectionHooks& hooks) {
    HidDeviceManager& hid = context.hid;
    if (!hid.IsOnline(deviceType)) {
        context.view.ShowMessage(kTextNotOnlineTitle, kTextNotOnlineMessage);
        return;
    }
    // Choosing the current mouse again skips storing and loading, but still renews the connection
    // line and, on a receiver, queues the wireless task.
    if (deviceType != context.state.selectedDeviceType) {
        context.state.selectedDeviceType = deviceType;
        hid.SetSelectedDeviceType(deviceType);
        hid.ClearActive();
        if (hooks.storeType) {
            hooks.storeType(deviceType);
        }
        if (hooks.loadDefinition) {
            hooks.loadDefinition(deviceType);
        }
    }
    if (hid.SelectedMode() == kModeReceiver) {
        context.view.ShowConnectionText(kTextReceiverConnected);
        if (hooks.queue) {
            hooks.queue(kTaskSelectWireless);
        }
    } else {
        context.view.ShowConnectionText(kTextCableConnected);
    }
}
