#include "platform/Paths.h"

#include <cstdlib>
#include <filesystem>
#include <limits.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* kDataDirVariable = "MOUSECFG_DATA_DIR";
#ifndef MOUSECFG_INSTALLED_DATA_DIR
#define MOUSECFG_INSTALLED_DATA_DIR "../share/mousecfg"
#endif
// The installed data folder relative to the programs' folder (as configured for the install),
// and the build tree's, which mirrors the default layout.
constexpr const char* kInstalledDataDir = MOUSECFG_INSTALLED_DATA_DIR "/";
constexpr const char* kBuildTreeDataDir = "../share/mousecfg/";
constexpr const char* kUserFolderSuffix = " Files/";

std::string WithSlash(std::string path) {
    if (path.empty() || path.back() != '/') {
        path += '/';
    }
    return path;
}

// The variable's value when it is set to an absolute path (XDG ignores relative ones).
std::string AbsoluteEnv(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || value[0] != '/') {
        return {};
    }
    return value;
}

std::string HomeDir() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0') {
        return home;
    }
    if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_dir != nullptr) {
        return entry->pw_dir;
    }
    return "/tmp";
}

std::string XdgHome(const char* variable, const char* fallbackBelowHome) {
    std::string value = AbsoluteEnv(variable);
    if (value.empty()) {
        value = WithSlash(HomeDir()) + fallbackBelowHome;
    }
    return WithSlash(std::move(value));
}

bool IsRegularFile(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

} // namespace

std::string SafeFileName(std::string_view deviceName) {
    std::string name;
    name.reserve(deviceName.size());
    for (char c : deviceName) {
        name += (c == '/' || c == '\0') ? '_' : c;
    }
    if (name.size() > kMaxFileNameBytes) {
        std::size_t cut = kMaxFileNameBytes;
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) {
            --cut; // inside a multi-byte character
        }
        name.resize(cut);
    }
    if (name.empty() || name == "." || name == "..") {
        name.assign(name.empty() ? 1 : name.size(), '_');
    }
    return name;
}

std::string WithExtensionIfNone(const std::string& path, std::string_view extension) {
    const std::filesystem::path name = std::filesystem::path(path).filename();
    if (path.empty() || name.empty() || name.has_extension()) {
        return path;
    }
    return path + std::string(extension);
}

std::string ExePath() {
    char buffer[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof(buffer));
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof(buffer)) {
        return {};
    }
    return std::string(buffer, static_cast<std::size_t>(length));
}

std::string ExeDir() {
    const std::string path = ExePath();
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return "./";
    }
    return path.substr(0, slash + 1);
}

std::string DataDir() {
    if (const char* overridden = std::getenv(kDataDirVariable);
        overridden != nullptr && overridden[0] != '\0') {
        return WithSlash(overridden);
    }
    const std::string exeDir = ExeDir();
    if (IsRegularFile(exeDir + "config.xml")) {
        return exeDir;
    }
    const auto normal = [](const std::string& path) {
        return WithSlash(std::filesystem::path(path).lexically_normal().string());
    };
    const std::string installed = normal(exeDir + kInstalledDataDir);
    if (IsRegularFile(installed + "config.xml")) {
        return installed;
    }
    const std::string buildTree = normal(exeDir + kBuildTreeDataDir);
    return IsRegularFile(buildTree + "config.xml") ? buildTree : installed;
}

std::string ConfigHome() {
    return XdgHome("XDG_CONFIG_HOME", ".config");
}

std::string DataHome() {
    return XdgHome("XDG_DATA_HOME", ".local/share");
}

std::string RuntimeDir() {
    const std::string value = AbsoluteEnv("XDG_RUNTIME_DIR");
    return value.empty() ? value : WithSlash(value);
}

std::string UserDataDir(std::string_view deviceName) {
    return DataHome() + SafeFileName(deviceName) + kUserFolderSuffix;
}

std::string DatabaseDir(std::string_view deviceName) {
    return UserDataDir(deviceName) + "db/";
}

std::string TempDir(std::string_view deviceName) {
    return UserDataDir(deviceName) + "temp/";
}

std::string SimulationDataDir(std::string_view deviceName) {
    return UserDataDir(deviceName) + "simulated/";
}

std::string SkinDir(std::string_view theme) {
    return WithSlash(DataDir() + "skins/" + std::string(theme));
}
