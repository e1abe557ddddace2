#pragma once
// Factory defaults of a model taken from its definition file into the store: the DPI stages and
// performance values of a profile, and the default lighting rows of a profile.

#include "catalogue/CatalogueTypes.h"

#include <optional>
#include <string>

class ConfigStore;

// Writes the defaults of <mouse_info> for the profile. DPI only: "dpi_index", "dpi_flag",
// "dpi_count" and the values and colours of stages 0 to 5. Everything: also "report_rate",
// "sleep_light", "move_wakeup", "move_closelight", "liftoff_height" and "button_respondtime".
// Values are stored as the text found in the file (colours converted to decimal); a missing
// element or attribute leaves its key unchanged. False when the file cannot be read or its root is
// not "mouse".
bool RestoreFactoryDefaults(ConfigStore& store, int profile, const std::string& definitionFile,
                            bool dpiOnly);

// The report rate default (<report_rate default_value>) as text; empty when the file or the
// attribute is missing.
std::optional<std::string> ReadFactoryReportRate(const std::string& definitionFile);

// When the profile has no lighting rows: adds one row per lighting entry the definition enables
// (light_1 .. light_6 in that order) and makes the definition's default light the active mode.
// True when rows were added.
bool EnsureDefaultLightRows(ConfigStore& store, int profile, const DeviceDefinition& definition);
