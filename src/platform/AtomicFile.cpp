#include "platform/AtomicFile.h"

#include "platform/StaleFiles.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kMaxLinks = 40; // as the kernel allows in one path lookup

FileWrite FromErrno(int error) {
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return FileWrite::kNoFolder;
    case EACCES:
    case EPERM:
    case EROFS:
        return FileWrite::kNotPermitted;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return FileWrite::kNoSpace;
    case EISDIR:
        return FileWrite::kFolder;
    default:
        return FileWrite::kFailed;
    }
}

// What an existing path is: kDone for a regular file, else its refusal.
FileWrite KindOf(const struct stat& info) {
    if (S_ISREG(info.st_mode)) {
        return FileWrite::kDone;
    }
    return S_ISDIR(info.st_mode) ? FileWrite::kFolder : FileWrite::kSpecialFile;
}

// Follows symbolic links to the name a write lands in; false when they loop or go too deep.
bool FollowLinks(const std::string& path, std::string& target) {
    target = path;
    for (int depth = 0; depth < kMaxLinks; ++depth) {
        struct stat info {};
        if (lstat(target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            return true;
        }
        std::vector<char> link(PATH_MAX + 1);
        const ssize_t length = readlink(target.c_str(), link.data(), link.size() - 1);
        if (length <= 0) {
            return false;
        }
        const std::string next(link.data(), static_cast<std::size_t>(length));
        target = next.front() == '/' ? next : FolderOf(target) + "/" + next;
    }
    return false;
}

// The state of the final target: kDone when it may be replaced or created, with `existing`
// set when a regular file is there.
FileWrite Inspect(const std::string& target, bool& existing, struct stat& info) {
    existing = false;
    if (target.empty() || target.back() == '/') {
        return FileWrite::kFolder;
    }
    if (lstat(target.c_str(), &info) == 0) {
        existing = true;
        return KindOf(info);
    }
    if (errno != ENOENT) {
        return FromErrno(errno);
    }
    struct stat folder {};
    if (stat(FolderOf(target).c_str(), &folder) != 0) {
        return FromErrno(errno);
    }
    return S_ISDIR(folder.st_mode) ? FileWrite::kDone : FileWrite::kNoFolder;
}

bool WriteAll(int fd, std::string_view content) {
    while (!content.empty()) {
        const ssize_t written = write(fd, content.data(), content.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        content.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// Makes the rename itself durable. A folder that cannot be synced is not an error.
void SyncFolder(const std::string& folder) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

// The new file's permissions and owner: those of the file it replaces, else the default mode.
bool TakeOver(int fd, bool existing, const struct stat& old, const FileWriteOptions& options) {
    if (!existing) {
        return fchmod(fd, options.newFileMode) == 0;
    }
    if (old.st_uid != geteuid() || old.st_gid != getegid()) {
        // Only an administrator may give the file away; anyone else's copy becomes theirs.
        if (fchown(fd, old.st_uid, old.st_gid) != 0 && errno != EPERM) {
            return false;
        }
    }
    return fchmod(fd, old.st_mode & 07777) == 0;
}

} // namespace

std::string WriteTargetOf(const std::string& path) {
    std::string target;
    FollowLinks(path, target);
    return target;
}

FileWrite CheckWriteTarget(const std::string& path) {
    std::string target;
    if (!FollowLinks(path, target)) {
        return FileWrite::kFailed;
    }
    bool existing = false;
    struct stat info {};
    const FileWrite state = Inspect(target, existing, info);
    if (state != FileWrite::kDone) {
        return state;
    }
    if (access(FolderOf(target).c_str(), W_OK | X_OK) != 0) {
        return FromErrno(errno);
    }
    return FileWrite::kDone;
}

FileWrite ReplaceFileContent(const std::string& path, std::string_view content,
                             const FileWriteOptions& options) {
    std::string target;
    if (!FollowLinks(path, target)) {
        return FileWrite::kFailed;
    }
    bool existing = false;
    struct stat old {};
    const FileWrite state = Inspect(target, existing, old);
    if (state != FileWrite::kDone) {
        return state;
    }
    // Named with our process so that a start-up can tell one left by a killed writer.
    const std::string pattern = TemporaryFilePattern(target);
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        return FromErrno(errno);
    }
    const std::string temporary(name.data());
    const auto fail = [&temporary](int error) {
        unlink(temporary.c_str());
        return FromErrno(error);
    };
    if (!TakeOver(fd, existing, old, options) || !WriteAll(fd, content) ||
        (options.durable && fsync(fd) != 0)) {
        const int error = errno;
        close(fd);
        return fail(error);
    }
    if (close(fd) != 0) {
        return fail(errno);
    }
    // Something may have taken the name while we wrote: a rename would replace it.
    bool nowExisting = false;
    struct stat now {};
    const FileWrite still = Inspect(target, nowExisting, now);
    if (still != FileWrite::kDone) {
        unlink(temporary.c_str());
        return still;
    }
    if (rename(temporary.c_str(), target.c_str()) != 0) {
        return fail(errno);
    }
    if (options.durable) {
        SyncFolder(FolderOf(target));
    }
    return FileWrite::kDone;
}

bool WriteFileAtomically(const std::string& path, std::string_view content) {
    return ReplaceFileContent(path, content) == FileWrite::kDone;
}

std::string DescribeFileWrite(FileWrite result) {
    switch (result) {
    case FileWrite::kDone:
        return "was written";
    case FileWrite::kFolder:
        return "is a folder";
    case FileWrite::kSpecialFile:
        return "is not a regular file (a device, FIFO or socket)";
    case FileWrite::kNoFolder:
        return "is in a folder that does not exist";
    case FileWrite::kNotPermitted:
        return "cannot be written (no permission, or a read-only disk)";
    case FileWrite::kNoSpace:
        return "cannot be written: the disk is full";
    case FileWrite::kFailed:
        break;
    }
    return "cannot be written";
}
