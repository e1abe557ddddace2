// Prints how long a firmware transfer takes against what its writes alone cost: the ratio
// transfer / (time spent in the reports' writes + the two 10 ms pauses), so everything our own
// code adds per report shows above 1. Run once against the simulated mouse as it is, and once
// with every write paced to 1 ms (a full-speed interrupt endpoint).

#include "BenchSupport.h"

#include "device/FirmwareUpgrade.h"
#include "device/TracingBackend.h"

namespace {

constexpr int kPausesMs = 20;

// Passes everything through and adds up the time spent in writes to the upgrade interface
// (report id 5); each such write first waits `pace`, as an interrupt endpoint paces them.
class TimedBackend : public TracingBackend {
public:
    TimedBackend(HidBackend& inner, std::chrono::microseconds pace) : TracingBackend(inner, nullptr), pace_(pace) {}
    int Write(HidHandle handle, const uint8_t* data, std::size_t length) override {
        const bool upgrade = length > 0 && data[0] == 0x05;
        const long long started = bench::NowNs();
        if (upgrade && pace_.count() > 0) {
            std::this_thread::sleep_for(pace_);
        }
        const int written = TracingBackend::Write(handle, data, length);
        if (upgrade) {
            writeNs += bench::NowNs() - started;
            ++writes;
        }
        return written;
    }
    long long writeNs = 0;
    long long writes = 0;

private:
    std::chrono::microseconds pace_;
};

void Run(const char* title, std::chrono::microseconds pace, std::size_t imageBytes) {
    std::vector<SimDeviceSpec> specs(1);
    specs[0].deviceType = 7;
    specs[0].connections = {SimConnection{}};
    SimBackend sim(specs);
    sim.SetInstantTimeouts(true);
    TimedBackend timed(sim, pace);
    HidDeviceManager hid(timed);
    hid.AddMode({0x1209, 0x0001, "", 7, 0, "M001"});
    hid.Scan();
    hid.SetOpened(true);
    hid.SetSelectedDeviceType(7);

    std::vector<uint8_t> image(imageBytes);
    for (std::size_t i = 0; i < image.size(); ++i) {
        image[i] = static_cast<uint8_t>(i * 31 + 7);
    }
    int steps = 0;
    const long long started = bench::NowNs();
    const bool ok = WriteFirmware(hid, image, [&](int, int) { ++steps; });
    const double totalMs = static_cast<double>(bench::NowNs() - started) / 1e6;
    const double writesMs = static_cast<double>(timed.writeNs) / 1e6;
    const bool complete = sim.UpgradeCopy(0).Image().size() >= imageBytes;
    std::printf("%-32s %zu bytes, %lld reports: %s, %.1f ms; writes %.1f ms (%.2f us each); ratio %.3f "
                "(load %s)\n",
                title, imageBytes, timed.writes, ok && complete ? "ok" : "FAILED", totalMs, writesMs,
                timed.writes > 0 ? 1000.0 * writesMs / static_cast<double>(timed.writes) : 0.0,
                totalMs / (writesMs + kPausesMs), bench::LoadAverage().c_str());
}

} // namespace

int main() {
    Run("firmware, simulated writes:", std::chrono::microseconds(0), 128 * 1024);
    Run("firmware, writes paced to 1 ms:", std::chrono::microseconds(1000), 32 * 1024);
    return 0;
}
