#pragma once
// What the main window needs from the core: the catalogue, the worker, the user's device
// selection, plug events, settings and the version numbers of the attached interfaces. The
// program connects it to the device layer; tests give the window a fake.

#include <string>

class DeviceMainDef;

namespace ui {

struct AppLinks {
    std::string website;
    std::string feedback;
    std::string qa;
    std::string version; // software version text of config.xml
};

class MainCoreLink {
public:
    virtual ~MainCoreLink() = default;

    // First-show handler, step by step.
    virtual bool LoadCatalogue() = 0;
    virtual void RegisterDeviceNotifications() {}
    virtual void Queue(int task) = 0;
    virtual void StartWorker() = 0;
    virtual bool WorkerRunning() const = 0;
    // Orderly end: stops the worker within a bounded wait.
    virtual void StopWorker() = 0;

    // The user chose a card; true when the selection went through (the mouse is usable).
    virtual bool SelectDevice(int deviceType) = 0;
    // A device interface arrived or went away.
    virtual void PlugEvent(const std::string& path, bool arrival) = 0;

    virtual int ReadSetting(const char* name) = 0;
    virtual void WriteSetting(const char* name, int value) = 0;
    // A value the next device scan reads and usually replaces: the link may keep it from the
    // file until then (see Settings::Hold); written at once unless the link says otherwise.
    virtual void HoldSetting(const char* name, int value) { WriteSetting(name, value); }

    virtual DeviceMainDef& State() = 0;
    // Release number of the first attached interface of a mode (0 cable, 1 receiver); 0 when
    // there is none.
    virtual int ReleaseNumber(int mode) = 0;
    // Connection mode (0 cable, 1 receiver) of the selected device type; -1 when unknown.
    virtual int SelectedMode() = 0;
    virtual AppLinks Links() = 0;
    virtual bool ShowsDpiTips() = 0;
    virtual bool ShowsSaveTips() = 0;

    // The selected model's damaged store file is moved aside (kept, renamed with the date) and a
    // fresh one is started; false when the file could not be moved.
    virtual bool MoveStoreAside() = 0;
};

} // namespace ui
