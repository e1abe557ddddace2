#include "i18n/LanguageText.h"

#include "i18n/LanFile.h"
#include "i18n/LanguageFileCheck.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace {

constexpr int kInitialLanguageId = 2052;
// More distinct languages than this and the cache starts afresh (only a caller cycling through
// arbitrary ids gets there).
constexpr std::size_t kMaxCachedLanguages = 64;

// What tells one version of a file from another without reading it.
struct FileStamp {
    bool exists = false;
    std::filesystem::file_time_type modified{};
    std::uintmax_t size = 0;

    bool operator==(const FileStamp&) const = default;
};

struct CachedFile {
    std::string path;
    FileStamp stamp;
    std::uint64_t checkedAt = 0; // the value of `changes` when the stamp was taken
    std::shared_ptr<const lan::TextTable> texts;
};

std::atomic<int> currentLanguageId{kInitialLanguageId};
std::atomic<LanguageFileCheck> fileCheck{LanguageFileCheck::kEveryLookup};
std::atomic<std::uint64_t> changes{0}; // counts LanguageFilesChanged calls

std::mutex folderMutex;
std::string languageFolder;

std::mutex cacheMutex;
std::unordered_map<int, CachedFile> cache;

FileStamp StampOf(const std::string& path) {
    std::error_code error;
    FileStamp stamp;
    if (!std::filesystem::is_regular_file(path, error)) {
        return stamp;
    }
    stamp.modified = std::filesystem::last_write_time(path, error);
    if (error) {
        return stamp;
    }
    stamp.size = std::filesystem::file_size(path, error);
    stamp.exists = !error;
    return stamp;
}

std::string LanguageFilePath(int languageId) {
    std::string path = LanguageFolder();
    if (!path.empty() && path.back() != '/') {
        path += '/';
    }
    return path + std::to_string(languageId) + ".lan";
}

// The parsed file of a language, read again when its path or its stamp has changed.
std::shared_ptr<const lan::TextTable> TextsOf(int languageId) {
    const std::string path = LanguageFilePath(languageId);
    const LanguageFileCheck check = fileCheck.load();
    const std::uint64_t changesNow = changes.load();
    {
        // A burst of lookups (a page filled, a command's output) costs no file system call.
        std::lock_guard lock(cacheMutex);
        const auto found = cache.find(languageId);
        if (found != cache.end() && found->second.path == path &&
            (check == LanguageFileCheck::kNever ||
             (check == LanguageFileCheck::kWhenTold && found->second.checkedAt == changesNow))) {
            return found->second.texts;
        }
    }
    const FileStamp stamp = StampOf(path);
    {
        std::lock_guard lock(cacheMutex);
        const auto found = cache.find(languageId);
        if (found != cache.end() && found->second.path == path && found->second.stamp == stamp) {
            found->second.checkedAt = changesNow;
            return found->second.texts;
        }
    }
    auto texts = std::make_shared<lan::TextTable>();
    if (stamp.exists) {
        lan::ReadFile(path, *texts);
    }
    std::lock_guard lock(cacheMutex);
    if (cache.size() >= kMaxCachedLanguages && cache.find(languageId) == cache.end()) {
        cache.clear();
    }
    cache[languageId] = CachedFile{path, stamp, changesNow, texts};
    return texts;
}

} // namespace

void SetLanguageFolder(const std::string& folder) {
    std::lock_guard lock(folderMutex);
    languageFolder = folder;
}

std::string LanguageFolder() {
    std::lock_guard lock(folderMutex);
    return languageFolder;
}

int CurrentLanguageId() {
    return currentLanguageId.load();
}

void SetCurrentLanguageId(int id) {
    currentLanguageId.store(id);
}

std::string LanguageText(int number) {
    return LanguageTextIn(CurrentLanguageId(), number);
}

std::string LanguageTextIn(int languageId, int number) {
    const auto texts = TextsOf(languageId);
    const auto found = texts->find(number);
    return found == texts->end() ? std::string() : found->second;
}

void SetLanguageFileCheck(LanguageFileCheck check) {
    fileCheck.store(check);
}

void LanguageFilesChanged() {
    changes.fetch_add(1);
}
