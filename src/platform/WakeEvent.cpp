/*
 * Turns a Signal() on one thread into readable data on a descriptor that another thread polls, and
 * Clear() reads that data away.
 */
#include "platform/WakeEvent.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <unistd.h>

#ifdef __linux__
#include <sys/eventfd.h>
#endif

WakeEvent::WakeEvent() {
#ifdef __linux__
    readEnd_ = writeEnd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
#else
    int ends[2];
    if (pipe(ends) == 0) {
        for (int end : ends) {
            // Both ends are non-blocking: Clear() reads until the pipe is empty, and a blocking
            // read would hang there.
            fcntl(end, F_SETFL, fcntl(end, F_GETFL) | O_NONBLOCK);
            fcntl(end, F_SETFD, FD_CLOEXEC);
        }
        readEnd_ = ends[0];
        writeEnd_ = ends[1];
    }
#endif
}

WakeEvent::~WakeEvent() {
    if (readEnd_ >= 0) {
        close(readEnd_);
    }
    // An eventfd is both ends at once and must be closed once.
    if (writeEnd_ >= 0 && writeEnd_ != readEnd_) {
        close(writeEnd_);
    }
}

void WakeEvent::Signal() {
    if (writeEnd_ < 0) {
        return;
    }
#ifdef __linux__
    const uint64_t one = 1;
    while (write(writeEnd_, &one, sizeof one) < 0 && errno == EINTR) {
    }
#else
    const char one = 1;
    // Only an interrupted write is retried; a full pipe ends the loop, being readable already.
    while (write(writeEnd_, &one, 1) < 0 && errno == EINTR) {
    }
#endif
}

void WakeEvent::Clear() {
    if (readEnd_ < 0) {
        return;
    }
    char drain[64];
    for (;;) {
        const ssize_t count = read(readEnd_, drain, sizeof drain);
        if (count < 0 && errno == EINTR) {
            continue;
        }
#ifdef __linux__
        break; // one read resets an eventfd
#else
        if (count <= 0) {
            break;
        }
#endif
    }
}
