#pragma once
// The worker's first-in-first-out list of task codes: the UI thread appends, the worker takes.
// One lock guards every operation and is never held while a task runs.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>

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

private:
    mutable std::mutex lock_;
    std::condition_variable arrived_;
    std::deque<int> codes_;
    unsigned wakeCount_ = 0;
    bool interrupted_ = false;
};
