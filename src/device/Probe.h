#pragma once
// A safe look at every HID node: which ones have this protocol's vendor collection, which of
// those belong to a known model, and what an unknown one says when asked who it is. The only
// report ever sent is the identification request (0x10), and only to a node with the vendor
// collection whose ids no catalogue mode has; a node without the collection is never opened.

#include "device/HidBackend.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct ModeEntry;

enum class ProbeVerdict {
    kNotThisProtocol, // no vendor collection: never opened
    kKnownModel,      // the ids are a catalogue mode's: nothing sent (mousectl list shows it)
    kNoAccess,        // the node cannot be opened (permissions: see the udev rule)
    kNoAnswer,        // opened and asked, no answer that echoed 0x10
    kIdentified,      // answered the identification request
};

// What the identification reply says (offsets of InfoReply).
struct ProbeIdentity {
    std::string deviceId; // four characters, non-printable ones shown as '?'
    int firmware = 0;     // 16-bit, shown as major.minor
    int sensorId = 0;
    int rateClass = 0;    // the raw byte (16, 32, 64…)
    int batteryA = 0;
    int batteryB = 0;
    bool present = false; // the presence byte: the mouse answers (through its receiver)
};

struct ProbeNode {
    std::string path;
    uint16_t vendorId = 0;
    uint16_t productId = 0;
    std::vector<std::pair<uint16_t, uint16_t>> usages; // top-level collections listed for it
    ProbeVerdict verdict = ProbeVerdict::kNotThisProtocol;
    int knownDeviceType = 0;     // kKnownModel
    std::string accessProblem;   // kNoAccess: the system's words
    ProbeIdentity identity;      // kIdentified
};

// Lists every node (one entry per path, in enumeration order) and asks the unknown ones that
// have the vendor collection who they are.
std::vector<ProbeNode> ProbeHidNodes(HidBackend& backend, const std::vector<ModeEntry>& modes);

// The udev rule line that lets the user at the seat open the nodes of these ids.
std::string UdevRuleLine(uint16_t vendorId, uint16_t productId);

// Whether the shipped rule (vendor 1209, products 0001 to 000F) covers the ids.
bool ShippedRuleCovers(uint16_t vendorId, uint16_t productId);
