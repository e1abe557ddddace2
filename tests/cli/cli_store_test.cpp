// A settings store that cannot be used is never read as settings: every command that needs it
// says so in one line with the store's path, exits with status 1 and changes nothing on disk.

#include "cli/CliRunner.h"

#include <sqlite3.h>

#include <pwd.h>
#include <set>

namespace {

// Matches the store by the end of its name, so the rest of the name need not be known. The folder
// must exist already, because the iterator throws otherwise; callers therefore run a command that
// creates the store first. An empty path means no match, and callers assert on that before they
// damage anything.
std::filesystem::path StoreFile(const CliHome& home) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home.Root() / "data")) {
        if (entry.path().filename().string().ends_with("_data1.db")) {
            return entry.path();
        }
    }
    return {};
}

// Every file below the folder with its bytes.
std::map<std::string, std::string> FilesBelow(const std::filesystem::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        // Folders get a marker in place of bytes, so one that appears, vanishes or takes a file's
        // place shows up in the comparison.
        files[entry.path().string()] = entry.is_regular_file() ? ReadText(entry.path()) : "<dir>";
    }
    return files;
}

const std::vector<std::vector<std::string>> kStoreCommands = {
    {"show"},           {"profile", "list"},  {"profile", "rename", "2", "X"},
    {"dpi", "set", "1", "800"}, {"macro", "list"}, {"info"},
};

void ExpectRefused(const CliHome& home, const std::filesystem::path& store,
                   const std::string& problem) {
    // The snapshot covers the store's whole folder, so a stray file left next to the store counts
    // as a change as much as altered bytes do.
    const std::filesystem::path folder = store.parent_path();
    const auto before = FilesBelow(folder);
    for (const auto& words : kStoreCommands) {
        const RunResult run = home.Sim(words);
        const std::string line = "mousectl: the settings store " + store.string() + " " + problem;
        EXPECT_EQ(run.status, 1) << words[0] << ": " << run.err;
        // rfind with position 0 gives 0 only when the output starts with the line; further text
        // after the problem is allowed.
        EXPECT_EQ(run.err.rfind(line, 0), 0u) << words[0] << ": " << run.err;
        EXPECT_EQ(CountLines(run.err), 1) << run.err;
        EXPECT_EQ(run.out, "") << words[0];
    }
    const auto after = FilesBelow(folder);
    // Compared as a bool so that a failure does not print whole file contents; the two loops below
    // name the files that differ.
    EXPECT_TRUE(after == before) << problem;
    for (const auto& [name, bytes] : after) {
        if (before.count(name) == 0 || before.at(name) != bytes) {
            ADD_FAILURE() << "changed: " << name;
        }
    }
    for (const auto& [name, bytes] : before) {
        if (after.count(name) == 0) {
            ADD_FAILURE() << "gone: " << name;
        }
    }
}

TEST(CliStore, ADamagedStoreIsReportedWithItsPathAndLeftAsItWas) {
    struct Case {
        const char* what;
        std::function<void(const std::filesystem::path&)> damage;
        std::string problem;
    };
    const std::vector<Case> cases = {
        {"not a database",
         [](const std::filesystem::path& file) {
             std::ofstream(file, std::ios::binary | std::ios::trunc) << "no settings in here";
         },
         "is damaged (file is not a database)"},
        {"tables missing",
         [](const std::filesystem::path& file) {
             // With the old file gone, SQLite creates a valid new database. It holds one table but
             // not t_configdata, so the refusal must come from the table check and not from the
             // file format.
             std::filesystem::remove(file);
             sqlite3* db = nullptr;
             sqlite3_open(file.c_str(), &db);
             sqlite3_exec(db, "CREATE TABLE t_profile_data(profile INTEGER)", nullptr, nullptr,
                          nullptr);
             sqlite3_close(db);
         },
         "is damaged (no table t_configdata)"},
        {"a folder in its place",
         [](const std::filesystem::path& file) {
             // The file has to go first, since a folder cannot be created under a name that a file
             // holds.
             std::filesystem::remove(file);
             std::filesystem::create_directory(file);
         },
         "cannot be opened"},
    };
    for (const Case& c : cases) {
        // A fresh home for each case keeps one kind of damage from reaching the next.
        CliHome home;
        ASSERT_EQ(home.Sim({"profile", "rename", "1", "Mine"}).status, 0) << c.what;
        const std::filesystem::path store = StoreFile(home);
        ASSERT_FALSE(store.empty());
        c.damage(store);
        SCOPED_TRACE(c.what);
        ExpectRefused(home, store, c.problem);
    }
}

// Runs as another user when the tests run as root, for whom permissions do not hold.
TEST(CliStore, AStoreThatCannotBeWrittenIsReported) {
    CliHome home;
    if (geteuid() == 0) {
        const passwd* nobody = getpwnam("nobody");
        if (nobody == nullptr) {
            GTEST_SKIP() << "running as root without a 'nobody' user to drop to";
        }
        // Set before the first command, so the rename that creates the store and the commands
        // refused later run under the same user.
        home.RunAsUser(nobody->pw_uid, nobody->pw_gid);
    }
    ASSERT_EQ(home.Sim({"profile", "rename", "1", "Mine"}).status, 0);
    const std::filesystem::path store = StoreFile(home);
    ASSERT_FALSE(store.empty());
    namespace fs = std::filesystem;
    // Reading stays allowed, so the refusal can only come from the missing write permission.
    fs::permissions(store, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    ExpectRefused(home, store, "cannot be written");

    fs::permissions(store, fs::perms::owner_read | fs::perms::owner_write);
    // The file is writable again here and the folder is not. SQLite puts its journal beside the
    // database, so it needs to create files in the folder. Read and exec stay set so that the
    // folder can still be listed and entered.
    fs::permissions(store.parent_path(), fs::perms::owner_read | fs::perms::owner_exec);
    ExpectRefused(home, store, "cannot be written"); // a read-only folder
    fs::permissions(store.parent_path(), fs::perms::owner_all);
    const RunResult again = home.Sim({"profile", "list"}); // usable again once writable
    EXPECT_EQ(again.status, 0) << again.err;
}

} // namespace
