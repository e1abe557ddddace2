/*
 * Builds the list from a proc-style folder: collect the numeric entries, sort them, keep the
 * user's processes that name a display, then look up each executable and drop repeated names. Root
 * folder, user and own pid are parameters, so the same walk runs on a prepared folder.
 */
#include "appswitch/RunningApps.h"

#include "appswitch/ActiveApp.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The environment block is at most this long for our purpose; a display variable is early
// in practice, and a huge environment must not make the list slow.
constexpr std::size_t kEnvironmentReadLimit = 64 * 1024;

// Unreadable counts as no display, so a process whose environment is closed to us is left out.
bool NamesADisplay(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return false;
    }
    // Files under /proc report a size of 0, so a fixed block is read and then cut to the bytes
    // that really came.
    std::string block(kEnvironmentReadLimit, '\0');
    file.read(block.data(), static_cast<std::streamsize>(block.size()));
    block.resize(static_cast<std::size_t>(file.gcount()));
    std::size_t start = 0;
    while (start < block.size()) {
        // Entries are separated by NUL bytes. The last one may lack its NUL when the read stopped
        // at the limit; it then ends with the block.
        std::size_t end = block.find('\0', start);
        if (end == std::string::npos) {
            end = block.size();
        }
        const std::string_view entry(block.data() + start, end - start);
        // The match is anchored at the entry's start, so "MY_DISPLAY=:0" does not count. An empty
        // value does.
        if (entry.rfind("DISPLAY=", 0) == 0 || entry.rfind("WAYLAND_DISPLAY=", 0) == 0) {
            return true;
        }
        start = end + 1;
    }
    return false;
}

bool AllDigits(const std::string& text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

} // namespace

std::vector<std::string> ListRunningAppNames(const std::string& procRoot, uid_t uid, int ownPid) {
    // Oldest processes first, so that of two spellings of one name the first started is shown.
    std::vector<int> pids;
    // With an error code, a folder that cannot be opened yields an empty loop instead of an
    // exception.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(procRoot, error)) {
        const std::string pidText = entry.path().filename().string();
        // Nine digits at most (999999999) always fit an int, so stoi cannot throw.
        if (AllDigits(pidText) && pidText.size() <= 9) {
            pids.push_back(std::stoi(pidText));
        }
    }
    std::sort(pids.begin(), pids.end());

    std::vector<std::string> names;
    for (int pid : pids) {
        const std::filesystem::path folder = std::filesystem::path(procRoot) / std::to_string(pid);
        struct stat info {};
        // A process may end between the listing and this point; the failed stat then just skips
        // it.
        if (pid == ownPid || stat(folder.c_str(), &info) != 0 || info.st_uid != uid ||
            !NamesADisplay((folder / "environ").string())) {
            continue;
        }
        const std::string name = ExecutableOfPid(pid, procRoot);
        if (!name.empty() &&
            std::none_of(names.begin(), names.end(), [&name](const std::string& n) { return SameAppName(n, name); })) {
            names.push_back(name);
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> ListRunningAppNames() {
    return ListRunningAppNames("/proc", getuid(), static_cast<int>(getpid()));
}
