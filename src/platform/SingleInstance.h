#pragma once
// Keeps a second copy of the program from running: an exclusive lock on a file named by the
// device name in the user's runtime folder. The lock goes with the process. The hand-over
// socket of the running copy lives beside the lock.

#include <string>
#include <string_view>

class SingleInstance {
public:
    // The lock of the program named `deviceName`, in $XDG_RUNTIME_DIR or, without it,
    // in /tmp/mousecfg-<uid>/.
    explicit SingleInstance(std::string_view deviceName);
    // The lock on `lockPath` (tests and other layouts).
    static SingleInstance AtPath(std::string lockPath);
    ~SingleInstance();

    SingleInstance(SingleInstance&& other) noexcept;
    SingleInstance& operator=(SingleInstance&&) = delete;
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // True when this process now holds the lock (or already held it); false while another
    // process holds it. When the lock file cannot be made at all the guard cannot work, and
    // the start is allowed (true) rather than blocked forever.
    bool TryAcquire();
    bool IsHeld() const { return fd_ >= 0; }

    const std::string& LockPath() const { return lockPath_; }
    // The running copy's hand-over socket for `deviceName`, beside its lock in the private
    // runtime folder; empty when there is no such folder.
    static std::string SocketPathFor(std::string_view deviceName);

private:
    struct ExactPath {};
    SingleInstance(ExactPath, std::string lockPath);

    std::string lockPath_;
    int fd_ = -1;
};
