/*
 * Keeps tests of platform code out of the user's real home and settings. SetUp makes the folder
 * and redirects the environment through env_, which remembers the values it replaces. TearDown
 * deletes the folder, and the old environment returns later, when the fixture object and its
 * ScopedEnv are destroyed.
 */
#pragma once
// A fresh temporary folder per test, with the XDG variables pointed into it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>

class ScopedEnv {
public:
    void Set(const std::string& name, const std::optional<std::string>& value) {
        // Only the first Set of a name saves the old value, as a later one would save the test's
        // own. A variable that was not set is kept as nullopt, so it is unset again and not left
        // empty.
        if (saved_.count(name) == 0) {
            const char* old = std::getenv(name.c_str());
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        Apply(name, value);
    }
    ~ScopedEnv() {
        for (const auto& [name, value] : saved_) {
            Apply(name, value);
        }
    }

private:
    static void Apply(const std::string& name, const std::optional<std::string>& value) {
        if (value) {
            setenv(name.c_str(), value->c_str(), 1);
        } else {
            unsetenv(name.c_str());
        }
    }
    std::map<std::string, std::optional<std::string>> saved_;
};

class PlatformTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "platform-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in place, so it needs the string's writable buffer, and
        // pattern holds the real path afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        // The slash at the end lets tests build paths by plain joining, as in root_ + "config".
        root_ = pattern + "/";
        env_.Set("HOME", root_ + "home");
        env_.Set("XDG_CONFIG_HOME", root_ + "config");
        env_.Set("XDG_DATA_HOME", root_ + "data");
        env_.Set("XDG_RUNTIME_DIR", root_ + "run");
        // Only the runtime folder is created here. Home, config and data do not exist until the
        // code under test or a test makes them.
        std::filesystem::create_directory(root_ + "run");
    }
    void TearDown() override {
        // With an error code remove_all reports a failure instead of throwing, so cleanup cannot
        // fail a test.
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }

    // Names of the files in `folder`.
    static std::set<std::string> FilesIn(const std::string& folder) {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            names.insert(entry.path().filename().string());
        }
        return names;
    }

    std::string root_;
    ScopedEnv env_;
};
