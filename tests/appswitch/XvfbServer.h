#pragma once
// A private X server (Xvfb) for one test: started on a free display, stopped on destruction.

#include <string>
#include <sys/types.h>

class XvfbServer {
public:
    XvfbServer();
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    // ":N" once it runs; empty when it could not start (Failure() says why).
    const std::string& Display() const { return display_; }
    const std::string& Failure() const { return failure_; }

private:
    pid_t pid_ = -1;
    std::string display_;
    std::string failure_;
};
