// How close the two programs come to what Qt and SQLite themselves cost. Each figure of ours is
// measured in pairs with its floor, one right after the other (which goes first alternates), so
// a busy spell of the machine hits both alike, and the ratio of the medians is printed:
//
//   window start to ready   mousecfg's ready line (settings read, page filled) / bare_window mapped
//   window mapped           mousecfg's first expose / bare_window's first expose
//   resident set at idle    VmRSS of both windows, started together and left alone
//   mousectl show           wall time and peak RSS / bare_store_row on the same database
//   macro list              1000 macros / one macro, in two copies of the user folders
//
// The windows are offscreen unless QT_QPA_PLATFORM names a platform. The load average is printed
// before and after: figures taken under a load above the core count are noisy even in pairs.
// MOUSECFG_BENCH_MOUSECTL and MOUSECFG_BENCH_MOUSECFG name other builds of the two programs
// (an earlier version, for a before/after), and MOUSECFG_BENCH_DATA_DIR its data files; the
// floors are always this build's.
//
// Usage: limit_bench [--runs N] [--idle-seconds S] [--no-window]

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
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kDefaultRuns = 9;
constexpr int kDefaultIdleSeconds = 10;
constexpr int kManyMacros = 1000;
constexpr int kEventsPerMacro = 24;
constexpr const char* kMappedWord = "mousecfg-mapped";
constexpr const char* kReadyWord = "mousecfg-ready";
constexpr int kStopWaitMs = 3000; // after SIGTERM, before SIGKILL

struct Run {
    double wallMs = 0;   // launch to exit
    double mappedMs = 0; // launch to the mapped line, 0 when none came
    double readyMs = 0;  // launch to the ready line, 0 when none came
    double cpuMs = 0;
    double peakMb = 0; // wait4's ru_maxrss
    bool exitedZero = false;
};

double Since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A launched program with its standard output on a pipe.
struct Child {
    pid_t pid = -1;
    int out = -1;
};

Child Launch(const std::vector<std::string>& words, std::vector<std::string> env) {
    Child child;
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
        return child;
    }
    std::vector<char*> argv;
    for (const std::string& word : words) {
        argv.push_back(const_cast<char*>(word.c_str()));
    }
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& entry : env) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);
    child.pid = fork();
    if (child.pid == 0) {
        dup2(pipeEnds[1], STDOUT_FILENO);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        const int null = ::open("/dev/null", O_WRONLY);
        if (null >= 0 && std::getenv("MOUSECFG_BENCH_VERBOSE") == nullptr) {
            dup2(null, STDERR_FILENO);
        }
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    close(pipeEnds[1]);
    child.out = pipeEnds[0];
    return child;
}

// Runs a program to its end, noting when the mapped and ready lines came.
Run RunToEnd(const std::vector<std::string>& words, const UserFolders& folders) {
    Run run;
    const auto start = Clock::now();
    const Child child = Launch(words, folders.Environment(true));
    if (child.pid < 0) {
        return run;
    }
    std::string text;
    char buffer[4096];
    for (ssize_t count; (count = read(child.out, buffer, sizeof buffer)) > 0;) {
        text.append(buffer, static_cast<std::size_t>(count));
        if (run.mappedMs == 0 && text.find(kMappedWord) != std::string::npos) {
            run.mappedMs = Since(start);
        }
        if (run.readyMs == 0 && text.find(kReadyWord) != std::string::npos) {
            run.readyMs = Since(start);
        }
    }
    close(child.out);
    int status = 0;
    rusage usage{};
    if (wait4(child.pid, &status, 0, &usage) != child.pid) {
        return run;
    }
    run.wallMs = Since(start);
    run.exitedZero = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    run.cpuMs = Milliseconds(usage.ru_utime) + Milliseconds(usage.ru_stime);
    run.peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
    return run;
}

// VmRSS of a running process in MB; 0 when it cannot be read.
double ResidentMb(pid_t pid) { return static_cast<double>(ResidentKb(pid)) / 1024.0; }

void Stop(const Child& child) {
    if (child.pid < 0) {
        return;
    }
    kill(child.pid, SIGTERM);
    const auto start = Clock::now();
    int status = 0;
    while (waitpid(child.pid, &status, WNOHANG) == 0) {
        if (Since(start) > kStopWaitMs) {
            kill(child.pid, SIGKILL);
            waitpid(child.pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    close(child.out);
}

// Both windows started together, left alone, then their resident sets read.
std::pair<double, double> IdleResidentPair(const std::vector<std::string>& ours,
                                           const std::vector<std::string>& floor,
                                           const UserFolders& folders, int idleSeconds) {
    const Child a = Launch(ours, folders.Environment(false));
    const Child b = Launch(floor, folders.Environment(false));
    // Their output is not read: neither writes more than a pipe holds when left alone.
    std::this_thread::sleep_for(std::chrono::seconds(idleSeconds));
    const std::pair<double, double> resident{ResidentMb(a.pid), ResidentMb(b.pid)};
    Stop(a);
    Stop(b);
    return resident;
}

double Median(std::vector<double> values) {
    values.erase(std::remove(values.begin(), values.end(), 0.0), values.end());
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n == 0 ? 0 : n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// One figure of ours against its floor: the values of every pair (0 for a failed run).
struct Pairs {
    const char* figure;
    const char* unit;
    double target;
    std::vector<double> ours, floor;
};

void PrintRow(const Pairs& p) {
    const double ours = Median(p.ours);
    const double floor = Median(p.floor);
    const auto failed = [](const std::vector<double>& v) {
        return std::count(v.begin(), v.end(), 0.0);
    };
    char target[16] = "";
    if (p.target > 0) {
        std::snprintf(target, sizeof target, "<= %.2f", p.target);
    }
    std::printf("%-36s %9.1f %-2s %9.1f %-2s %6.2f  %s%s\n", p.figure, ours, p.unit, floor, p.unit,
                floor > 0 ? ours / floor : 0.0, target,
                failed(p.ours) + failed(p.floor) > 0 ? "  (some runs failed)" : "");
}

void PrintLoad(const char* when) {
    double one = 0, five = 0, fifteen = 0;
    if (std::FILE* load = std::fopen("/proc/loadavg", "r"); load != nullptr) {
        if (std::fscanf(load, "%lf %lf %lf", &one, &five, &fifteen) != 3) {
            one = five = fifteen = 0;
        }
        std::fclose(load);
    }
    std::printf("load average %s: %.2f %.2f %.2f (%u cores)\n", when, one, five, fifteen,
                std::thread::hardware_concurrency());
}

// Runs `a` and `b` once each, the first of them alternating with the round.
template <typename A, typename B> void InPair(int round, A a, B b) {
    if (round % 2 == 0) {
        a();
        b();
    } else {
        b();
        a();
    }
}

} // namespace

int main(int argc, char** argv) {
    int runs = kDefaultRuns;
    int idleSeconds = kDefaultIdleSeconds;
    bool window = true;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++i]));
        } else if (std::strcmp(argv[i], "--idle-seconds") == 0 && i + 1 < argc) {
            idleSeconds = std::max(1, std::atoi(argv[++i]));
        } else if (std::strcmp(argv[i], "--no-window") == 0) {
            window = false;
        } else {
            std::fprintf(stderr, "usage: %s [--runs N] [--idle-seconds S] [--no-window]\n",
                         argv[0]);
            return 2;
        }
    }
    const char* otherCli = std::getenv("MOUSECFG_BENCH_MOUSECTL");
    const char* otherGui = std::getenv("MOUSECFG_BENCH_MOUSECFG");
    const std::string cli = otherCli != nullptr ? otherCli : MOUSECFG_BENCH_MOUSECTL;
    const std::string gui = otherGui != nullptr ? otherGui : MOUSECFG_BENCH_MOUSECFG;
    window = window && !gui.empty() && fs::exists(gui) && fs::exists(MOUSECFG_BENCH_BARE_WINDOW);

    const UserFolders folders{fs::temp_directory_path() /
                              ("limit_bench_" + std::to_string(getpid()))};
    const UserFolders manyFolders{fs::path(folders.root.string() + "_many")};
    folders.Reset();
    RunToEnd({cli, "--simulate", "show"}, folders); // makes the store and the simulated mouse
    const fs::path database = folders.FindDatabase();
    if (database.empty() || !AddBenchMacros(database, 1, kEventsPerMacro) ||
        !folders.CopyTo(manyFolders) ||
        !AddBenchMacros(manyFolders.FindDatabase(), kManyMacros - 1, kEventsPerMacro)) {
        std::fprintf(stderr, "limit_bench: could not make the stores with %s\n", cli.c_str());
        return 1;
    }

    std::printf("limit_bench: %d pairs per figure; ours: %s, %s\n", runs, cli.c_str(),
                window ? gui.c_str() : "(no window)");
    PrintLoad("before");

    const std::vector<std::string> show{cli, "--simulate", "show"};
    const std::vector<std::string> macroList{cli, "--simulate", "macro", "list"};
    const std::vector<std::string> bareRow{MOUSECFG_BENCH_BARE_STORE_ROW, database.string()};
    const std::vector<std::string> gui_{gui, "--simulate"};
    const std::vector<std::string> bareWindow{MOUSECFG_BENCH_BARE_WINDOW};

    Pairs ready{"window start -> ready / bare mapped", "ms", 1.3, {}, {}};
    Pairs mapped{"window mapped", "ms", 1.15, {}, {}};
    Pairs idle{"RSS at idle (VmRSS after the wait)", "MB", 1.2, {}, {}};
    Pairs showWall{"mousectl show wall", "ms", 1.5, {}, {}};
    Pairs showRss{"mousectl show peak RSS", "MB", 1.5, {}, {}};
    Pairs macros{"macro list, 1000 macros / one", "ms", 1.2, {}, {}};
    // CPU time has no target but moves far less than wall time on a busy machine.
    Pairs readyCpu{"  CPU time of those runs", "ms", 0, {}, {}};
    Pairs showCpu{"  CPU time of those runs", "ms", 0, {}, {}};
    Pairs macrosCpu{"  CPU time of those runs", "ms", 0, {}, {}};

    for (int round = 0; round < runs; ++round) {
        if (window) {
            Run ours, bare;
            InPair(
                round, [&] { ours = RunToEnd(gui_, folders); },
                [&] { bare = RunToEnd(bareWindow, folders); });
            ready.ours.push_back(ours.readyMs);
            ready.floor.push_back(bare.mappedMs);
            mapped.ours.push_back(ours.mappedMs);
            mapped.floor.push_back(bare.mappedMs);
            readyCpu.ours.push_back(ours.readyMs > 0 ? ours.cpuMs : 0);
            readyCpu.floor.push_back(bare.mappedMs > 0 ? bare.cpuMs : 0);
        }
        Run ours, bare;
        InPair(
            round, [&] { ours = RunToEnd(show, folders); },
            [&] { bare = RunToEnd(bareRow, folders); });
        showWall.ours.push_back(ours.exitedZero ? ours.wallMs : 0);
        showWall.floor.push_back(bare.exitedZero ? bare.wallMs : 0);
        showRss.ours.push_back(ours.exitedZero ? ours.peakMb : 0);
        showRss.floor.push_back(bare.exitedZero ? bare.peakMb : 0);
        showCpu.ours.push_back(ours.exitedZero ? ours.cpuMs : 0);
        showCpu.floor.push_back(bare.exitedZero ? bare.cpuMs : 0);
        Run many, one;
        InPair(
            round, [&] { many = RunToEnd(macroList, manyFolders); },
            [&] { one = RunToEnd(macroList, folders); });
        macros.ours.push_back(many.exitedZero ? many.wallMs : 0);
        macros.floor.push_back(one.exitedZero ? one.wallMs : 0);
        macrosCpu.ours.push_back(many.exitedZero ? many.cpuMs : 0);
        macrosCpu.floor.push_back(one.exitedZero ? one.cpuMs : 0);
    }
    if (window) {
        for (int round = 0; round < runs; ++round) {
            const auto [ours, bare] = IdleResidentPair(gui_, bareWindow, folders, idleSeconds);
            idle.ours.push_back(ours);
            idle.floor.push_back(bare);
        }
    }

    std::printf("\n%-36s %12s %12s %6s  %s\n", "figure (medians)", "ours", "the limit", "ratio",
                "target");
    if (window) {
        PrintRow(ready);
        PrintRow(readyCpu);
        PrintRow(mapped);
        idle.figure = idleSeconds == kDefaultIdleSeconds ? "RSS at idle (VmRSS after 10 s)"
                                                         : "RSS at idle (VmRSS after the wait)";
        PrintRow(idle);
    }
    PrintRow(showWall);
    PrintRow(showCpu);
    PrintRow(showRss);
    PrintRow(macros);
    PrintRow(macrosCpu);
    PrintLoad("after");

    std::error_code ignored;
    fs::remove_all(folders.root, ignored);
    fs::remove_all(manyFolders.root, ignored);
    return 0;
}
