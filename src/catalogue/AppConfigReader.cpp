/*
 * Walks config.xml in one forward pass and copies attributes into an AppConfig: first the device
 * list with the modes nested in each model, then the software element with its links. Each helper
 * enters the element the cursor stands on and leaves it again, so its caller can go on to the next
 * sibling. Elements that are absent leave their fields as they were.
 */
#include "catalogue/CatalogueReaders.h"

#include "catalogue/CatalogueXml.h"
#include "catalogue/XmlCursor.h"

namespace {

constexpr const char* kDeviceImageFolder = "device/";

void ReadModes(XmlCursor& xml, const DeviceModel& model, AppConfig& config) {
    xml.IntoElem();
    while (xml.FindElem(xmlname::kMode)) {
        ConnectionMode mode;
        // Each mode holds its own copy of the model, so later changes to config.models do not
        // reach it.
        mode.model = model;
        mode.mode = xml.AttribInt(xmlname::kValue);
        mode.description = xml.Attrib(xmlname::kModeDesc);
        mode.vid = xml.AttribHex(xmlname::kVid);
        mode.pid = xml.AttribHex(xmlname::kPid);
        mode.deviceId = xml.Attrib(xmlname::kDevId);
        mode.hidInterface = xml.Attrib(xmlname::kHidInterface);
        config.modes.push_back(std::move(mode));
    }
    xml.OutOfElem();
}

void ReadModels(XmlCursor& xml, const std::string& skinDir, AppConfig& config) {
    xml.IntoElem();
    while (xml.FindElem(xmlname::kMouse)) {
        DeviceModel model;
        model.name = xml.Attrib(xmlname::kMouseName);
        model.deviceType = xml.AttribInt(xmlname::kDeviceType);
        model.definitionName = xml.Attrib(xmlname::kDeviceAttr);
        // No separator is added after skinDir, so it must bring its own: "skin/" and "m.png" give
        // "skin/device/m.png".
        model.imagePath = skinDir + kDeviceImageFolder + xml.Attrib(xmlname::kImage);
        // Copied rather than moved, because ReadModes still needs the model.
        config.models.push_back(model);
        ReadModes(xml, model, config);
    }
    xml.OutOfElem();
}

void ReadSoftwareLinks(XmlCursor& xml, AppConfig& config) {
    xml.IntoElem();
    // The order of these searches matters. If feedback stood before website in the file, finding
    // website would pass over it and feedbackUrl would stay unset.
    if (xml.FindElem(xmlname::kWebsite)) {
        config.websiteUrl = xml.Attrib(xmlname::kUrl);
    }
    if (xml.FindElem(xmlname::kFeedback)) {
        config.feedbackUrl = xml.Attrib(xmlname::kUrl);
    }
    if (xml.FindElem(xmlname::kQa)) {
        config.qaUrl = xml.Attrib(xmlname::kUrl);
    }
    if (xml.FindElem(xmlname::kStore)) {
        config.storeUrl = xml.Attrib(xmlname::kUrl);
    }
    if (xml.FindElem(xmlname::kUpgrade)) {
        config.upgradeUrl = xml.Attrib(xmlname::kUrl);
        config.signingKey = xml.Attrib(xmlname::kPublicKey);
    }
    if (xml.FindElem(xmlname::kCopyright)) {
        config.copyright = xml.Attrib(xmlname::kCopyrightInfo);
    }
    xml.OutOfElem();
}

} // namespace

bool ReadAppConfig(XmlCursor& xml, const std::string& skinDir, AppConfig& config,
                   bool& softwareFound) {
    softwareFound = false;
    if (!xml.FindElem(xmlname::kConfigRoot)) {
        return false;
    }
    xml.IntoElem();
    if (xml.FindElem(xmlname::kDeviceList)) {
        ReadModels(xml, skinDir, config);
    }
    // Searched forward from the device catalogue: a software element before it is not seen.
    if (xml.FindElem(xmlname::kSoftware)) {
        config.version = xml.Attrib(xmlname::kVersion);
        softwareFound = true;
        ReadSoftwareLinks(xml, config);
    }
    xml.OutOfElem();
    // True even when the device list or the software element is absent; only softwareFound tells
    // of the latter.
    return true;
}
