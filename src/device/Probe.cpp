/*
 * Builds a list of HID nodes with a verdict for each, and offers the udev rule text and range test
 * that go with a refused node. ProbeHidNodes first merges the enumerated interfaces by path,
 * collecting their usage pairs, and then judges the merged nodes. The order of that second pass
 * matters: vendor collection, catalogue ids, file access, and last the identification exchange. A
 * node that drops out early keeps the verdict it had by then.
 */
#include "device/Probe.h"

#include "device/HidDeviceManager.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

// The product range the shipped udev rule grants.
constexpr uint16_t kRuleVendor = 0x1209;
constexpr uint16_t kRuleFirstProduct = 0x0001;
constexpr uint16_t kRuleLastProduct = 0x000F;

bool HasVendorCollection(const ProbeNode& node) {
    return std::any_of(node.usages.begin(), node.usages.end(), [](const auto& usage) {
        return usage.first == HidUsage::kVendorPage && usage.second == HidUsage::kVendorUsage;
    });
}

// A node that is a file the user may not read and write: the system's reason, else empty (an
// open then says more).
std::string AccessProblem(const std::string& path) {
    // The order of these tests matters: errno is read after access has failed, when it holds that
    // call's reason. Paths that do not start with '/' are not file names here and give an empty
    // result, as do failures other than missing permission, for example a node that has just gone.
    if (path.empty() || path[0] != '/' || access(path.c_str(), R_OK | W_OK) == 0 ||
        (errno != EACCES && errno != EPERM)) {
        return {};
    }
    return std::strerror(errno);
}

ProbeIdentity IdentityOf(const HidReport& reply) {
    ProbeIdentity identity;
    for (std::size_t i = 0; i < InfoReply::kDeviceIdLength; ++i) {
        // Bytes outside 0x20 to 0x7E become '?', so the id keeps its fixed length and can be
        // printed: 41 00 42 43 reads "A?BC".
        const char c = static_cast<char>(reply[InfoReply::kDeviceId + i]);
        identity.deviceId += (c >= 0x20 && c < 0x7F) ? c : '?';
    }
    identity.firmware = Frame::Le16(reply, InfoReply::kFirmware);
    identity.sensorId = reply[InfoReply::kSensorId];
    identity.rateClass = reply[InfoReply::kRateClass];
    identity.batteryA = reply[InfoReply::kBatteryA];
    identity.batteryB = reply[InfoReply::kBatteryB];
    identity.present = reply[InfoReply::kPresence] != 0;
    return identity;
}

void Identify(HidBackend& backend, ProbeNode& node) {
    // The handle belongs to this function: both outcomes of the request pass through the Close at
    // the end, and a failed open has nothing to close.
    const HidHandle handle = backend.Open(node.path);
    if (handle == kNoHidHandle) {
        const std::vector<std::string> denied = backend.DeniedPaths();
        node.verdict = ProbeVerdict::kNoAccess;
        node.accessProblem = std::find(denied.begin(), denied.end(), node.path) != denied.end()
                                 ? std::strerror(EACCES)
                                 : "the node cannot be opened";
        return;
    }
    // A manager of its own, without catalogue modes: its exchange frames, pads and reads back
    // the one request.
    HidDeviceManager exchange(backend);
    // The manager's sleep is replaced by one that returns at once, so waits made through it do not
    // delay the probe.
    exchange.SetSleep([](int) {});
    HidReport reply{};
    if (exchange.InformationRequest(reply, handle)) {
        node.verdict = ProbeVerdict::kIdentified;
        node.identity = IdentityOf(reply);
    } else {
        node.verdict = ProbeVerdict::kNoAnswer;
    }
    backend.Close(handle);
}

} // namespace

std::vector<ProbeNode> ProbeHidNodes(HidBackend& backend, const std::vector<ModeEntry>& modes) {
    std::vector<ProbeNode> nodes;
    for (const HidInterfaceInfo& info : backend.Enumerate()) {
        // A linear search instead of a map keeps the nodes in enumeration order. push_back may
        // move the elements, which is why the iterator is taken again after it.
        auto node = std::find_if(nodes.begin(), nodes.end(),
                                 [&](const ProbeNode& n) { return n.path == info.path; });
        if (node == nodes.end()) {
            ProbeNode added;
            added.path = info.path;
            added.vendorId = info.vendorId;
            added.productId = info.productId;
            nodes.push_back(std::move(added));
            node = nodes.end() - 1;
        }
        // An interface without a list of top-level collections contributes its single page and
        // usage pair instead, so HasVendorCollection can still find it.
        if (info.topLevelUsages.empty()) {
            node->usages.emplace_back(info.usagePage, info.usage);
        }
        for (const HidUsagePair& pair : info.topLevelUsages) {
            node->usages.emplace_back(pair.page, pair.usage);
        }
    }
    for (ProbeNode& node : nodes) {
        if (!HasVendorCollection(node)) {
            continue; // kNotThisProtocol: never opened
        }
        for (const ModeEntry& mode : modes) {
            if (mode.vendorId == node.vendorId && mode.productId == node.productId) {
                node.verdict = ProbeVerdict::kKnownModel;
                node.knownDeviceType = mode.deviceType;
                break;
            }
        }
        // This runs for catalogue models too: an unreadable one ends as kNoAccess but keeps its
        // knownDeviceType. The system's own wording is stored here, before an open is tried.
        if (std::string problem = AccessProblem(node.path); !problem.empty()) {
            node.verdict = ProbeVerdict::kNoAccess;
            node.accessProblem = std::move(problem);
            continue;
        }
        if (node.verdict != ProbeVerdict::kKnownModel) {
            Identify(backend, node);
        }
    }
    return nodes;
}

std::string UdevRuleLine(uint16_t vendorId, uint16_t productId) {
    char line[160];
    // udev compares attribute values as text and sysfs writes these ids as four lower-case hex
    // digits, hence %04x. The finished line has 105 characters.
    std::snprintf(line, sizeof line,
                  "SUBSYSTEM==\"hidraw\", KERNEL==\"hidraw*\", ATTRS{idVendor}==\"%04x\", "
                  "ATTRS{idProduct}==\"%04x\", TAG+=\"uaccess\"",
                  vendorId, productId);
    return line;
}

// Both ends are included: product 0x000F is covered, 0x0010 is not.
bool ShippedRuleCovers(uint16_t vendorId, uint16_t productId) {
    return vendorId == kRuleVendor && productId >= kRuleFirstProduct &&
           productId <= kRuleLastProduct;
}
