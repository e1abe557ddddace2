/*
 * Runs Xvfb as a child process and learns its display number through a pipe. The constructor looks
 * for the program, forks, and waits for the number; a failure leaves the display empty and stores
 * a reason, so a test can skip. The destructor ends the child, including one that started but
 * never reported a display.
 */
#include "XvfbServer.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Applies to each poll, so the wait starts again after every piece that is read.
constexpr int kStartTimeoutMs = 10000;

std::string FindProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path != nullptr ? path : "/usr/bin:/bin");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        const std::string candidate = folder + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
    }
    return {};
}

} // namespace

XvfbServer::XvfbServer() {
    const std::string program = FindProgram("Xvfb");
    if (program.empty()) {
        failure_ = "Xvfb is not installed (scripts/install-deps.sh installs it)";
        return;
    }
    int fds[2];
    if (pipe(fds) != 0) {
        failure_ = "no pipe for Xvfb";
        return;
    }
    pid_ = fork();
    if (pid_ == 0) {
        close(fds[0]);
        const int null = open("/dev/null", O_RDWR);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        // The write end of the pipe stays open across exec, so Xvfb can be given its number.
        const std::string fd = std::to_string(fds[1]);
        execl(program.c_str(), "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0", "320x240x24",
              static_cast<char*>(nullptr));
        // Reached only if exec fails. _exit skips the exit handlers and stream buffers copied from
        // the test process.
        _exit(127);
    }
    // The parent must drop its write end; otherwise a child that dies early would give no end of
    // file and the read loop would wait out the timeout.
    close(fds[1]);
    if (pid_ < 0) {
        close(fds[0]);
        failure_ = "cannot start Xvfb";
        return;
    }
    // Xvfb writes its display number and a newline once it accepts connections.
    std::string number;
    pollfd wait{fds[0], POLLIN, 0};
    // The number may come in pieces, so only the newline proves it whole: "9" then "9\n" gives
    // ":99".
    while (number.find('\n') == std::string::npos && poll(&wait, 1, kStartTimeoutMs) > 0) {
        char buffer[16];
        const ssize_t count = read(fds[0], buffer, sizeof buffer);
        if (count <= 0) {
            break;
        }
        number.append(buffer, static_cast<std::size_t>(count));
    }
    close(fds[0]);
    if (number.find('\n') == std::string::npos) {
        failure_ = "Xvfb did not start";
        return;
    }
    display_ = ":" + number.substr(0, number.find('\n'));
}

XvfbServer::~XvfbServer() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        int status = 0;
        // Collects the exit status, so no zombie process remains.
        waitpid(pid_, &status, 0);
    }
}
