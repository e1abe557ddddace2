#pragma once
// A descriptor another thread can make readable, so that a thread blocked in poll() on it (and
// on other descriptors) wakes up: an eventfd on Linux, a pipe elsewhere. Signal() and Clear()
// are cheap and may be called from any thread; the descriptor stays readable from the first
// Signal() until the next Clear().

class WakeEvent {
public:
    WakeEvent();
    ~WakeEvent();
    WakeEvent(const WakeEvent&) = delete;
    WakeEvent& operator=(const WakeEvent&) = delete;

    // The descriptor to poll for reading; -1 when none could be made.
    int Handle() const { return readEnd_; }
    void Signal();
    // Makes the descriptor not readable again.
    void Clear();

private:
    int readEnd_ = -1;
    int writeEnd_ = -1; // the same as readEnd_ for an eventfd
};
