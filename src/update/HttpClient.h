#pragma once
// HTTP GET for the update client: version texts into memory and packages into files, with the
// request headers and block size the update server expects. Only a 2xx answer counts as a result.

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

// Receives the download percentage (0..100); called only when the value changes.
using ProgressCallback = std::function<void(int percent)>;

// The whole body as UTF-8 text. On any failure the text is left empty.
int FetchText(const std::string& url, std::string& text, std::size_t maxBytes = kMaxTextBytes);

// Saves the body to `path` (replacing an existing file) and reports progress: 0, 2 when the
// handle exists, 8 when the server answered, 10 when the file is open, then
// 10 + 90 * blocks / (length / 10240) per 10240-byte block while the length is known, and 100.
// Each value is reported once, in order, and never above 100. A non-2xx answer creates no file.
int DownloadFile(const std::string& url, const std::string& path, const ProgressCallback& progress,
                 std::uint64_t maxBytes = kMaxDownloadBytes);

} // namespace http
