/*
 * Requests the window makes are appended to public vectors and its questions are answered from
 * public fields, so a test sets the fields, drives the window and then compares the records.
 * `calls` keeps one common order for tasks, worker start and stop, setting writes and similar
 * requests. Selections and plug events go only to their own lists, so their order against the rest
 * is not kept.
 */
#pragma once
// A stand-in for the core behind the main window: records what the window asks of it.

#include "platform/Settings.h"
#include "ui/main/MainCoreLink.h"
#include "worker/DeviceMainDef.h"

#include <map>
#include <string>
#include <vector>

class FakeCore : public ui::MainCoreLink {
public:
    bool LoadCatalogue() override {
        calls.push_back("catalogue");
        return true;
    }
    void RegisterDeviceNotifications() override { calls.push_back("notifications"); }
    // Nothing runs the task: Queue(5) adds 5 to `tasks` and "task 5" to `calls`, and `state` stays
    // as the test left it.
    void Queue(int task) override {
        tasks.push_back(task);
        calls.push_back("task " + std::to_string(task));
    }
    void StartWorker() override {
        running = true;
        calls.push_back("start");
    }
    bool WorkerRunning() const override { return running; }
    void StopWorker() override {
        running = false;
        calls.push_back("stop");
    }
    // The attempt is recorded before `usable` is checked, so a refused device also appears in
    // `selections` while the selected type keeps its old value.
    bool SelectDevice(int deviceType) override {
        selections.push_back(deviceType);
        if (!usable) {
            return false;
        }
        state.selectedDeviceType = deviceType;
        return true;
    }
    void PlugEvent(const std::string& path, bool arrival) override {
        plugs.emplace_back(path, arrival);
    }
    // A name never written reads as 0 and is not added to the map.
    int ReadSetting(const char* name) override {
        auto found = settings.find(name);
        return found == settings.end() ? 0 : found->second;
    }
    // Only the name goes into `calls`; the value, the latest one per name, is found in `settings`.
    void WriteSetting(const char* name, int value) override {
        settings[name] = value;
        calls.push_back(std::string("write ") + name);
    }
    DeviceMainDef& State() override { return state; }
    int ReleaseNumber(int mode) override { return mode == 0 ? cableRelease : receiverRelease; }
    int SelectedMode() override { return mode; }
    ui::AppLinks Links() override { return links; }
    bool ShowsDpiTips() override { return true; }
    bool ShowsSaveTips() override { return true; }
    bool MoveStoreAside() override {
        calls.push_back("move store aside");
        return false;
    }

    std::vector<std::string> calls;
    std::vector<int> tasks;
    std::vector<int> selections;
    std::vector<std::pair<std::string, bool>> plugs;
    std::map<std::string, int> settings;
    DeviceMainDef state;
    bool running = false;
    bool usable = true;
    int mode = 0;
    int cableRelease = 0x105;
    int receiverRelease = 0x210;
    ui::AppLinks links{"https://example.com", "https://example.com/feedback",
                       "https://example.com/qa", "1.0.0"};
};
