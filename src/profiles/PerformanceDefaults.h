#pragma once
// Factory-defaults restore of a profile's DPI and performance settings from the model's
// definition file: DPI only (task 18), everything (task 20 and new profiles), or the report rate.

#include <string>

class ConfigStore;

bool RestoreDpiDefaults(ConfigStore& store, int profile, const std::string& definitionFile);
bool RestoreAllDefaults(ConfigStore& store, int profile, const std::string& definitionFile);
// The report rate reset: the default rate into both "report_rate" and "report_rate_wireless".
// False (nothing written) when the definition has no default rate.
bool RestoreReportRateDefault(ConfigStore& store, int profile, const std::string& definitionFile);
