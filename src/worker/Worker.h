#pragma once
// The device worker: one thread that takes one task code per turn from its queue and runs the
// code's handler; with nothing queued it runs the idle poll while a mouse is present, and
// otherwise sleeps until a task arrives.

#include "worker/DeviceTaskQueue.h"
#include "worker/TaskDispatcher.h"
#include "worker/ThreadBasic.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

class Worker : public CThreadBasic {
public:
    // Pause between two turns.
    static constexpr std::chrono::milliseconds kTurnPause{2};
    // Longest sleep of an idle worker without a mouse before it looks again on its own.
    static constexpr std::chrono::milliseconds kIdleSleepLimit{1000};

    Worker();
    ~Worker() override;

    // Appends a task code; it runs on the worker in order, one per turn. Codes queued before
    // Start() run once the worker starts; codes still waiting at Stop() are dropped.
    void Queue(int code);
    // True while a code waits; an idle poll checks this between its short reads and returns
    // early so the task starts at once.
    bool HasPendingTask() const;

    // `mousePresent` says whether the idle turn should poll; `poll` reads what the mouse sends
    // on its own and returns after a bounded time, early once HasPendingTask() is true or
    // IsRunning() is false. Either may be empty (no polling). Both run on the worker.
    void SetIdleHook(std::function<bool()> mousePresent, std::function<void()> poll);
    // Ends the idle sleep now (for example when a mouse became present outside a task).
    void Wake();

    TaskDispatcher& Dispatcher();
    // Turns begun since construction (for tests and measurements).
    std::uint64_t TurnCount() const;

private:
    struct Shared;

    std::function<void()> MakeBody() override;
    void OnStopRequested() override;
    static void Turn(Shared& shared);

    std::shared_ptr<Shared> shared_;
};
