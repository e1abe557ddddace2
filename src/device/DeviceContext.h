#pragma once
// What a device command needs: the transport, the store, the shared window state, the view, and
// whether the current model has lighting. Built by the worker's task layer for each task.

class HidDeviceManager;
class ConfigStore;
class DeviceMainDef;
class DeviceView;

struct DeviceContext {
    HidDeviceManager& hid;
    ConfigStore& store;
    DeviceMainDef& state;
    DeviceView& view;
    bool hasLighting = true;
};
