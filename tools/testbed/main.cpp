// mousecfg-testbed: runs a command of ours on a desk with one mouse, through a fake /sys and
// /dev (umockdev's preload library), with the simulated firmware behind the mouse's nodes.

#include "Desk.h"
#include "TestbedOptions.h"

#include "catalogue/DeviceCatalogue.h"
#include "platform/Paths.h"
#include "sim/SimCatalogue.h"

#include <umockdev.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <linux/capability.h>
#include <poll.h>
#include <string>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr char kPreload[] = "libumockdev-preload.so.0";
constexpr char kPreloaded[] = "MOUSECFG_TESTBED_PRELOADED"; // set before running again under it

constexpr char kCallerAsanOptions[] = "MOUSECFG_TESTBED_ASAN_OPTIONS";
constexpr char kPreloadFirst[] = "verify_asan_link_order=0";

bool UnderPreload() {
    const char* preload = std::getenv("LD_PRELOAD");
    return std::getenv(kPreloaded) != nullptr && preload != nullptr && std::strstr(preload, "libumockdev-preload") != nullptr;
}

// umockdev's library finds the testbed's devices through its own preload: run again under it.
void ReExecUnderPreload(char** argv) {
    std::string preload = kPreload;
    if (const char* existing = std::getenv("LD_PRELOAD"); existing != nullptr && *existing != '\0') {
        preload += std::string(":") + existing;
    }
    setenv("LD_PRELOAD", preload.c_str(), 1);
    setenv(kPreloaded, "1", 1);
    // A sanitizer build would refuse to start with the preload ahead of its runtime. The testbed
    // itself does not report glib's and umockdev's allocations kept to the end; the command it
    // runs gets the caller's options back (see RestoreCommandSanitizerOptions).
    const std::string asan = std::getenv("ASAN_OPTIONS") != nullptr ? std::getenv("ASAN_OPTIONS") : "";
    setenv(kCallerAsanOptions, asan.c_str(), 1);
    setenv("ASAN_OPTIONS", (asan.empty() ? "" : asan + ":").append(kPreloadFirst).append(":detect_leaks=0").c_str(), 1);
    execv("/proc/self/exe", argv);
    std::fprintf(stderr, "mousecfg-testbed: cannot run under %s: %s\n", kPreload, std::strerror(errno));
    std::exit(2);
}

void RestoreCommandSanitizerOptions() {
    const char* caller = std::getenv(kCallerAsanOptions);
    const std::string options = caller != nullptr && *caller != '\0' ? std::string(caller) + ":" + kPreloadFirst : kPreloadFirst;
    setenv("ASAN_OPTIONS", options.c_str(), 1);
    unsetenv(kCallerAsanOptions);
}

// Root passes every file permission: a denied node would open anyway. Takes the override away
// from the command (bounding set and current sets) so that it meets the node as a user would.
void DropPermissionOverride() {
    for (int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH}) {
        prctl(PR_CAPBSET_DROP, capability, 0, 0, 0);
    }
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    if (syscall(SYS_capget, &header, data) != 0) {
        return;
    }
    const unsigned mask = ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
    data[0].effective &= mask;
    data[0].permitted &= mask;
    data[0].inheritable &= mask;
    syscall(SYS_capset, &header, data);
}

pid_t child = -1;
void ForwardSignal(int signal) {
    if (child > 0) {
        kill(child, signal);
    }
}

int ExitStatusOf(int status) {
    if (WIFEXITED(status)) {
        return WEXITSTATUS(status);
    }
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : 1;
}

} // namespace

int main(int argc, char** argv) {
    if (!UnderPreload()) {
        ReExecUnderPreload(argv);
    }
    testbed::TestbedOptions options;
    if (!testbed::ParseTestbedOptions(argc, argv, options)) {
        return 2;
    }
    const std::string dataDir = options.dataDir.empty() ? DataDir() : options.dataDir + "/";
    DeviceCatalogue catalogue;
    catalogue.LoadAppConfig(dataDir, dataDir + "skins/", nullptr);
    const std::vector<ConnectionMode> modes = catalogue.Config().modes;
    if (modes.empty()) {
        std::fprintf(stderr, "mousecfg-testbed: no mouse models in %sconfig.xml\n", dataDir.c_str());
        return 2;
    }
    if (options.model.empty()) {
        options.model = modes.front().model.definitionName;
    }

    UMockdevTestbed* bed = umockdev_testbed_new();
    int status = 2;
    {
        testbed::Desk desk(bed, options);
        if (!desk.Build(SimDevicesFromModes(modes, options.model))) {
            g_object_unref(bed);
            return 2;
        }
        int control = -1;
        if (!options.control.empty()) {
            if (mkfifo(options.control.c_str(), 0600) != 0 && errno != EEXIST) {
                std::fprintf(stderr, "mousecfg-testbed: cannot make %s: %s\n", options.control.c_str(),
                             std::strerror(errno));
                g_object_unref(bed);
                return 2;
            }
            // Held open for writing too, so that a writer closing it is no end of input.
            control = open(options.control.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        }

        int ended[2];
        if (pipe2(ended, O_CLOEXEC) != 0) {
            g_object_unref(bed);
            return 2;
        }
        child = fork();
        if (child == 0) {
            // The command ends with the testbed, also when the testbed itself is killed.
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            unsetenv(kPreloaded);
            RestoreCommandSanitizerOptions();
            if (options.deny && geteuid() == 0) {
                DropPermissionOverride();
            }
            std::vector<char*> words;
            for (std::string& word : options.command) {
                words.push_back(word.data());
            }
            words.push_back(nullptr);
            execvp(words[0], words.data());
            std::fprintf(stderr, "mousecfg-testbed: cannot run %s: %s\n", words[0], std::strerror(errno));
            _exit(127);
        }
        std::signal(SIGINT, ForwardSignal);
        std::signal(SIGTERM, ForwardSignal);
        std::thread waiter([&] {
            int result = 0;
            while (waitpid(child, &result, 0) < 0 && errno == EINTR) {
            }
            status = ExitStatusOf(result);
            const char done = 1;
            const ssize_t written = write(ended[1], &done, 1);
            (void)written;
        });

        std::string pending;
        for (bool running = child > 0; running;) {
            pollfd fds[3] = {{ended[0], POLLIN, 0}, {desk.UnplugRequests(), POLLIN, 0}, {control, POLLIN, 0}};
            if (poll(fds, 3, -1) < 0) {
                continue;
            }
            if ((fds[1].revents & POLLIN) != 0) {
                desk.TakePendingUnplugs();
            }
            if ((fds[2].revents & POLLIN) != 0) {
                char text[256];
                for (ssize_t got; (got = read(control, text, sizeof text)) > 0;) {
                    pending.append(text, static_cast<std::size_t>(got));
                }
                for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
                    desk.Control(pending.substr(0, end));
                    pending.erase(0, end + 1);
                }
            }
            running = (fds[0].revents & POLLIN) == 0;
        }
        if (child < 0) {
            status = 2;
        } else {
            waiter.join();
        }
        close(ended[0]);
        close(ended[1]);
        if (control >= 0) {
            close(control);
        }
    }
    g_object_unref(bed);
    return status;
}
