#pragma once
// The command line's side of the core's view interfaces: it remembers what the device layer,
// the catalogue, the profile logic and the update client report (battery, connection, versions,
// failed commands, messages) for the commands to print, and draws firmware progress on the
// terminal: a bar on a terminal, plain lines otherwise.

#include "catalogue/CatalogueView.h"
#include "device/DeviceView.h"
#include "profiles/Profiles.h"
#include "update/UpdateView.h"

#include <cstdio>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct ViewDeviceState {
    int mode = -1;
    int online = 0;
    int releaseNumber = -1;
};

struct ViewModel {
    std::string name;
    int deviceType = 0;
};

class TerminalView : public DeviceView,
                     public CatalogueView,
                     public ProfileView,
                     public UpdateView {
public:
    // Progress and notices go to `out`; `verbose` also prints the window's message boxes.
    TerminalView(std::FILE* out, bool verbose);

    // --- DeviceView ---
    void SetBattery(int deviceType, int batteryA, int batteryB) override;
    void SetDeviceState(int deviceType, int mode, int online) override;
    void SetDeviceVersion(int deviceType, int releaseNumber) override;
    void ShowConnectionText(int textNumber) override;
    void ShowMessage(int titleText, int messageText) override;
    void ShowReceiverVersion(int labelText, const std::string& version,
                             int secondLineText) override;
    void MacroTruncated(int keptEvents, int totalEvents) override;
    void FirmwareProgress(int textNumber, int percent) override;
    void CommandFailed() override;

    // --- CatalogueView ---
    void ClearDeviceList() override;
    void AddDevice(const std::string& name, int deviceType, const std::string& imagePath) override;

    // --- ProfileView ---
    void ShowProfileName(const std::string& text) override;

    // --- UpdateView ---
    void SetSoftwareStatus(const std::string& text) override;
    void SetFirmwareStatus(const std::string& text) override;
    void NotifyUpdateAvailable(UpdateKind kind) override;
    void ShowFirmwareProgress(int textNumber, int percent) override;
    void ShowDownloadProgress(int percent) override;
    void ShowCannotInstall(UpdateKind kind, const std::string& reason) override;
    void ShowCheckFailed(UpdateKind kind, const CheckFailure& failure) override;

    // --- what was reported ---
    int FailureCount() const;
    void ClearFailures();
    int ConnectionText() const;
    std::string ReceiverVersion() const;
    std::string ProfileName() const;
    std::string SoftwareStatus() const;
    std::string FirmwareStatus() const;
    bool UpdateAvailable(UpdateKind kind) const;
    std::string CannotInstallReason() const;
    // Why the last check of that kind reached no verdict; empty when it did.
    std::optional<CheckFailure> LastCheckFailure(UpdateKind kind) const;
    std::vector<ViewModel> Models() const;
    std::map<int, ViewDeviceState> DeviceStates() const;
    // Battery bytes A and B per device type.
    std::map<int, std::pair<int, int>> Batteries() const;
    // Message boxes (title text, message text) in the order shown.
    std::vector<std::pair<int, int>> Messages() const;
    // Ends a progress bar line when one is open.
    void FinishProgress();

private:
    void Progress(int textNumber, int percent);

    std::FILE* out_;
    bool verbose_;
    bool tty_;
    mutable std::mutex lock_;
    int failures_ = 0;
    int connectionText_ = 0;
    std::string receiverVersion_;
    std::string profileName_;
    std::string softwareStatus_;
    std::string firmwareStatus_;
    bool softwareAvailable_ = false;
    bool firmwareAvailable_ = false;
    std::string cannotInstall_;
    std::map<UpdateKind, CheckFailure> checkFailures_;
    std::vector<ViewModel> models_;
    std::map<int, ViewDeviceState> states_;
    std::map<int, std::pair<int, int>> batteries_;
    std::vector<std::pair<int, int>> messages_;
    int lastPercent_ = -1;
    int lastPrintedTenth_ = -1;
    bool progressOpen_ = false;
};
