#include "platform/SingleInstance.h"

#include "platform/DebugLog.h"
#include "platform/Paths.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* kFallbackFolderPrefix = "/tmp/mousecfg-";
constexpr const char* kLockSuffix = ".lock";

// $XDG_RUNTIME_DIR, or a private folder in /tmp that must be ours: a folder (not a link)
// owned by this user, so that nobody else can plant or hold our lock file.
std::string LockFolder() {
    std::string folder = RuntimeDir();
    if (!folder.empty()) {
        return folder;
    }
    folder = kFallbackFolderPrefix + std::to_string(getuid());
    mkdir(folder.c_str(), 0700);
    struct stat info {};
    if (lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != getuid()) {
        return {};
    }
    return folder + "/";
}

std::string LockPathFor(std::string_view deviceName) {
    const std::string folder = LockFolder();
    return folder.empty() ? std::string() : folder + SafeFileName(deviceName) + kLockSuffix;
}

} // namespace

SingleInstance::SingleInstance(std::string_view deviceName) : lockPath_(LockPathFor(deviceName)) {}

SingleInstance::SingleInstance(ExactPath, std::string lockPath) : lockPath_(std::move(lockPath)) {}

SingleInstance SingleInstance::AtPath(std::string lockPath) {
    return SingleInstance(ExactPath{}, std::move(lockPath));
}

SingleInstance::SingleInstance(SingleInstance&& other) noexcept
    : lockPath_(std::move(other.lockPath_)), fd_(other.fd_) {
    other.fd_ = -1;
}

SingleInstance::~SingleInstance() {
    if (fd_ >= 0) {
        close(fd_);
    }
}

bool SingleInstance::TryAcquire() {
    if (fd_ >= 0) {
        return true;
    }
    if (lockPath_.empty()) {
        DebugLog(2, "single instance: no private folder for the lock file");
        return true;
    }
    const int fd = open(lockPath_.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        DebugLog(2, "single instance: cannot open %s (errno %d)", lockPath_.c_str(), errno);
        return true;
    }
    int result;
    do {
        result = flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        const bool heldElsewhere = errno == EWOULDBLOCK;
        close(fd);
        if (!heldElsewhere) {
            DebugLog(2, "single instance: cannot lock %s (errno %d)", lockPath_.c_str(), errno);
        }
        return !heldElsewhere;
    }
    fd_ = fd;
    return true;
}
