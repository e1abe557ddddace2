#pragma once
// The catalogue read from config.xml and the loaded model's definition file.

#include "store/Records.h"

#include <string>
#include <vector>

// Where a model's entry and definition come from; a later source overrides an earlier one
// of the same definition name.
enum class ModelSource { kShipped, kSystem, kUser };

struct DeviceModel {
    std::string name;            // shown in the device list
    int deviceType = 0;
    std::string definitionName;  // device_attr: base name of the definition and database files
    std::string imagePath;       // SkinDir + "device/" + image
    std::string definitionFile;  // the definition's full path (the model file itself when added)
    ModelSource source = ModelSource::kShipped;
};

struct ConnectionMode {
    DeviceModel model;
    int mode = 0;                // 0 USB cable, any other value 2.4 GHz receiver
    std::string description;
    int vid = 0;
    int pid = 0;
    std::string deviceId;        // dev_id, four characters reported by the mouse
    std::string hidInterface;
};

struct SkippedModelFile {
    std::string file;
    std::string reason;
};

struct AppConfig {
    std::string version;
    std::string websiteUrl;
    std::string feedbackUrl;
    std::string qaUrl;
    std::string storeUrl;
    std::string upgradeUrl;
    std::string copyright;
    std::string signingKey;      // public key that update packages must be signed with (may be empty)
    std::vector<DeviceModel> models;
    std::vector<ConnectionMode> modes;
    // The model files that could not be used, in the order read.
    std::vector<SkippedModelFile> skippedModelFiles;
};

struct KeyCallout {
    int nameText = 0;            // language text number of the button's name
    int keyValue = 0;
    int direction = 0;
    int x1 = 0, x2 = 0, y = 0;   // callout line (x1, y) - (x2, y)
    int descText = 0;            // language text number of the default function's description
    bool dashed = false;
    int funcType = 0;
    int funcValue = 0;
};

struct DeviceDefinition {
    std::string modelName;       // of the selected DeviceModel (empty when none)
    std::string definitionName;
    std::string mouseImage;      // image_file/mouse_img
    bool hasLighting = true;     // menu/light == 1
    bool showDpiTips = true;
    bool showSaveTips = true;
    bool showLod = true;
    bool showSensor = true;
    bool showRespondTime = true;
    std::string firmwareUrl;
    int defaultLight = 1;
    bool lightEnabled[6] = {false, false, false, false, false, false}; // light_1 .. light_6
    std::vector<KeyCallout> callouts;
    std::vector<KeyMacroRecord> defaultKeys;
};
