#pragma once
// The core half of the window (DeviceMainCore) over one simulated mouse, with a small catalogue
// of a wireless model (type 7: cable and receiver) and a wired one (type 8), in a temporary
// folder. Tasks run on the test's thread with RunTask unless the test starts the worker.

#include "catalogue/CatalogueView.h"
#include "platform/Settings.h"
#include "worker/DeviceTask.h"
#include "worker/tasks/DeviceMainCore.h"

#include "device/SimFixture.h"

#include <atomic>
#include <fstream>

namespace simcore {

inline constexpr const char* kConfig = R"(<?xml version="1.0" encoding="UTF-8"?>
<config>
  <device>
    <mouse name="Wireless" device_type="7" device_attr="tester" image="t.png">
      <mode value="0" desc="cable" vid="0x1209" pid="0x0001" dev_id="M001" hid_interface="MI_02"/>
      <mode value="1" desc="receiver" vid="0x1209" pid="0x0002" dev_id="M001" hid_interface="MI_02"/>
    </mouse>
    <mouse name="Wired" device_type="8" device_attr="tester" image="t.png">
      <mode value="0" desc="cable" vid="0x1209" pid="0x0003" dev_id="M002" hid_interface="MI_02"/>
    </mouse>
  </device>
  <software caption="Tester" version="1.0.0"><website url="https://example.com/"/></software>
</config>)";

inline constexpr const char* kDefinition = R"(<mouse>
  <image_file mouse_img="t_big.png"/>
  <menu light="0"/>
  <custom show_dpitips="0" show_savetips="0" show_lod="1" show_sensor="1" show_respondtime="1"/>
  <mouse_info>
    <dpi_info default_dpi="2" dpi_count="5">
      <dpi_1 value="400" color="#FF0000"/><dpi_2 value="800" color="#00FF00"/>
      <dpi_3 value="1600" color="#0000FF"/><dpi_4 value="3200" color="#FF8000"/>
      <dpi_5 value="6400" color="#000012"/><dpi_6 value="12000" color="#FFFFFF"/>
    </dpi_info>
    <report_rate default_value="3"/>
  </mouse_info>
</mouse>)";

inline void WriteFile(const std::string& path, const char* text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path) << text;
}

inline SimConnection WirelessReceiver() { return {0x1209, 0x0002, 1, 0x0203, true}; }
inline SimConnection WirelessCable() { return {0x1209, 0x0001, 0, 0x0105, true}; }
inline SimConnection WiredCable() { return {0x1209, 0x0003, 0, 0x0105, true}; }

// Counts the model definitions loaded (each load lays out the performance page once).
class CountingCatalogueView : public CatalogueView {
public:
    std::atomic<int> definitionsLoaded{0};
    void LayoutPerformancePage(const ShowFlags& /*flags*/) override { ++definitionsLoaded; }
};

class SimCore {
public:
    TempFolder folder;
    SimBackend sim;
    HidDeviceManager hid{sim};
    ConfigStore store;
    RecordingView view;
    CountingCatalogueView catalogueView;
    std::unique_ptr<Settings> settings;
    std::unique_ptr<DeviceMainCore> core;

    // Adds the mouse (type 7 or 8 on one connection) and builds the core; call Scan() next. Both
    // models share one definition file: `definition`, or the small one above.
    void Build(int deviceType, SimConnection connection, SimIdentity identity = {},
               const char* definition = kDefinition) {
        WriteFile(folder.path + "/data/config.xml", kConfig);
        WriteFile(folder.path + "/data/device/tester.xml", definition);
        settings = std::make_unique<Settings>(folder.path + "/settings.ini");
        SimDeviceSpec spec;
        spec.deviceType = deviceType;
        identity.deviceId = deviceType == 7 ? "M001" : "M002";
        spec.identity = identity;
        spec.connections = {connection};
        sim.AddDevice(spec);
        DeviceMainViews views;
        views.device = &view;
        views.catalogue = &catalogueView;
        core = std::make_unique<DeviceMainCore>(
            store, hid, *settings,
            DeviceMainPaths{folder.path + "/data", folder.path + "/skins", folder.path + "/user"}, views);
    }
    // Reads the catalogue, finds the mouse and reads it as the window does at start-up.
    bool Scan() {
        if (!core->LoadCatalogue()) {
            return false;
        }
        core->RunTask(kTaskScanAndRefresh);
        return core->State().mousePresent;
    }
};

} // namespace simcore
