#pragma once
// One lock per mouse, shared by every program of the user through a lock file: a program holds
// it for an exchange sequence (a command's writes, the settings read, a firmware transfer), so
// that two programs never interleave their frames. Re-entrant within a process: a sequence may
// run another one inside it, and threads of one process take turns.

#include <chrono>
#include <functional>
#include <mutex>
#include <string>

struct MouseLockTiming {
    // How long another program may hold the lock before the waiting is reported.
    std::chrono::milliseconds patience{3000};
    // How long to wait at most; then the sequence is not run.
    std::chrono::milliseconds limit{60000};
};

class MouseLock {
public:
    using Timing = MouseLockTiming;

    // The lock file (made when missing); its folder must exist.
    explicit MouseLock(std::string path, Timing timing = {});
    ~MouseLock();
    MouseLock(const MouseLock&) = delete;
    MouseLock& operator=(const MouseLock&) = delete;

    // Told once per wait, with who holds the lock ("mousecfg, process 1234"), when that
    // program keeps it longer than the patience.
    void SetWaitReporter(std::function<void(const std::string& holder)> reporter);

    class Hold {
    public:
        Hold() = default;
        Hold(Hold&& other) noexcept;
        Hold& operator=(Hold&& other) noexcept;
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
        ~Hold();
        // A hold where no lock is in use (a program that shares its mouse with nobody).
        static Hold Unguarded() { return Hold(nullptr, true); }
        // False when the lock could not be taken within the limit.
        explicit operator bool() const { return taken_; }

    private:
        friend class MouseLock;
        Hold(MouseLock* lock, bool taken) : lock_(lock), taken_(taken) {}
        void Release();
        MouseLock* lock_ = nullptr;
        bool taken_ = false;
    };

    // Waits for the lock (see Timing). An empty Hold when it was not taken.
    Hold Take();
    // Who holds the lock now ("mousectl, process 1234"); empty when nobody does or it is unknown.
    std::string Holder() const;

private:
    bool Lock();
    void Unlock();

    std::string path_;
    Timing timing_;
    int fd_ = -1;
    int depth_ = 0;
    std::recursive_mutex threads_;
    std::function<void(const std::string&)> reporter_;
};

// The lock file of the mouse whose store lives in userDataDir: one for the real mice, one per
// simulated model (simulatedModel empty for a real mouse).
std::string MouseLockPath(const std::string& userDataDir, const std::string& simulatedModel);
