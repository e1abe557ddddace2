#pragma once
// Lighting mode (0x05), the lighting default (0x0E) and the factory reset (0x0F) with the steps
// that follow it on the mouse.

#include "device/DeviceContext.h"
#include "device/HidReport.h"
#include "store/Records.h"

#include <functional>

HidReport BuildLightingFrame(int mode, const LightRecord& row);
HidReport BuildLightingDefaultFrame();
HidReport BuildFactoryResetFrame();

// Marks the current lighting mode active for the profile and sends its row; nothing is sent
// (and true returned) when the row is missing.
bool WriteLightingMode(DeviceContext& context);

// The factory reset: 0x0F, then resetStore() (store defaults and page refreshes, supplied by
// the caller), then with lighting the lighting default and the read-back of the lighting mode.
void RunFactoryReset(DeviceContext& context, const std::function<void()>& resetStore);
