#include "app/DeferredUpdateChecks.h"

#include "worker/tasks/DeviceMainCore.h"
#include "worker/tasks/UpdateTasks.h"

#include <QTimer>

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

} // namespace

std::function<bool()> DeferUpdateChecks(QObject& owner, DeviceMainCore& core,
                                        std::function<bool()> idle) {
    auto gate = std::make_shared<Gate>();
    UpdateHooks(core).holdBackCheck = [gate](int task) {
        std::lock_guard hold(gate->lock);
        if (gate->released) {
            return false;
        }
        gate->held.insert(task);
        return true;
    };
    auto* poll = new QTimer(&owner);
    QObject::connect(poll, &QTimer::timeout, &owner, [poll, gate, &core, idle, &owner] {
        if (!idle()) {
            return;
        }
        poll->stop();
        QTimer::singleShot(kUpdateCheckDelayMs, &owner, [gate, &core] {
            std::set<int> tasks;
            {
                std::lock_guard hold(gate->lock);
                gate->released = true;
                tasks.swap(gate->held);
            }
            for (int task : tasks) {
                core.Queue(task);
            }
        });
    });
    poll->start(kIdlePollMs);
    return [gate] {
        std::lock_guard hold(gate->lock);
        return gate->released;
    };
}
