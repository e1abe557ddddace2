/*
 * Guards the download folder with flock on a descriptor of the folder itself, and empties it.
 * DownloadFolderLock waits for the lock and gives it up by closing the descriptor, while
 * ClearAbandonedDownloads only tries for it.
 */
#include "update/DownloadFolder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

int OpenFolder(const std::string& folder) {
    return ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

bool HasEntries(const std::string& folder) {
    std::error_code error;
    return fs::is_directory(folder, error) && !fs::is_empty(folder, error) && !error;
}

} // namespace

DownloadFolderLock::DownloadFolderLock(const std::string& folder) {
    std::error_code error;
    fs::create_directories(folder, error);
    fd_ = OpenFolder(folder);
    if (fd_ < 0) {
        return;
    }
    while (::flock(fd_, LOCK_EX) != 0) {
        // A signal only interrupts the wait, so it is repeated; any other error leaves fd_ at -1
        // and Held() false.
        if (errno != EINTR) {
            ::close(fd_);
            fd_ = -1;
            return;
        }
    }
}

DownloadFolderLock::~DownloadFolderLock() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

// Clears close-on-exec. The lock belongs to the open file description that parent and child share,
// so it lasts until the last copy is closed.
void DownloadFolderLock::PassToChildren() {
    if (fd_ >= 0) {
        ::fcntl(fd_, F_SETFD, 0);
    }
}

void EmptyDownloadFolder(const std::string& folder) {
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        // An entry that cannot be removed does not stop the others from being removed.
        std::error_code ignored;
        fs::remove_all(entry->path(), ignored);
    }
    fs::create_directories(folder, error);
}

bool ClearAbandonedDownloads(const std::string& folder) {
    if (!HasEntries(folder)) {
        return false;
    }
    const int fd = OpenFolder(folder);
    if (fd < 0) {
        return false;
    }
    // LOCK_NB fails at once when a task holds the folder. Once obtained, the lock is kept while
    // emptying, so a task starting meanwhile waits in its constructor.
    const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    if (free) {
        EmptyDownloadFolder(folder);
    }
    ::close(fd);
    return free;
}
