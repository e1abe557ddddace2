// Prints what an idle process costs with the simulated mouse present: CPU (percent of one core,
// from the scheduler's per-thread run time) and system calls per second (counted by strace),
// each averaged over the same number of seconds, for
//   - mousecfg --simulate with its window shown (Qt's offscreen platform unless DISPLAY is set),
//   - mousecfg --simulate -hide (window not shown),
//   - the core alone (worker, store, simulated mouse; no window, no mousectl).
// The programs run with a fresh user folder of their own and are given time to settle first.
//
//   idle_bench [seconds]      (default 30)

#include "BenchSupport.h"

#include <dirent.h>
#include <fcntl.h>
#include <sstream>
#include <sys/stat.h>

namespace {

constexpr int kSettleSeconds = 8;

// Run time of every thread of `pid`, in nanoseconds.
long long RunTimeNs(pid_t pid) {
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    long long total = 0;
    DIR* folder = opendir(tasks.c_str());
    if (folder == nullptr) {
        return -1;
    }
    while (dirent* entry = readdir(folder)) {
        if (entry->d_name[0] == '.') {
            continue;
        }
        std::ifstream stat(tasks + "/" + entry->d_name + "/schedstat");
        long long onCpu = 0;
        if (stat >> onCpu) {
            total += onCpu;
        }
    }
    closedir(folder);
    return total;
}

bool HaveStrace() { return system("strace -V >/dev/null 2>&1") == 0; }

// System calls of every thread of `pid` during `seconds`, or -1.
long long CountSyscalls(pid_t pid, int seconds, const std::string& folder) {
    const std::string output = folder + "strace.txt";
    const pid_t tracer = fork();
    if (tracer == 0) {
        const std::string target = std::to_string(pid);
        execlp("strace", "strace", "-f", "-c", "-q", "-o", output.c_str(), "-p", target.c_str(),
               static_cast<char*>(nullptr));
        _exit(127);
    }
    if (tracer < 0) {
        return -1;
    }
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    kill(tracer, SIGINT);
    waitpid(tracer, nullptr, 0);
    std::ifstream file(output);
    std::string line;
    long long calls = -1;
    while (std::getline(file, line)) {
        if (line.find("total") == std::string::npos) {
            continue;
        }
        std::istringstream words(line);
        std::vector<std::string> fields;
        std::string word;
        while (words >> word) {
            fields.push_back(word);
        }
        // % time, seconds, usecs/call, calls, [errors], "total"
        if (fields.size() >= 5) {
            calls = std::atoll(fields[3].c_str());
        }
    }
    return calls;
}

pid_t Spawn(const std::vector<std::string>& arguments, const std::string& home) {
    const pid_t child = fork();
    if (child != 0) {
        return child;
    }
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "data").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (home + "run").c_str(), 1);
    if (getenv("DISPLAY") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    const int quiet = open("/dev/null", O_WRONLY);
    dup2(quiet, STDOUT_FILENO);
    dup2(quiet, STDERR_FILENO);
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
}

void Measure(const char* title, const std::vector<std::string>& arguments, int seconds, bool strace) {
    bench::TempFolder home("idle-bench");
    mkdir((home.path + "run").c_str(), 0700);
    const pid_t child = Spawn(arguments, home.path);
    std::this_thread::sleep_for(std::chrono::seconds(kSettleSeconds));
    if (waitpid(child, nullptr, WNOHANG) != 0) {
        std::printf("%-40s the program ended early\n", title);
        return;
    }
    const long long before = RunTimeNs(child);
    const auto started = bench::Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    const long long after = RunTimeNs(child);
    const double wall = std::chrono::duration<double>(bench::Clock::now() - started).count();
    const double cpuPercent = 100.0 * static_cast<double>(after - before) / 1e9 / wall;
    const long long calls = strace ? CountSyscalls(child, seconds, home.path) : -1;
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    if (calls >= 0) {
        std::printf("%-40s CPU %.3f %% of a core, %.1f system calls/s over %d s (load %s)\n", title, cpuPercent,
                    static_cast<double>(calls) / seconds, seconds, bench::LoadAverage().c_str());
    } else {
        std::printf("%-40s CPU %.3f %% of a core over %d s, system calls not counted (no strace) (load %s)\n",
                    title, cpuPercent, seconds, bench::LoadAverage().c_str());
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "--core-child") {
        bench::SimulatedCore stack;
        for (;;) {
            pause();
        }
    }
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;
    const bool strace = HaveStrace();
    const std::string self = ::ExePath();
    const std::string mousecfg = self.substr(0, self.rfind('/') + 1) + "mousecfg";
    if (access(mousecfg.c_str(), X_OK) == 0) {
        Measure("mousecfg --simulate, window shown:", {mousecfg, "--simulate"}, seconds, strace);
        Measure("mousecfg --simulate -hide:", {mousecfg, "--simulate", "-hide"}, seconds, strace);
    } else {
        std::printf("mousecfg not built beside this program: window runs skipped\n");
    }
    Measure("core alone, simulated mouse:", {self, "--core-child"}, seconds, strace);
    return 0;
}
