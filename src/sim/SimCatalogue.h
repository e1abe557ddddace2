#pragma once
// Builds the simulated mice from the catalogue's connection modes: one mouse per device type,
// with a connection per mode (cable and/or receiver) and an identity that answers to the
// mode's dev_id.

#include "catalogue/CatalogueTypes.h"
#include "sim/SimBackend.h"

#include <memory>
#include <string>
#include <vector>

// All catalogue mice, or only the one whose definition name, model name or device type (as
// text) equals `model`. Each mouse's firmware identity (sensor, report-rate class, versions,
// battery) comes from the optional `simulation` element of its definition file, and its factory
// settings from the definition's factory defaults; what a file leaves out keeps its default.
std::vector<SimDeviceSpec> SimDevicesFromModes(const std::vector<ConnectionMode>& modes,
                                               const std::string& model = {});

// Reads the simulated firmware of one model from its definition file into `identity`.
void ReadSimulationData(const std::string& definitionFile, SimIdentity& identity);

// The state file of the simulated `model` in `folder` (the programs' SimulationDataDir).
std::string SimulationStateFile(const std::string& folder, const std::string& model);

// The simulated mouse of the catalogue model whose definition name is `model`, set up as
// mousecfg and mousectl use it: it answers at once and keeps its state in `folder` (loaded now,
// saved after every accepted change). Null when the catalogue has no such model.
std::unique_ptr<SimBackend> MakeProgramSimulation(const std::vector<ConnectionMode>& catalogue,
                                                  const std::string& model, const std::string& folder);
