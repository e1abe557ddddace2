/*
 * Fetches a text in a separate helper process and reads its answer through a pipe.
 * FetchTextInHelper starts the helper, polls its output until it ends, time runs out or the caller
 * cancels, then checks the exit status and decodes the answer. Child owns the process and the
 * pipe's read end, so an early return kills and reaps the helper. When no helper is found, the
 * fetch runs in this process instead.
 */
#include "update/FetchHelper.h"

#include "platform/DebugLog.h"
#include "update/FetchAnswer.h"
#include "update/UpdatePlugin.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <sstream>

extern char** environ;

namespace http {
namespace {

// Room for the answer's header, the failure reason and the log lines beyond the body's limit.
constexpr std::size_t kAnswerOverhead = 64 * 1024;

Outcome HelperFailed(const char* why) {
    DebugLog(2, "fetch helper: %s", why);
    Outcome outcome;
    outcome.failure = Failure::kNoConnection;
    outcome.reason = why;
    return outcome;
}

Outcome Cancelled() {
    Outcome outcome;
    outcome.failure = Failure::kCancelled;
    outcome.reason = "cancelled";
    return outcome;
}

std::string FindHelper() {
    for (const std::string& path : FetchHelperPaths()) {
        if (access(path.c_str(), X_OK) == 0) {
            return path;
        }
    }
    return {};
}

// The helper's log lines ("<level> <text>") into this program's log.
void ForwardLog(const std::string& log) {
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        // "1 text" is logged at level 1 as "text"; a line without a space is logged whole at level
        // 2.
        const std::size_t space = line.find(' ');
        const int level = space == std::string::npos ? 2 : std::atoi(line.substr(0, space).c_str());
        DebugLog(level, "fetch helper: %s",
                 space == std::string::npos ? line.c_str() : line.c_str() + space + 1);
    }
}

// Owns one child process and the read end of its output. Copying is forbidden because two owners
// would both kill the process and close the descriptor.
class Child {
public:
    Child() = default;
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    ~Child() {
        // Wait sets pid_ to -1, so a process already reaped is not signalled; its number may
        // belong to another by then. Waiting after the kill leaves no zombie.
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            Wait();
        }
        if (out_ >= 0) {
            close(out_);
        }
    }

    bool Start(const std::vector<std::string>& words) {
        int fds[2];
        // With close-on-exec, other programs started meanwhile do not inherit the write end and
        // hold the pipe open. The copy that dup2 puts on the helper's standard output does not
        // carry the flag.
        if (pipe2(fds, O_CLOEXEC) != 0) {
            return false;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        std::vector<char*> argv;
        for (const std::string& word : words) {
            // The pointers refer to the strings in words, which outlive the posix_spawn call.
            argv.push_back(const_cast<char*>(word.c_str()));
        }
        argv.push_back(nullptr);
        // The helper starts with no signal blocked or ignored, whatever the calling thread has.
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t none;
        sigemptyset(&none);
        sigset_t defaults;
        sigfillset(&defaults);
        posix_spawnattr_setsigmask(&attributes, &none);
        posix_spawnattr_setsigdefault(&attributes, &defaults);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
        pid_t pid = -1;
        const int failed = posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ);
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
        // The parent's write end must go, or read would never report the end of the output after
        // the helper exits.
        close(fds[1]);
        if (failed != 0) {
            close(fds[0]);
            return false;
        }
        pid_ = pid;
        out_ = fds[0];
        return true;
    }

    int Output() const { return out_; }

    // Waits for the child's end; true when it exited with status 0.
    bool Wait() {
        int status = 0;
        pid_t ended = -1;
        do {
            ended = waitpid(pid_, &status, 0);
        } while (ended < 0 && errno == EINTR);
        pid_ = -1;
        // A child ended by a signal counts as failed, as does a non-zero exit status.
        return ended > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

private:
    pid_t pid_ = -1;
    int out_ = -1;
};

} // namespace

std::vector<std::string> FetchHelperPaths() {
    std::vector<std::string> paths;
    for (const std::string& plugin : updateplugin::PluginPaths()) {
        // "/opt/x/p.so" gives "/opt/x/mousecfg-fetch". Without a slash, rfind returns npos, adding
        // 1 wraps to 0, and the bare helper name remains.
        paths.push_back(plugin.substr(0, plugin.rfind('/') + 1) + fetchanswer::kHelperName);
    }
    return paths;
}

Outcome FetchTextInHelper(const std::string& url, std::string& text, const Limits& limits) {
    text.clear();
    const std::string helper = FindHelper();
    if (helper.empty()) {
        DebugLog(1, "fetch helper %s not found: fetching in this process",
                 fetchanswer::kHelperName);
        return FetchText(url, text, limits);
    }
    // cancelled may be an empty function, which must not be called, so it is tested first.
    if (limits.cancelled && limits.cancelled()) {
        return Cancelled();
    }
    Child child;
    if (!child.Start({helper, url, std::to_string(limits.maxTextBytes),
                      std::to_string(limits.textTime.count()),
                      std::to_string(limits.stall.count())})) {
        return HelperFailed("could not be started");
    }
    // The helper is given the same textTime; the grace period on top leaves it time to report its
    // own timeout before it is killed.
    const auto giveUpAt = std::chrono::steady_clock::now() + limits.textTime +
                          std::chrono::milliseconds(kHelperGraceMs);
    const std::size_t maxAnswer = limits.maxTextBytes + kAnswerOverhead;
    std::string answer;
    for (;;) {
        if (limits.cancelled && limits.cancelled()) {
            return Cancelled(); // the child is ended by its destructor
        }
        if (std::chrono::steady_clock::now() > giveUpAt) {
            Outcome late;
            late.failure = Failure::kTimedOut;
            return late;
        }
        // poll returns after kHelperPollMs at the latest, so cancellation and the deadline are
        // checked again even while the helper is silent.
        pollfd wanted{child.Output(), POLLIN, 0};
        const int ready = poll(&wanted, 1, kHelperPollMs);
        if (ready < 0 && errno != EINTR) {
            return HelperFailed("its output could not be read");
        }
        if (ready <= 0) {
            continue;
        }
        char buffer[16 * 1024];
        const ssize_t count = read(child.Output(), buffer, sizeof buffer);
        if (count < 0 && (errno == EINTR || errno == EAGAIN)) {
            continue;
        }
        // 0 is the end of the output. Other read errors also leave the loop; the exit status and
        // Decode then settle whether the answer is whole.
        if (count <= 0) {
            break;
        }
        // answer never grows beyond maxAnswer, so the subtraction cannot wrap. With maxTextBytes
        // 1000 the limit is 66536; after 60000 bytes a block of up to 6536 still fits.
        if (static_cast<std::size_t>(count) > maxAnswer - answer.size()) {
            return HelperFailed("its answer is larger than asked for");
        }
        answer.append(buffer, static_cast<std::size_t>(count));
    }
    const bool exited = child.Wait();
    Outcome outcome;
    std::string body;
    std::string log;
    if (!exited || !fetchanswer::Decode(answer, outcome, body, log)) {
        return HelperFailed("ended without a whole answer");
    }
    // The log is forwarded for failed fetches too, before the outcome is looked at.
    ForwardLog(log);
    if (outcome.Done()) {
        // The limit while reading includes room for header and log, so a somewhat too large body
        // can get through it: with a limit of 1000, a body of 1500 is caught only here.
        if (body.size() > limits.maxTextBytes) {
            outcome = Outcome{};
            outcome.failure = Failure::kTooLarge;
            return outcome;
        }
        // In every other case text stays empty from the clear at the start.
        text = std::move(body);
    }
    return outcome;
}

} // namespace http
