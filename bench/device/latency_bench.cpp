// Prints the time from queueing a settings task to its frame reaching the simulated mouse, with
// the worker idle (the mouse present) at a random moment before each task: on the machine as
// it is, and again while busy processes load every core. The simulated mouse is set up as the
// programs set it up.
//
//   latency_bench [samples]      (default 1000 per run)

#include "BenchSupport.h"

#include <atomic>
#include <random>

namespace {

std::vector<double> Measure(bench::SimulatedCore& stack, int samples) {
    std::atomic<long long> arrivedNs{0};
    stack.sim->SetWriteObserver([&](const std::vector<uint8_t>& frame) {
        if (frame.size() > 1 && frame[1] == Command::kReportRate) {
            arrivedNs = bench::NowNs();
        }
    });
    std::mt19937 random(7);
    std::uniform_int_distribution<int> pauseUs(3000, 12000);
    std::vector<double> micros;
    for (int i = 0; i < samples; ++i) {
        std::this_thread::sleep_for(std::chrono::microseconds(pauseUs(random)));
        arrivedNs = 0;
        const long long queuedNs = bench::NowNs();
        stack.core->Queue(kTaskWriteReportRate);
        const auto giveUp = bench::Clock::now() + std::chrono::seconds(5);
        while (arrivedNs == 0 && bench::Clock::now() < giveUp) {
            std::this_thread::sleep_for(std::chrono::microseconds(20));
        }
        if (arrivedNs != 0) {
            micros.push_back(static_cast<double>(arrivedNs - queuedNs) / 1000.0);
        }
    }
    stack.sim->SetWriteObserver({});
    return micros;
}

} // namespace

int main(int argc, char** argv) {
    const int samples = argc > 1 ? std::max(10, std::atoi(argv[1])) : 1000;
    bench::SimulatedCore stack;
    if (!stack.core->State().mousePresent) {
        std::fprintf(stderr, "the simulated mouse was not found\n");
        return 2;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    bench::PrintPercentiles("queue -> frame, machine as it is:", Measure(stack, samples));
    {
        bench::CoreLoad load(static_cast<int>(std::max(2u, std::thread::hardware_concurrency())));
        bench::PrintPercentiles("queue -> frame, every core loaded:", Measure(stack, samples));
    }
    return 0;
}
