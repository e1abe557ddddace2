#include "app/ReadyProbe.h"

#include <QTimer>
#include <QWidget>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

constexpr int kPollMs = 2;
// The state must hold on consecutive turns, so the calls the worker posted to the window
// before it went idle have been handled.
constexpr int kStableTurns = 2;
// After the first line the window is watched less often (the probe should not be what keeps it
// busy), for long enough that the update checks' results have reached it.
constexpr int kIdlePollMs = 20;
constexpr int kIdleStableTurns = 5;

struct Usage {
    long cpuMs = 0;
    long peakKb = 0;
};

Usage UsageNow() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    Usage now;
    now.cpuMs = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000L +
                (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000L;
    now.peakKb = usage.ru_maxrss;
    return now;
}

// VmRSS of /proc/self/status; 0 when it cannot be read.
long ResidentKb() {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr) {
        return 0;
    }
    long kb = 0;
    char line[256];
    while (std::fgets(line, sizeof line, status) != nullptr) {
        if (std::sscanf(line, "VmRSS: %ld", &kb) == 1) {
            break;
        }
    }
    std::fclose(status);
    return kb;
}

} // namespace

void StartReadyProbe(QWidget& window, std::function<bool()> ready, std::function<bool()> settled) {
    const char* mode = std::getenv("MOUSECFG_QUIT_WHEN_READY");
    if (mode == nullptr) {
        return;
    }
    const bool untilIdle = std::strcmp(mode, "idle") == 0;
    auto* timer = new QTimer(&window);
    auto turns = std::make_shared<int>(0);
    auto readyTold = std::make_shared<bool>(false);
    QObject::connect(timer, &QTimer::timeout, &window,
                     [&window, timer, ready, settled, turns, readyTold, untilIdle] {
                         const bool idle = *readyTold && settled && settled();
                         const bool holds = window.isVisible() && ready() && (!*readyTold || idle);
                         *turns = holds ? *turns + 1 : 0;
                         if (*turns < (*readyTold ? kIdleStableTurns : kStableTurns)) {
                             return;
                         }
                         const Usage usage = UsageNow();
                         if (!*readyTold) {
                             std::printf("mousecfg-ready %ld %ld\n", usage.cpuMs, usage.peakKb);
                             std::fflush(stdout);
                             if (!untilIdle) {
                                 std::_Exit(0);
                             }
                             *readyTold = true;
                             *turns = 0;
                             timer->setInterval(kIdlePollMs);
                             return;
                         }
                         std::printf("mousecfg-idle %ld %ld %ld\n", usage.cpuMs, usage.peakKb,
                                     ResidentKb());
                         std::fflush(stdout);
                         std::_Exit(0);
                     });
    timer->start(kPollMs);
}
