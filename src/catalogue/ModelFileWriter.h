#pragma once
// A starting model file for a mouse the catalogue does not know: its identities as the mouse
// gave them, and the definition of the nearest known model, with a comment on what the user
// must check before use (buttons, lighting, stages, connection).

#include "catalogue/CatalogueTypes.h"

#include <cstdint>
#include <string>

struct StartingModel {
    uint16_t vendorId = 0;
    uint16_t productId = 0;
    std::string deviceId; // the four characters the mouse reports
    bool receiver = false;
    int deviceType = 0;
    std::string definitionName;
    std::string modelName;
    // What the simulated mouse of this model reports (the <simulation> element).
    int sensorId = 0;
    int rateClass = 0;
    int firmware = 0;
    int battery = 0;
};

// The known model whose definition the new one starts from: the one whose dev_id the mouse
// reports, else one with the same connection kind, else the first; null for an empty catalogue.
const DeviceModel* NearestModel(const AppConfig& config, const std::string& deviceId,
                                bool receiver);

// A device type no model uses (from 1001 up).
int FreeDeviceType(const AppConfig& config);

// The file text; empty, with the reason in `error`, when the base definition cannot be read.
std::string StartingModelFile(const StartingModel& model, const DeviceModel& base,
                              std::string& error);
