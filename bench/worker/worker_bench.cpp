// Prints how long a queued task waits before its handler starts (worker idle without a mouse,
// and worker waiting on a silent mouse's handle), and the worker's CPU time and turns while it
// idles for one second in each of those states.

#include "worker/Worker.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <pthread.h>
#include <random>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// With 200 samples, PrintLatencies reads sorted index 99 for the median, 179 for p90 and 197 for
// p99.
constexpr int kSamples = 200;
constexpr int kTaskCode = 9;

// Written by the handler on the worker's thread and read by main. The thread field is a plain
// value, published by the next atomic store to startedNs, so it may be read once a second task has
// been seen to start.
struct Probe {
    std::atomic<long long> startedNs{0};
    std::atomic<bool> haveThread{false};
    pthread_t thread{};
};

long long NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
        .count();
}

// Takes the samples by value because it sorts them. The list must not be empty: size() - 1 would
// wrap around and back() would have no element.
void PrintLatencies(const char* title, std::vector<double> micros) {
    std::sort(micros.begin(), micros.end());
    auto at = [&](double fraction) {
        return micros[static_cast<std::size_t>(fraction * static_cast<double>(micros.size() - 1))];
    };
    std::printf("%-44s n=%zu  median %8.1f us  p90 %8.1f us  p99 %8.1f us  max %8.1f us\n", title,
                micros.size(), at(0.5), at(0.9), at(0.99), micros.back());
}

// Queues one task at a time at a random moment and measures until its handler starts.
std::vector<double> MeasureLatency(Worker& worker, Probe& probe) {
    // The fixed seed gives both measurements the same series of pauses, so their figures can be
    // compared.
    std::mt19937 random(42);
    std::uniform_int_distribution<int> pauseUs(3000, 12000);
    std::vector<double> micros;
    for (int i = 0; i < kSamples; ++i) {
        std::this_thread::sleep_for(std::chrono::microseconds(pauseUs(random)));
        // Zero means "not started yet". It has to be set before the task is queued, or the loop
        // below could end on the previous task's time or lose the new one.
        probe.startedNs = 0;
        const long long queuedNs = NowNs();
        worker.Queue(kTaskCode);
        while (probe.startedNs == 0) {
            std::this_thread::yield();
        }
        micros.push_back(static_cast<double>(probe.startedNs - queuedNs) / 1000.0);
    }
    return micros;
}

double ThreadCpuSeconds(pthread_t thread) {
    clockid_t clock;
    timespec value{};
    // The clock id is filled in by the first call, so the second may run only when the first
    // succeeded.
    if (pthread_getcpuclockid(thread, &clock) != 0 || clock_gettime(clock, &value) != 0) {
        return -1.0;
    }
    return static_cast<double>(value.tv_sec) + static_cast<double>(value.tv_nsec) / 1e9;
}

} // namespace

int main() {
    Probe probe;
    std::atomic<bool> mouse{false};
    Worker worker;
    worker.Dispatcher().Register(kTaskCode, [&probe] {
        probe.startedNs = NowNs();
        if (!probe.haveThread) {
            probe.thread = pthread_self();
            probe.haveThread = true;
        }
    });
    // Nothing is ever written to this pipe and its write end stays open, so the read end reports
    // neither data nor a hang-up.
    int silentMouse[2];
    if (pipe(silentMouse) != 0) {
        return 1;
    }
    worker.SetIdleHook(
        [&] {
            IdleWait wait;
            wait.watch = mouse.load();
            wait.handles = {silentMouse[0]};
            return wait;
        },
        [] { return false; });
    worker.Start();

    // Needs probe.thread, so a latency measurement has to run first.
    const auto idleCost = [&](const char* title) {
        std::this_thread::sleep_for(50ms); // let the worker fall asleep
        const std::uint64_t turnsBefore = worker.TurnCount();
        const double cpuBefore = ThreadCpuSeconds(probe.thread);
        std::this_thread::sleep_for(1s);
        const double cpuAfter = ThreadCpuSeconds(probe.thread);
        std::printf("%-44s worker CPU %.3f ms, turns %llu\n", title, (cpuAfter - cpuBefore) * 1000.0,
                    static_cast<unsigned long long>(worker.TurnCount() - turnsBefore));
    };
    PrintLatencies("queue -> handler, idle, no mouse:", MeasureLatency(worker, probe));
    idleCost("idle 1 s without a mouse:");
    // The flag changes before the wake-up, so a hook call that follows it already sees the mouse.
    mouse = true;
    worker.Wake();
    PrintLatencies("queue -> handler, waiting on a silent mouse:", MeasureLatency(worker, probe));
    idleCost("idle 1 s with a silent mouse:");
    mouse = false;

    worker.Stop();
    return 0;
}
