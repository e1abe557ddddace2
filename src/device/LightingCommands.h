#pragma once
// Lighting mode (0x05) and the frames of the lighting default (0x0E) and the factory reset (0x0F);
// the reset itself is in FactoryReset.h.

#include "device/DeviceContext.h"
#include "device/HidReport.h"
#include "store/Records.h"

#include <functional>
#include <optional>

HidReport BuildLightingFrame(int mode, const LightRecord& row);
HidReport BuildLightingDefaultFrame();
HidReport BuildFactoryResetFrame();

class ConfigStore;

// The row marked active for the profile; false when none is.
bool FindActiveLight(ConfigStore& store, int profile, LightRecord& row);

// The frame of the current profile's active lighting row; none when no row is active.
std::optional<HidReport> StoredLightingFrame(DeviceContext& context);

// Sends the current profile's active lighting row. Without an active row, the state's current
// mode is marked active and its row sent; nothing is sent (and true returned) when that row is
// missing too.
bool WriteLightingMode(DeviceContext& context);
