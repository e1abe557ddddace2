#pragma once
// The window's link to the core when the window must exist before the core (the core reports
// to views the window provides): every call goes to the link set later with Set().

#include "ui/main/CoreLink.h"

class DeferredCoreLink : public ui::MainCoreLink {
public:
    void Set(ui::CoreLink* target) { target_ = target; }

    bool LoadCatalogue() override { return target_->LoadCatalogue(); }
    void RegisterDeviceNotifications() override { target_->RegisterDeviceNotifications(); }
    void Queue(int task) override { target_->Queue(task); }
    void StartWorker() override { target_->StartWorker(); }
    bool WorkerRunning() const override { return target_->WorkerRunning(); }
    void StopWorker() override { target_->StopWorker(); }
    bool SelectDevice(int type) override { return target_->SelectDevice(type); }
    void PlugEvent(const std::string& path, bool arrival) override {
        target_->PlugEvent(path, arrival);
    }
    int ReadSetting(const char* name) override { return target_->ReadSetting(name); }
    void WriteSetting(const char* name, int value) override { target_->WriteSetting(name, value); }
    void HoldSetting(const char* name, int value) override { target_->HoldSetting(name, value); }
    DeviceMainDef& State() override { return target_->State(); }
    int ReleaseNumber(int mode) override { return target_->ReleaseNumber(mode); }
    int SelectedMode() override { return target_->SelectedMode(); }
    ui::AppLinks Links() override { return target_->Links(); }
    bool ShowsDpiTips() override { return target_->ShowsDpiTips(); }
    bool ShowsSaveTips() override { return target_->ShowsSaveTips(); }
    bool MoveStoreAside() override { return target_->MoveStoreAside(); }

private:
    ui::CoreLink* target_ = nullptr;
};
