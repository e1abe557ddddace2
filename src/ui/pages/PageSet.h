#pragma once
// Owns the logic of every page of the main window and installs it as the window's page
// handlers; built before the window creates its controls.

#include <memory>
#include <vector>

class DeviceMainCore;

namespace ui {

class DeviceMainDlg;
class PageHandler;
class ProfilesPage;
class SettingsPage;
class StoreWatcher;

class PageSet {
public:
    PageSet(DeviceMainDlg& window, DeviceMainCore& core);
    ~PageSet();
    PageSet(const PageSet&) = delete;
    PageSet& operator=(const PageSet&) = delete;

    SettingsPage& Settings() { return *settings_; }
    ProfilesPage& Profiles() { return *profiles_; }

private:
    std::vector<std::unique_ptr<PageHandler>> pages_;
    SettingsPage* settings_ = nullptr;
    ProfilesPage* profiles_ = nullptr;
    std::unique_ptr<StoreWatcher> storeWatcher_;
};

} // namespace ui
