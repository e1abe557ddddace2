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

} // namespace
