/*
 * Matches the path of an HID interface that appeared or vanished against the catalogue's ids and
 * reports which device task follows from it. The handler works on an upper-cased copy of the path
 * and reaches the outside through its hooks, either of which may be empty. On arrival an empty
 * check hook counts as a failed check, while an empty queue hook still lets the task number be
 * returned. CheckCommandInterface has the signature to serve as that check once a backend is bound
 * to it.
 */
#include "device/PlugEvent.h"

#include "device/HidBackend.h"
#include "device/HidDeviceManager.h"
#include "device/InterfaceChoice.h"
#include "platform/DebugLog.h"
#include "worker/DeviceTask.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace {
constexpr int kPlugLogLevel = 2;
const char* const kCommandInterfaceMark = "&MI_02";

std::string IdsText(const ModeEntry& entry) {
    char text[32];
    // The masks hold both ids to four hex digits, so the text is 17 characters, such as
    // VID_1209&PID_0001, and fits the buffer.
    std::snprintf(text, sizeof text, "VID_%04X&PID_%04X", entry.vendorId & 0xFFFF, entry.productId & 0xFFFF);
    return text;
}
} // namespace

int HandlePlugEvent(const std::string& interfacePath, bool arrival, const std::vector<ModeEntry>& entries,
                    bool mousePresent, const PlugEventHooks& hooks) {
    std::string upper = interfacePath;
    // The ids text is upper case and find is case-sensitive. The lambda takes unsigned char
    // because toupper is undefined for negative char values.
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    DebugLog(kPlugLogLevel, "UpdateUSBDevice path: %s", upper.c_str());
    if (arrival) {
        for (const ModeEntry& entry : entries) {
            if (upper.find(IdsText(entry)) == std::string::npos) {
                continue;
            }
            // The check gets the path as delivered, since it compares paths exactly. The first
            // entry whose ids match decides: a failed check ends in 0 without trying later
            // entries.
            if (hooks.interfaceCheck && hooks.interfaceCheck(interfacePath)) {
                if (hooks.queue) {
                    hooks.queue(kTaskDeviceArrival);
                }
                return kTaskDeviceArrival;
            }
            return 0;
        }
        return 0;
    }
    if (!mousePresent) {
        return 0;
    }
    for (const ModeEntry& entry : entries) {
        if (upper.find(IdsText(entry) + kCommandInterfaceMark) != std::string::npos) {
            if (hooks.queue) {
                hooks.queue(kTaskDeviceRemoval);
            }
            return kTaskDeviceRemoval;
        }
    }
    return 0;
}

bool CheckCommandInterface(HidBackend& backend, const std::string& interfacePath) {
    // With a path such as a#b#/dev/hidraw3 the node is /dev/hidraw3; without a '#' both
    // comparisons use the whole path.
    const std::size_t hash = interfacePath.rfind('#');
    const std::string node = hash == std::string::npos ? interfacePath : interfacePath.substr(hash + 1);
    for (const HidInterfaceInfo& info : backend.Enumerate()) {
        if (info.path != interfacePath && info.path != node) {
            continue;
        }
        if (!IsCommandNode(info)) {
            return false;
        }
        const HidHandle handle = backend.Open(info.path);
        if (handle == kNoHidHandle) {
            // A node this user may not open is still the mouse: the rescan it brings tells the
            // user which rule grants access.
            const std::vector<std::string> denied = backend.DeniedPaths();
            return std::find(denied.begin(), denied.end(), info.path) != denied.end();
        }
        backend.Close(handle);
        return true;
    }
    return false;
}
