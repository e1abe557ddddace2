/*
 * Passes the main window's requests on to DeviceMainCore and turns its answers into the simple
 * results the window expects. Most calls are plain forwards to the core, its settings, its HID
 * manager or its catalogue. The only state kept here is the plug notification starter and a flag
 * for the worker.
 */
#include "ui/main/CoreLink.h"

#include "catalogue/DeviceCatalogue.h"
#include "device/HidDeviceManager.h"
#include "platform/Settings.h"
#include "worker/tasks/DeviceMainCore.h"

namespace ui {

bool CoreLink::LoadCatalogue() {
    return core_.LoadCatalogue();
}

void CoreLink::RegisterDeviceNotifications() {
    // Without a starter set beforehand the call does nothing.
    if (starter_) {
        starter_();
    }
}

bool CoreLink::MoveStoreAside() {
    return core_.MoveStoreAside();
}

void CoreLink::Queue(int task) {
    core_.Queue(task);
}

void CoreLink::StartWorker() {
    core_.Start();
    // The flag records only the calls made through this object; the core is not asked.
    running_ = true;
}

bool CoreLink::WorkerRunning() const {
    return running_;
}

void CoreLink::StopWorker() {
    core_.Stop();
    running_ = false;
}

bool CoreLink::SelectDevice(int deviceType) {
    // The selection is made first and then read back, as the core may not have taken it. The store
    // is checked last, so the user is told about it only for a device that is selected and online.
    core_.OnUserSelectDevice(deviceType);
    // A store that cannot be used has no settings to show: the pages stay closed and the
    // user is told why again.
    return core_.State().selectedDeviceType.load() == deviceType &&
           core_.Hid().IsOnline(deviceType) && core_.StoreUsableOrTold();
}

void CoreLink::PlugEvent(const std::string& path, bool arrival) {
    core_.OnPlugEvent(path, arrival);
}

int CoreLink::ReadSetting(const char* name) {
    return core_.AppSettings().ReadInt(name);
}

void CoreLink::WriteSetting(const char* name, int value) {
    core_.AppSettings().WriteInt(name, value);
}

void CoreLink::HoldSetting(const char* name, int value) {
    core_.AppSettings().Hold(name, value);
}

DeviceMainDef& CoreLink::State() {
    return core_.State();
}

int CoreLink::ReleaseNumber(int mode) {
    int release = 0;
    // A failed lookup gives 0, whatever it may have left in the variable.
    return core_.Hid().ReleaseOfMode(mode, release) ? release : 0;
}

int CoreLink::SelectedMode() {
    if (core_.Hid().SelectedDeviceType() == 0) {
        // Keeps "no device selected" apart from a mode numbered 0.
        return -1;
    }
    return core_.Hid().SelectedMode();
}

AppLinks CoreLink::Links() {
    const AppConfig config = core_.Catalogue().Config();
    return AppLinks{config.websiteUrl, config.feedbackUrl, config.qaUrl, config.version};
}

bool CoreLink::ShowsDpiTips() {
    return core_.Catalogue().Definition().showDpiTips;
}

bool CoreLink::ShowsSaveTips() {
    return core_.Catalogue().Definition().showSaveTips;
}

} // namespace ui
