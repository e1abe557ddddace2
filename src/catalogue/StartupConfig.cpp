#include "catalogue/StartupConfig.h"

#include "catalogue/CatalogueXml.h"
#include "catalogue/XmlCursor.h"

std::optional<StartupConfig> ReadStartupConfig(const std::string& path) {
    XmlCursor xml;
    if (!xml.LoadFile(path) || !xml.FindElem(xmlname::kConfigRoot)) {
        return std::nullopt;
    }
    StartupConfig config;
    xml.IntoElem();
    if (xml.FindElem(xmlname::kLanguageInfo)) {
        config.defaultLanguage = xml.AttribInt(xmlname::kDefaultLanguage);
        xml.IntoElem();
        while (xml.FindElem(xmlname::kLanguage)) {
            config.languages.push_back(xml.AttribInt(xmlname::kValue));
        }
        xml.OutOfElem();
    }
    if (xml.FindElem(xmlname::kSoftware)) {
        config.deviceName = xml.Attrib(xmlname::kCaption);
    }
    return config;
}
