/*
 * Loads the model list and then the definition of one selected model, keeps both under one mutex
 * and returns copies. LoadAppConfig rebuilds the list; LoadDeviceDefinition searches that list, so
 * it finds a model only after a successful LoadAppConfig, and it reopens the store under the
 * model's definition name before it parses the definition. Folders passed to SetModelFolders take
 * effect at the next LoadAppConfig.
 */
#include "catalogue/DeviceCatalogue.h"

#include "catalogue/CatalogueReaders.h"
#include "catalogue/CatalogueView.h"
#include "catalogue/ModelFiles.h"
#include "catalogue/XmlCursor.h"
#include "i18n/ComposedText.h"
#include "i18n/LanguageText.h"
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

constexpr int kVersionLabelText = 17;

std::string VersionLine(const std::string& version) {
    return LabelledValue(LanguageText(kVersionLabelText), "v" + version);
}

// The shipped definition of a config.xml model: "<dataDir>device/<name>.xml".
void SetShippedDefinitionFiles(AppConfig& config, const std::string& dataDir) {
    // With dataDir "/d/" the name "m1" gives "/d/device/m1.xml". A name that fails the check gives
    // an empty path, and LoadDeviceDefinition does not select such a model.
    const auto fileOf = [&](const DeviceModel& model) {
        return IsPlainFileName(model.definitionName)
                   ? dataDir + kDefinitionFolder + model.definitionName + kDefinitionExtension
                   : std::string();
    };
    for (DeviceModel& model : config.models) {
        model.definitionFile = fileOf(model);
    }
    // Each mode holds its own copy of its model, so the path has to be set there too.
    for (ConnectionMode& mode : config.modes) {
        mode.model.definitionFile = fileOf(mode.model);
    }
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
    // Starting from an empty config keeps models and skipped files of an earlier load from piling
    // up, and the view's list is cleared to match.
    config_ = AppConfig{};
    shown.ClearDeviceList();

    XmlCursor xml;
    bool softwareFound = false;
    if (!xml.LoadFile(dataDir + kConfigFile) ||
        !ReadAppConfig(xml, skinDir, config_, softwareFound)) {
        return; // no catalogue: model files alone do not make one
    }
    SetShippedDefinitionFiles(config_, dataDir);
    // Must follow the shipped paths: a model file overwrites definitionFile of the model it
    // replaces, and the other order would put the shipped path back.
    AddModelFiles(config_, modelFolders_, skinDir);
    for (const DeviceModel& model : config_.models) {
        shown.AddDevice(model.name, model.deviceType, model.imagePath);
    }
    if (softwareFound) {
        shown.SetVersionText(VersionLine(config_.version));
    }
}

void DeviceCatalogue::SetModelFolders(std::vector<ModelFolder> folders) {
    std::lock_guard<std::mutex> guard(lock_);
    modelFolders_ = std::move(folders);
}

void DeviceCatalogue::LoadDeviceDefinition(int currentDeviceType, ConfigStore& store,
                                           const std::string& userDataDir, CatalogueView* view) {
    CatalogueView& shown = ViewOrNone(view);
    std::lock_guard<std::mutex> guard(lock_);

    definition_.modelName.clear();
    definition_.definitionName.clear();
    definitionFile_.clear();
    // The first model of the type ends the search, even when its name is refused. Without a usable
    // match the names stay empty, the store is opened with an empty name and nothing is parsed.
    for (const DeviceModel& model : config_.models) {
        if (model.deviceType == currentDeviceType) {
            if (IsPlainFileName(model.definitionName)) {
                definition_.modelName = model.name;
                definition_.definitionName = model.definitionName;
                definitionFile_ = model.definitionFile;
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

// The caller holds lock_. std::mutex is not recursive, so locking again here would hang
// LoadDeviceDefinition and DefinitionFilePath.
std::string DeviceCatalogue::DefinitionPathLocked() const {
    if (!definitionFile_.empty()) {
        return definitionFile_;
    }
    return dataDir_ + kDefinitionFolder + definition_.definitionName + kDefinitionExtension;
}
