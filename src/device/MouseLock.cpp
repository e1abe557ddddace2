/*
 * Keeps programs and threads from using the mouse at the same time, with two locks taken in a
 * fixed order. Take first locks the recursive mutex, which guards depth_ and reporter_, and only
 * the outermost Take goes on to flock() the file. The Hold it returns carries the duty to unlock,
 * on the thread that took it, because the mutex belongs to that thread.
 */
#include "device/MouseLock.h"

#include "platform/Paths.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr std::chrono::milliseconds kFirstRetry{1};
constexpr std::chrono::milliseconds kLongestRetry{10};

// "<program>, process <pid>", the program's name as the system knows it.
std::string ProcessDescription(long pid) {
    std::string name;
    std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
    std::getline(comm, name);
    if (name.empty()) {
        name = "another program";
    }
    return name + ", process " + std::to_string(pid);
}

// The process holding a flock() on the file `device`/`inode`, from /proc/locks, whose lines read
// "1: FLOCK  ADVISORY  WRITE 1234 fd:01:5678 0 EOF" (device numbers in hex); 0 when none.
long FlockHolder(dev_t device, ino_t inode) {
    std::ifstream locks("/proc/locks");
    std::string line;
    while (std::getline(locks, line)) {
        std::istringstream words(line);
        std::string number, kind, mode, access, file;
        long pid = 0;
        // A waiter's line has "->" as its second word and is skipped, so the pid returned is a
        // holder's.
        if (!(words >> number >> kind >> mode >> access >> pid >> file) || kind != "FLOCK") {
            continue;
        }
        unsigned major = 0, minor = 0;
        unsigned long long node = 0;
        // fd:01:5678 reads as major 253, minor 1, inode 5678. The macros major and minor of
        // sys/sysmacros.h expand only before a parenthesis, so they can stand beside variables of
        // the same name.
        if (std::sscanf(file.c_str(), "%x:%x:%llu", &major, &minor, &node) == 3 &&
            node == static_cast<unsigned long long>(inode) && major == major(device) &&
            minor == minor(device)) {
            return pid;
        }
    }
    return 0;
}

} // namespace

MouseLock::MouseLock(std::string path, Timing timing) : path_(std::move(path)), timing_(timing) {}

MouseLock::~MouseLock() {
    if (fd_ >= 0) {
        close(fd_);
    }
}

void MouseLock::SetWaitReporter(std::function<void(const std::string&)> reporter) {
    std::lock_guard<std::recursive_mutex> guard(threads_);
    reporter_ = std::move(reporter);
}

MouseLock::Hold MouseLock::Take() {
    threads_.lock();
    if (depth_ == 0 && !Lock()) {
        threads_.unlock();
        return Hold();
    }
    ++depth_;
    return Hold(this, true);
}

bool MouseLock::Lock() {
    if (fd_ < 0) {
        // Stays open between holds. O_CLOEXEC keeps the descriptor, and the lock tied to it, from
        // programs started through exec.
        fd_ = open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd_ < 0) {
            return false;
        }
    }
    const auto start = std::chrono::steady_clock::now();
    auto retry = kFirstRetry;
    bool reported = false;
    while (flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK && errno != EINTR) {
            return false;
        }
        const auto waited = std::chrono::steady_clock::now() - start;
        if (waited >= timing_.limit) {
            return false;
        }
        if (!reported && waited >= timing_.patience) {
            reported = true;
            // Runs on the waiting thread with threads_ held, and the time it takes counts towards
            // the limit.
            if (reporter_) {
                reporter_(Holder());
            }
        }
        // Short steps at first: most sequences of another program end within milliseconds.
        std::this_thread::sleep_for(retry);
        // The steps are 1, 2, 4, 8 and then 10 ms.
        retry = std::min(retry * 2, kLongestRetry);
    }
    return true;
}

// The lock file is never written: the kernel's table of locks names the holder, so taking and
// leaving the lock costs no disk write.
std::string MouseLock::Holder() const {
    struct stat file {};
    if (stat(path_.c_str(), &file) != 0) {
        return {};
    }
    const long pid = FlockHolder(file.st_dev, file.st_ino);
    return pid > 0 ? ProcessDescription(pid) : std::string();
}

void MouseLock::Unlock() {
    // Inner holds only count down. The file lock goes with the last one and before the mutex, so
    // the next thread finds depth_ at 0 and locks the file anew.
    if (--depth_ == 0) {
        flock(fd_, LOCK_UN);
    }
    threads_.unlock();
}

MouseLock::Hold::Hold(Hold&& other) noexcept : lock_(other.lock_), taken_(other.taken_) {
    other.lock_ = nullptr;
    other.taken_ = false;
}

MouseLock::Hold& MouseLock::Hold::operator=(Hold&& other) noexcept {
    if (this != &other) {
        // When a hold is assigned a new Take() of the same lock, depth_ goes 1, 2, 1 and the file
        // stays locked throughout.
        Release();
        lock_ = other.lock_;
        taken_ = other.taken_;
        other.lock_ = nullptr;
        other.taken_ = false;
    }
    return *this;
}

MouseLock::Hold::~Hold() {
    Release();
}

void MouseLock::Hold::Release() {
    // Null for an empty, moved-from or unguarded hold, which has nothing to unlock.
    if (lock_ != nullptr) {
        lock_->Unlock();
        lock_ = nullptr;
    }
    taken_ = false;
}

// No separator is added, so userDataDir has to end with one.
std::string MouseLockPath(const std::string& userDataDir, const std::string& simulatedModel) {
    return userDataDir + (simulatedModel.empty() ? std::string("mouse.lock")
                                                 : "simulated-" + SafeFileName(simulatedModel) + ".lock");
}
