#include "sim/SimCatalogue.h"

#include "catalogue/DefinitionValues.h"
#include "catalogue/XmlCursor.h"
#include "platform/Paths.h"

#include <algorithm>

void ReadSimulationData(const std::string& definitionFile, SimIdentity& identity) {
    XmlCursor xml;
    if (!xml.LoadFile(definitionFile) || !xml.FindElem("mouse")) {
        return;
    }
    xml.IntoElem();
    const auto number = [&](const char* attribute, auto& field) {
        if (xml.HasAttrib(attribute)) {
            field = static_cast<std::remove_reference_t<decltype(field)>>(
                xml.AttribInt(attribute));
        }
    };
    const auto hex = [&](const char* attribute, auto& field) {
        if (xml.HasAttrib(attribute)) {
            field = static_cast<std::remove_reference_t<decltype(field)>>(
                xml.AttribHex(attribute));
        }
    };
    SimFactorySettings& f = identity.factory;
    if (xml.FindElem("mouse_info")) {
        xml.IntoElem();
        if (xml.FindElem("light_info")) {
            number("default_light", f.lightMode);
        }
        xml.RewindLevel();
        if (xml.FindElem("dpi_info")) {
            number("default_dpi", f.dpiIndex);
            number("dpi_count", f.dpiCount);
            xml.IntoElem();
            for (int n = 0; n < 6; ++n) {
                const std::string name = "dpi_" + std::to_string(n + 1);
                if (xml.FindElem(name.c_str())) {
                    number("value", f.dpi[n]);
                    if (xml.HasAttrib("color")) {
                        f.colours[n] = ParseColourText(xml.Attrib("color"));
                    }
                }
            }
            xml.OutOfElem();
        }
        const std::pair<const char*, int*> values[] = {
            {"report_rate", &f.reportRate}, {"sleep_light", &f.sleep},
            {"move_wakeup", &f.wake},       {"move_closelight", &f.closeLight},
            {"lod", &f.liftoff},            {"button_respondtime", &f.respondTime},
        };
        for (const auto& [element, field] : values) {
            if (xml.FindElem(element)) {
                number(element == std::string("report_rate") ? "default_value" : "value", *field);
            }
        }
        xml.OutOfElem();
    }
    if (xml.FindElem("simulation")) {
        number("sensor", identity.sensorId);
        number("rate_class", identity.rateClass);
        hex("firmware", identity.firmwareVersion);
        hex("receiver", identity.receiverVersion);
        number("battery", identity.batteryA);
    }
}

std::vector<SimDeviceSpec> SimDevicesFromModes(const std::vector<ConnectionMode>& modes,
                                               const std::string& model) {
    std::vector<SimDeviceSpec> devices;
    for (const ConnectionMode& mode : modes) {
        if (!model.empty() && mode.model.definitionName != model && mode.model.name != model &&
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
            if (!mode.model.definitionFile.empty()) {
                ReadSimulationData(mode.model.definitionFile, spec.identity);
            } else if (!mode.model.definitionName.empty()) {
                ReadSimulationData(DataDir() + "device/" + mode.model.definitionName + ".xml",
                                   spec.identity);
            }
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

std::string SimulationStateFile(const std::string& folder, const std::string& model) {
    return folder + "mouse-" + SafeFileName(model) + ".state";
}

std::unique_ptr<SimBackend> MakeProgramSimulation(const std::vector<ConnectionMode>& catalogue,
                                                  const std::string& model, const std::string& folder) {
    std::vector<ConnectionMode> modes;
    for (const ConnectionMode& mode : catalogue) {
        if (mode.model.definitionName == model) {
            modes.push_back(mode);
        }
    }
    if (modes.empty()) {
        return nullptr;
    }
    auto sim = std::make_unique<SimBackend>(SimDevicesFromModes(modes));
    sim->SetInstantTimeouts(true);
    sim->UseStateFile(SimulationStateFile(folder, model));
    return sim;
}
