/*
 * Copies default values from a definition file, or from an already loaded definition, into the
 * rows of one profile. The performance values go from XML attribute to configuration key as text,
 * through a cursor that searches forward, so the lookups follow the order of the elements in the
 * file. The lighting rows combine the definition's enabled flags with the fixed mode table. Both
 * writers hold the store's lock and a transaction for the whole group of writes.
 */
#include "catalogue/FactoryDefaults.h"

#include "catalogue/CatalogueXml.h"
#include "catalogue/DefinitionValues.h"
#include "catalogue/LightingModes.h"
#include "catalogue/XmlCursor.h"
#include "store/ConfigKeys.h"
#include "store/ConfigStore.h"
#include "store/SQLiteAutoTransaction.h"

#include <mutex>

namespace {

// Performance defaults: element of <mouse_info>, its attribute, the configuration key. In the
// order of the elements in the file.
struct ValueDefault {
    const char* element;
    const char* attribute;
    const char* key;
};

constexpr ValueDefault kValueDefaults[] = {
    {xmlname::kReportRate, xmlname::kDefaultValue, ConfigKey::kReportRate},
    {xmlname::kSleepLight, xmlname::kValue, ConfigKey::kSleepLight},
    {xmlname::kMoveWakeup, xmlname::kValue, ConfigKey::kMoveWakeup},
    {xmlname::kMoveCloseLight, xmlname::kValue, ConfigKey::kMoveCloseLight},
    {xmlname::kLod, xmlname::kValue, ConfigKey::kLiftoffHeight},
    {xmlname::kButtonRespondTime, xmlname::kValue, ConfigKey::kButtonRespondTime},
};

// Loads the file and enters <mouse><mouse_info>.
bool EnterMouseInfo(XmlCursor& xml, const std::string& definitionFile, bool& hasMouseInfo) {
    // Two separate answers: a false return means the file or its root failed, while true with this
    // flag false means a definition without defaults. RestoreFactoryDefaults reports the second
    // case as success and writes nothing.
    hasMouseInfo = false;
    if (!xml.LoadFile(definitionFile) || !xml.FindElem(xmlname::kDefinitionRoot)) {
        return false;
    }
    xml.IntoElem();
    if (xml.FindElem(xmlname::kMouseInfo)) {
        xml.IntoElem();
        hasMouseInfo = true;
    }
    return true;
}

// Writes the attribute's text to the key; an empty or missing attribute writes nothing.
void CopyAttrib(ConfigStore& store, int profile, const XmlCursor& xml, const char* attribute,
                const std::string& key) {
    const std::string text = xml.Attrib(attribute);
    if (!text.empty()) {
        store.SetConfigValue(profile, key, text);
    }
}

void RestoreDpiStages(ConfigStore& store, int profile, XmlCursor& xml) {
    if (!xml.FindElem(xmlname::kDpiInfo)) {
        return;
    }
    CopyAttrib(store, profile, xml, xmlname::kDefaultDpi, ConfigKey::kDpiIndex);
    // The count goes under two keys: dpi_count "5" stores "5" as the flag and as the count.
    CopyAttrib(store, profile, xml, xmlname::kDpiCount, ConfigKey::kDpiFlag);
    CopyAttrib(store, profile, xml, xmlname::kDpiCount, ConfigKey::kDpiCount);
    xml.IntoElem();
    for (int stage = 0; stage < xmlname::kDpiStages; ++stage) {
        if (!xml.FindElem(xmlname::kDpiStage[stage])) {
            // A stage absent from the file keeps the value and colour the profile already has.
            continue;
        }
        CopyAttrib(store, profile, xml, xmlname::kValue, ConfigKey::DpiValueKey(stage));
        const std::string colour = xml.Attrib(xmlname::kColor);
        if (!colour.empty()) {
            // "#FF8000" is red 255, green 128, blue 0, so 255 + 128 * 256 = 33023 is stored as the
            // text "33023".
            store.SetConfigValue(profile, ConfigKey::DpiColourKey(stage),
                                 std::to_string(ParseColourText(colour)));
        }
    }
    // Back to the level of <mouse_info>, where RestoreFactoryDefaults looks up the remaining
    // elements.
    xml.OutOfElem();
}

} // namespace

bool RestoreFactoryDefaults(ConfigStore& store, int profile, const std::string& definitionFile,
                            bool dpiOnly) {
    XmlCursor xml;
    bool hasMouseInfo = false;
    if (!EnterMouseInfo(xml, definitionFile, hasMouseInfo)) {
        return false;
    }
    if (!hasMouseInfo) {
        return true;
    }
    // One step for other threads: nobody sees half of the defaults.
    std::lock_guard<std::recursive_mutex> guard(store.Lock());
    // Declared after the guard and so destroyed before it: the transaction object is gone by the
    // time other threads can take the lock.
    SQLiteAutoTransaction transaction(&store.Database());
    RestoreDpiStages(store, profile, xml);
    if (!dpiOnly) {
        for (const ValueDefault& entry : kValueDefaults) {
            if (xml.FindElem(entry.element)) {
                CopyAttrib(store, profile, xml, entry.attribute, entry.key);
            }
        }
    }
    return true;
}

std::optional<std::string> ReadFactoryReportRate(const std::string& definitionFile) {
    XmlCursor xml;
    bool hasMouseInfo = false;
    if (!EnterMouseInfo(xml, definitionFile, hasMouseInfo) || !hasMouseInfo ||
        !xml.FindElem(xmlname::kReportRate)) {
        return std::nullopt;
    }
    std::string text = xml.Attrib(xmlname::kDefaultValue);
    if (text.empty()) {
        return std::nullopt;
    }
    return text;
}

bool EnsureDefaultLightRows(ConfigStore& store, int profile, const DeviceDefinition& definition) {
    // Taken before the count, so two threads cannot both find the profile empty and add the rows
    // twice.
    std::lock_guard<std::recursive_mutex> guard(store.Lock());
    if (store.CountLights(profile) > 0) {
        return false;
    }
    SQLiteAutoTransaction transaction(&store.Database());
    bool added = false;
    for (int i = 0; i < kLightingEntries; ++i) {
        if (!definition.lightEnabled[i]) {
            continue;
        }
        // One index serves both arrays: lightEnabled[0] belongs to the table's first entry,
        // light_1. Reordering the table would attach the flags to other effects.
        const LightingModeInfo& info = kLightingModes[i];
        LightRecord row;
        row.profile = profile;
        row.name = info.name;
        row.mode = info.mode;
        row.brightness = lightdefaults::kBrightness;
        row.speed = lightdefaults::kSpeed;
        row.direction = lightdefaults::kDirection;
        row.colorful = lightdefaults::kColorful;
        row.colorindex = lightdefaults::kColorIndex;
        for (std::size_t c = 0; c < lightdefaults::kColours.size(); ++c) {
            row.color_value[c] = static_cast<int>(lightdefaults::kColours[c]);
        }
        row.config_func = info.configFunc;
        row.reserved = info.nameText;
        if (store.AddLight(row) != 0) {
            added = true;
        }
    }
    // If no effect is enabled or no row could be added, the active light stays as it was and the
    // result is false.
    if (added) {
        store.SetActiveLight(profile, definition.defaultLight);
    }
    return added;
}
