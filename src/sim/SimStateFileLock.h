#pragma once
// Holds the lock file beside a simulated mouse's state file for one change, so that programs
// sharing the mouse never interleave their changes (others wait meanwhile). No lock file (-1):
// nothing to hold.

#include <cerrno>
#include <sys/file.h>

class SimStateFileLock {
public:
    explicit SimStateFileLock(int fd) : fd_(fd) {
        if (fd_ >= 0) {
            while (flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
            }
        }
    }
    ~SimStateFileLock() {
        if (fd_ >= 0) {
            flock(fd_, LOCK_UN);
        }
    }
    SimStateFileLock(const SimStateFileLock&) = delete;
    SimStateFileLock& operator=(const SimStateFileLock&) = delete;

private:
    int fd_;
};
