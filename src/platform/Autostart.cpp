#include "platform/Autostart.h"

#include "platform/AtomicFile.h"
#include "platform/FolderTree.h"
#include "platform/Paths.h"
#include "platform/StartOptions.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* kAutostartFolder = "autostart/";
constexpr const char* kEntrySuffix = ".desktop";

// Escapes of a desktop-entry string value: backslash, control characters, a leading blank.
std::string EscapeValue(std::string_view text) {
    std::string result;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        switch (c) {
        case '\\':
            result += "\\\\";
            break;
        case '\n':
            result += "\\n";
            break;
        case '\r':
            result += "\\r";
            break;
        case '\t':
            result += "\\t";
            break;
        case ' ':
            result += i == 0 ? "\\s" : " ";
            break;
        default:
            result += c;
            break;
        }
    }
    return result;
}

// One argument of the Exec key in double quotes: '"', '`', '$' and '\' get a backslash inside
// the quotes, '%' is doubled so it is no field code. The value escapes come on top.
std::string QuotedExecArgument(std::string_view argument) {
    std::string quoted = "\"";
    for (char c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') {
            quoted += '\\';
        } else if (c == '%') {
            quoted += '%';
        }
        quoted += c;
    }
    quoted += '"';
    return EscapeValue(quoted);
}

} // namespace

Autostart::Autostart(std::string_view deviceName, std::string_view appId)
    : deviceName_(deviceName),
      appId_(appId),
      filePath_(ConfigHome() + kAutostartFolder + SafeFileName(appId.empty() ? deviceName : appId) + kEntrySuffix) {
    if (!appId.empty()) {
        legacyPath_ = ConfigHome() + kAutostartFolder + SafeFileName(deviceName) + kEntrySuffix;
    }
}

std::string Autostart::EntryText(std::string_view deviceName, std::string_view programPath, std::string_view icon) {
    std::string text = "[Desktop Entry]\n";
    text += "Type=Application\n";
    text += "Name=" + EscapeValue(deviceName) + "\n";
    if (!icon.empty()) {
        text += "Icon=" + EscapeValue(icon) + "\n";
    }
    text += "Exec=" + QuotedExecArgument(programPath) + " " + std::string(kAutorunOption) + "\n";
    text += "Terminal=false\n";
    text += "X-GNOME-Autostart-enabled=true\n";
    return text;
}

namespace {
bool EntryExists(const std::string& path) {
    struct stat info {};
    return !path.empty() && stat(path.c_str(), &info) == 0;
}
bool RemoveEntry(const std::string& path) {
    return path.empty() || unlink(path.c_str()) == 0 || errno == ENOENT;
}
} // namespace

bool Autostart::HasLegacyEntry() const {
    return EntryExists(legacyPath_);
}

bool Autostart::IsEnabled() const {
    return EntryExists(filePath_) || HasLegacyEntry();
}

bool Autostart::Enable(const std::string& programPath) const {
    if (programPath.empty()) {
        return false;
    }
    const std::string folder = filePath_.substr(0, filePath_.rfind('/') + 1);
    if (!CreateFolderTree(folder)) {
        return false;
    }
    // The old entry goes only once the new one is written: the user's choice is never lost.
    return WriteFileAtomically(filePath_, EntryText(deviceName_, programPath, appId_)) && RemoveEntry(legacyPath_);
}

bool Autostart::Disable() const {
    const bool removed = RemoveEntry(filePath_);
    return RemoveEntry(legacyPath_) && removed;
}

bool Autostart::MigrateLegacyEntry(const std::string& programPath) const {
    return !HasLegacyEntry() || Enable(programPath);
}
