#include "app/ReadyProbe.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

constexpr int kPollMs = 2;
// The state must hold on consecutive turns, so the calls the worker posted to the window
// before it went idle have been handled.
constexpr int kStableTurns = 2;

// Prints the mapped line at the first expose event of any window, then stops watching.
class FirstExposeReporter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Expose && watched->isWindowType() &&
            static_cast<QWindow*>(watched)->isExposed()) {
            std::printf("mousecfg-mapped\n");
            std::fflush(stdout);
            QCoreApplication::instance()->removeEventFilter(this);
        }
        return false;
    }
};

} // namespace

void StartReadyProbe(QWidget& window, std::function<bool()> ready) {
    if (std::getenv("MOUSECFG_QUIT_WHEN_READY") == nullptr) {
        return;
    }
    QCoreApplication::instance()->installEventFilter(new FirstExposeReporter(&window));
    auto* timer = new QTimer(&window);
    auto turns = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, &window, [&window, ready, turns] {
        *turns = window.isVisible() && ready() ? *turns + 1 : 0;
        if (*turns < kStableTurns) {
            return;
        }
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        const long cpuMs = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000L +
                           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000L;
        std::printf("mousecfg-ready %ld %ld\n", cpuMs, usage.ru_maxrss);
        std::fflush(stdout);
        std::_Exit(0);
    });
    timer->start(kPollMs);
}
