// ZIP extraction of arbitrary archives into a folder nested three levels inside a private
// temporary folder: nothing crashes, nothing appears outside the extraction folder, no link is
// made, nothing unpacked exceeds the limits, and an encrypted entry is never unpacked.

#include "FuzzSupport.h"

#include "update/ArchiveExtract.h"

#include <unzip.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr ExtractLimits kLimits{1u << 20, 4u << 20, 200};

// Names of the archive's entries, each with whether any entry of that name is encrypted.
std::map<std::string, bool> EncryptedNames(const std::string& archivePath) {
    std::map<std::string, bool> names;
    unzFile zip = unzOpen64(archivePath.c_str());
    if (zip == nullptr) {
        return names;
    }
    int entries = 0;
    for (int step = unzGoToFirstFile(zip); step == UNZ_OK && entries < 1000;
         step = unzGoToNextFile(zip), ++entries) {
        unz_file_info64 info{};
        char name[512] = {};
        if (unzGetCurrentFileInfo64(zip, &info, name, sizeof name - 1, nullptr, 0, nullptr, 0) !=
                UNZ_OK ||
            info.size_filename >= sizeof name - 1) {
            continue;
        }
        // The same name twice (one plain, one encrypted) may lawfully leave a file.
        auto [it, added] = names.emplace(name, (info.flag & 1) != 0);
        if (!added) {
            it->second = false;
        }
    }
    unzClose(zip);
    return names;
}

void CheckTree(const fs::path& root, const fs::path& out) {
    std::error_code error;
    std::uint64_t total = 0;
    for (auto it = fs::recursive_directory_iterator(root, error);
         it != fs::recursive_directory_iterator(); it.increment(error)) {
        if (error) {
            std::abort();
        }
        const fs::path& path = it->path();
        const std::string relative = fs::relative(path, root).string();
        if (relative == "archive.zip" || relative == "x" || relative == "x/y" ||
            relative == "x/y/z") {
            continue;
        }
        if (relative.rfind("x/y/z/out", 0) != 0) {
            std::abort(); // written outside the extraction folder
        }
        if (it->is_symlink()) {
            std::abort();
        }
        if (it->is_regular_file()) {
            const std::uint64_t size = it->file_size();
            if (size > kLimits.maxEntryBytes) {
                std::abort();
            }
            total += size;
        }
    }
    if (total > kLimits.maxTotalBytes) {
        std::abort();
    }
    (void)out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz::TempFolder folder("archive-fuzz-");
    folder.Empty();
    const fs::path root = folder.Path();
    const fs::path out = root / "x" / "y" / "z" / "out";
    const std::string archive = (root / "archive.zip").string();
    fuzz::WriteFile(archive, std::string_view(reinterpret_cast<const char*>(data), size));

    const bool opened = ExtractArchive(archive, out.string(), kLimits);
    CheckTree(root, out);
    if (opened) {
        for (const auto& [name, encrypted] : EncryptedNames(archive)) {
            std::error_code ignored;
            if (encrypted && IsSafeEntryName(name) && name.back() != '/' &&
                fs::is_regular_file(out / name, ignored)) {
                std::abort(); // an encrypted entry was unpacked
            }
        }
    }
    return 0;
}
