/*
 * Gives a launched program a private set of user folders and fills the store it leaves there. The
 * only state is the root path; everything else lives on disk, so the order of calls matters. Reset
 * makes the folders, a program run with Environment creates its database under data, FindDatabase
 * then locates it, and AddBenchMacros opens the store from that path.
 */
#include "BenchUserFolders.h"

#include "store/ConfigStore.h"
#include "store/Records.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace fs = std::filesystem;

namespace {

// AddBenchMacros cuts off this many characters without checking, so its path must end in the
// suffix, as those from FindDatabase do.
constexpr const char* kDatabaseSuffix = "_data1.db";

} // namespace

std::vector<std::string> UserFolders::Environment(bool readyProbe) const {
    std::vector<std::string> env;
    for (char** item = environ; *item != nullptr; ++item) {
        const std::string entry(*item);
        // rfind with position 0 is a prefix test. The old entries are dropped rather than
        // overridden, since a name listed twice would leave it to the program which one counts.
        if (entry.rfind("HOME=", 0) == 0 || entry.rfind("XDG_", 0) == 0 ||
            entry.rfind("MOUSECFG_", 0) == 0) {
            continue;
        }
        env.push_back(entry);
    }
    env.push_back("HOME=" + (root / "home").string());
    env.push_back("XDG_CONFIG_HOME=" + (root / "config").string());
    env.push_back("XDG_DATA_HOME=" + (root / "data").string());
    env.push_back("XDG_CACHE_HOME=" + (root / "cache").string());
    env.push_back("XDG_RUNTIME_DIR=" + (root / "runtime").string());
    // An earlier build is measured with its own data files when MOUSECFG_BENCH_DATA_DIR names them.
    const char* otherData = std::getenv("MOUSECFG_BENCH_DATA_DIR");
    env.push_back(std::string("MOUSECFG_DATA_DIR=") +
                  (otherData != nullptr ? otherData : MOUSECFG_BENCH_DATA_DIR));
    if (readyProbe) {
        env.push_back("MOUSECFG_QUIT_WHEN_READY=1");
    }
    // A value set by the caller was already copied by the loop above.
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        env.push_back("QT_QPA_PLATFORM=offscreen");
    }
    return env;
}

void UserFolders::Reset() const {
    std::error_code ignored;
    fs::remove_all(root, ignored);
    for (const char* sub : {"home", "config", "data", "cache", "runtime"}) {
        // Unlike the removal, this overload throws on failure, so a return means the folders
        // exist.
        fs::create_directories(root / sub);
    }
    // The XDG specification wants the runtime folder accessible to its owner alone.
    fs::permissions(root / "runtime", fs::perms::owner_all, ignored);
}

bool UserFolders::CopyTo(const UserFolders& other) const {
    // This empties the target, so other must not share this root or the source would be deleted.
    other.Reset();
    std::error_code failed;
    for (const char* sub : {"home", "config", "data", "cache"}) {
        fs::copy(root / sub, other.root / sub, fs::copy_options::recursive, failed);
        if (failed) {
            std::fprintf(stderr, "bench: copying %s: %s\n", sub, failed.message().c_str());
            return false;
        }
    }
    return true;
}

fs::path UserFolders::FindDatabase() const {
    const std::size_t suffix = std::strlen(kDatabaseSuffix);
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(root / "data", error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.size() > suffix &&
            name.compare(name.size() - suffix, suffix, kDatabaseSuffix) == 0) {
            return it->path();
        }
    }
    return {};
}

bool AddBenchMacros(const fs::path& database, int count, int eventsPerMacro) {
    const std::string file = database.filename().string();
    // For example, bench_data1.db has 14 characters and the suffix 9, which leaves bench.
    const std::string definition = file.substr(0, file.size() - std::strlen(kDatabaseSuffix));
    ConfigStore store;
    // The store is opened two levels above the database file, so a/b/bench_data1.db opens a.
    if (!store.OpenStore(database.parent_path().parent_path().string(), definition)) {
        return false;
    }
    for (int m = 0; m < count; ++m) {
        const int id = store.AddMacro("bench " + std::to_string(m));
        if (id <= 0) {
            // Macros added before a failure stay in the store.
            return false;
        }
        std::vector<MacroEventRecord> events;
        for (int e = 0; e < eventsPerMacro; ++e) {
            MacroEventRecord event;
            event.macro_id = id;
            event.record_index = e;
            event.type = e % 2 == 0 ? 2 : 1;
            event.value = e % 2 == 0 ? 65 : 10;
            event.delay_time = 10;
            event.desc = e % 2 == 0 ? "A" : "10 ms";
            events.push_back(event);
        }
        store.AddMacroEvents(events);
    }
    return true;
}
