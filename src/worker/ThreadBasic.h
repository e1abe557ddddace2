#pragma once
// Reusable thread base: runs a body once or in a loop with a pause, until told to stop; a stop
// waits a bounded time and then leaves a busy thread to finish on its own.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

class CThreadBasic {
public:
    static constexpr std::chrono::milliseconds kStopWait{1000};

    CThreadBasic();
    virtual ~CThreadBasic();
    CThreadBasic(const CThreadBasic&) = delete;
    CThreadBasic& operator=(const CThreadBasic&) = delete;

    // Pause between two turns of a looping thread (default 1 ms; 0: none, for a body that
    // blocks by itself while there is nothing to do).
    void SetPeriod(std::chrono::milliseconds period);
    // Looping: call the body again and again while running; otherwise call it once.
    void SetLooping(bool looping);

    // Starts the thread; skipped (false) while it is running or an earlier thread that was
    // left to finish has not finished yet.
    bool Start();
    // Clears the running flag and waits at most `wait` for the thread to end. True when it
    // ended; otherwise the thread is left to finish its turn on its own (it keeps everything
    // it uses alive) and the object may be destroyed at once.
    bool Stop(std::chrono::milliseconds wait = kStopWait);

    bool IsRunning() const;
    // Waits at most `wait` for the thread started last to end (it need not have been stopped).
    bool WaitDone(std::chrono::milliseconds wait) const;
    // Steady-clock milliseconds (truncated) at the last start; the thread's result.
    std::uint32_t ExitValue() const;

protected:
    // The body of one turn, called at start. It runs on the thread and may outlive this
    // object after a timed-out stop, so it must hold what it uses (shared state), not `this`.
    virtual std::function<void()> MakeBody() = 0;
    // Called by Stop after the running flag is cleared, so that a body that waits wakes up.
    virtual void OnStopRequested() {}

private:
    struct State;

    static void ThreadProcedure(std::shared_ptr<State> state);

    std::shared_ptr<State> state_;
    std::thread thread_;
};
