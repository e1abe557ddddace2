// mousecfg-fetch: fetches one short text over HTTP and writes the outcome to standard output
// (see update/FetchAnswer.h). The window's version checks run it, so the HTTP and TLS libraries
// are mapped in this short-lived process and never in the window's own.
//
// Usage: mousecfg-fetch URL MAX_BYTES TIME_LIMIT_MS STALL_LIMIT_MS

#include "update/FetchAnswer.h"
#include "update/HttpClient.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string logLines;

// Reads a whole decimal number; false for anything else.
bool ParseNumber(const char* text, unsigned long long& value) {
    if (text == nullptr || *text < '0' || *text > '9') {
        return false;
    }
    char* end = nullptr;
    errno = 0;
    value = std::strtoull(text, &end, 10);
    return errno == 0 && *end == '\0';
}

} // namespace

// The HTTP code's log goes back to the program that asked, in the answer.
void DebugLog(int level, const char* format, ...) {
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    logLines += std::to_string(level) + " " + text + "\n";
}

int main(int argc, char** argv) {
    unsigned long long maxBytes = 0;
    unsigned long long timeMs = 0;
    unsigned long long stallMs = 0;
    if (argc != 5 || !ParseNumber(argv[2], maxBytes) || !ParseNumber(argv[3], timeMs) ||
        !ParseNumber(argv[4], stallMs)) {
        std::fprintf(stderr, "usage: %s URL MAX_BYTES TIME_LIMIT_MS STALL_LIMIT_MS\n", argv[0]);
        return 2;
    }
    http::Limits limits;
    limits.maxTextBytes = static_cast<std::size_t>(maxBytes);
    limits.textTime = std::chrono::milliseconds(timeMs);
    limits.stall = std::chrono::milliseconds(stallMs);
    std::string body;
    const http::Outcome outcome = http::FetchText(argv[1], body, limits);
    const std::string answer = fetchanswer::Encode(outcome, body, logLines);
    if (std::fwrite(answer.data(), 1, answer.size(), stdout) != answer.size() ||
        std::fflush(stdout) != 0) {
        return 1;
    }
    return 0;
}
