#include "app/DeferredUpdateChecks.h"

#include "worker/tasks/DeviceMainCore.h"
#include "worker/tasks/UpdateTasks.h"

#include <QTimer>

#include <malloc.h>

#include <memory>
#include <mutex>
#include <set>

namespace {

constexpr int kIdlePollMs = 200;

// Shared by the worker (which asks) and the UI thread (which releases).
struct Gate {
    std::mutex lock;
    bool released = false;
    std::set<int> held;
};

// Calls `then` (once) on the first turn of the poll that `idle` holds; the poll ends with it.
void WhenIdle(QObject& owner, const std::function<bool()>& idle, std::function<void()> then) {
    auto* poll = new QTimer(&owner);
    QObject::connect(poll, &QTimer::timeout, &owner, [poll, idle, then] {
        if (!idle()) {
            return;
        }
        poll->stop();
        poll->deleteLater();
        then();
    });
    poll->start(kIdlePollMs);
}

} // namespace

void DeferUpdateChecks(QObject& owner, DeviceMainCore& core, std::function<bool()> idle) {
    auto gate = std::make_shared<Gate>();
    UpdateHooks(core).holdBackCheck = [gate](int task) {
        std::lock_guard hold(gate->lock);
        if (gate->released) {
            return false;
        }
        gate->held.insert(task);
        return true;
    };
    WhenIdle(owner, idle, [gate, &core, idle, &owner] {
        QTimer::singleShot(kUpdateCheckDelayMs, &owner, [gate, &core, idle, &owner] {
            std::set<int> tasks;
            {
                std::lock_guard hold(gate->lock);
                gate->released = true;
                tasks.swap(gate->held);
            }
            for (int task : tasks) {
                core.Queue(task);
            }
            // The checks count as pending until they have run.
            WhenIdle(owner, idle, [] { malloc_trim(0); });
        });
    });
}
