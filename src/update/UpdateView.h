#pragma once
// What the update client shows: status lines, button states, the update prompt, download progress
// and the firmware progress popup. The window and the CLI implement it; every method may be called
// from the worker thread.

#include <string>

enum class UpdateKind : int {
    kSoftware = 1,
    kFirmware = 2,
};

class UpdateView {
public:
    virtual ~UpdateView() = default;

    // Software status line and its check button (settings page).
    virtual void SetSoftwareStatus(const std::string& /*text*/) {}
    virtual void EnableSoftwareButton(bool /*enabled*/) {}
    // Firmware status line and its check button (home page).
    virtual void SetFirmwareStatus(const std::string& /*text*/) {}
    virtual void EnableFirmwareButton(bool /*enabled*/) {}

    // A newer package exists: the window asks the user (software: queue the download and show the
    // download progress; firmware: queue the upgrade and show the firmware popup).
    virtual void NotifyUpdateAvailable(UpdateKind /*kind*/) {}

    // Software download progress, 0..100.
    virtual void ShowDownloadProgress(int /*percent*/) {}

    // Firmware popup: "<text>: <percent>%" and its bar; closed at the end of the upgrade.
    virtual void ShowFirmwareProgress(int /*textNumber*/, int /*percent*/) {}
    virtual void CloseFirmwarePopup() {}

    // A package was not installed or flashed; reason is a plain explanation.
    virtual void ShowCannotInstall(UpdateKind /*kind*/, const std::string& /*reason*/) {}
};
