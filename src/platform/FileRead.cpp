#include "platform/FileRead.h"

#include <cerrno>
#include <algorithm>
#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::size_t kReadBlock = 64 * 1024;

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) {
            close(fd_);
        }
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return fd_; }

private:
    int fd_;
};

enum class Oversize { kRefuse, kCut };

FileRead ReadRegularFile(const std::string& path, std::size_t maxBytes, Oversize oversize,
                         std::string& content) {
    content.clear();
    // O_NONBLOCK: opening a FIFO without a writer (or a device) must not wait.
    const FileDescriptor file(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.Get() < 0) {
        return errno == ENOENT || errno == ENOTDIR ? FileRead::kMissing : FileRead::kUnreadable;
    }
    struct stat info {};
    if (fstat(file.Get(), &info) != 0) {
        return FileRead::kUnreadable;
    }
    if (!S_ISREG(info.st_mode)) {
        return FileRead::kNotRegular;
    }
    if (oversize == Oversize::kRefuse && info.st_size > 0 &&
        static_cast<unsigned long long>(info.st_size) > maxBytes) {
        return FileRead::kTooLarge;
    }
    // One byte more than allowed tells a file that is too large (its size may have lied).
    const std::size_t wanted = oversize == Oversize::kCut || maxBytes == SIZE_MAX
                                   ? maxBytes
                                   : maxBytes + 1;
    std::string bytes;
    bytes.reserve(std::min<std::size_t>(static_cast<std::size_t>(info.st_size) + 1, wanted));
    char block[kReadBlock];
    while (bytes.size() < wanted) {
        const std::size_t ask = std::min(sizeof block, wanted - bytes.size());
        const ssize_t got = read(file.Get(), block, ask);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return FileRead::kUnreadable;
        }
        if (got == 0) {
            break;
        }
        bytes.append(block, static_cast<std::size_t>(got));
    }
    if (bytes.size() > maxBytes) {
        return FileRead::kTooLarge;
    }
    content = std::move(bytes);
    return FileRead::kDone;
}

} // namespace

FileRead ReadBoundedFile(const std::string& path, std::size_t maxBytes, std::string& content) {
    return ReadRegularFile(path, maxBytes, Oversize::kRefuse, content);
}

FileRead ReadFileHead(const std::string& path, std::size_t maxBytes, std::string& content) {
    return ReadRegularFile(path, maxBytes, Oversize::kCut, content);
}

std::string DescribeFileRead(FileRead result, std::size_t maxBytes) {
    switch (result) {
    case FileRead::kDone:
        return "was read";
    case FileRead::kMissing:
        return "does not exist";
    case FileRead::kNotRegular:
        return "is not a regular file";
    case FileRead::kTooLarge:
        return "is larger than " + std::to_string(maxBytes) + " bytes";
    case FileRead::kUnreadable:
        break;
    }
    return "cannot be read";
}
