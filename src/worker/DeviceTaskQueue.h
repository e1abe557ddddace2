#pragma once
// The worker's first-in-first-out list of task codes: the UI thread appends, the worker takes.
// One lock guards every operation and is never held while a task runs. Appending also makes a
// descriptor readable (WakeHandle), so that the worker can sleep in one poll() on the mouse and
// the queue together.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>

#include "platform/WakeEvent.h"

class DeviceTaskQueue {
public:
    void Append(int code);
    // The front code, removed; empty when the queue is empty.
    std::optional<int> TakeFront();
    bool IsEmpty() const;
    std::size_t Size() const;
    // Drops every waiting code.
    void Clear();

    // Sleeps until a code is waiting, Wake() or Interrupt() is called, or `timeout` passes.
    // True when a code is waiting.
    bool WaitForTask(std::chrono::milliseconds timeout);
    // Ends the current wait (if any) once, for example when something besides a task needs
    // the worker's attention.
    void Wake();
    // Ends the current and every later wait at once until ClearInterrupt() (used at stop).
    void Interrupt();
    void ClearInterrupt();

    // A descriptor that is readable while a code waits, a Wake() is pending or the queue is
    // interrupted (once seen by BeginWait it is cleared); -1 when the system gives none.
    int WakeHandle() const { return event_.Handle(); }
    // Called before a wait on WakeHandle(): forgets the wake-ups seen so far, so the caller must
    // look at everything it waits for after this call. True when there is no point in waiting
    // (a code waits, or the queue is interrupted).
    bool BeginWait();

private:
    void SignalLocked();

    mutable std::mutex lock_;
    std::condition_variable arrived_;
    std::deque<int> codes_;
    unsigned wakeCount_ = 0;
    bool interrupted_ = false;
    WakeEvent event_;
    bool signalled_ = false; // event_ is readable
};
