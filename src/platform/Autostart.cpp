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

Autostart::Autostart(std::string_view deviceName)
    : deviceName_(deviceName),
      filePath_(ConfigHome() + kAutostartFolder + SafeFileName(deviceName) + kEntrySuffix) {}

std::string Autostart::EntryText(std::string_view deviceName, std::string_view programPath) {
    std::string text = "[Desktop Entry]\n";
    text += "Type=Application\n";
    text += "Name=" + EscapeValue(deviceName) + "\n";
    text += "Exec=" + QuotedExecArgument(programPath) + " " + std::string(kAutorunOption) + "\n";
    text += "Terminal=false\n";
    text += "X-GNOME-Autostart-enabled=true\n";
    return text;
}

bool Autostart::IsEnabled() const {
    struct stat info {};
    return stat(filePath_.c_str(), &info) == 0;
}

bool Autostart::Enable(const std::string& programPath) const {
    if (programPath.empty()) {
        return false;
    }
    const std::string folder = filePath_.substr(0, filePath_.rfind('/') + 1);
    if (!CreateFolderTree(folder)) {
        return false;
    }
    return WriteFileAtomically(filePath_, EntryText(deviceName_, programPath));
}

bool Autostart::Disable() const {
    return unlink(filePath_.c_str()) == 0 || errno == ENOENT;
}
