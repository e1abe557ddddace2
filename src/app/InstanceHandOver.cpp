/*
 * Passes a "show yourself" request between two starts of the program over a Unix stream socket.
 * The second start calls AskRunningCopy, which connects, checks the peer's user, sends the request
 * and waits a limited time for the reply. The first start calls Listen; from then on the event
 * loop runs Accept for new connections and Answer for their data, and Drop ends a connection. Each
 * key in peers_ is an open descriptor that this object must close.
 */
#include "app/InstanceHandOver.h"

#include "platform/DebugLog.h"
#include "platform/PeerCredentials.h"
#include "platform/SingleInstance.h"

#include <QSocketNotifier>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Sent without the closing NUL, hence the "sizeof - 1" at each use: 5 bytes for the request, 6 for
// the reply.
constexpr char kShowRequest[] = "show\n";
constexpr char kShownReply[] = "shown\n";
constexpr int kBacklog = 4;

bool AddressFor(const std::string& path, sockaddr_un& address) {
    address = sockaddr_un{};
    address.sun_family = AF_UNIX;
    // The terminating NUL must fit as well: with the 108 bytes Linux gives sun_path, 107
    // characters is the longest path. An empty path, meaning no private runtime folder, is refused
    // here too.
    if (path.empty() || path.size() >= sizeof(address.sun_path)) {
        return false;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

// Waits until fd can be read (or written); false when the time ran out first.
bool WaitFor(int fd, short events, int timeoutMs) {
    pollfd entry{fd, events, 0};
    int result = 0;
    do {
        result = ::poll(&entry, 1, timeoutMs);
    } while (result < 0 && errno == EINTR);
    // poll also reports hang-ups and errors, so true means the next call will not block, not that
    // it will succeed.
    return result > 0;
}

bool SendAll(int fd, const char* bytes, std::size_t size) {
    while (size > 0) {
        // MSG_NOSIGNAL turns a vanished peer into an error return instead of a SIGPIPE that would
        // end the program. A send may take only part of the bytes, so the loop continues with the
        // rest.
        const ssize_t sent = ::send(fd, bytes, size, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) {
            continue;
        }
        if (sent <= 0) {
            return false;
        }
        bytes += sent;
        size -= static_cast<std::size_t>(sent);
    }
    return true;
}

} // namespace

InstanceHandOver::InstanceHandOver() = default;

InstanceHandOver::~InstanceHandOver() {
    // Each notifier goes before its descriptor is closed, so none is left watching a closed or
    // reused number.
    for (auto& [fd, notifier] : peers_) {
        notifier.reset();
        ::close(fd);
    }
    if (listenFd_ >= 0) {
        listening_.reset();
        ::close(listenFd_);
        ::unlink(path_.c_str());
    }
}

QString InstanceHandOver::ServerName(const std::string& deviceName) {
    return QString::fromStdString(SingleInstance::SocketPathFor(deviceName));
}

bool InstanceHandOver::AskRunningCopy(const std::string& deviceName, int timeoutMs) {
    sockaddr_un address;
    if (!AddressFor(SingleInstance::SocketPathFor(deviceName), address)) {
        return false;
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        return false;
    }
    bool answered = false;
    const bool connected =
        ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 ||
        ((errno == EAGAIN || errno == EINPROGRESS) && WaitFor(fd, POLLOUT, timeoutMs));
    if (!connected) {
        // Nobody listens (or the socket was left by a copy that crashed).
    } else if (!PeerIsThisUser(fd)) {
        DebugLog(2, "hand-over: the socket belongs to another user");
    } else if (SendAll(fd, kShowRequest, sizeof kShowRequest - 1)) {
        // The reply gets its own time, apart from the wait to connect: with 2000 ms, the two waits
        // together can reach about 4000 ms.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        std::string reply;
        // A stream may deliver the reply in pieces: after "sho" the size is 3, below 6, so the
        // loop reads on.
        while (reply.size() < sizeof kShownReply - 1) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0 || !WaitFor(fd, POLLIN, static_cast<int>(left.count()))) {
                break;
            }
            char buffer[16];
            const ssize_t count = ::recv(fd, buffer, sizeof buffer, 0);
            if (count < 0 && (errno == EINTR || errno == EAGAIN)) {
                // Going round again passes the deadline check, so repeated interruptions cannot
                // keep the loop alive past it.
                continue;
            }
            if (count <= 0) {
                break;
            }
            reply.append(buffer, static_cast<std::size_t>(count));
        }
        // Only the exact reply counts; a partial one at the deadline, or one with extra bytes,
        // gives false.
        answered = reply == kShownReply;
    }
    ::close(fd);
    return answered;
}

// Call this only while holding the single-instance lock, because a socket file already at the path
// is removed.
bool InstanceHandOver::Listen(const std::string& deviceName, std::function<void()> show) {
    show_ = std::move(show);
    const std::string path = SingleInstance::SocketPathFor(deviceName);
    sockaddr_un address;
    if (!AddressFor(path, address)) {
        DebugLog(2, "hand-over: no private runtime folder, a second start cannot reach this one");
        return false;
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        return false;
    }
    const auto bindTo = [&] {
        return ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    };
    // A socket left by a copy that crashed: we hold the lock, so it is stale.
    if (!bindTo() && !(errno == EADDRINUSE && ::unlink(path.c_str()) == 0 && bindTo())) {
        ::close(fd);
        return false;
    }
    ::chmod(path.c_str(), S_IRUSR | S_IWUSR); // this user only (the folder is private too)
    if (::listen(fd, kBacklog) != 0) {
        ::close(fd);
        ::unlink(path.c_str());
        return false;
    }
    // Set only once listening works, so after a failed Listen the destructor neither closes nor
    // unlinks anything.
    listenFd_ = fd;
    path_ = path;
    listening_ = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    connect(listening_.get(), &QSocketNotifier::activated, this, [this] { Accept(); });
    return true;
}

void InstanceHandOver::Accept() {
    // One activation can stand for several waiting connections, so they are taken until accept
    // fails.
    for (;;) {
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (errno == EINTR) {
                continue;
            }
            return; // none left (EAGAIN), or one that went away before it was taken
        }
        // Checked before a notifier exists, so nothing another user sends is read.
        if (!PeerIsThisUser(fd)) {
            DebugLog(2, "hand-over: refused a connection from another user");
            ::close(fd);
            continue;
        }
        auto notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        connect(notifier.get(), &QSocketNotifier::activated, this, [this, fd] { Answer(fd); });
        peers_[fd] = std::move(notifier);
    }
}

void InstanceHandOver::Answer(int fd) {
    char buffer[64];
    ssize_t count = 0;
    do {
        count = ::recv(fd, buffer, sizeof buffer, 0);
    } while (count < 0 && errno == EINTR);
    if (count < 0 && errno == EAGAIN) {
        return;
    }
    if (count <= 0) {
        Drop(fd); // the asking copy is gone
        return;
    }
    // Only the start is compared, so "show" matches with or without the newline. Other input is
    // ignored and the connection stays open until the peer closes it.
    if (std::string(buffer, static_cast<std::size_t>(count)).rfind("show", 0) == 0) {
        if (show_) {
            show_();
        }
        // Sent after show_ has returned, so the time the callback takes counts against the asking
        // copy's timeout.
        if (!SendAll(fd, kShownReply, sizeof kShownReply - 1)) {
            Drop(fd);
        }
    }
}

void InstanceHandOver::Drop(int fd) {
    const auto found = peers_.find(fd);
    if (found == peers_.end()) {
        return;
    }
    // The notifier may be the one whose signal runs this: it is deleted once that call is over.
    found->second->setEnabled(false);
    found->second.release()->deleteLater();
    // Erased before the close, since the system may give the same number to the next connection.
    peers_.erase(found);
    ::close(fd);
}
