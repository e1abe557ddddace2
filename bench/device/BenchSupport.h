#pragma once
// Helpers shared by the device benchmarks: percentiles, the simulated mouse set up the way
// mousecfg and mousectl set it up (shipped catalogue, first model, a fresh user folder), busy
// processes that load every core, and the load average printed beside each figure.

#include "device/HidDeviceManager.h"
#include "platform/Paths.h"
#include "platform/Settings.h"
#include "sim/SimBackend.h"
#include "sim/SimCatalogue.h"
#include "catalogue/DeviceCatalogue.h"
#include "store/ConfigStore.h"
#include "worker/DeviceTask.h"
#include "worker/tasks/DeviceMainCore.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

inline long long NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

inline std::string LoadAverage() {
    std::ifstream file("/proc/loadavg");
    std::string one;
    std::string five;
    file >> one >> five;
    return one + " " + five;
}

inline void PrintPercentiles(const char* title, std::vector<double> micros) {
    if (micros.empty()) {
        std::printf("%-44s no samples\n", title);
        return;
    }
    std::sort(micros.begin(), micros.end());
    const auto at = [&](double fraction) {
        return micros[static_cast<std::size_t>(fraction * static_cast<double>(micros.size() - 1))];
    };
    std::printf("%-44s n=%zu median %7.1f us  p90 %7.1f us  p99 %7.1f us  max %8.1f us  (load %s)\n",
                title, micros.size(), at(0.5), at(0.9), at(0.99), micros.back(), LoadAverage().c_str());
}

// A temporary folder removed at the end.
struct TempFolder {
    std::string path;
    explicit TempFolder(const char* stem) {
        std::string pattern = (std::filesystem::temp_directory_path() / (std::string(stem) + "XXXXXX")).string();
        path = mkdtemp(pattern.data()) != nullptr ? pattern + "/" : std::string();
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

// The simulated mouse of the shipped catalogue's first model, configured as the programs do,
// behind a running DeviceMainCore without any view.
struct SimulatedCore {
    TempFolder folder{"device-bench"};
    std::unique_ptr<SimBackend> sim;
    std::unique_ptr<HidDeviceManager> hid;
    ConfigStore store;
    std::unique_ptr<Settings> settings;
    std::unique_ptr<DeviceMainCore> core;

    SimulatedCore() {
        const std::string data = DataDir();
        DeviceCatalogue catalogue;
        catalogue.LoadAppConfig(data, data + "skins/", nullptr);
        const AppConfig config = catalogue.Config();
        if (config.modes.empty()) {
            std::fprintf(stderr, "no catalogue in %s (set MOUSECFG_DATA_DIR)\n", data.c_str());
            std::exit(2);
        }
        const std::string model = config.modes.front().model.definitionName;
        std::vector<ConnectionMode> modes;
        for (const ConnectionMode& mode : config.modes) {
            if (mode.model.definitionName == model) {
                modes.push_back(mode);
            }
        }
        sim = std::make_unique<SimBackend>(SimDevicesFromModes(modes));
        sim->SetInstantTimeouts(true);
        hid = std::make_unique<HidDeviceManager>(*sim);
        hid->SetSleep([](int) {});
        settings = std::make_unique<Settings>(folder.path + "settings.ini");
        std::filesystem::create_directories(folder.path + "user/db");
        core = std::make_unique<DeviceMainCore>(store, *hid, *settings,
                                                DeviceMainPaths{data, data + "skins/", folder.path + "user/"},
                                                DeviceMainViews{});
        core->RegisterTask(kTaskCheckFirmware, [] {});
        core->LoadCatalogue();
        core->RunTask(kTaskScanAndRefresh);
        core->Start();
    }
    ~SimulatedCore() {
        core->Stop();
        core.reset();
    }
};

// Processes that spin on every core until destroyed.
class CoreLoad {
public:
    explicit CoreLoad(int processes) {
        for (int i = 0; i < processes; ++i) {
            const pid_t child = fork();
            if (child == 0) {
                std::atomic<unsigned long> spin{0};
                for (;;) {
                    spin.fetch_add(1, std::memory_order_relaxed);
                }
            }
            if (child > 0) {
                children_.push_back(child);
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    ~CoreLoad() {
        for (pid_t child : children_) {
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
        }
    }
    CoreLoad(const CoreLoad&) = delete;
    CoreLoad& operator=(const CoreLoad&) = delete;

private:
    std::vector<pid_t> children_;
};

} // namespace bench
