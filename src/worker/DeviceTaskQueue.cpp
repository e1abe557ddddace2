#include "worker/DeviceTaskQueue.h"

void DeviceTaskQueue::SignalLocked() {
    if (!signalled_) {
        signalled_ = true;
        event_.Signal();
    }
}

bool DeviceTaskQueue::BeginWait() {
    std::lock_guard<std::mutex> guard(lock_);
    if (!codes_.empty() || interrupted_) {
        return true;
    }
    if (signalled_) {
        signalled_ = false;
        event_.Clear();
    }
    return false;
}

void DeviceTaskQueue::Append(int code) {
    {
        std::lock_guard<std::mutex> guard(lock_);
        codes_.push_back(code);
        SignalLocked();
    }
    arrived_.notify_all();
}

std::optional<int> DeviceTaskQueue::TakeFront() {
    std::lock_guard<std::mutex> guard(lock_);
    if (codes_.empty()) {
        return std::nullopt;
    }
    const int code = codes_.front();
    codes_.pop_front();
    return code;
}

bool DeviceTaskQueue::IsEmpty() const {
    std::lock_guard<std::mutex> guard(lock_);
    return codes_.empty();
}

std::size_t DeviceTaskQueue::Size() const {
    std::lock_guard<std::mutex> guard(lock_);
    return codes_.size();
}

void DeviceTaskQueue::Clear() {
    std::lock_guard<std::mutex> guard(lock_);
    codes_.clear();
}

bool DeviceTaskQueue::WaitForTask(std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> guard(lock_);
    const unsigned wakeCount = wakeCount_;
    arrived_.wait_for(guard, timeout,
                      [&] { return !codes_.empty() || interrupted_ || wakeCount_ != wakeCount; });
    return !codes_.empty();
}

void DeviceTaskQueue::Wake() {
    {
        std::lock_guard<std::mutex> guard(lock_);
        ++wakeCount_;
        SignalLocked();
    }
    arrived_.notify_all();
}

void DeviceTaskQueue::Interrupt() {
    {
        std::lock_guard<std::mutex> guard(lock_);
        interrupted_ = true;
        SignalLocked();
    }
    arrived_.notify_all();
}

void DeviceTaskQueue::ClearInterrupt() {
    std::lock_guard<std::mutex> guard(lock_);
    interrupted_ = false;
}
