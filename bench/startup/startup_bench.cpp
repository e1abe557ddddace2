// Start-up cost of the two programs, measured from outside as a user meets it: each command is
// launched several times (rounds interleaved, so a busy spell of the machine hits every case
// alike) in user folders of its own, and its wall time, CPU time and peak resident memory
// (wait4's ru_maxrss) are printed as min / median / max. The window is started offscreen (or on
// the display QT_QPA_PLATFORM names) with MOUSECFG_QUIT_WHEN_READY set, so it reports the moment
// its mouse's settings are read and its page is filled, then ends.
//
// The window is also started without the ready probe and left alone for kIdleAfterMs, long
// enough for its deferred update checks (a few seconds after it is idle) to have run; that row's
// RSS is the resident set then (VmRSS, read from outside, so any build can be measured), not the
// peak, and its wall time is the wait.
//
// Then a copy of the user folders gets 1000 macros of 24 events each, and `show`, `macro list`
// and the window start are measured in both, one right after the other in every round, so the
// ratio of the two is taken under the same load.
//
// A peer tool can be measured alongside: MOUSECFG_BENCH_PEER="program arg..." (run as given).
// MOUSECFG_BENCH_MOUSECTL and MOUSECFG_BENCH_MOUSECFG name other builds of the two programs.
//
// With --idle MODEL SECONDS only the window is measured, over the simulated MODEL (its battery
// set discharging at 15 % first), started in the tray and left alone for SECONDS: the CPU time of
// the whole run shows what the idle window costs (compare two builds with MOUSECFG_BENCH_MOUSECFG).
//
// Usage: startup_bench [--runs N] [--no-window] [--idle MODEL SECONDS]

#include "BenchUserFolders.h"
#include "ProcessFigures.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kDefaultRuns = 7;
constexpr int kManyMacros = 1000;
constexpr int kEventsPerMacro = 24;
constexpr const char* kReadyWord = "mousecfg-ready";
constexpr int kIdleAfterMs = 7000;
int idleAfterMs = kIdleAfterMs; // --idle changes it
constexpr int kStopWaitMs = 3000; // after SIGTERM, before SIGKILL

struct Sample {
    double wallMs = 0;   // launch to exit (or to the ready line, for the window)
    double cpuMs = 0;    // user + system time of the whole run
    double rssMb = 0;    // peak resident set
    bool ok = false;
};

struct Case {
    std::string label;
    std::vector<std::string> argv;
    bool window = false; // wall time ends at the ready line
    bool idle = false;   // the window is left alone for kIdleAfterMs, then its resident set taken
};

Sample RunOnce(const Case& c, const UserFolders& folders) {
    Sample sample;
    int out[2];
    if (pipe(out) != 0) {
        return sample;
    }
    std::vector<std::string> env = folders.Environment(!c.idle);
    std::vector<char*> argv;
    for (const std::string& word : c.argv) {
        argv.push_back(const_cast<char*>(word.c_str()));
    }
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& entry : env) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);

    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        const int null = ::open("/dev/null", O_WRONLY);
        if (null >= 0 && std::getenv("MOUSECFG_BENCH_VERBOSE") == nullptr) {
            dup2(null, STDERR_FILENO);
        }
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    close(out[1]);
    std::string text;
    auto readyAt = std::chrono::steady_clock::time_point{};
    const auto since = [&start] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now() - start)
            .count();
    };
    long residentKb = 0;
    bool signalled = false;
    char buffer[4096];
    for (;;) {
        if (c.idle) {
            // The window runs until it is told to stop: its output is drained meanwhile.
            const long elapsed = since();
            if (!signalled && elapsed >= idleAfterMs) {
                residentKb = ResidentKb(pid);
                kill(pid, SIGTERM);
                signalled = true;
            }
            if (signalled && elapsed >= idleAfterMs + kStopWaitMs) {
                kill(pid, SIGKILL);
            }
            pollfd wanted{out[0], POLLIN, 0};
            if (poll(&wanted, 1, 50) <= 0) {
                continue;
            }
        }
        const ssize_t count = read(out[0], buffer, sizeof buffer);
        if (count <= 0) {
            break;
        }
        text.append(buffer, static_cast<std::size_t>(count));
        if (c.window && readyAt == std::chrono::steady_clock::time_point{} &&
            text.find(kReadyWord) != std::string::npos) {
            readyAt = std::chrono::steady_clock::now();
        }
    }
    close(out[0]);
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) {
        return sample;
    }
    const auto end = std::chrono::steady_clock::now();
    const auto stop = c.window && !c.idle ? readyAt : end;
    sample.ok = c.idle ? residentKb > 0
                       : WIFEXITED(status) &&
                             (c.window ? readyAt != decltype(readyAt){} : WEXITSTATUS(status) == 0);
    sample.wallMs = std::chrono::duration<double, std::milli>(stop - start).count();
    sample.cpuMs = Milliseconds(usage.ru_utime) + Milliseconds(usage.ru_stime);
    sample.rssMb = static_cast<double>(c.idle ? residentKb : usage.ru_maxrss) / 1024.0;
    return sample;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n == 0 ? 0 : n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Figures {
    std::vector<double> wall, cpu, rss;
    int failed = 0;
    void Add(const Sample& s) {
        if (!s.ok) {
            ++failed;
            return;
        }
        wall.push_back(s.wallMs);
        cpu.push_back(s.cpuMs);
        rss.push_back(s.rssMb);
    }
    double MedianWall() const { return Median(wall); }
};

void PrintRow(const std::string& label, const Figures& f) {
    if (f.wall.empty()) {
        std::printf("%-34s  failed in every run\n", label.c_str());
        return;
    }
    const auto [wmin, wmax] = std::minmax_element(f.wall.begin(), f.wall.end());
    const auto [rmin, rmax] = std::minmax_element(f.rss.begin(), f.rss.end());
    std::printf("%-34s %7.1f %7.1f %7.1f  %7.1f  %6.1f %6.1f %6.1f%s\n", label.c_str(), *wmin,
                Median(f.wall), *wmax, Median(f.cpu), *rmin, Median(f.rss), *rmax,
                f.failed > 0 ? "  (some runs failed)" : "");
}

void PrintHeader(const char* title) {
    std::printf("\n%s\n%-34s %7s %7s %7s  %7s  %6s %6s %6s\n", title, "", "wall ms", "", "",
                "cpu ms", "RSS MB", "", "");
    std::printf("%-34s %7s %7s %7s  %7s  %6s %6s %6s\n", "command", "min", "median", "max",
                "median", "min", "median", "max");
}

// Each case in one set of folders, then at once in the other, round after round.
std::pair<std::map<std::string, Figures>, std::map<std::string, Figures>>
MeasurePaired(const std::vector<Case>& cases, const UserFolders& first, const UserFolders& second,
              int runs) {
    std::map<std::string, Figures> inFirst;
    std::map<std::string, Figures> inSecond;
    for (int round = 0; round < runs; ++round) {
        for (const Case& c : cases) {
            inFirst[c.label].Add(RunOnce(c, first));
            inSecond[c.label].Add(RunOnce(c, second));
        }
    }
    return {inFirst, inSecond};
}

std::map<std::string, Figures> Measure(const std::vector<Case>& cases, const UserFolders& folders,
                                       int runs) {
    std::map<std::string, Figures> figures;
    for (int round = 0; round < runs; ++round) {
        for (const Case& c : cases) {
            figures[c.label].Add(RunOnce(c, folders));
        }
    }
    return figures;
}

std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string word; in >> word;) {
        words.push_back(word);
    }
    return words;
}

} // namespace

int main(int argc, char** argv) {
    int runs = kDefaultRuns;
    bool window = true;
    std::string idleModel;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++i]));
        } else if (std::strcmp(argv[i], "--no-window") == 0) {
            window = false;
        } else if (std::strcmp(argv[i], "--idle") == 0 && i + 2 < argc) {
            idleModel = argv[++i];
            idleAfterMs = std::max(1, std::atoi(argv[++i])) * 1000;
        } else {
            std::fprintf(stderr, "usage: %s [--runs N] [--no-window] [--idle MODEL SECONDS]\n",
                         argv[0]);
            return 2;
        }
    }
    // Other builds of the programs (an earlier version, for a before/after) can stand in.
    const char* otherCli = std::getenv("MOUSECFG_BENCH_MOUSECTL");
    const char* otherGui = std::getenv("MOUSECFG_BENCH_MOUSECFG");
    const std::string cli = otherCli != nullptr ? otherCli : MOUSECFG_BENCH_MOUSECTL;
    const std::string gui = otherGui != nullptr ? otherGui : MOUSECFG_BENCH_MOUSECFG;
    window = window && !gui.empty() && fs::exists(gui);

    UserFolders folders{fs::temp_directory_path() / ("startup_bench_" + std::to_string(getpid()))};
    const Case cliShow{"mousectl --simulate show", {cli, "--simulate", "show"}};
    const Case cliDpi{"mousectl --simulate dpi set 1 800", {cli, "--simulate", "dpi", "set", "1", "800"}};
    const Case cliHelp{"mousectl --help", {cli, "--help"}};
    const Case cliMacros{"mousectl --simulate macro list", {cli, "--simulate", "macro", "list"}};
    const Case guiStart{"mousecfg --simulate (to ready)", {gui, "--simulate"}, true};
    const Case guiHelp{"mousecfg --help", {gui, "--help"}};
    const Case guiIdle{"mousecfg left alone 7 s (RSS then)", {gui, "--simulate"}, true, true};

    std::printf("startup_bench: %d runs per command, rounds interleaved; user folders in %s\n",
                runs, folders.root.c_str());

    if (!idleModel.empty()) {
        const std::string simulate = "--simulate=" + idleModel;
        const Case idle{"mousecfg " + simulate + " -hide left alone " +
                            std::to_string(idleAfterMs / 1000) + " s",
                        {gui, simulate, "-hide"}, true, true};
        folders.Reset();
        RunOnce({"battery", {cli, simulate, "sim", "battery", "15", "discharging"}}, folders);
        PrintHeader("Idle window (CPU of the whole run)");
        PrintRow(idle.label, Measure({idle}, folders, runs).at(idle.label));
        folders.Reset();
        std::error_code ignored;
        fs::remove_all(folders.root, ignored);
        return 0;
    }

    // The very first run: new user folders each time.
    std::vector<Case> firstCases{cliShow};
    if (window) {
        firstCases.push_back(guiStart);
    }
    std::map<std::string, Figures> first;
    for (int round = 0; round < runs; ++round) {
        for (const Case& c : firstCases) {
            folders.Reset();
            first[c.label].Add(RunOnce(c, folders));
        }
    }
    PrintHeader("First run (new user folders)");
    for (const Case& c : firstCases) {
        PrintRow(c.label, first[c.label]);
    }

    folders.Reset();
    RunOnce(cliShow, folders); // makes the folders, the store and the simulated mouse
    std::vector<Case> cases{cliHelp, cliShow, cliDpi, cliMacros};
    if (window) {
        cases.push_back(guiHelp);
        cases.push_back(guiStart);
        cases.push_back(guiIdle);
    }
    std::vector<Case> peers;
    if (const char* peer = std::getenv("MOUSECFG_BENCH_PEER"); peer != nullptr && *peer != '\0') {
        peers.push_back({std::string("peer: ") + peer, Words(peer)});
    }
    std::vector<Case> all = cases;
    all.insert(all.end(), peers.begin(), peers.end());
    RunOnce(cliMacros, folders);
    const fs::path database = folders.FindDatabase();
    if (database.empty() || !AddBenchMacros(database, 1, kEventsPerMacro)) {
        std::fprintf(stderr, "startup_bench: no store made by %s\n", cli.c_str());
        return 1;
    }
    const auto normal = Measure(all, folders, runs);
    PrintHeader("Existing user folders, one macro");
    for (const Case& c : all) {
        PrintRow(c.label, normal.at(c.label));
    }
    if (window && !normal.at(guiStart.label).wall.empty() &&
        !first.at(guiStart.label).wall.empty()) {
        std::printf("window first run / normal start (median): %.2f\n",
                    first.at(guiStart.label).MedianWall() / normal.at(guiStart.label).MedianWall());
    }
    for (const Case& peer : peers) {
        if (window && !normal.at(peer.label).wall.empty()) {
            std::printf("window start / %s (median): %.2f\n", peer.label.c_str(),
                        normal.at(guiStart.label).MedianWall() /
                            normal.at(peer.label).MedianWall());
        }
    }

    const UserFolders manyFolders{fs::path(folders.root.string() + "_many")};
    const bool copied = folders.CopyTo(manyFolders);
    const fs::path manyDatabase = copied ? manyFolders.FindDatabase() : fs::path();
    if (manyDatabase.empty() || !AddBenchMacros(manyDatabase, kManyMacros - 1, kEventsPerMacro)) {
        std::fprintf(stderr, "startup_bench: could not add macros\n");
        return 1;
    }
    std::vector<Case> macroCases{cliShow, cliMacros};
    if (window) {
        macroCases.push_back(guiStart);
    }
    const auto [withOne, withMany] = MeasurePaired(macroCases, folders, manyFolders, runs);
    PrintHeader("1000 macros of 24 events (each run paired with one in the folders of one macro)");
    for (const Case& c : macroCases) {
        PrintRow(c.label, withMany.at(c.label));
    }
    std::printf("\n1000 macros / 1 macro (median wall of the paired runs):\n");
    for (const Case& c : macroCases) {
        const double one = withOne.at(c.label).MedianWall();
        const double thousand = withMany.at(c.label).MedianWall();
        std::printf("  %-34s %7.1f ms / %7.1f ms = %.2f\n", c.label.c_str(), thousand, one,
                    one > 0 ? thousand / one : 0.0);
    }

    std::error_code ignored;
    fs::remove_all(folders.root, ignored);
    fs::remove_all(manyFolders.root, ignored);
    return 0;
}
