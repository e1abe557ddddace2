/*
 * Makes a regular file executable and starts it with posix_spawn in this program's environment,
 * without waiting for it.
 */
#include "update/InstallerLauncher.h"

#include "platform/DebugLog.h"

#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

extern char** environ;

bool ProcessInstallerLauncher::Launch(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return false;
    }
    // Keeps the other permission bits: 0644 becomes 0744.
    if (::chmod(path.c_str(), (info.st_mode & 07777) | S_IRUSR | S_IXUSR) != 0) {
        return false;
    }
    std::vector<char> program(path.begin(), path.end());
    program.push_back('\0');
    // The path is the only argument.
    char* argv[] = {program.data(), nullptr};
    pid_t pid = 0;
    const int error = ::posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv, environ);
    if (error != 0) {
        DebugLog(2, "installer %s not started (%d)", path.c_str(), error);
        return false;
    }
    return true;
}

void ProcessInstallerLauncher::EndProcess() {
    // Skips destructors, atexit handlers and the flushing of stdio buffers.
    std::_Exit(0);
}
