#include "platform/SingleInstance.h"

#include "platform/DebugLog.h"
#include "platform/Paths.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* kFallbackFolderPrefix = "/tmp/mousecfg-";
constexpr const char* kLockSuffix = ".lock";
constexpr const char* kSocketSuffix = ".sock";
// A socket path must fit sockaddr_un's 108 bytes with its terminating zero.
constexpr std::size_t kMaxSocketPath = 107;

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
    // Ours, so only we could have opened it to others: close it again.
    if ((info.st_mode & 077) != 0 && chmod(folder.c_str(), 0700) != 0) {
        return {};
    }
    return folder + "/";
}

std::string LockPathFor(std::string_view deviceName) {
    const std::string folder = LockFolder();
    return folder.empty() ? std::string() : folder + SafeFileName(deviceName) + kLockSuffix;
}

// FNV-1a: a short name that stays the same from one start to the next.
std::string ShortName(std::string_view text) {
    uint64_t hash = 1469598103934665603ULL;
    for (const unsigned char c : text) {
        hash = (hash ^ c) * 1099511628211ULL;
    }
    char name[32];
    std::snprintf(name, sizeof(name), "mousecfg-%016llx", static_cast<unsigned long long>(hash));
    return name;
}

} // namespace

std::string SingleInstance::SocketPathFor(std::string_view deviceName) {
    const std::string folder = LockFolder();
    if (folder.empty()) {
        return {};
    }
    std::string path = folder + SafeFileName(deviceName) + kSocketSuffix;
    if (path.size() > kMaxSocketPath) {
        path = folder + ShortName(deviceName) + kSocketSuffix;
    }
    return path.size() > kMaxSocketPath ? std::string() : path;
}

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
