#include "catalogue/DeviceCatalogue.h"

#include "catalogue/CatalogueReaders.h"
#include "catalogue/CatalogueView.h"
#include "catalogue/XmlCursor.h"
#include "store/ConfigStore.h"

namespace {

constexpr const char* kConfigFile = "config.xml";
constexpr const char* kDefinitionFolder = "device/";
constexpr const char* kDefinitionExtension = ".xml";

// A definition name becomes part of two file paths; one that could leave its folder is not used.
bool IsPlainFileName(const std::string& name) {
    return name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
           name != "." && name != "..";
}

CatalogueView& ViewOrNone(CatalogueView* view) {
    static CatalogueView none;
    return view ? *view : none;
}

} // namespace

void DeviceCatalogue::LoadAppConfig(const std::string& dataDir, const std::string& skinDir,
                                    CatalogueView* view) {
    CatalogueView& shown = ViewOrNone(view);
    std::lock_guard<std::mutex> guard(lock_);
    dataDir_ = dataDir;
    config_.models.clear();
    config_.modes.clear();
    shown.ClearDeviceList();

    XmlCursor xml;
    if (xml.LoadFile(dataDir + kConfigFile)) {
        ReadAppConfig(xml, skinDir, config_, shown);
    }
}

void DeviceCatalogue::LoadDeviceDefinition(int currentDeviceType, ConfigStore& store,
                                           const std::string& userDataDir, CatalogueView* view) {
    CatalogueView& shown = ViewOrNone(view);
    std::lock_guard<std::mutex> guard(lock_);

    definition_.modelName.clear();
    definition_.definitionName.clear();
    for (const DeviceModel& model : config_.models) {
        if (model.deviceType == currentDeviceType) {
            if (IsPlainFileName(model.definitionName)) {
                definition_.modelName = model.name;
                definition_.definitionName = model.definitionName;
            }
            break;
        }
    }

    if (store.IsOpen()) {
        store.CloseStore();
    }
    store.OpenStore(userDataDir, definition_.definitionName);
    store.SetDeviceType(currentDeviceType);

    XmlCursor xml;
    if (definition_.definitionName.empty() || !xml.LoadFile(DefinitionPathLocked())) {
        return;
    }
    ReadDeviceDefinition(xml, definition_, shown);
}

AppConfig DeviceCatalogue::Config() const {
    std::lock_guard<std::mutex> guard(lock_);
    return config_;
}

DeviceDefinition DeviceCatalogue::Definition() const {
    std::lock_guard<std::mutex> guard(lock_);
    return definition_;
}

std::string DeviceCatalogue::DefinitionFilePath() const {
    std::lock_guard<std::mutex> guard(lock_);
    return DefinitionPathLocked();
}

std::string DeviceCatalogue::DataDir() const {
    std::lock_guard<std::mutex> guard(lock_);
    return dataDir_;
}

std::string DeviceCatalogue::DefinitionPathLocked() const {
    return dataDir_ + kDefinitionFolder + definition_.definitionName + kDefinitionExtension;
}
