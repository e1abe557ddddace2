#pragma once
// What the device layer and the worker's device tasks show: battery, device list, connection
// line, DPI slider scale, page refreshes, popups and firmware progress. The window and the CLI
// implement it; every method has an empty default so an implementation overrides only what it
// shows. Calls come from the worker thread: a window implementation hands them to its UI thread.

#include <string>

class DeviceView {
public:
    virtual ~DeviceView() = default;

    // --- battery: bytes A and B of the information reply, for the given device type ---
    virtual void SetBattery(int /*deviceType*/, int /*batteryA*/, int /*batteryB*/) {}

    // --- device list ---
    virtual void SetAllDeviceState(int /*state*/) {}
    virtual void SetDeviceState(int /*deviceType*/, int /*mode*/, int /*online*/) {}
    virtual void SetDeviceVersion(int /*deviceType*/, int /*releaseNumber*/) {}
    // Asks the list to select a device type; returns the type the list actually selected. An
    // answer that is not among the mice shown is taken as "no choice": the first mouse found
    // is selected then.
    virtual int SelectDevice(int deviceType) { return deviceType; }
    // Shows or hides the device list (hidden when no mouse is attached at all).
    virtual void ShowDeviceList(bool /*show*/) {}

    // --- connection line and device pages ---
    // Language text 50 (no mouse), 51 (cable) or 52 (receiver) in the connection line.
    virtual void ShowConnectionText(int /*textNumber*/) {}
    virtual void ShowDevicePages(bool /*show*/) {}
    // Closes the window's own popups, stops a macro recording, takes focus off the DPI stage.
    virtual void CloseOwnPopups() {}
    // A message box with two language texts (title, message), one button.
    virtual void ShowMessage(int /*titleText*/, int /*messageText*/) {}
    // A mouse is attached but its node may not be opened by this user (no udev rule): the
    // node, so that the user can be told which rule to install. Called by the refresh that
    // found no mouse it could open.
    virtual void ShowAccessDenied(const std::string& /*node*/) {}

    // --- DPI slider scale from the sensor table ---
    // positions: slider positions; sliderSetting: 0 normal, 2 for the fine-step sensors.
    virtual void ConfigureDpiSlider(const std::string& /*minText*/, const std::string& /*maxText*/,
                                    int /*positions*/, int /*sliderSetting*/) {}

    // --- page refreshes, all from the store ---
    virtual void RefreshProfileList() {}
    virtual void RefreshKeyPage() {}
    virtual void RefreshMacroPage() {}
    virtual void RefreshDpiPage() {}
    virtual void RefreshLightingPage() {}
    // Firmware version, receiver version and the other version lines of the settings page.
    virtual void RefreshVersionLines() {}
    // The receiver's version line: "<text labelText>: <version>" (version like "1.05"), and a
    // second line showing language text secondLineText.
    virtual void ShowReceiverVersion(int /*labelText*/, const std::string& /*version*/,
                                     int /*secondLineText*/) {}

    // --- DPI changes made with the mouse's own button (already stored) ---
    virtual void DeviceDpiCountChanged(int /*count*/) {}
    // stage is 0-based; dpi is that stage's stored value (for the slider position).
    virtual void DeviceDpiStageChanged(int /*stage*/, int /*dpi*/) {}
    // The DPI tip popup with a value (only called when the model shows DPI tips).
    virtual void ShowDpiTip(int /*dpi*/) {}

    // --- notices ---
    // A command to the mouse failed (its diagnostic, when it has one, went to DebugLog first).
    // The window shows nothing more; the command line sets its exit status from it.
    virtual void CommandFailed() {}
    // A macro was longer than one upload carries; only the first keptEvents were sent.
    virtual void MacroTruncated(int /*keptEvents*/, int /*totalEvents*/) {}

    // --- firmware upgrade: "<text>: <percent>%" and the progress bar ---
    virtual void FirmwareProgress(int /*textNumber*/, int /*percent*/) {}
};
