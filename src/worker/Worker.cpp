#include "worker/Worker.h"

#include "platform/DebugLog.h"

#include <atomic>
#include <mutex>

namespace {

struct IdleHooks {
    std::function<bool()> mousePresent;
    std::function<void()> poll;
};

} // namespace

// Everything a turn touches. The thread holds its own reference, so a turn that outlives a
// timed-out stop and the Worker object stays sound.
struct Worker::Shared {
    DeviceTaskQueue queue;
    TaskDispatcher dispatcher;
    std::atomic<bool> stopping{false};
    std::atomic<std::uint64_t> turns{0};

    std::mutex hooksLock;
    std::shared_ptr<const IdleHooks> hooks;

    std::shared_ptr<const IdleHooks> Hooks() {
        std::lock_guard<std::mutex> guard(hooksLock);
        return hooks;
    }
};

Worker::Worker() : shared_(std::make_shared<Shared>()) {
    SetPeriod(kTurnPause);
    SetLooping(true);
}

Worker::~Worker() {
    Stop();
}

void Worker::Queue(int code) {
    shared_->queue.Append(code);
}

bool Worker::HasPendingTask() const {
    return !shared_->queue.IsEmpty();
}

void Worker::SetIdleHook(std::function<bool()> mousePresent, std::function<void()> poll) {
    auto hooks =
        std::make_shared<const IdleHooks>(IdleHooks{std::move(mousePresent), std::move(poll)});
    {
        std::lock_guard<std::mutex> guard(shared_->hooksLock);
        shared_->hooks = std::move(hooks);
    }
    shared_->queue.Wake();
}

void Worker::Wake() {
    shared_->queue.Wake();
}

TaskDispatcher& Worker::Dispatcher() {
    return shared_->dispatcher;
}

std::uint64_t Worker::TurnCount() const {
    return shared_->turns;
}

std::function<void()> Worker::MakeBody() {
    shared_->stopping = false;
    shared_->queue.ClearInterrupt();
    return [shared = shared_] { Turn(*shared); };
}

void Worker::OnStopRequested() {
    shared_->stopping = true;
    shared_->queue.Interrupt();
    shared_->queue.Clear();
}

void Worker::Turn(Shared& shared) {
    ++shared.turns;
    const std::shared_ptr<const IdleHooks> hooks = shared.Hooks();
    const auto mousePresent = [&] {
        return hooks && hooks->mousePresent && hooks->poll && hooks->mousePresent();
    };
    // Nothing to do and nothing to poll: sleep until a task arrives (it then runs in this turn).
    if (shared.queue.IsEmpty() && !shared.stopping && !mousePresent()) {
        shared.queue.WaitForTask(kIdleSleepLimit);
    }
    if (shared.stopping) {
        return;
    }
    if (const std::optional<int> code = shared.queue.TakeFront()) {
        if (!shared.dispatcher.Run(*code)) {
            DebugLog(3, "task %d has no handler", *code);
        }
    }
    if (shared.stopping || !shared.queue.IsEmpty()) {
        return;
    }
    if (mousePresent()) {
        hooks->poll();
    }
}
