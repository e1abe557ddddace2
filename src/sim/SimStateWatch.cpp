// One simulated mouse for several programs: what another program changed in the state file
// (sleep, wake, plugging) reaches this one as the real mouse would tell it, a presence report
// on the receiver and plug events, without waiting for this program's next frame.
#include "sim/SimBackend.h"

#include "sim/SimStateFileLock.h"

#include <array>
#include <cerrno>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

SimBackend::Announced SimBackend::AnnouncedOf(int device) const {
    Announced state;
    state.present = devices_[device]->mouse.Present();
    for (const SimConnection& connection : devices_[device]->spec.connections) {
        state.plugged.push_back(connection.plugged);
    }
    return state;
}

void SimBackend::MarkAnnouncedLocked(int device) {
    if (announced_.size() <= static_cast<std::size_t>(device)) {
        announced_.resize(static_cast<std::size_t>(device) + 1);
    }
    announced_[device] = AnnouncedOf(device);
}

void SimBackend::AnnounceLocked(std::vector<std::pair<std::string, bool>>& plugs) {
    for (std::size_t d = 0; d < devices_.size(); ++d) {
        const int device = static_cast<int>(d);
        if (d >= announced_.size()) {
            MarkAnnouncedLocked(device);
            continue;
        }
        const Announced before = announced_[d];
        const Announced now = AnnouncedOf(device);
        const auto& connections = devices_[d]->spec.connections;
        for (std::size_t c = 0; c < connections.size() && c < before.plugged.size(); ++c) {
            if (now.plugged[c] == before.plugged[c]) {
                continue;
            }
            const int connection = static_cast<int>(c);
            for (SimInterfaceKind kind : kSimInterfaceKinds) {
                plugs.emplace_back(PathOf({device, connection, kind}), now.plugged[c]);
            }
            queues_.erase({device, connection, static_cast<int>(SimInterfaceKind::Command)});
            UpdateWaitHandlesLocked(device, connection);
        }
        if (now.present != before.present) {
            for (std::size_t c = 0; c < connections.size(); ++c) {
                if (connections[c].mode != 0 && connections[c].plugged) {
                    simwire::Report report{};
                    report[0] = simwire::code::kPresenceNotice;
                    report[1] = now.present ? 1 : 0;
                    PushLocked(device, static_cast<int>(c), report);
                }
            }
        }
        announced_[d] = now;
    }
    arrived_.notify_all();
}

void SimBackend::TakeOutsideChanges() {
    std::vector<std::pair<std::string, bool>> plugs;
    std::function<void(const std::string&, bool)> listener;
    {
        std::lock_guard<std::mutex> guard(lock_);
        SimStateFileLock fileLock(stateLock_);
        RefreshFromFileLocked();
        AnnounceLocked(plugs);
        listener = plugListener_;
    }
    if (listener) {
        for (const auto& [path, arrival] : plugs) {
            listener(path, arrival);
        }
    }
}

bool SimBackend::WatchStateFile() {
    std::string folder;
    std::string name;
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (stateFile_.empty() || watch_.joinable()) {
            return watch_.joinable();
        }
        const std::size_t slash = stateFile_.rfind('/');
        folder = slash == std::string::npos ? "." : stateFile_.substr(0, slash + 1);
        name = slash == std::string::npos ? stateFile_ : stateFile_.substr(slash + 1);
    }
    const int fd = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (fd < 0) {
        return false;
    }
    // The file is replaced by a rename, so the folder is watched, not the file.
    if (inotify_add_watch(fd, folder.c_str(), IN_MOVED_TO | IN_CLOSE_WRITE) < 0) {
        close(fd);
        return false;
    }
    stopWatch_ = std::make_unique<WakeEvent>();
    watch_ = std::thread([this, fd, name] { WatchLoop(fd, name); });
    return true;
}

void SimBackend::WatchLoop(int inotifyFd, std::string fileName) {
    // Large enough for several events with their names; aligned as inotify_event needs.
    alignas(inotify_event) std::array<char, 4096> buffer;
    for (;;) {
        pollfd fds[2] = {{inotifyFd, POLLIN, 0}, {stopWatch_->Handle(), POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            break;
        }
        if ((fds[1].revents & POLLIN) != 0) {
            break;
        }
        bool ours = false;
        for (;;) {
            const ssize_t count = read(inotifyFd, buffer.data(), buffer.size());
            if (count <= 0) {
                break;
            }
            for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= count;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer.data() + at);
                ours = ours || (event->len > 0 && fileName == event->name);
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        if (ours) {
            TakeOutsideChanges();
        }
    }
    close(inotifyFd);
}
