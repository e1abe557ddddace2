#pragma once
// HTTP GET for the update client: version texts into memory and packages into files, with the
// request headers and block size the update server expects. Only a 2xx answer counts as a result.
// Every request has a time limit and can be cancelled, so a slow or silent server never keeps
// the caller busy for long; a failed download leaves no file behind.

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

namespace http {

inline constexpr const char* kUserAgent = "IIC2.0/PC 5.5.0000";
inline constexpr std::size_t kBlockSize = 10240;

// Results of FetchText and DownloadFile.
inline constexpr int kDone = 1;
inline constexpr int kFailed = -1;  // the address did not open, a non-2xx status, a read failed
inline constexpr int kNoHandle = 0; // no HTTP handle could be made

// Limits that keep a hostile server from filling memory or the disk.
inline constexpr std::size_t kMaxTextBytes = 1u << 20;
inline constexpr std::uint64_t kMaxDownloadBytes = 1ull << 30;

// Time limits: a version text must arrive whole within kTextTimeLimit; a package may take
// kDownloadBaseTime plus one second per kSlowestDownloadRate bytes of its size; any transfer that
// receives nothing for kStallLimit is given up.
inline constexpr std::chrono::milliseconds kTextTimeLimit{15'000};
inline constexpr std::chrono::milliseconds kStallLimit{30'000};
inline constexpr std::chrono::milliseconds kDownloadBaseTime{60'000};
inline constexpr std::uint64_t kSlowestDownloadRate = 16u * 1024; // bytes per second

struct Limits {
    std::size_t maxTextBytes = kMaxTextBytes;
    std::uint64_t maxDownloadBytes = kMaxDownloadBytes;
    std::chrono::milliseconds textTime = kTextTimeLimit;
    std::chrono::milliseconds stall = kStallLimit;
    std::chrono::milliseconds downloadBaseTime = kDownloadBaseTime;
    std::uint64_t slowestDownloadRate = kSlowestDownloadRate;
    // Asked while a transfer runs (at least once a second); true ends it as cancelled.
    std::function<bool()> cancelled;
};

// Why a request failed.
enum class Failure {
    kNone,
    kNoConnection, // no answer: the name did not resolve, the connection failed or broke off
    kServerError,  // the server answered with a status outside 2xx (see Outcome::status)
    kTimedOut,     // the time limit or the stall limit ran out
    kTooLarge,     // the body is larger than the limit
    kCancelled,
    kWriteFailed, // the download could not be saved
};

struct Outcome {
    int result = kFailed; // kDone, kFailed or kNoHandle
    Failure failure = Failure::kNone;
    long status = 0;    // HTTP status of the final answer; 0 when none came
    std::string reason; // the transfer library's words for a failure, for diagnostics

    bool Done() const { return result == kDone; }
};

// Receives the download percentage (0..100); called only when the value changes.
using ProgressCallback = std::function<void(int percent)>;

// Up to this many redirects (301, 302, 303, 307, 308) are followed for a text or a download.
inline constexpr int kMaxRedirects = 5;

// The whole body as UTF-8 text. On any failure the text is left empty.
Outcome FetchText(const std::string& url, std::string& text, const Limits& limits = {});

// Saves the body to `path` (replacing an existing file) and reports progress: 0, 2 when the
// handle exists, 8 when the server answered, 10 when the file is open, then
// 10 + 90 * blocks / (length / 10240) per 10240-byte block while the length is known, and 100.
// Each value is reported once, in order, and never above 100. A non-2xx answer creates no file;
// a transfer that fails once the file exists removes it.
Outcome DownloadFile(const std::string& url, const std::string& path,
                     const ProgressCallback& progress, const Limits& limits = {});

} // namespace http
