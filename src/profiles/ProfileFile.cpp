/*
 * Moves one profile between the configuration store and an XML file. Import runs in stages: the
 * file is parsed into a ProfileFileData, its values are limited, the file name is checked, and
 * only then is the store written, in a single transaction, before the view is refreshed. Export
 * goes the other way, building the whole document in memory from store reads and handing it over
 * in one write. Both directions share the names in the Xml namespace, and because lookups run
 * forward, the reading order has to match the order in which export appends elements.
 */
#include "profiles/ProfileFile.h"

#include "catalogue/XmlCursor.h"
#include "platform/AtomicFile.h"
#include "platform/DebugLog.h"
#include "platform/Utf8.h"
#include "profiles/ProfileFileData.h"
#include "profiles/Profiles.h"
#include "store/ConfigKeys.h"
#include "store/ConfigStore.h"
#include "store/SQLiteAutoTransaction.h"
#include "worker/DeviceMainDef.h"

#include <pugixml.hpp>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>
#include <vector>

namespace {

// Element and attribute names of the file, in document order.
namespace Xml {
constexpr const char* kRoot = "profile";
constexpr const char* kInfo = "profileinfo";
constexpr const char* kName = "name";
constexpr const char* kKeyItems = "keyitems";
constexpr const char* kLightItems = "Lightitems";
constexpr const char* kLightMode = "lightmode";
constexpr const char* kItem = "item";
constexpr const char* kDpi = "Mouse_DPI";
constexpr const char* kMouse = "Mouse";
constexpr const char* kValue = "value";
constexpr const char* kColor = "color";
constexpr std::array<const char*, 6> kDpiStages = {"DPI1", "DPI2", "DPI3", "DPI4", "DPI5", "DPI6"};
// These names serve both as XML attributes and as configuration keys, so renaming one changes the
// file format and the stored setting together. Their order is that of
// ProfileFileData::dpiAttributes.
constexpr std::array<const char*, 3> kDpiAttributes = {ConfigKey::kDpiFlag, ConfigKey::kDpiIndex,
                                                       ConfigKey::kDpiCount};
constexpr const auto& kMouseValues = kProfileFileMouseKeys;
} // namespace Xml

// Written by hand in front of the body, which is why the export saves with format_no_declaration;
// otherwise the file would carry two declarations.
constexpr const char* kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";
constexpr std::size_t kExtensionCharacters = 4;

// The row gets the profile being imported into, not one from the file, and always layer 0; export
// writes neither field.
KeyMacroRecord ReadKeyItem(const XmlCursor& xml, int profile) {
    KeyMacroRecord key;
    key.profile = profile;
    key.fn_layer = 0;
    key.key_code = xml.AttribInt("key_code");
    key.macro_type = xml.AttribInt("macro_type");
    key.macro_value = xml.AttribInt("macro_value");
    key.macro_value2 = xml.AttribInt("macro_value2");
    key.macro_value3 = xml.AttribInt("macro_value3");
    key.macro_desc = xml.Attrib("macro_desc");
    return key;
}

LightRecord ReadLightItem(const XmlCursor& xml) {
    LightRecord light;
    light.mode = xml.AttribInt("light_mode");
    light.brightness = xml.AttribInt("brightness");
    light.speed = xml.AttribInt("speed");
    light.direction = xml.AttribInt("direction");
    light.colorful = xml.AttribInt("colorful");
    light.colorindex = xml.AttribInt("colorindex");
    // The file counts colours from 1 and the array from 0, so color_value1 goes to index 0 and
    // color_value7 to index 6.
    for (int i = 0; i < 7; ++i) {
        light.color_value[i] = xml.AttribInt(("color_value" + std::to_string(i + 1)).c_str());
    }
    return light;
}

// Fills data only after the info element is found, so a false return leaves it untouched. Each
// section below is optional, and a missing one just leaves its flag or optionals unset, which
// ApplyProfileFile takes as "keep what is stored". Keys are the exception: they have no flag, and
// the old rows are deleted in any case.
bool ReadProfileFile(const std::string& path, int profile, bool hasLighting,
                     ProfileFileData& data) {
    XmlCursor xml;
    if (!xml.LoadFile(path, kMaxProfileFileBytes) || !xml.FindElem(Xml::kRoot)) {
        return false;
    }
    xml.IntoElem();
    // Without its info element a file holds no profile, whatever else it holds.
    if (!xml.FindElem(Xml::kInfo)) {
        return false;
    }
    xml.IntoElem();

    if (xml.FindElem(Xml::kKeyItems)) {
        xml.IntoElem();
        while (xml.FindElem(Xml::kItem)) {
            data.keys.push_back(ReadKeyItem(xml, profile));
        }
        // Each IntoElem is paired with an OutOfElem, so that the next section is looked up among
        // the siblings of this one and not among its children.
        xml.OutOfElem();
    }
    if (hasLighting && xml.FindElem(Xml::kLightItems)) {
        data.hasLights = true;
        // Read before IntoElem, while the cursor still stands on the element that carries the
        // attribute.
        data.lightMode = xml.AttribInt(Xml::kLightMode);
        xml.IntoElem();
        while (xml.FindElem(Xml::kItem)) {
            data.lights.push_back(ReadLightItem(xml));
        }
        xml.OutOfElem();
    }
    if (xml.FindElem(Xml::kDpi)) {
        data.hasDpi = true;
        for (std::size_t i = 0; i < Xml::kDpiAttributes.size(); ++i) {
            data.dpiAttributes[i] = xml.Attrib(Xml::kDpiAttributes[i]);
        }
        xml.IntoElem();
        for (std::size_t i = 0; i < Xml::kDpiStages.size(); ++i) {
            // Stages missing from the file stay empty: with only DPI1 and DPI2 present, entries 2
            // to 5 hold nothing and those stages keep their stored values.
            if (xml.FindElem(Xml::kDpiStages[i])) {
                data.dpiStages[i] =
                    std::make_pair(xml.Attrib(Xml::kValue), xml.Attrib(Xml::kColor));
            }
        }
        xml.OutOfElem();
    }
    if (xml.FindElem(Xml::kMouse)) {
        xml.IntoElem();
        for (std::size_t i = 0; i < Xml::kMouseValues.size(); ++i) {
            if (xml.FindElem(Xml::kMouseValues[i])) {
                data.mouseValues[i] = xml.Attrib(Xml::kValue);
            }
        }
        xml.OutOfElem();
    }
    return true;
}

// All or nothing: false (and every row as it was) when any write fails.
bool ApplyProfileFile(ConfigStore& store, int profile, const std::string& name,
                      const ProfileFileData& data) {
    // Declared before the transaction, so it is destroyed after it: the lock is still held while
    // the transaction ends. The mutex is recursive, so this thread may lock it again inside store
    // calls.
    std::lock_guard<std::recursive_mutex> hold(store.Lock());
    SQLiteAutoTransaction transaction(&store.Database());
    // From here on a failure is only remembered in stored. In the later lines the write stands to
    // the left of &&, so it runs even after an earlier failure, and the rollback at the end undoes
    // everything.
    bool stored = store.RenameProfile(profile, name) && store.DeleteKeys(profile);
    for (const KeyMacroRecord& key : data.keys) {
        const bool kept = key.macro_value == 0 && key.macro_value2 == 0; // no row needed
        // A result of 0 or less from SaveKey counts as a failure only for a key with a value. With
        // macro_value and macro_value2 both 0 it is accepted; with macro_value 5 it fails the
        // import.
        stored = (store.SaveKey(key) > 0 || kept) && stored;
    }
    if (data.hasLights) {
        stored = store.SetActiveLight(profile, data.lightMode) && stored;
        for (const LightRecord& item : data.lights) {
            LightRecord row;
            // A mode the store has no row for is skipped without failing the import. Otherwise the
            // stored row is loaded first and only the fields the file carries are overwritten, so
            // its other fields survive the update.
            if (!store.GetLight(profile, item.mode, row)) {
                continue;
            }
            row.brightness = item.brightness;
            row.speed = item.speed;
            row.direction = item.direction;
            row.colorful = item.colorful;
            row.colorindex = item.colorindex;
            std::copy(std::begin(item.color_value), std::end(item.color_value),
                      std::begin(row.color_value));
            stored = store.UpdateLight(item.mode, row) && stored;
        }
    }
    if (data.hasDpi) {
        for (std::size_t i = 0; i < Xml::kDpiAttributes.size(); ++i) {
            stored = store.SetConfigValue(profile, Xml::kDpiAttributes[i], data.dpiAttributes[i]) &&
                     stored;
        }
        for (std::size_t i = 0; i < data.dpiStages.size(); ++i) {
            if (data.dpiStages[i]) {
                const int stage = static_cast<int>(i);
                stored = store.SetConfigValue(profile, ConfigKey::DpiValueKey(stage),
                                              data.dpiStages[i]->first) &&
                         stored;
                stored = store.SetConfigValue(profile, ConfigKey::DpiColourKey(stage),
                                              data.dpiStages[i]->second) &&
                         stored;
            }
        }
    }
    for (std::size_t i = 0; i < data.mouseValues.size(); ++i) {
        if (data.mouseValues[i]) {
            stored = store.SetConfigValue(profile, Xml::kMouseValues[i], *data.mouseValues[i]) &&
                     stored;
        }
    }
    // Commit is tried only when every write succeeded; a failed commit falls through to the same
    // rollback.
    if (stored && transaction.Commit()) {
        return true;
    }
    transaction.Rollback();
    return false;
}

std::string ConfigText(ConfigStore& store, int profile, const std::string& key) {
    std::string value;
    // The result is not checked, so a lookup that leaves value alone yields an empty text, and
    // export writes an empty attribute.
    store.GetConfigValue(profile, key, value);
    return value;
}

void SetNumber(pugi::xml_node node, const char* name, int value) {
    node.append_attribute(name).set_value(std::to_string(value).c_str());
}

} // namespace

ProfileImport ImportProfileFile(const std::string& path, ConfigStore& store, DeviceMainDef& state,
                                bool hasLighting, ProfileView& view, const ProfileFileLimits& limits,
                                std::vector<std::string>& changes, int into) {
    // The current profile is loaded once, so the whole import stays on one profile even if the
    // selection changes meanwhile.
    const int profile = into > 0 ? into : state.currentProfile.load();
    ProfileFileData data;
    if (!ReadProfileFile(path, profile, hasLighting, data)) {
        DebugLog(2, "profile file not read: %s", path.c_str());
        return ProfileImport::kNotAProfileFile;
    }
    // Runs before the name check and the store writes, so changes may be filled even when the
    // import then returns kNameNotText or kNotStored.
    changes = LimitProfileFile(data, limits, store, profile);
    const std::string fileName = std::filesystem::path(path).filename().string();
    if (!utf8::IsValid(fileName)) {
        return ProfileImport::kNameNotText;
    }
    // The name loses four code points, whatever they are: "Gaming.xml" becomes "Gaming", and a
    // file name of four or fewer gives an empty name. The validity check above comes first so that
    // no malformed bytes reach the store as a name.
    if (!ApplyProfileFile(store, profile, utf8::DropRight(fileName, kExtensionCharacters), data)) {
        DebugLog(1, "profile file %s not stored", path.c_str());
        return ProfileImport::kNotStored;
    }
    // Reached only after the commit, so the view never shows a name that was rolled back.
    ShowProfileName(store, state, view);
    view.RefreshProfileList();
    return ProfileImport::kDone;
}

bool ExportProfileFile(const std::string& path, int profileId, ConfigStore& store,
                       const DeviceMainDef& /*state*/, bool hasLighting, FileWrite* result) {
    const int current = profileId; // every part of the file comes from the one profile
    pugi::xml_document doc;
    pugi::xml_node info = doc.append_child(Xml::kRoot).append_child(Xml::kInfo);
    // For information only: import does not read this attribute and takes the name from the file
    // name.
    info.append_attribute(Xml::kName).set_value(ShownProfileName(store, current).c_str());

    pugi::xml_node keyItems = info.append_child(Xml::kKeyItems);
    std::vector<KeyMacroRecord> keys;
    store.ListKeys(profileId, keys);
    for (const KeyMacroRecord& key : keys) {
        pugi::xml_node item = keyItems.append_child(Xml::kItem);
        SetNumber(item, "key_code", key.key_code);
        SetNumber(item, "macro_type", key.macro_type);
        SetNumber(item, "macro_value", key.macro_value);
        SetNumber(item, "macro_value2", key.macro_value2);
        SetNumber(item, "macro_value3", key.macro_value3);
        item.append_attribute("macro_desc").set_value(key.macro_desc.c_str());
    }

    // Without lighting the element is left out altogether, and an import of such a file leaves the
    // lighting rows alone.
    if (hasLighting) {
        pugi::xml_node lightItems = info.append_child(Xml::kLightItems);
        SetNumber(lightItems, Xml::kLightMode, store.GetActiveLight(current));
        std::vector<LightRecord> lights;
        store.ListLights(current, lights);
        for (const LightRecord& light : lights) {
            pugi::xml_node item = lightItems.append_child(Xml::kItem);
            SetNumber(item, "light_mode", light.mode);
            SetNumber(item, "brightness", light.brightness);
            SetNumber(item, "speed", light.speed);
            SetNumber(item, "direction", light.direction);
            SetNumber(item, "colorful", light.colorful);
            SetNumber(item, "colorindex", light.colorindex);
            for (int i = 0; i < 7; ++i) {
                SetNumber(item, ("color_value" + std::to_string(i + 1)).c_str(),
                          light.color_value[i]);
            }
        }
    }

    pugi::xml_node dpi = info.append_child(Xml::kDpi);
    for (const char* key : Xml::kDpiAttributes) {
        dpi.append_attribute(key).set_value(ConfigText(store, current, key).c_str());
    }
    // All six stages are written, whatever the stage count says, so importing the file sets the
    // unused ones too.
    for (std::size_t i = 0; i < Xml::kDpiStages.size(); ++i) {
        const int stage = static_cast<int>(i);
        pugi::xml_node node = dpi.append_child(Xml::kDpiStages[i]);
        node.append_attribute(Xml::kValue)
            .set_value(ConfigText(store, current, ConfigKey::DpiValueKey(stage)).c_str());
        node.append_attribute(Xml::kColor)
            .set_value(ConfigText(store, current, ConfigKey::DpiColourKey(stage)).c_str());
    }

    pugi::xml_node mouse = info.append_child(Xml::kMouse);
    for (const char* key : Xml::kMouseValues) {
        mouse.append_child(key)
            .append_attribute(Xml::kValue)
            .set_value(ConfigText(store, current, key).c_str());
    }

    // The text is complete before the target path is touched, so the replacement is a single call
    // whose outcome becomes the result.
    std::ostringstream body;
    doc.save(body, "  ", pugi::format_indent | pugi::format_no_declaration, pugi::encoding_utf8);
    const FileWrite written = ReplaceFileContent(path, kDeclaration + body.str());
    if (result != nullptr) {
        *result = written;
    }
    return written == FileWrite::kDone;
}
