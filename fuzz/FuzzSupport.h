#pragma once
// Helpers shared by the fuzz targets: one temporary folder per process, emptied between inputs,
// and whole-file writes. The folder is in memory (/dev/shm) where the system has one: targets
// that write files or a store for every input would otherwise wait on the disk, not fuzz.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <unistd.h>

namespace fuzz {

// A fresh folder below the system's temporary folder, removed when the process ends.
class TempFolder {
public:
    explicit TempFolder(const char* prefix) {
        std::string pattern = (Base() / prefix).string() + "XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        path_ = pattern;
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    // The path with a trailing '/'.
    std::string Dir() const { return path_.string() + "/"; }

    // Removes everything inside the folder.
    void Empty() const {
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(path_, ignored)) {
            std::filesystem::remove_all(entry.path(), ignored);
        }
    }

private:
    static std::filesystem::path Base() {
        const char* memory = "/dev/shm";
        return access(memory, W_OK | X_OK) == 0 ? std::filesystem::path(memory)
                                                : std::filesystem::temp_directory_path();
    }

    std::filesystem::path path_;
};

inline void WriteFile(const std::filesystem::path& path, std::string_view bytes) {
    std::error_code ignored;
    std::filesystem::create_directories(path.parent_path(), ignored);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        std::abort();
    }
}

} // namespace fuzz
