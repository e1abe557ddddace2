#pragma once
// User folders of a benchmark's own (HOME and the XDG folders), the environment that points a
// launched program at them, and the store a first run made there.

#include <filesystem>
#include <string>
#include <vector>

struct UserFolders {
    std::filesystem::path root;

    // The caller's environment with HOME, XDG_* and MOUSECFG_* replaced by these folders;
    // `readyProbe` adds MOUSECFG_QUIT_WHEN_READY. Offscreen unless QT_QPA_PLATFORM is set.
    std::vector<std::string> Environment(bool readyProbe) const;
    // Empty folders again.
    void Reset() const;
    // A copy of the user's files in `other`, with a runtime folder of its own: the window
    // stopped by SIGTERM leaves its socket there, which cannot be copied and is not the copy's.
    bool CopyTo(const UserFolders& other) const;
    // The simulated mouse's database (made by a first run); empty when there is none.
    std::filesystem::path FindDatabase() const;
};

// Adds `count` macros of `eventsPerMacro` events to the store whose database is `database`.
bool AddBenchMacros(const std::filesystem::path& database, int count, int eventsPerMacro);
