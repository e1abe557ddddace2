#pragma once
// Models added as files: one XML file per model in a system and a user folder, each holding a
// device definition whose root carries a <model> element with the catalogue entry (name, device
// type, picture and connection modes, written as in config.xml). The file's base name is the
// definition name. A file of a model the catalogue has already may leave <model> out: it then
// replaces that model's definition only. docs/model-files.md describes the format.

#include "catalogue/CatalogueTypes.h"

#include <string>
#include <vector>

struct ModelFolder {
    std::string path;
    ModelSource source = ModelSource::kUser;
};

// The folders read after config.xml, in order of precedence (a later one wins):
// /etc/mousecfg/devices/ and $XDG_DATA_HOME/mousecfg/devices/.
std::vector<ModelFolder> DefaultModelFolders();

// What one model file gives, or why it cannot be used.
struct ModelFile {
    std::string path;
    std::string definitionName;
    bool hasEntry = false;             // a <model> element was present
    DeviceModel model;                 // valid when hasEntry
    std::vector<ConnectionMode> modes; // valid when hasEntry
    std::string problem;               // empty when the file can be used
};

// Reads and checks one file; `skinDir` completes the picture path as config.xml's models get it.
ModelFile ReadModelFile(const std::string& path, const std::string& skinDir, ModelSource source);

// Adds the model files of `folders` (each read in file name order, folders in the order given)
// to the catalogue read from config.xml. A file whose definition name the catalogue has already
// replaces that model; a file that cannot be used is left out and named, with the reason, in
// config.skippedModelFiles. Nothing shipped is lost to a bad file.
void AddModelFiles(AppConfig& config, const std::vector<ModelFolder>& folders,
                   const std::string& skinDir);

// One diagnostic line (DebugLog, --verbose) per skipped file, for the program's first load.
void LogSkippedModelFiles(const AppConfig& config);
