#pragma once
// The window's side of the core's view interfaces: device, catalogue and profile reports land
// on the main window. Calls may come from the worker; each is handed to the UI thread.

#include "catalogue/CatalogueView.h"
#include "device/DeviceView.h"
#include "profiles/Profiles.h"
#include "update/UpdateView.h"

#include <functional>
#include <set>
#include <string>

namespace ui {

class DeviceMainDlg;

class WindowViews : public DeviceView,
                    public CatalogueView,
                    public ProfileView,
                    public UpdateView {
public:
    explicit WindowViews(DeviceMainDlg& window) : window_(window) {}

    // DeviceView
    void SetBattery(int deviceType, int batteryA, int batteryB) override;
    void SetAllDeviceState(int state) override;
    void SetDeviceState(int deviceType, int mode, int online) override;
    void SetDeviceVersion(int deviceType, int releaseNumber) override;
    int SelectDevice(int deviceType) override;
    void ShowDeviceList(bool show) override;
    void ShowConnectionText(int textNumber) override;
    void ShowDevicePages(bool show) override;
    void ShowMessage(int titleText, int messageText) override;
    // Once per node and run: the refresh after every plug event would repeat it otherwise.
    void ShowAccessDenied(const std::string& node) override;
    void RefreshVersionLines() override;
    void ShowDpiTip(int dpi) override;
    void ConfigureDpiSlider(const std::string& minText, const std::string& maxText, int positions,
                            int sliderSetting) override;
    // The mouse's own DPI button changed the stage or the count (already stored): the DPI page
    // shows the store again.
    void DeviceDpiCountChanged(int count) override;
    void DeviceDpiStageChanged(int stage, int dpi) override;
    void RefreshKeyPage() override;
    void RefreshMacroPage() override;
    void RefreshDpiPage() override;
    void RefreshLightingPage() override;
    void RefreshProfileList() override;

    // CatalogueView
    void ClearDeviceList() override;
    void AddDevice(const std::string& name, int deviceType, const std::string& imagePath) override;
    void SetVersionText(const std::string& text) override;
    void ShowStoreProblem(const StoreStatus& status) override;

    // ProfileView
    void ShowProfileName(const std::string& text) override;

    // UpdateView
    void SetSoftwareStatus(const std::string& text) override;
    void EnableSoftwareButton(bool enabled) override;
    void SetFirmwareStatus(const std::string& text) override;
    void EnableFirmwareButton(bool enabled) override;
    void ShowCheckFailed(UpdateKind kind, const CheckFailure& failure) override;
    void NotifyUpdateAvailable(UpdateKind kind) override;
    void ShowDownloadProgress(int percent) override;
    void ShowFirmwareProgress(int textNumber, int percent) override;
    void CloseFirmwarePopup() override;
    void ShowCannotInstall(UpdateKind kind, const std::string& reason) override;

private:
    void OnUi(std::function<void()> call);

    DeviceMainDlg& window_;
    std::set<std::string> deniedShown_; // worker thread only
};

} // namespace ui
