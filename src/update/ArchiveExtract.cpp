/*
 * Unpacks a ZIP archive through minizip, one entry at a time. ExtractArchive resolves the target
 * folder to a canonical base, then checks each entry's name, its encryption flag and the real
 * location of its parent folder before WriteEntry streams the data to disk. The running total
 * passes by reference through the WriteEntry calls, so the archive-wide limit spans entries. A
 * refused entry does not stop the walk, so a true result means the archive was opened, not that
 * every entry was written.
 */
#include "update/ArchiveExtract.h"

#include "platform/DebugLog.h"

#include <unzip.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Closes the archive on every return path. The handle is stored as void*, hence the cast back to
// unzFile.
struct UnzipClose {
    void operator()(void* archive) const { unzClose(static_cast<unzFile>(archive)); }
};
using UnzipPtr = std::unique_ptr<void, UnzipClose>;

constexpr std::size_t kReadBlock = 64 * 1024;
// An entry with a longer name is skipped, not unpacked under a shortened one.
constexpr std::size_t kMaxNameBytes = 4096;
// General-purpose flag bit of an encrypted entry. Without a password minizip hands out the
// entry's raw bytes, so such an entry is skipped rather than unpacked as garbage.
constexpr uLong kEncryptedFlag = 0x0001;

// The stored name with '\' read as a separator.
std::string Normalised(const std::string& name) {
    // On this platform "a\..\b" would be a single file name and its ".." would go unseen; as
    // "a/../b" the component check finds it.
    std::string out = name;
    for (char& c : out) {
        if (c == '\\') {
            c = '/';
        }
    }
    return out;
}

// True when `path` is `base` or lies below it (both canonical).
bool IsWithin(const fs::path& path, const fs::path& base) {
    auto p = path.begin();
    // Compares whole components, not text: with base /tmp/a, the path /tmp/ab is outside although
    // its text starts the same way.
    for (auto b = base.begin(); b != base.end(); ++b, ++p) {
        if (p == path.end() || *p != *b) {
            return false;
        }
    }
    return true;
}

// Writes the current entry to `target`; false (and no file left) when it fails or is too big.
bool WriteEntry(unzFile archive, const fs::path& target, std::uint64_t maxBytes,
                std::uint64_t& total, std::uint64_t maxTotal) {
    if (unzOpenCurrentFile(archive) != UNZ_OK) {
        return false;
    }
    std::error_code ignored;
    // Removing first replaces an existing file or link instead of writing through it, and
    // O_NOFOLLOW makes the open fail should a link stand there again. When an archive holds a name
    // twice, the later entry replaces the earlier file.
    fs::remove(target, ignored);
    const int fd =
        ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        unzCloseCurrentFile(archive);
        return false;
    }
    std::vector<char> buffer(kReadBlock);
    std::uint64_t written = 0;
    bool ok = true;
    while (true) {
        const int count =
            unzReadCurrentFile(archive, buffer.data(), static_cast<unsigned>(buffer.size()));
        if (count == 0) {
            break;
        }
        if (count < 0) {
            ok = false;
            break;
        }
        written += static_cast<std::uint64_t>(count);
        // Counts the bytes really unpacked, before they are written. An entry of exactly maxBytes
        // passes; one byte more fails it.
        if (written > maxBytes || total + written > maxTotal) {
            ok = false;
            break;
        }
        const char* data = buffer.data();
        std::size_t left = static_cast<std::size_t>(count);
        // write may take less than it is given: if 40000 of 65536 bytes go out, the loop continues
        // with the remaining 25536.
        while (left > 0) {
            const ssize_t put = ::write(fd, data, left);
            if (put <= 0) {
                ok = false;
                break;
            }
            data += put;
            left -= static_cast<std::size_t>(put);
        }
        if (!ok) {
            break;
        }
    }
    // A CRC mismatch is reported when the entry is closed after a complete read.
    if (unzCloseCurrentFile(archive) != UNZ_OK) {
        ok = false;
    }
    ::close(fd);
    if (!ok) {
        fs::remove(target, ignored);
        return false;
    }
    // Only complete entries count towards the total; a removed partial file uses up none of it.
    total += written;
    return true;
}

} // namespace

bool IsSafeEntryName(const std::string& name) {
    const std::string path = Normalised(name);
    // A NUL inside the name would end it early in the system calls, so the file created would not
    // have the name checked here.
    if (path.empty() || path.front() == '/' || path.find('\0') != std::string::npos) {
        return false;
    }
    // Any second character ':' is refused, so a plain file called "a:b" is skipped too.
    if (path.size() >= 2 && path[1] == ':') {
        return false; // "C:..." drive form
    }
    std::string::size_type start = 0;
    while (start <= path.size()) {
        std::string::size_type slash = path.find('/', start);
        if (slash == std::string::npos) {
            slash = path.size();
        }
        // Only a component that is exactly ".." is refused; "a..b" passes.
        if (path.compare(start, slash - start, "..") == 0 && slash - start == 2) {
            return false;
        }
        start = slash + 1;
    }
    return true;
}

bool ExtractArchive(const std::string& archivePath, const std::string& folder,
                    const ExtractLimits& limits) {
    UnzipPtr archive(unzOpen64(archivePath.c_str()));
    if (!archive) {
        return false;
    }
    unzFile zip = static_cast<unzFile>(archive.get());
    std::error_code error;
    fs::create_directories(folder, error);
    // Links in the folder's own path are resolved here, so that the resolved parents below are
    // compared with a base in the same form.
    const fs::path base = fs::weakly_canonical(fs::path(folder), error);
    if (error) {
        DebugLog(2, "unzip: no folder %s", folder.c_str());
        return true;
    }

    std::uint64_t total = 0;
    std::uint64_t entries = 0;
    for (int step = unzGoToFirstFile(zip); step == UNZ_OK; step = unzGoToNextFile(zip)) {
        // Skipped entries count as well, so with a limit of 10000 the walk stops at entry 10001
        // whatever became of the others.
        if (++entries > limits.maxEntries) {
            break;
        }
        unz_file_info64 info{};
        std::vector<char> nameBuffer(kMaxNameBytes + 1, '\0');
        if (unzGetCurrentFileInfo64(zip, &info, nameBuffer.data(), kMaxNameBytes, nullptr, 0,
                                    nullptr, 0) != UNZ_OK) {
            continue;
        }
        // The length comes from the archive, not from the first NUL, which lets IsSafeEntryName
        // see an embedded one. The minimum keeps the read inside the buffer.
        const std::string name(nameBuffer.data(),
                               std::min<std::size_t>(info.size_filename, kMaxNameBytes));
        if (info.size_filename > kMaxNameBytes || !IsSafeEntryName(name)) {
            DebugLog(2, "unzip: entry skipped: %s", name.c_str());
            continue;
        }
        if ((info.flag & kEncryptedFlag) != 0) {
            DebugLog(2, "unzip: encrypted entry skipped: %s", name.c_str());
            continue;
        }
        const std::string relative = Normalised(name);
        // A trailing '/' marks a folder entry. back() is valid because IsSafeEntryName has refused
        // empty names.
        const bool isFolder = relative.back() == '/';
        const fs::path target = base / fs::path(relative);
        const fs::path parent = isFolder ? target : target.parent_path();
        // A folder that already exists as a link must not lead elsewhere.
        const fs::path realParent = fs::weakly_canonical(parent, error);
        // If "x" below the base is a link to /etc, the entry "x/a" has the real parent /etc and is
        // skipped.
        if (error || !IsWithin(realParent, base)) {
            DebugLog(2, "unzip: entry leads outside: %s", name.c_str());
            continue;
        }
        fs::create_directories(realParent, error);
        if (isFolder) {
            continue;
        }
        // A cheap refusal by the declared size; WriteEntry counts again because the data may
        // unpack to more than was declared.
        if (info.uncompressed_size > limits.maxEntryBytes) {
            continue;
        }
        // The file is opened through the resolved parent, so the path used is the one that was
        // checked.
        if (!WriteEntry(zip, realParent / target.filename(), limits.maxEntryBytes, total,
                        limits.maxTotalBytes)) {
            DebugLog(2, "unzip: entry not unpacked: %s", name.c_str());
        }
        if (total >= limits.maxTotalBytes) {
            break;
        }
    }
    return true;
}
