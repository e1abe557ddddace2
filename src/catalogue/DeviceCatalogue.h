#pragma once
// The model catalogue of config.xml and the definition of the selected model: loads both, tells
// the view what to show, switches the store to the model's database, and hands out copies.
//
// LoadDeviceDefinition may be called from the window thread and the worker; one lock (the
// definition lock) serialises the loads and guards every accessor.

#include "catalogue/CatalogueTypes.h"
#include "catalogue/ModelFiles.h"

#include <mutex>
#include <string>
#include <vector>

class CatalogueView;
class ConfigStore;

class DeviceCatalogue {
public:
    // The folders of model files read after config.xml (none unless set; the programs set
    // DefaultModelFolders()).
    void SetModelFolders(std::vector<ModelFolder> folders);

    // Reads "<dataDir>config.xml": the models with their connection modes, the software version and
    // addresses; then the model files of the model folders (see ModelFiles.h). dataDir ends with
    // '/'; model pictures are "<skinDir>device/<image>". The device layer registers the
    // connection modes it finds in Config().modes.
    void LoadAppConfig(const std::string& dataDir, const std::string& skinDir, CatalogueView* view);

    // Selects the first model of the device type, switches the store to its database (closing the
    // one that is open) and reads "<dataDir>device/<definition name>.xml". An unreadable file
    // leaves the previously loaded picture, flags and keys in place.
    void LoadDeviceDefinition(int currentDeviceType, ConfigStore& store,
                              const std::string& userDataDir, CatalogueView* view);

    AppConfig Config() const;
    DeviceDefinition Definition() const;
    // The loaded definition's file: "<dataDir>device/<definition name>.xml", or the model file
    // that added or replaced the model.
    std::string DefinitionFilePath() const;
    std::string DataDir() const;

private:
    std::string DefinitionPathLocked() const;

    mutable std::mutex lock_;
    std::string dataDir_;
    std::vector<ModelFolder> modelFolders_;
    AppConfig config_;
    DeviceDefinition definition_;
    std::string definitionFile_;
};
