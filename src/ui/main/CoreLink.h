#pragma once
// Connects the main window to the core: the device layer's DeviceMainCore, the settings and
// the HID manager's interface list.

#include "ui/main/MainCoreLink.h"

#include <functional>

class DeviceMainCore;

namespace ui {

class CoreLink : public MainCoreLink {
public:
    explicit CoreLink(DeviceMainCore& core) : core_(core) {}

    // Starts the system's plug notifications (the program's hot-plug monitor).
    void SetNotificationStarter(std::function<void()> starter) { starter_ = std::move(starter); }

    bool LoadCatalogue() override;
    void RegisterDeviceNotifications() override;
    void Queue(int task) override;
    void StartWorker() override;
    bool WorkerRunning() const override;
    void StopWorker() override;
    bool SelectDevice(int deviceType) override;
    void PlugEvent(const std::string& path, bool arrival) override;
    int ReadSetting(const char* name) override;
    void WriteSetting(const char* name, int value) override;
    void HoldSetting(const char* name, int value) override;
    DeviceMainDef& State() override;
    int ReleaseNumber(int mode) override;
    int SelectedMode() override;
    AppLinks Links() override;
    bool ShowsDpiTips() override;
    bool ShowsSaveTips() override;
    bool MoveStoreAside() override;

private:
    DeviceMainCore& core_;
    bool running_ = false;
    std::function<void()> starter_;
};

} // namespace ui
