#pragma once
// Runs the built mousectl as a process with its own temporary HOME and XDG folders and the
// repository's data folder, and collects its output and exit status.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <csignal>
#include <grp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

struct RunResult {
    int status = -1;
    int signal = 0; // the signal that ended the program, if one did
    std::string out;
    std::string err;

    // Lines of standard error that start with `prefix` ("W 00 03" for DPI frames written).
    std::vector<std::string> ErrLines(const std::string& prefix) const {
        std::vector<std::string> lines;
        std::istringstream stream(err);
        for (std::string line; std::getline(stream, line);) {
            if (line.rfind(prefix, 0) == 0) {
                lines.push_back(line);
            }
        }
        return lines;
    }
};

// The bytes of a trace line "W 00 03 ..." (direction letter dropped).
inline std::vector<int> TraceBytes(const std::string& line) {
    std::vector<int> bytes;
    std::istringstream stream(line.substr(2));
    for (std::string word; stream >> word;) {
        bytes.push_back(std::stoi(word, nullptr, 16));
    }
    return bytes;
}

inline std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline int CountLines(const std::string& text) {
    int lines = 0;
    for (char c : text) {
        lines += c == '\n' ? 1 : 0;
    }
    return lines;
}

// No run of the program takes this long; one that does has hung.
inline constexpr unsigned kRunTimeLimitSeconds = 60;

class CliHome {
public:
    CliHome() {
        char pattern[] = "/tmp/mousectl-test-XXXXXX";
        root_ = mkdtemp(pattern);
        for (const char* folder : {"home", "data", "config", "run"}) {
            std::filesystem::create_directories(root_ / folder);
        }
    }
    ~CliHome() {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    CliHome(const CliHome&) = delete;
    CliHome& operator=(const CliHome&) = delete;

    const std::filesystem::path& Root() const { return root_; }
    // Runs the program as this user from now on (the tests run as root on some machines, where
    // file permissions do not hold); the folders become theirs.
    void RunAsUser(uid_t uid, gid_t gid) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root_)) {
            EXPECT_EQ(lchown(entry.path().c_str(), uid, gid), 0) << entry.path();
        }
        EXPECT_EQ(chown(root_.c_str(), uid, gid), 0) << root_;
        uid_ = uid;
        gid_ = gid;
    }
    // Runs the program with files limited to this size (0: no limit): a write past it fails as
    // on a full disk.
    void SetFileSizeLimit(rlim_t bytes) { fileSizeLimit_ = bytes; }
    // The data folder the program reads (the repository's data/ unless changed).
    void SetDataDir(const std::string& folder) { dataDir_ = folder; }
    std::string File(const std::string& name) const { return (root_ / name).string(); }

    // Runs mousectl with the words; standard input is empty (not a terminal).
    RunResult Run(const std::vector<std::string>& words) const {
        const std::string outPath = File("stdout.txt");
        const std::string errPath = File("stderr.txt");
        const pid_t child = fork();
        if (child == 0) {
            setenv("HOME", (root_ / "home").c_str(), 1);
            setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);
            setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
            setenv("XDG_RUNTIME_DIR", (root_ / "run").c_str(), 1);
            setenv("MOUSECFG_DATA_DIR", dataDir_.c_str(), 1);
            unsetenv("LANG");
            unsetenv("LC_ALL");
            alarm(kRunTimeLimitSeconds); // a run that hangs ends as a failure, not a stuck test
            for (const auto& [name, value] : environment) {
                setenv(name.c_str(), value.c_str(), 1);
            }
            if (fileSizeLimit_ != 0) {
                const rlimit limit{fileSizeLimit_, fileSizeLimit_};
                signal(SIGXFSZ, SIG_IGN); // the write fails with EFBIG instead of ending the run
                setrlimit(RLIMIT_FSIZE, &limit);
            }
            if (uid_ != 0 && (setgroups(0, nullptr) != 0 || setgid(gid_) != 0 || setuid(uid_) != 0)) {
                _exit(126);
            }
            if (!freopen("/dev/null", "r", stdin) || !freopen(outPath.c_str(), "w", stdout) ||
                !freopen(errPath.c_str(), "w", stderr)) {
                _exit(127);
            }
            std::vector<char*> argv;
            argv.push_back(const_cast<char*>(MOUSECTL_BINARY));
            for (const std::string& word : words) {
                argv.push_back(const_cast<char*>(word.c_str()));
            }
            argv.push_back(nullptr);
            execv(MOUSECTL_BINARY, argv.data());
            _exit(127);
        }
        int status = 0;
        waitpid(child, &status, 0);
        RunResult result;
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
        result.out = ReadText(outPath);
        result.err = ReadText(errPath);
        return result;
    }

    // Variables set for the runs that follow (on top of the folders above).
    std::vector<std::pair<std::string, std::string>> environment;

    // The same with --simulate in front.
    RunResult Sim(std::vector<std::string> words) const {
        words.insert(words.begin(), "--simulate");
        return Run(words);
    }

    // The simulated mouse's state file (after a first run made it).
    std::filesystem::path StateFile() const {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root_ / "data")) {
            if (entry.path().extension() == ".state") {
                return entry.path();
            }
        }
        return {};
    }

private:
    std::filesystem::path root_;
    std::string dataDir_ = MOUSECFG_TEST_DATA_DIR;
    rlim_t fileSizeLimit_ = 0;
    uid_t uid_ = 0; // 0: as the test runs
    gid_t gid_ = 0;
};

// Expects a successful run, showing its output when it failed.
#define EXPECT_RUN_OK(result)                                                                      \
    EXPECT_EQ((result).status, 0) << "stdout: " << (result).out << "\nstderr: " << (result).err
