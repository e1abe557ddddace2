/*
 * Cleans and compares the names a desktop gives to an application and finds the name of a
 * process's executable. CleanAppName sets the standard: IsValidAppName accepts just the texts it
 * leaves unchanged, and ExecutableOfPid passes what it reads through it. Names() removes
 * duplicates with SameAppName, which SameAs uses too.
 */
#include "appswitch/ActiveApp.h"

#include "platform/Utf8.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>

namespace {

// Bytes outside A to Z pass unchanged, so UTF-8 sequences stay intact and the locale plays no
// part.
char FoldAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

} // namespace

bool SameAppName(const std::string& a, const std::string& b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return FoldAscii(x) == FoldAscii(y); });
}

std::vector<std::string> ActiveApp::Names() const {
    std::vector<std::string> names;
    // The order sets the precedence, and the first spelling wins: "firefox", "Firefox",
    // "Navigator", "firefox-esr" gives firefox, Navigator, firefox-esr.
    for (const std::string* name : {&appId, &wmClass, &wmInstance, &executable}) {
        if (name->empty()) {
            continue;
        }
        const bool seen = std::any_of(names.begin(), names.end(),
                                      [name](const std::string& n) { return SameAppName(n, *name); });
        if (!seen) {
            names.push_back(*name);
        }
    }
    return names;
}

std::string ActiveApp::RuleName() const {
    const std::vector<std::string> names = Names();
    return names.empty() ? std::string() : names.front();
}

bool ActiveApp::SameAs(const ActiveApp& other) const {
    return pid == other.pid && SameAppName(appId, other.appId) && SameAppName(wmClass, other.wmClass) &&
           SameAppName(wmInstance, other.wmInstance) && SameAppName(executable, other.executable);
}

std::string CleanAppName(const std::string& text) {
    std::string clean;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = utf8::SequenceLength(text, i);
        if (length == 0) {
            ++i; // a malformed byte
            continue;
        }
        const unsigned char first = static_cast<unsigned char>(text[i]);
        const bool control = length == 1 && (first < 0x20 || first == 0x7F);
        if (!control) {
            // Stops at the first character that does not fit: with 254 bytes kept, a two-byte
            // character would make 256, so the result ends at 254.
            if (clean.size() + length > kAppNameMaxBytes) {
                break;
            }
            clean.append(text, i, length);
        }
        i += length;
    }
    // Trimming comes last because removed bytes or the cut can leave blanks at the ends. If only
    // blanks remain, `first` is not before `last` and the result is empty.
    const auto first = std::find_if_not(clean.begin(), clean.end(), IsBlank);
    const auto last = std::find_if_not(clean.rbegin(), clean.rend(), IsBlank).base();
    return first < last ? std::string(first, last) : std::string();
}

bool IsValidAppName(const std::string& text) {
    return !text.empty() && CleanAppName(text) == text;
}

std::string ExecutableOfPid(int pid, const std::string& procRoot) {
    if (pid <= 0) {
        return {};
    }
    const std::filesystem::path folder = std::filesystem::path(procRoot) / std::to_string(pid);
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink(folder / "exe", error);
    if (!error && !exe.empty()) {
        // A replaced binary reads "/usr/bin/app (deleted)".
        std::string name = exe.filename().string();
        const std::string deleted = " (deleted)";
        if (name.size() > deleted.size() && name.compare(name.size() - deleted.size(), deleted.size(), deleted) == 0) {
            name.resize(name.size() - deleted.size());
        }
        return CleanAppName(name);
    }
    // Reached when the link cannot be read. Linux cuts this name to 15 characters; if the file
    // cannot be opened, `name` stays empty.
    std::ifstream comm(folder / "comm");
    std::string name;
    std::getline(comm, name);
    return CleanAppName(name);
}
