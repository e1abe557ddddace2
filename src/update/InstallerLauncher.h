#pragma once
// Starts a downloaded, verified installer and ends this program, as a seam the tests replace.

#include <string>

class InstallerLauncher {
public:
    virtual ~InstallerLauncher() = default;
    // Starts the program at `path` (made executable first) without a shell; true when it runs.
    virtual bool Launch(const std::string& path) = 0;
    // Ends this process at once (the installer replaces the running program).
    virtual void EndProcess() = 0;
};

// posix_spawn of the file itself, then _Exit(0).
class ProcessInstallerLauncher : public InstallerLauncher {
public:
    bool Launch(const std::string& path) override;
    void EndProcess() override;
};
