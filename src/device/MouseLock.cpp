#include "device/MouseLock.h"

#include "platform/Paths.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr std::chrono::milliseconds kFirstRetry{1};
constexpr std::chrono::milliseconds kLongestRetry{10};
constexpr std::size_t kHolderBytes = 256;

// "<program>, process <pid>", the program's name as the system knows it.
std::string SelfDescription() {
    std::string name;
    std::ifstream comm("/proc/self/comm");
    std::getline(comm, name);
    if (name.empty()) {
        name = "another program";
    }
    return name + ", process " + std::to_string(getpid());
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
            if (reporter_) {
                reporter_(Holder());
            }
        }
        // Short steps at first: most sequences of another program end within milliseconds.
        std::this_thread::sleep_for(retry);
        retry = std::min(retry * 2, kLongestRetry);
    }
    WriteHolder();
    return true;
}

void MouseLock::WriteHolder() {
    const std::string text = SelfDescription();
    if (ftruncate(fd_, 0) == 0) {
        [[maybe_unused]] const ssize_t written = pwrite(fd_, text.data(), text.size(), 0);
    }
}

std::string MouseLock::Holder() const {
    const int fd = open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return {};
    }
    char text[kHolderBytes] = {};
    const ssize_t count = pread(fd, text, sizeof text - 1, 0);
    close(fd);
    return count > 0 ? std::string(text, static_cast<std::size_t>(count)) : std::string();
}

void MouseLock::Unlock() {
    if (--depth_ == 0) {
        // Nobody holds it: no holder text (a failed truncation leaves a stale one, harmless).
        [[maybe_unused]] const int truncated = ftruncate(fd_, 0);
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
    if (lock_ != nullptr) {
        lock_->Unlock();
        lock_ = nullptr;
    }
    taken_ = false;
}

std::string MouseLockPath(const std::string& userDataDir, const std::string& simulatedModel) {
    return userDataDir + (simulatedModel.empty() ? std::string("mouse.lock")
                                                 : "simulated-" + SafeFileName(simulatedModel) + ".lock");
}
