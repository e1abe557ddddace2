#include "platform/Settings.h"

#include "platform/AtomicFile.h"
#include "platform/FileRead.h"
#include "platform/FolderTree.h"
#include "platform/Paths.h"

#include <charconv>
#include <mutex>
#include <utility>
#include <vector>

namespace {

constexpr const char* kFileName = "settings.ini";
constexpr const char* kSectionLine = "[settings]";
// A handful of short lines; anything far larger is not our file.
constexpr std::size_t kMaxFileBytes = 64 * 1024;

using Entry = std::pair<std::string, std::string>;

// One lock for every Settings object: writes are read-modify-write of the whole file.
std::mutex g_settingsLock;

std::string_view Trim(std::string_view text) {
    const char* blanks = " \t\r";
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) {
        return {};
    }
    const std::size_t last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

// "name=value" lines; blank lines, comments, section headers and lines without '=' are skipped.
std::vector<Entry> ParseEntries(std::string_view content) {
    std::vector<Entry> entries;
    while (!content.empty()) {
        const std::size_t end = content.find('\n');
        const std::string_view line = Trim(content.substr(0, end));
        content.remove_prefix(end == std::string_view::npos ? content.size() : end + 1);
        if (line.empty() || line.front() == '#' || line.front() == ';' || line.front() == '[') {
            continue;
        }
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) {
            continue;
        }
        const std::string_view name = Trim(line.substr(0, equals));
        if (name.empty() || name.find('\0') != std::string_view::npos) {
            continue;
        }
        entries.emplace_back(std::string(name), std::string(Trim(line.substr(equals + 1))));
    }
    return entries;
}

std::string LoadContent(const std::string& path) {
    std::string content;
    if (ReadBoundedFile(path, kMaxFileBytes, content) != FileRead::kDone) {
        return {};
    }
    return content;
}

std::vector<Entry> LoadEntries(const std::string& path) {
    return ParseEntries(LoadContent(path));
}

// A name that reads back as written: no '=', no control characters, no surrounding blanks,
// and not starting like a comment or a section header.
bool IsUsableName(std::string_view name) {
    if (name.empty() || Trim(name) != name || name.find('=') != std::string_view::npos ||
        std::string_view("[#;").find(name.front()) != std::string_view::npos) {
        return false;
    }
    for (char c : name) {
        if (static_cast<unsigned char>(c) < 0x20) {
            return false;
        }
    }
    return true;
}

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

} // namespace

int ParseDecimal(std::string_view text) {
    text = Trim(text);
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    int value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc() ? value : 0;
}

Settings Settings::ForDevice(std::string_view deviceName) {
    return Settings(ConfigHome() + SafeFileName(deviceName) + "/" + kFileName);
}

Settings::Settings(std::string filePath) : filePath_(std::move(filePath)) {}

std::optional<std::string> Settings::ReadText(std::string_view name) const {
    std::lock_guard<std::mutex> guard(g_settingsLock);
    for (const auto& [heldName, value] : held_) {
        if (heldName == name) {
            return std::to_string(value);
        }
    }
    for (const Entry& entry : LoadEntries(filePath_)) {
        if (entry.first == name) {
            return entry.second;
        }
    }
    return std::nullopt;
}

int Settings::ReadInt(std::string_view name) const {
    const std::optional<std::string> text = ReadText(name);
    return text ? ParseDecimal(*text) : 0;
}

bool Settings::HasValue(std::string_view name) const {
    return ReadText(name).has_value();
}

bool Settings::WriteInt(std::string_view name, int value) {
    if (!IsUsableName(name)) {
        return false;
    }
    std::lock_guard<std::mutex> guard(g_settingsLock);
    DropHeld(name);
    return WriteLocked(name, value);
}

void Settings::Hold(std::string_view name, int value) {
    if (!IsUsableName(name)) {
        return;
    }
    std::lock_guard<std::mutex> guard(g_settingsLock);
    DropHeld(name);
    held_.emplace_back(std::string(name), value);
}

bool Settings::WriteHeld() {
    std::lock_guard<std::mutex> guard(g_settingsLock);
    bool written = true;
    for (const auto& [name, value] : std::exchange(held_, {})) {
        written = WriteLocked(name, value) && written;
    }
    return written;
}

void Settings::DropHeld(std::string_view name) {
    std::erase_if(held_, [name](const auto& held) { return held.first == name; });
}

// The file with the value replaced; the caller holds g_settingsLock.
bool Settings::WriteLocked(std::string_view name, int value) {
    const std::string previous = LoadContent(filePath_);
    std::vector<Entry> entries = ParseEntries(previous);
    bool replaced = false;
    for (Entry& entry : entries) {
        if (entry.first == name) {
            entry.second = std::to_string(value);
            replaced = true;
        }
    }
    if (!replaced) {
        entries.emplace_back(std::string(name), std::to_string(value));
    }
    std::string content = std::string(kSectionLine) + "\n";
    for (const Entry& entry : entries) {
        content += entry.first + "=" + entry.second + "\n";
    }
    if (content == previous) {
        return true; // unchanged: no rewrite, no sync of the file and its folder
    }
    const std::string folder = FolderOf(filePath_);
    if (!folder.empty() && !CreateFolderTree(folder)) {
        return false;
    }
    return WriteFileAtomically(filePath_, content);
}
