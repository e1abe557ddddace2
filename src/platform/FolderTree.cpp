#include "platform/FolderTree.h"

#include <cerrno>
#include <sys/stat.h>
#include <sys/types.h>

namespace {

constexpr mode_t kFolderMode = 0700;

bool IsFolder(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace

bool CreateFolderTree(const std::string& path) {
    if (path.empty()) {
        return false;
    }
    if (IsFolder(path)) {
        return true;
    }
    // Every prefix that ends just before a '/', in order, then the whole path.
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        const std::string prefix = path.substr(0, slash);
        if (!prefix.empty() && prefix.back() != '/') {
            mkdir(prefix.c_str(), kFolderMode);
        }
    }
    if (mkdir(path.c_str(), kFolderMode) == 0) {
        return true;
    }
    return errno == EEXIST && IsFolder(path);
}
