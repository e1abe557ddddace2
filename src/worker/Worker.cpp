#include "worker/Worker.h"

#include "platform/DebugLog.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <mutex>
#include <poll.h>

namespace {

struct IdleHooks {
    std::function<IdleWait()> prepare;
    std::function<bool()> poll;
};

} // namespace

// Everything a turn touches. The thread holds its own reference, so a turn that outlives a
// timed-out stop and the Worker object stays sound.
struct Worker::Shared {
    DeviceTaskQueue queue;
    TaskDispatcher dispatcher;
    std::atomic<bool> stopping{false};
    std::atomic<std::uint64_t> turns{0};
    // Set before a task is taken from the queue and cleared when it has run, so that a task is
    // always either queued or running as others see it.
    std::atomic<bool> running{false};
    int emptyWakes = 0; // worker thread only

    std::mutex hooksLock;
    std::shared_ptr<const IdleHooks> hooks;

    std::shared_ptr<const IdleHooks> Hooks() {
        std::lock_guard<std::mutex> guard(hooksLock);
        return hooks;
    }
};

Worker::Worker() : shared_(std::make_shared<Shared>()) {
    // No pause between turns: an idle turn blocks in its wait, a busy one goes on at once.
    SetPeriod(std::chrono::milliseconds(0));
    SetLooping(true);
}

Worker::~Worker() {
    Stop();
}

void Worker::Queue(int code) {
    shared_->queue.Append(code);
}

bool Worker::HasPendingTask() const {
    return shared_->running || !shared_->queue.IsEmpty();
}

void Worker::SetIdleHook(std::function<IdleWait()> prepare, std::function<bool()> poll) {
    auto hooks = std::make_shared<const IdleHooks>(IdleHooks{std::move(prepare), std::move(poll)});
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
    if (shared.stopping) {
        return;
    }
    shared.running = true;
    if (const std::optional<int> code = shared.queue.TakeFront()) {
        if (!shared.dispatcher.Run(*code)) {
            DebugLog(3, "task %d has no handler", *code);
        }
        shared.running = false;
        return;
    }
    shared.running = false;
    WaitIdle(shared);
}

void Worker::WaitIdle(Shared& shared) {
    // Wake-ups seen so far are forgotten first: what to listen to is asked for after that, so a
    // change announced meanwhile ends the wait below instead of being missed.
    if (shared.queue.BeginWait() || shared.stopping) {
        return;
    }
    const std::shared_ptr<const IdleHooks> hooks = shared.Hooks();
    IdleWait wait;
    if (hooks && hooks->prepare && hooks->poll) {
        wait = hooks->prepare();
    }
    if (wait.watch && wait.ready) {
        shared.emptyWakes = 0;
        hooks->poll();
        return;
    }
    const bool distrust = shared.emptyWakes >= kEmptyWakeLimit;
    if (distrust) {
        shared.emptyWakes = 0;
    }
    std::vector<pollfd> handles;
    handles.push_back({shared.queue.WakeHandle(), POLLIN, 0});
    if (wait.watch && !distrust) {
        for (int handle : wait.handles) {
            handles.push_back({handle, POLLIN, 0});
        }
    }
    int timeoutMs = wait.watch ? wait.timeoutMs : -1;
    if (distrust) {
        timeoutMs = static_cast<int>(kDistrustWait.count());
    }
    if (handles.front().fd < 0) {
        // No wake-up handle: look at the queue and the mouse in turns.
        const auto limit = timeoutMs >= 0 ? std::chrono::milliseconds(timeoutMs) : kIdleSleepLimit;
        if (!shared.queue.WaitForTask(wait.watch ? std::min(limit, kDistrustWait) : limit) && wait.watch) {
            hooks->poll();
        }
        return;
    }
    const int ready = poll(handles.data(), handles.size(), timeoutMs);
    if (ready < 0 || shared.stopping || handles.front().revents != 0) {
        return; // interrupted, stopping, or a task (or wake-up): the next turn sees it
    }
    bool signalled = ready == 0; // a time-out means "look anyway"
    for (std::size_t i = 1; i < handles.size(); ++i) {
        signalled = signalled || handles[i].revents != 0;
    }
    if (!signalled || !wait.watch) {
        return;
    }
    if (hooks->poll() || ready == 0) {
        shared.emptyWakes = 0;
    } else if (++shared.emptyWakes == kEmptyWakeLimit) {
        DebugLog(2, "the mouse's handle is readable with nothing to read; waiting %lld ms",
                 static_cast<long long>(kDistrustWait.count()));
    }
}
