// The manual page and the three shell completions of mousectl keep up with its command table and
// the catalogue's models, and the shells accept the completion scripts.
#include "catalogue/DeviceCatalogue.h"
#include "cli/CommandTable.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <sys/wait.h>

namespace {

const std::string kDist = std::string(MOUSECFG_TEST_SOURCE_DIR) + "/dist/";

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// True when `word` stands in `text` as a whole word (neighbours are not letters, digits, '-'
// or '_'). Hyphens are written "\-" in a manual page, so those are compared without the '\'.
bool HasWord(std::string text, const std::string& word) {
    for (std::size_t at; (at = text.find("\\-")) != std::string::npos;) {
        text.erase(at, 1);
    }
    const auto isWordChar = [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '_';
    };
    for (std::size_t at = text.find(word); at != std::string::npos;
         at = text.find(word, at + 1)) {
        const bool startOk = at == 0 || !isWordChar(text[at - 1]);
        const std::size_t end = at + word.size();
        if (startOk && (end == text.size() || !isWordChar(text[end]))) {
            return true;
        }
    }
    return false;
}

std::set<std::string> ModelNames() {
    const std::string data = std::string(MOUSECFG_TEST_DATA_DIR) + "/";
    DeviceCatalogue catalogue;
    catalogue.LoadAppConfig(data, data + "skins/", nullptr);
    std::set<std::string> names;
    for (const ConnectionMode& mode : catalogue.Config().modes) {
        names.insert(mode.model.definitionName);
    }
    return names;
}

TEST(ShippedDocs, NameEveryCommandAndModel) {
    const std::set<std::string> models = ModelNames();
    ASSERT_FALSE(models.empty());
    for (const char* file : {"man/mousectl.1", "completions/mousectl.bash",
                             "completions/_mousectl", "completions/mousectl.fish"}) {
        const std::string text = ReadFile(kDist + file);
        ASSERT_FALSE(text.empty()) << file;
        for (const CommandEntry& entry : CommandTable()) {
            EXPECT_TRUE(HasWord(text, entry.family)) << file << ": " << entry.family;
            if (entry.name[0] != '\0') {
                EXPECT_TRUE(HasWord(text, entry.name))
                    << file << ": " << entry.family << " " << entry.name;
            }
        }
        for (const std::string& model : models) {
            EXPECT_TRUE(HasWord(text, model)) << file << ": " << model;
        }
    }
}

TEST(ShippedDocs, ShellsAcceptTheCompletions) {
    struct Check {
        const char* shell;
        const char* file;
    };
    int checked = 0;
    for (const Check& check : {Check{"bash", "mousectl.bash"}, Check{"zsh", "_mousectl"},
                               Check{"fish", "mousectl.fish"}}) {
        const std::string shell = check.shell;
        if (std::system(("command -v " + shell + " >/dev/null 2>&1").c_str()) != 0) {
            continue;
        }
        const int status =
            std::system((shell + " -n '" + kDist + "completions/" + check.file + "'").c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << check.shell;
        ++checked;
    }
    if (checked == 0) {
        GTEST_SKIP() << "none of bash, zsh and fish is installed";
    }
}

// Every screenshot the metainfo lists is shipped in docs/screenshots/ (the web site serves that
// folder) as a PNG of the stated size, in the shape software centres show: 16:9, at least 620
// pixels wide.
TEST(ShippedDocs, MetainfoScreenshotsAreShippedAtTheirStatedSize) {
    const std::string metainfo = ReadFile(kDist + MOUSECFG_APP_ID + ".metainfo.xml");
    const std::string imageTag = "<image type=\"source\" width=\"";
    int listed = 0;
    for (std::size_t at = metainfo.find(imageTag); at != std::string::npos; at = metainfo.find(imageTag, at + 1)) {
        ++listed;
        int width = 0;
        int height = 0;
        char url[256] = {};
        ASSERT_EQ(std::sscanf(metainfo.c_str() + at, "<image type=\"source\" width=\"%d\" height=\"%d\">%255[^<]",
                              &width, &height, url),
                  3);
        const std::string address = url;
        const std::string name = address.substr(address.rfind('/') + 1);
        EXPECT_EQ(address.rfind("https://", 0), 0u) << address;
        EXPECT_GE(width, 620) << name;
        EXPECT_EQ(width * 9, height * 16) << name;
        const std::string png = ReadFile(std::string(MOUSECFG_TEST_SOURCE_DIR) + "/docs/screenshots/" + name);
        ASSERT_GE(png.size(), 24u) << name << " is not shipped";
        ASSERT_EQ(png.compare(1, 3, "PNG"), 0) << name;
        const auto bigEndian = [&png](std::size_t offset) {
            return (static_cast<unsigned char>(png[offset]) << 24) | (static_cast<unsigned char>(png[offset + 1]) << 16) |
                   (static_cast<unsigned char>(png[offset + 2]) << 8) | static_cast<unsigned char>(png[offset + 3]);
        };
        EXPECT_EQ(bigEndian(16), width) << name; // the IHDR chunk's width and height
        EXPECT_EQ(bigEndian(20), height) << name;
    }
    EXPECT_GE(listed, 1);
}

} // namespace
