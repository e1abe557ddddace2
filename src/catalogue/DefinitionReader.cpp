/*
 * Reads a device definition in one forward pass, filling the definition and passing the picture,
 * lighting tab, page flags and keys to the view as each section is read. The searches follow the
 * order of the sections in the file. An absent section changes neither the definition nor the
 * view. The key section replaces its lists as a whole, while the others overwrite single fields.
 */
#include "catalogue/CatalogueReaders.h"

#include "catalogue/CatalogueView.h"
#include "catalogue/CatalogueXml.h"
#include "catalogue/DefinitionValues.h"
#include "catalogue/LightingModes.h"
#include "catalogue/XmlCursor.h"
#include "i18n/LanguageText.h"

#include <string>

namespace {

constexpr const char* kDeviceImageFolder = "device/";

// A flag is on exactly when its attribute reads 1.
bool FlagAttrib(const XmlCursor& xml, const char* name) {
    return xml.AttribInt(name) == 1;
}

// Every flag must be copied here: one left out would keep its ShowFlags default of true, whatever
// the definition says.
ShowFlags FlagsOf(const DeviceDefinition& definition) {
    ShowFlags flags;
    flags.dpiTips = definition.showDpiTips;
    flags.saveTips = definition.showSaveTips;
    flags.lod = definition.showLod;
    flags.sensor = definition.showSensor;
    flags.respondTime = definition.showRespondTime;
    return flags;
}

KeyCallout ReadKey(const XmlCursor& xml) {
    KeyCallout key;
    key.nameText = xml.AttribInt(xmlname::kKeyName);
    key.keyValue = xml.AttribInt(xmlname::kKeyValue);
    key.direction = xml.AttribInt(xmlname::kDirection);
    const CalloutLine line = SplitCalloutRect(xml.Attrib(xmlname::kRect));
    key.x1 = line.x1;
    key.x2 = line.x2;
    key.y = line.y;
    key.descText = xml.AttribInt(xmlname::kFuncDesc);
    key.dashed = FlagAttrib(xml, xmlname::kDashed);
    key.funcType = xml.AttribInt(xmlname::kFuncType);
    key.funcValue = xml.AttribInt(xmlname::kFuncValue);
    return key;
}

// The record's descriptions are text numbers written as digits, so name text 17 is stored as "17"
// and not as the words it stands for.
KeyMacroRecord DefaultKeyOf(const KeyCallout& key) {
    KeyMacroRecord record;
    record.key_code = key.keyValue;
    record.layout_value = key.keyValue;
    record.layout_desc = std::to_string(key.nameText);
    record.macro_type = key.funcType;
    record.macro_value = key.funcValue;
    record.macro_desc = std::to_string(key.descText);
    return record;
}

void ReadKeys(XmlCursor& xml, DeviceDefinition& definition, CatalogueView& view) {
    // The controls and lists are emptied before the search, so a section without keys leaves
    // nothing of an earlier model behind.
    view.ClearKeyLayout();
    view.ClearKeyList();
    definition.callouts.clear();
    definition.defaultKeys.clear();
    xml.IntoElem();
    while (xml.FindElem(xmlname::kKey)) {
        const KeyCallout key = ReadKey(xml);
        const std::string name = LanguageText(key.nameText);
        // The callout line is horizontal: key.y serves for both ends.
        view.AddKeyLayoutItem(name, key.keyValue, key.direction, key.x1, key.y, key.x2, key.y,
                              key.dashed);
        view.AddKeyListItem(name, LanguageText(key.descText), key.keyValue);
        // Both lists grow once per key, in step with the rows added to the view, so index i means
        // the same key in all of them.
        definition.callouts.push_back(key);
        definition.defaultKeys.push_back(DefaultKeyOf(key));
    }
    xml.OutOfElem();
    // Done after the loop, when the rows exist. With no keys these calls still come, with index 0
    // and a count of 0, so a view must cope with a selection that has no row.
    view.SelectKeyLayoutItem(0);
    view.SelectKeyListItem(0);
    view.SizeKeyList(static_cast<int>(definition.callouts.size()));
}

void ReadLightInfo(XmlCursor& xml, DeviceDefinition& definition) {
    xml.IntoElem();
    if (xml.FindElem(xmlname::kLightInfo)) {
        definition.defaultLight = xml.AttribInt(xmlname::kDefaultLight);
        xml.IntoElem();
        // Entries are searched for forward, so kLightingModes must list them in file order. An
        // entry not found keeps its earlier value. kLightingEntries must not exceed the six places
        // of lightEnabled.
        for (int i = 0; i < kLightingEntries; ++i) {
            if (xml.FindElem(kLightingModes[i].entry)) {
                definition.lightEnabled[i] = FlagAttrib(xml, xmlname::kEnable);
            }
        }
        // Leaves light_info, which was entered only in this branch; the call after it leaves
        // mouse_info.
        xml.OutOfElem();
    }
    xml.OutOfElem();
}

} // namespace

bool ReadDeviceDefinition(XmlCursor& xml, DeviceDefinition& definition, CatalogueView& view) {
    if (!xml.FindElem(xmlname::kDefinitionRoot)) {
        return false;
    }
    xml.IntoElem();
    if (xml.FindElem(xmlname::kImageFile)) {
        definition.mouseImage = xml.Attrib(xmlname::kMouseImage);
        // Only the view gets the folder: for "m.png" it receives "device/m.png", while mouseImage
        // stays "m.png".
        view.SetMainPicture(kDeviceImageFolder + definition.mouseImage);
    }
    if (xml.FindElem(xmlname::kMenu)) {
        definition.hasLighting = FlagAttrib(xml, xmlname::kMenuLight);
        view.SetLightingTabVisible(definition.hasLighting);
    }
    if (xml.FindElem(xmlname::kCustom)) {
        definition.showDpiTips = FlagAttrib(xml, xmlname::kShowDpiTips);
        definition.showSaveTips = FlagAttrib(xml, xmlname::kShowSaveTips);
        definition.showLod = FlagAttrib(xml, xmlname::kShowLod);
        definition.showSensor = FlagAttrib(xml, xmlname::kShowSensor);
        definition.showRespondTime = FlagAttrib(xml, xmlname::kShowRespondTime);
        // Called once all five flags are read, so the page is laid out once and not with a mix of
        // old and new flags.
        view.LayoutPerformancePage(FlagsOf(definition));
    }
    if (xml.FindElem(xmlname::kFirmware)) {
        definition.firmwareUrl = xml.Attrib(xmlname::kUrl);
    }
    if (xml.FindElem(xmlname::kMouseKeys)) {
        ReadKeys(xml, definition, view);
    }
    if (xml.FindElem(xmlname::kMouseInfo)) {
        ReadLightInfo(xml, definition);
    }
    xml.OutOfElem();
    return true;
}
