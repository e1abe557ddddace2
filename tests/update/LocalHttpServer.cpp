/*
 * Answers HTTP requests on the loopback address from a table of prepared responses, including
 * redirects, cut-off bodies and slow transfers. The constructor binds the socket and starts one
 * thread, which accepts a connection, answers it and closes it before taking the next, so a slow
 * answer holds up later clients. That thread and the test share the table and the list of seen
 * requests under one mutex, and an atomic flag tells the thread to end.
 */
#include "update/LocalHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace {

// send may take only part of the data, so each round resumes at the first unsent byte.
// MSG_NOSIGNAL turns a client that hung up into a false return instead of a SIGPIPE, which would
// by default end the test process.
bool SendAll(int fd, const std::string& data) {
    std::size_t sent = 0;
    while (sent < data.size()) {
        const ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) {
            return false;
        }
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

std::string Hex(std::size_t value) {
    char text[32];
    std::snprintf(text, sizeof text, "%zx", value);
    return text;
}

} // namespace

// A failure at any step leaves listenFd_ at -1 and no thread running, the state that Started
// reports and the destructor handles.
LocalHttpServer::LocalHttpServer() {
    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listenFd_ < 0) {
        return;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port; getsockname below reads back which one it was.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listenFd_, 16) != 0 ||
        ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(listenFd_);
        listenFd_ = -1;
        return;
    }
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { AcceptLoop(); });
}

LocalHttpServer::~LocalHttpServer() {
    // Set before the join, since the loop ends only on this flag. The socket is closed after the
    // join, when the thread no longer polls it.
    stopping_ = true;
    if (thread_.joinable()) {
        thread_.join();
    }
    if (listenFd_ >= 0) {
        ::close(listenFd_);
    }
}

std::string LocalHttpServer::Base() const {
    return "http://127.0.0.1:" + std::to_string(port_);
}

void LocalHttpServer::Serve(const std::string& path, ServedFile file) {
    std::lock_guard guard(lock_);
    files_[path] = std::move(file);
}

std::vector<SeenRequest> LocalHttpServer::Requests() const {
    std::lock_guard guard(lock_);
    return requests_;
}

void LocalHttpServer::AcceptLoop() {
    while (!stopping_) {
        pollfd waiting{listenFd_, POLLIN, 0};
        // The 20 ms timeout bounds how long a stop goes unnoticed while nobody connects.
        if (::poll(&waiting, 1, 20) <= 0) {
            continue;
        }
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd >= 0) {
            Answer(fd);
            ::close(fd);
        }
    }
}

void LocalHttpServer::Answer(int fd) {
    std::string request;
    char buffer[4096];
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
        pollfd waiting{fd, POLLIN, 0};
        // A client that stays silent for 2 s is dropped without an answer and without being
        // recorded.
        if (::poll(&waiting, 1, 2000) <= 0) {
            return;
        }
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) {
            return;
        }
        request.append(buffer, static_cast<std::size_t>(n));
    }
    const std::string::size_type space1 = request.find(' ');
    const std::string::size_type space2 = request.find(' ', space1 + 1);
    SeenRequest seen;
    seen.path = request.substr(space1 + 1, space2 - space1 - 1);
    seen.headers = request.substr(0, request.find("\r\n\r\n"));
    std::transform(seen.headers.begin(), seen.headers.end(), seen.headers.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });

    ServedFile file{404, "<html><body>404 Not Found</body></html>", false};
    {
        // Recording comes before sending, so a client that has its answer already appears in
        // Requests. Copying the file frees the lock before a possibly slow send.
        std::lock_guard guard(lock_);
        requests_.push_back(seen);
        const auto found = files_.find(seen.path);
        if (found != files_.end()) {
            file = found->second;
        }
    }
    std::string head =
        "HTTP/1.1 " + std::to_string(file.status) + " Status\r\nConnection: close\r\n";
    if (!file.location.empty()) {
        head += "Location: " + file.location + "\r\n";
    }
    if (file.chunked) {
        head += "Transfer-Encoding: chunked\r\n\r\n";
        if (!SendAll(fd, head)) {
            return;
        }
        constexpr std::size_t kPiece = 7000;
        // A 20000-byte body goes out in pieces of 7000, 7000 and 6000 bytes, announced as 1b58,
        // 1b58 and 1770. An empty body skips the loop and sends just the closing zero chunk.
        for (std::size_t at = 0; at < file.body.size(); at += kPiece) {
            const std::string piece = file.body.substr(at, kPiece);
            if (!SendAll(fd, Hex(piece.size()) + "\r\n" + piece + "\r\n")) {
                return;
            }
        }
        SendAll(fd, "0\r\n\r\n");
    } else if (file.bytesPerSecond > 0) {
        head += "Content-Length: " + std::to_string(file.body.size()) + "\r\n\r\n";
        if (!SendAll(fd, head)) {
            return;
        }
        for (std::size_t at = 0; at < file.body.size() && !stopping_; at += file.bytesPerSecond) {
            if (!SendAll(fd, file.body.substr(at, file.bytesPerSecond))) {
                return;
            }
            // A second's pause, ended early when the client hangs up or the server stops.
            for (int tick = 0; tick < 10 && !stopping_; ++tick) {
                pollfd peer{fd, POLLIN | POLLRDHUP, 0};
                if (::poll(&peer, 1, 100) > 0) {
                    return;
                }
            }
        }
    } else {
        const unsigned long long length = file.claimedLength != 0 ? file.claimedLength : file.body.size();
        head += "Content-Length: " + std::to_string(length) + "\r\n\r\n";
        // A 5-byte body with cutAfter 2 announces 5 bytes and sends 2 before the connection
        // closes; the default npos sends the whole body.
        SendAll(fd, head + file.body.substr(0, file.cutAfter));
    }
}
