#include "worker/ThreadBasic.h"

#include "platform/DebugLog.h"

#include <atomic>
#include <condition_variable>
#include <mutex>

// What the thread shares with its owner. The thread holds its own reference, so a thread that
// outlives a timed-out stop never touches freed memory.
struct CThreadBasic::State {
    std::atomic<bool> running{false};
    bool looping = false;
    std::chrono::milliseconds period{1};
    std::uint32_t exitValue = 0;
    std::function<void()> body;

    std::mutex lock;
    std::condition_variable signal; // the stop request (ends the pause) and the done signal
    bool done = true;
};

CThreadBasic::CThreadBasic() : state_(std::make_shared<State>()) {}

CThreadBasic::~CThreadBasic() {
    Stop();
}

void CThreadBasic::SetPeriod(std::chrono::milliseconds period) {
    std::lock_guard<std::mutex> guard(state_->lock);
    state_->period = period;
}

void CThreadBasic::SetLooping(bool looping) {
    std::lock_guard<std::mutex> guard(state_->lock);
    state_->looping = looping;
}

bool CThreadBasic::Start() {
    {
        std::lock_guard<std::mutex> guard(state_->lock);
        if (state_->running || !state_->done) {
            return false;
        }
    }
    if (thread_.joinable()) {
        thread_.join(); // ended already (done is set); only the join is left
    }
    auto state = state_;
    std::function<void()> body = MakeBody();
    {
        std::lock_guard<std::mutex> guard(state->lock);
        state->body = std::move(body);
        state->exitValue =
            static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                           std::chrono::steady_clock::now().time_since_epoch())
                                           .count());
        state->done = false;
        state->running = true;
    }
    try {
        thread_ = std::thread(&CThreadBasic::ThreadProcedure, state);
    } catch (const std::system_error& error) {
        DebugLog(2, "thread start failed: %s", error.what());
        std::lock_guard<std::mutex> guard(state->lock);
        state->running = false;
        state->done = true;
        return false;
    }
    return true;
}

namespace {

// A body that throws ends its turn, not the process.
void RunGuarded(const std::function<void()>& body) {
    try {
        body();
    } catch (const std::exception& error) {
        DebugLog(2, "thread turn failed: %s", error.what());
    } catch (...) {
        DebugLog(2, "thread turn failed");
    }
}

} // namespace

void CThreadBasic::ThreadProcedure(std::shared_ptr<State> state) {
    bool looping;
    std::chrono::milliseconds period;
    std::function<void()> body;
    {
        std::lock_guard<std::mutex> guard(state->lock);
        looping = state->looping;
        period = state->period;
        body = state->body;
    }
    if (looping) {
        while (state->running) {
            RunGuarded(body);
            if (period.count() > 0) {
                std::unique_lock<std::mutex> guard(state->lock);
                state->signal.wait_for(guard, period, [&] { return !state->running; });
            }
        }
    } else {
        RunGuarded(body);
    }
    std::lock_guard<std::mutex> guard(state->lock);
    state->running = false;
    state->done = true;
    state->signal.notify_all();
}

bool CThreadBasic::Stop(std::chrono::milliseconds wait) {
    {
        std::lock_guard<std::mutex> guard(state_->lock);
        state_->running = false;
        state_->signal.notify_all();
    }
    OnStopRequested();
    if (!thread_.joinable()) {
        // Never started, or already left to finish: nothing to wait for here.
        std::lock_guard<std::mutex> guard(state_->lock);
        return state_->done;
    }
    const bool ended = WaitDone(wait);
    if (ended) {
        thread_.join();
    } else {
        DebugLog(2, "thread still busy after %lld ms; left to finish",
                 static_cast<long long>(wait.count()));
        thread_.detach();
    }
    return ended;
}

bool CThreadBasic::IsRunning() const {
    return state_->running;
}

bool CThreadBasic::WaitDone(std::chrono::milliseconds wait) const {
    std::unique_lock<std::mutex> guard(state_->lock);
    return state_->signal.wait_for(guard, wait, [&] { return state_->done; });
}

std::uint32_t CThreadBasic::ExitValue() const {
    std::lock_guard<std::mutex> guard(state_->lock);
    return state_->exitValue;
}
