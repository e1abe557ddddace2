#pragma once
// The plug-event routine: an interface path that arrived or went away is matched against the
// catalogue's vendor and product ids ("VID_xxxx&PID_xxxx", upper-case hex) and queues a rescan
// (arrival, after the interface check) or the removal task (only for interface 2).

#include <functional>
#include <string>
#include <vector>

class HidBackend;
struct ModeEntry;

struct PlugEventHooks {
    // Opens the interface and checks its usage pair.
    std::function<bool(const std::string& path)> interfaceCheck;
    std::function<void(int task)> queue;
};

// Returns the task queued (2 or 3), or 0.
int HandlePlugEvent(const std::string& interfacePath, bool arrival, const std::vector<ModeEntry>& entries,
                    bool mousePresent, const PlugEventHooks& hooks);

// The interface check against a backend: the path is found among the enumerated interfaces
// (as enumerated, or as the device node after the path's last '#'), is a command interface by
// the start-up scan's rule (IsCommandNode: any of its top-level collections), and opens, or is
// refused for want of permission (the rescan then reports the node, see DeviceView).
bool CheckCommandInterface(HidBackend& backend, const std::string& interfacePath);
