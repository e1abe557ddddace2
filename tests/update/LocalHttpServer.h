#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for the update tests: serves fixed bodies and status codes
// per path (with Content-Length or chunked) on its own thread and records the requests it saw.

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct ServedFile {
    int status = 200;
    std::string body;
    bool chunked = false;
    // Announces the whole body but closes the connection after this many bytes of it.
    std::size_t cutAfter = std::string::npos;
    // Sends the body this many bytes a second (0: all at once); a client that gives up ends it.
    std::size_t bytesPerSecond = 0;
    // Sent as a Location header when not empty (for redirects).
    std::string location = "";
    // Announced as Content-Length in place of the body's size when not zero.
    unsigned long long claimedLength = 0;
};

struct SeenRequest {
    std::string path;
    std::string headers; // the raw header block, lower-cased
};

class LocalHttpServer {
public:
    LocalHttpServer();
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    bool Started() const { return listenFd_ >= 0; }
    // "http://127.0.0.1:<port>"
    std::string Base() const;

    // Unknown paths answer 404 with a short HTML page.
    void Serve(const std::string& path, ServedFile file);
    std::vector<SeenRequest> Requests() const;

private:
    void AcceptLoop();
    void Answer(int fd);

    int listenFd_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
    mutable std::mutex lock_;
    std::map<std::string, ServedFile> files_;
    std::vector<SeenRequest> requests_;
};
