#include "sim/SimCatalogue.h"

#include <algorithm>

std::vector<SimDeviceSpec> SimDevicesFromModes(const std::vector<ConnectionMode>& modes,
                                               const std::string& model) {
    std::vector<SimDeviceSpec> devices;
    for (const ConnectionMode& mode : modes) {
        if (!model.empty() && mode.model.name != model &&
            std::to_string(mode.model.deviceType) != model) {
            continue;
        }
        auto found = std::find_if(devices.begin(), devices.end(), [&](const SimDeviceSpec& spec) {
            return spec.deviceType == mode.model.deviceType;
        });
        if (found == devices.end()) {
            SimDeviceSpec spec;
            spec.name = mode.model.name;
            spec.deviceType = mode.model.deviceType;
            spec.identity.deviceId = mode.deviceId.size() >= 4 ? mode.deviceId.substr(0, 4) : "M000";
            devices.push_back(std::move(spec));
            found = devices.end() - 1;
        }
        // One connection per mode value: a second entry of the same mode adds nothing.
        const int wire = mode.mode == 0 ? 0 : 1;
        const bool known = std::any_of(found->connections.begin(), found->connections.end(),
                                       [&](const SimConnection& c) { return c.mode == wire; });
        if (!known) {
            SimConnection connection;
            connection.vendorId = static_cast<uint16_t>(mode.vid);
            connection.productId = static_cast<uint16_t>(mode.pid);
            connection.mode = wire;
            found->connections.push_back(connection);
        }
    }
    return devices;
}
