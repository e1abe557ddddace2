#include "platform/StaleFiles.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr auto kLegacyStaleAge = std::chrono::minutes(1);
constexpr std::size_t kRandomCharacters = 6; // what mkstemp puts in place of "XXXXXX"

bool IsDigits(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

bool IsRandomPart(std::string_view text) {
    if (text.size() != kRandomCharacters) {
        return false;
    }
    for (const char c : text) {
        const bool alphanumeric = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!alphanumeric) {
            return false;
        }
    }
    return true;
}

bool ProcessIsGone(std::string_view digits) {
    if (digits.size() > 9) {
        return true; // no process number is that long
    }
    const pid_t pid = static_cast<pid_t>(std::stol(std::string(digits)));
    if (pid <= 0) {
        return true;
    }
    return kill(pid, 0) != 0 && errno == ESRCH;
}

// "<name>.tmp<pid>" or "<name>.tmp<pid>.XXXXXX": the writer's process number, else empty.
std::string_view WriterOf(std::string_view name) {
    if (name.size() > kRandomCharacters + 1 && name[name.size() - kRandomCharacters - 1] == '.' &&
        IsRandomPart(name.substr(name.size() - kRandomCharacters))) {
        const std::string_view shorter = name.substr(0, name.size() - kRandomCharacters - 1);
        if (!WriterOf(shorter).empty()) {
            return WriterOf(shorter);
        }
    }
    const std::size_t mark = name.rfind(".tmp");
    if (mark == std::string_view::npos || mark == 0) {
        return {};
    }
    const std::string_view digits = name.substr(mark + 4);
    return IsDigits(digits) ? digits : std::string_view{};
}

bool IsLegacyTemporary(std::string_view name) {
    constexpr std::string_view kSettings = "settings.ini.";
    return name.size() == kSettings.size() + kRandomCharacters && name.substr(0, kSettings.size()) == kSettings &&
           IsRandomPart(name.substr(kSettings.size()));
}

} // namespace

std::string FolderOf(const std::string& path) {
    const std::string folder = fs::path(path).parent_path().string();
    return folder.empty() ? "." : folder;
}

std::string TemporaryFilePattern(const std::string& path) {
    return path + ".tmp" + std::to_string(getpid()) + ".XXXXXX";
}

int RemoveStaleTemporaryFiles(const std::string& folder) {
    int removed = 0;
    std::error_code error;
    const auto now = fs::file_time_type::clock::now();
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        std::error_code ignored;
        if (!entry.is_regular_file(ignored)) {
            continue;
        }
        const std::string name = entry.path().filename().string();
        const std::string_view writer = WriterOf(name);
        bool stale = false;
        if (!writer.empty()) {
            stale = ProcessIsGone(writer);
        } else if (IsLegacyTemporary(name)) {
            const auto written = entry.last_write_time(ignored);
            stale = !ignored && now - written > kLegacyStaleAge;
        }
        if (stale && fs::remove(entry.path(), ignored)) {
            ++removed;
        }
    }
    return removed;
}
