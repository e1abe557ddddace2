#pragma once
// Runs the window (mousecfg, offscreen) on the testbed's desk in the background, with a control
// FIFO to plug, unplug, wake and press the mouse's DPI button, and waits on the desk's log.

#include "DeskRunner.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

class WindowOnDesk {
public:
    explicit WindowOnDesk(std::vector<std::string> options, const std::vector<std::string>& arguments = {}) {
        const std::string control = desk_.home.File("desk.control");
        mkfifo(control.c_str(), 0600);
        std::vector<std::string> words = std::move(options);
        words.insert(words.end(), {"--control", control, "--log", desk_.LogPath(), "--state", desk_.home.File("desk.state"),
                                  "--", MOUSECFG_BINARY_PATH});
        words.insert(words.end(), arguments.begin(), arguments.end());
        const std::filesystem::path root = desk_.home.Root();
        child_ = fork();
        if (child_ == 0) {
            setenv("HOME", (root / "home").c_str(), 1);
            setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
            setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
            setenv("XDG_RUNTIME_DIR", (root / "run").c_str(), 1);
            setenv("MOUSECFG_DATA_DIR", MOUSECFG_TEST_DATA_DIR, 1);
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
            if (!freopen("/dev/null", "r", stdin) || !freopen(desk_.home.File("window.out").c_str(), "w", stdout) ||
                !freopen(desk_.home.File("window.err").c_str(), "w", stderr)) {
                _exit(127);
            }
            std::vector<char*> argv{const_cast<char*>(MOUSECTL_BINARY)};
            for (std::string& word : words) {
                argv.push_back(word.data());
            }
            argv.push_back(nullptr);
            execv(MOUSECTL_BINARY, argv.data());
            _exit(127);
        }
        control_ = open(control.c_str(), O_WRONLY | O_CLOEXEC);
    }
    ~WindowOnDesk() {
        Close();
        if (control_ >= 0) {
            close(control_);
        }
    }
    WindowOnDesk(const WindowOnDesk&) = delete;
    WindowOnDesk& operator=(const WindowOnDesk&) = delete;

    void Control(const std::string& line) {
        const std::string text = line + "\n";
        ASSERT_EQ(write(control_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }

    // Waits (up to 30 s: the window starts slowly on a busy machine) for a log line, after the
    // `after`-th line, that starts with `prefix`; its index, or -1.
    int WaitFor(const std::string& prefix, int after = -1) const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < deadline) {
            std::istringstream lines(ReadText(desk_.LogPath()));
            int index = 0;
            for (std::string line; std::getline(lines, line); ++index) {
                if (index > after && line.rfind(prefix, 0) == 0) {
                    return index;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return -1;
    }
    // Ends the window (as a logout would) and waits for it.
    void Close() {
        if (child_ > 0) {
            kill(child_, SIGTERM);
            int status = 0;
            waitpid(child_, &status, 0);
            child_ = -1;
        }
    }
    // The same home and mouse, for mousectl runs.
    Desk& desk() { return desk_; }
    // Waits (up to 30 s) until the window's standard error has `count` lines starting with one
    // of the prefixes; those lines.
    std::vector<std::string> WaitForErrorLines(const std::vector<std::string>& prefixes, std::size_t count) const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        std::vector<std::string> found;
        while (std::chrono::steady_clock::now() < deadline) {
            found.clear();
            std::istringstream lines(Errors());
            for (std::string line; std::getline(lines, line);) {
                for (const std::string& prefix : prefixes) {
                    if (line.rfind(prefix, 0) == 0) {
                        found.push_back(line);
                        break;
                    }
                }
            }
            if (found.size() >= count) {
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return found;
    }
    std::string Log() const { return ReadText(desk_.LogPath()); }
    std::string Errors() const { return ReadText(desk_.home.File("window.err")); }

private:
    Desk desk_;
    pid_t child_ = -1;
    int control_ = -1;
};
