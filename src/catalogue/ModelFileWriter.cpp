/*
 * Builds the text of a new model file by editing the XML of a known model's definition.
 * NearestModel picks that base, FreeDeviceType supplies an unused number, and StartingModelFile
 * swaps the base's identity for the new one and puts a checklist on top. The result is returned as
 * text and nothing is written to disk here. The values are laid out the way the model file reader
 * in ModelFiles.cpp expects them.
 */
#include "catalogue/ModelFileWriter.h"

#include "catalogue/CatalogueXml.h"
#include "catalogue/XmlCursor.h"
#include "platform/FileRead.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace {

constexpr int kFirstAddedDeviceType = 1001;
constexpr const char* kModelElement = "model";
constexpr const char* kSimulationElement = "simulation";

// Keeps the low 16 bits and pads to four digits: 90 becomes "0x005A". Six characters and the
// terminator fit the eight bytes.
std::string Hex4(int value) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%04X", value & 0xFFFF);
    return text;
}

std::string CheckList(const StartingModel& model, const DeviceModel& base) {
    char ids[16];
    std::snprintf(ids, sizeof ids, "%04x:%04x", model.vendorId, model.productId);
    return " Made by 'mousectl probe' from what the mouse " + std::string(ids) +
           " answered (dev_id " + model.deviceId + ") and the definition of " + base.name +
           " (" + base.definitionName +
           "). Check before use:\n"
           "     - the buttons (mouse_key): one key per button of this mouse, its key_value and "
           "default function;\n"
           "     - the lighting (menu light, light_info): whether it has lights and which "
           "effects;\n"
           "     - the DPI stages (dpi_info) and the other factory defaults in mouse_info;\n"
           "     - the connection: mode value 0 is a cable, 1 a receiver;\n"
           "     - name and device_type in model (device_type: any number no other model "
           "uses).\n"
           "     Then put it in ~/.local/share/mousecfg/devices/" +
           model.definitionName + ".xml (README: Adding a model). ";
}

} // namespace

// Modes hold copies of their model, so a match is looked up again by definition name to return a
// pointer into config.models. That pointer is valid as long as the caller's config lives and its
// model list is not changed.
const DeviceModel* NearestModel(const AppConfig& config, const std::string& deviceId,
                                bool receiver) {
    for (const ConnectionMode& mode : config.modes) {
        if (mode.deviceId == deviceId) {
            for (const DeviceModel& model : config.models) {
                if (model.definitionName == mode.model.definitionName) {
                    return &model;
                }
            }
        }
    }
    for (const ConnectionMode& mode : config.modes) {
        // A mode value other than 0 counts as a receiver: mode 1 matches receiver = true, mode 0
        // matches false.
        if ((mode.mode != 0) == receiver) {
            for (const DeviceModel& model : config.models) {
                if (model.definitionName == mode.model.definitionName) {
                    return &model;
                }
            }
        }
    }
    return config.models.empty() ? nullptr : &config.models.front();
}

int FreeDeviceType(const AppConfig& config) {
    int type = kFirstAddedDeviceType;
    // Takes the lowest free number: with 1001 and 1002 in use the result is 1003. Gaps are filled,
    // so a number is free again once its model is gone.
    while (std::any_of(config.models.begin(), config.models.end(),
                       [&](const DeviceModel& m) { return m.deviceType == type; })) {
        ++type;
    }
    return type;
}

std::string StartingModelFile(const StartingModel& model, const DeviceModel& base,
                              std::string& error) {
    std::string text;
    const FileRead read = ReadBoundedFile(base.definitionFile, kMaxXmlFileBytes, text);
    if (read != FileRead::kDone) {
        error = base.definitionFile + " " + DescribeFileRead(read, kMaxXmlFileBytes);
        return {};
    }
    pugi::xml_document document;
    // pugixml drops comments by default; the extra flag keeps those inside <mouse> for the new
    // file.
    if (!document.load_buffer(text.data(), text.size(), pugi::parse_default | pugi::parse_comments)) {
        error = base.definitionFile + " is not well-formed XML";
        return {};
    }
    pugi::xml_node root = document.child(xmlname::kDefinitionRoot);
    if (!root) {
        error = base.definitionFile + " is not a definition (no <mouse>)";
        return {};
    }
    // The base's own comments describe the base.
    for (pugi::xml_node node = document.first_child(); node;) {
        // Fetched before the removal, since a removed node has no sibling to continue from. The
        // loop visits the top level only.
        const pugi::xml_node next = node.next_sibling();
        if (node.type() == pugi::node_comment) {
            document.remove_child(node);
        }
        node = next;
    }
    // A base that came from a model file may bring these elements itself; left in place, they
    // would describe the old mouse beside the new one.
    root.remove_child(kModelElement);
    root.remove_child(kSimulationElement);

    pugi::xml_node entry = root.prepend_child(kModelElement);
    // Prepended after <model>, so the checklist ends up above it.
    root.prepend_child(pugi::node_comment).set_value(CheckList(model, base).c_str());
    entry.append_attribute(xmlname::kMouseName) = model.modelName.c_str();
    entry.append_attribute(xmlname::kDeviceType) = model.deviceType;
    // The reader refuses a picture with a folder, so the path is cut to its last part:
    // "skin/device/m1.png" gives "m1.png". Without a slash, npos + 1 wraps to 0 and the whole text
    // is kept.
    entry.append_attribute(xmlname::kImage) =
        base.imagePath.substr(base.imagePath.rfind('/') + 1).c_str();
    pugi::xml_node mode = entry.append_child(xmlname::kMode);
    mode.append_attribute(xmlname::kValue) = model.receiver ? 1 : 0;
    mode.append_attribute(xmlname::kModeDesc) = model.receiver ? "2.4 GHz receiver" : "USB cable";
    // The temporary string may die after this statement because pugixml copies the attribute
    // value.
    mode.append_attribute(xmlname::kVid) = Hex4(model.vendorId).c_str();
    mode.append_attribute(xmlname::kPid) = Hex4(model.productId).c_str();
    mode.append_attribute(xmlname::kDevId) = model.deviceId.c_str();
    mode.append_attribute(xmlname::kHidInterface) = "MI_02";

    pugi::xml_node simulation = root.append_child(kSimulationElement);
    simulation.append_attribute("sensor") = model.sensorId;
    simulation.append_attribute("rate_class") = model.rateClass;
    simulation.append_attribute("firmware") = Hex4(model.firmware).c_str();
    simulation.append_attribute("battery") = model.battery;

    std::ostringstream out;
    document.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
    return out.str();
}
