#pragma once
// The download folder ("<userDataDir>/temp/") belongs to one update task at a time. The task holds
// an exclusive lock on the folder itself while it works; the kernel drops the lock when the
// process ends in any way, so a folder with files in it and no holder holds what a killed task
// left (a partial package, an unpacked image) and is emptied at the next start.

#include <string>

class DownloadFolderLock {
public:
    // Creates the folder when needed and waits for any other task using it.
    explicit DownloadFolderLock(const std::string& folder);
    ~DownloadFolderLock();
    DownloadFolderLock(const DownloadFolderLock&) = delete;
    DownloadFolderLock& operator=(const DownloadFolderLock&) = delete;

    // False when the folder could not be opened (nothing else guards it then).
    bool Held() const { return fd_ >= 0; }
    // The lock goes with the installer this task starts, which runs from the folder after this
    // program ends.
    void PassToChildren();

private:
    int fd_ = -1;
};

// Removes everything in the download folder when no task holds it. Writes nothing when the
// folder is missing or empty. True when files were removed.
bool ClearAbandonedDownloads(const std::string& folder);

// Removes what the folder holds, keeping the folder (and so its lock).
void EmptyDownloadFolder(const std::string& folder);
