// Prints the time from queueing a settings task to its frame reaching the simulated mouse (the
// worker idle in its notification read), and the CPU the process uses while the worker idles
// with and without a mouse. The simulated mouse waits out read time-outs as a device does.

#include "device/HidDeviceManager.h"
#include "platform/Settings.h"
#include "sim/SimBackend.h"
#include "store/ConfigStore.h"
#include "worker/DeviceTask.h"
#include "worker/tasks/DeviceMainCore.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int kSamples = 200;

constexpr const char* kConfig = R"(<?xml version="1.0" encoding="UTF-8"?>
<config>
  <device>
    <mouse name="Bench" device_type="7" device_attr="bench" image="b.png">
      <mode value="0" desc="cable" vid="0x1209" pid="0x0001" dev_id="M001" hid_interface="MI_02"/>
    </mouse>
  </device>
  <software caption="Bench" version="1.0.0"><website url="https://example.com/"/></software>
</config>)";

constexpr const char* kDefinition = R"(<mouse>
  <image_file mouse_img="b_big.png"/>
  <menu light="0"/>
  <mouse_info><report_rate default_value="3"/></mouse_info>
</mouse>)";

long long NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

double ProcessCpuSeconds() {
    timespec value{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &value);
    return static_cast<double>(value.tv_sec) + static_cast<double>(value.tv_nsec) / 1e9;
}

void PrintLatencies(const char* title, std::vector<double> micros) {
    std::sort(micros.begin(), micros.end());
    auto at = [&](double fraction) {
        return micros[static_cast<std::size_t>(fraction * static_cast<double>(micros.size() - 1))];
    };
    std::printf("%-48s n=%zu  median %8.1f us  p90 %8.1f us  p99 %8.1f us  max %8.1f us\n", title, micros.size(),
                at(0.5), at(0.9), at(0.99), micros.back());
}

struct Bench {
    std::string folder;
    SimBackend sim;
    HidDeviceManager hid{sim};
    ConfigStore store;
    std::unique_ptr<Settings> settings;
    std::unique_ptr<DeviceMainCore> core;

    Bench(const std::string& root, bool withMouse, bool instantTimeouts = false) : folder(root) {
        std::filesystem::create_directories(folder + "/data/device");
        std::ofstream(folder + "/data/config.xml") << kConfig;
        std::ofstream(folder + "/data/device/bench.xml") << kDefinition;
        if (withMouse) {
            SimDeviceSpec spec;
            spec.deviceType = 7;
            spec.connections = {SimConnection{}};
            sim.AddDevice(spec);
        }
        sim.SetInstantTimeouts(instantTimeouts);
        settings = std::make_unique<Settings>(folder + "/settings.ini");
        core = std::make_unique<DeviceMainCore>(store, hid, *settings,
                                                DeviceMainPaths{folder + "/data", folder + "/skins", folder + "/user"},
                                                DeviceMainViews{});
        core->LoadCatalogue();
        core->RunTask(kTaskScanAndRefresh);
        core->Start();
    }
    ~Bench() {
        core->Stop();
        core.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};

double IdleCpuPercent(const char* title, Bench& bench) {
    std::this_thread::sleep_for(200ms);
    const double before = ProcessCpuSeconds();
    const auto started = Clock::now();
    std::this_thread::sleep_for(2s);
    const double cpu = ProcessCpuSeconds() - before;
    const double wall = std::chrono::duration<double>(Clock::now() - started).count();
    std::printf("%-48s CPU %.2f ms over %.1f s = %.3f %% (mouse present: %s)\n", title, cpu * 1000.0, wall,
                100.0 * cpu / wall, bench.core->State().mousePresent ? "yes" : "no");
    return cpu;
}

} // namespace

int main() {
    const std::string root = (std::filesystem::temp_directory_path() / "device-bench").string();
    {
        Bench bench(root + "-mouse", true);
        std::atomic<long long> arrivedNs{0};
        bench.sim.SetWriteObserver([&](const std::vector<uint8_t>& frame) {
            if (frame.size() > 1 && frame[1] == Command::kReportRate) {
                arrivedNs = NowNs();
            }
        });
        std::mt19937 random(7);
        std::uniform_int_distribution<int> pauseUs(3000, 12000);
        std::vector<double> micros;
        for (int i = 0; i < kSamples; ++i) {
            std::this_thread::sleep_for(std::chrono::microseconds(pauseUs(random)));
            arrivedNs = 0;
            const long long queuedNs = NowNs();
            bench.core->Queue(kTaskWriteReportRate);
            while (arrivedNs == 0) {
                std::this_thread::yield();
            }
            micros.push_back(static_cast<double>(arrivedNs - queuedNs) / 1000.0);
        }
        PrintLatencies("queue(11) -> 0x02 frame at the mouse:", micros);
        IdleCpuPercent("idle worker with a mouse (notification read):", bench);
    }
    {
        Bench bench(root + "-instant", true, true);
        IdleCpuPercent("idle, simulated mouse answering time-outs at once:", bench);
    }
    {
        Bench bench(root + "-none", false);
        IdleCpuPercent("idle worker without a mouse:", bench);
    }
    return 0;
}
