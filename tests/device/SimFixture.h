/*
 * Lets a test drive real device code against a simulated mouse and then read back what was sent
 * and shown. SimFixture owns the simulator, the manager built on it, the store, the state and the
 * view. Context() bundles them for the functions under test, so changes a test makes to the state
 * reach those functions through the same context. AddMouse() fills simulator and catalogue
 * together, then Attach() scans and empties the frame log. RecordingView turns most calls into
 * text lines in call order and keeps a few as plain values.
 */
#pragma once
// One simulated mouse behind a HidDeviceManager, a fresh store in a temporary folder, the shared
// state and a view that records what it was told. Each test changes one thing.

#include "device/DeviceContext.h"
#include "device/DeviceView.h"
#include "device/HidDeviceManager.h"
#include "sim/SimBackend.h"
#include "store/ConfigStore.h"
#include "worker/DeviceMainDef.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

struct TempFolder {
    std::string path;
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "devtestXXXXXX").string();
        // mkdtemp writes the generated name over the X's of pattern itself, so pattern is the real
        // folder name on success. On failure path stays empty.
        path = mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~TempFolder() {
        // The error_code overload reports failure through the argument, so a failed delete does
        // not throw out of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

class RecordingView : public DeviceView {
public:
    // Holds only what goes through Note(). Connection texts, truncation counts, progress and DPI
    // tips have their own members, so an empty calls says nothing about those.
    std::vector<std::string> calls;
    std::vector<int> connectionTexts;
    // -1 means MacroTruncated was not called, since a real count is not negative.
    int truncatedKept = -1;
    int truncatedTotal = -1;
    std::vector<std::pair<int, int>> progress;
    std::vector<int> dpiTips;
    int selectAnswer = 0; // 0: echo the requested type

    void Note(const std::string& text) { calls.push_back(text); }
    int Count(const std::string& prefix) const {
        int n = 0;
        for (const std::string& call : calls) {
            // rfind with position 0 can match only at the start of the line. A prefix may cover
            // several lines: "state 7" counts each mode and online value of type 7.
            n += call.rfind(prefix, 0) == 0 ? 1 : 0;
        }
        return n;
    }

    void SetBattery(int type, int a, int b) override {
        Note("battery " + std::to_string(type) + " " + std::to_string(a) + " " + std::to_string(b));
    }
    void SetAllDeviceState(int state) override { Note("all " + std::to_string(state)); }
    void SetDeviceState(int type, int mode, int online) override {
        Note("state " + std::to_string(type) + " " + std::to_string(mode) + " " + std::to_string(online));
    }
    void SetDeviceVersion(int type, int release) override {
        Note("version " + std::to_string(type) + " " + std::to_string(release));
    }
    int SelectDevice(int type) override {
        Note("select " + std::to_string(type));
        // Echoing type acts like a list that has the card; a nonzero selectAnswer acts like a list
        // that picks another one.
        return selectAnswer != 0 ? selectAnswer : type;
    }
    void ShowDeviceList(bool show) override { Note(show ? "list shown" : "list hidden"); }
    void ShowConnectionText(int text) override { connectionTexts.push_back(text); }
    void ShowDevicePages(bool show) override { Note(show ? "pages shown" : "pages hidden"); }
    void CloseOwnPopups() override { Note("close popups"); }
    void ShowMessage(int title, int text) override {
        Note("message " + std::to_string(title) + " " + std::to_string(text));
    }
    void ShowAccessDenied(const std::string& node) override { Note("access denied " + node); }
    void ConfigureDpiSlider(const std::string& minText, const std::string& maxText, int positions,
                            int setting) override {
        Note("slider " + minText + " " + maxText + " " + std::to_string(positions) + " " + std::to_string(setting));
    }
    void RefreshProfileList() override { Note("refresh profiles"); }
    void RefreshKeyPage() override { Note("refresh keys"); }
    void RefreshMacroPage() override { Note("refresh macros"); }
    void RefreshDpiPage() override { Note("refresh dpi"); }
    void RefreshLightingPage() override { Note("refresh lighting"); }
    void RefreshVersionLines() override { Note("refresh versions"); }
    void ShowReceiverVersion(int label, const std::string& version, int second) override {
        Note("receiver " + std::to_string(label) + " " + version + " " + std::to_string(second));
    }
    void DeviceDpiCountChanged(int count) override { Note("dpi count " + std::to_string(count)); }
    void DeviceDpiStageChanged(int stage, int dpi) override {
        Note("dpi stage " + std::to_string(stage) + " " + std::to_string(dpi));
    }
    void ShowDpiTip(int dpi) override { dpiTips.push_back(dpi); }
    void MacroTruncated(int kept, int total) override {
        truncatedKept = kept;
        truncatedTotal = total;
    }
    void FirmwareProgress(int text, int percent) override { progress.emplace_back(text, percent); }
};

inline constexpr uint16_t kTestVendor = 0x1209;
inline constexpr uint16_t kTestCablePid = 0x0001;
inline constexpr uint16_t kTestReceiverPid = 0x0002;
inline constexpr int kTestType = 7;

// The third value is the mode, 0 for cable and 1 for receiver. The release 0x0105 comes back as
// decimal 261 in the view's version line.
inline SimConnection Cable() { return {kTestVendor, kTestCablePid, 0, 0x0105, true}; }
inline SimConnection Receiver() { return {kTestVendor, kTestReceiverPid, 1, 0x0203, true}; }

class SimFixture : public ::testing::Test {
protected:
    SimBackend sim;
    // Takes sim by reference at construction, so sim has to stay declared above it.
    HidDeviceManager hid{sim};
    ConfigStore store;
    DeviceMainDef state;
    RecordingView view;
    TempFolder folder;
    std::vector<int> sleeps;
    int profile = 0;

    void SetUp() override {
        // Records the requested milliseconds and returns at once, so pauses can be checked without
        // waiting for them.
        hid.SetSleep([this](int ms) { sleeps.push_back(ms); });
        ASSERT_TRUE(store.OpenStore(folder.path, "test"));
        ProfileRecord record;
        record.name = "P1";
        profile = store.AddProfile(record);
        ASSERT_GT(profile, 0);
        state.currentProfile = profile;
    }

    // Adds a mouse with these connections, registers its modes, scans and selects it.
    int AddMouse(std::vector<SimConnection> connections, SimIdentity identity = {}, bool attach = true) {
        SimDeviceSpec spec;
        spec.deviceType = kTestType;
        spec.identity = identity;
        spec.connections = connections;
        const int device = sim.AddDevice(spec);
        // Each connection gets its own catalogue entry, all with the same type and device id, so
        // cable and receiver count as one model.
        for (const SimConnection& connection : connections) {
            hid.AddMode({connection.vendorId, connection.productId, "", kTestType, connection.mode,
                         identity.deviceId});
        }
        if (attach) {
            Attach();
        }
        return device;
    }

    // Drops whatever an earlier scan opened before scanning again. The sensor id is read from
    // simulated mouse 0, so at least one mouse must have been added.
    void Attach() {
        hid.ClearActive();
        hid.CloseAll();
        hid.Scan();
        hid.SetOpened(true);
        hid.SetSelectedDeviceType(kTestType);
        state.selectedDeviceType = kTestType;
        state.sensorId = sim.MouseCopy(0).Identity().sensorId;
        // Comes last so that the log holds only the frames the test itself causes.
        sim.ClearLog();
    }

    DeviceContext Context(bool hasLighting = true) { return DeviceContext{hid, store, state, view, hasLighting}; }
};
