#pragma once
// What a device command needs: the transport, the store, the shared window state, the view, and
// whether the current model has lighting, its default buttons, and who keeps battery readings.
// Built by the worker's task layer for each task.

#include "store/Records.h"

#include <functional>
#include <memory>
#include <vector>

class HidDeviceManager;
class ConfigStore;
class DeviceMainDef;
class DeviceView;
class BatteryListener;

struct DeviceContext {
    DeviceContext(HidDeviceManager& hidManager, ConfigStore& configStore, DeviceMainDef& mainState,
                  DeviceView& deviceView, bool lighting = true)
        : hid(hidManager), store(configStore), state(mainState), view(deviceView),
          hasLighting(lighting) {}

    HidDeviceManager& hid;
    ConfigStore& store;
    DeviceMainDef& state;
    DeviceView& view;
    bool hasLighting = true;
    // The model's default button functions (its definition's key list), asked for each time a
    // button table is built: a refresh loads the model it finds within the same task, so a copy
    // taken when the context was made could belong to another model. Null or returning null:
    // none known.
    std::function<std::shared_ptr<const std::vector<KeyMacroRecord>>()> modelKeys;
    // Hears fresh battery readings; null when nobody keeps them (a wired model, most commands).
    BatteryListener* battery = nullptr;
};
