#pragma once
// Builds the simulated mice from the catalogue's connection modes: one mouse per device type,
// with a connection per mode (cable and/or receiver) and an identity that answers to the
// mode's dev_id.

#include "catalogue/CatalogueTypes.h"
#include "sim/SimBackend.h"

#include <string>
#include <vector>

// All catalogue mice, or only the one whose model name (or device type as text) equals `model`.
std::vector<SimDeviceSpec> SimDevicesFromModes(const std::vector<ConnectionMode>& modes,
                                               const std::string& model = {});
