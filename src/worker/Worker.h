#pragma once
// The device worker: one thread that takes one task code per turn from its queue and runs the
// code's handler. With nothing queued it sleeps in one blocking wait (poll) on the task queue's
// wake-up handle together with the handles of the mouse's interfaces, with no time-out while
// nothing is due: a queued task or a report from the mouse wakes it, nothing else does.

#include "worker/DeviceTaskQueue.h"
#include "worker/TaskDispatcher.h"
#include "worker/ThreadBasic.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// What the idle worker listens to besides its queue, asked for before each wait.
struct IdleWait {
    bool watch = false;       // false: no mouse to listen to; wait for a task only
    bool ready = false;       // a report is waiting already: poll at once
    std::vector<int> handles; // descriptors that turn readable when the mouse sends something
    int timeoutMs = -1;       // poll after this long even without a sign (-1: never)
};

class Worker : public CThreadBasic {
public:
    // Without a wake-up handle (a system that gives none), an idle worker still looks at its
    // queue this often.
    static constexpr std::chrono::milliseconds kIdleSleepLimit{1000};
    // Wakes in a row that found nothing to read before the worker stops trusting the mouse's
    // handles for one wait of kDistrustWait (a handle that stays readable must not make it spin).
    static constexpr int kEmptyWakeLimit = 3;
    static constexpr std::chrono::milliseconds kDistrustWait{100};

    Worker();
    ~Worker() override;

    // Appends a task code; it runs on the worker in order, one per turn. Codes queued before
    // Start() run once the worker starts; codes still waiting at Stop() are dropped.
    void Queue(int code);
    // True while a task waits in the queue or runs.
    bool HasPendingTask() const;

    // `prepare` says what to listen to while idle (called on the worker before each wait);
    // `poll` reads what the mouse sent without waiting and returns whether it read anything.
    // Both run on the worker; either may be empty (no listening).
    void SetIdleHook(std::function<IdleWait()> prepare, std::function<bool()> poll);
    // Ends the current wait now, so that `prepare` is asked again (for example when a mouse
    // became present outside a task).
    void Wake();

    TaskDispatcher& Dispatcher();
    // Turns begun since construction (for tests and measurements).
    std::uint64_t TurnCount() const;

private:
    struct Shared;

    std::function<void()> MakeBody() override;
    void OnStopRequested() override;
    static void Turn(Shared& shared);
    static void WaitIdle(Shared& shared);

    std::shared_ptr<Shared> shared_;
};
