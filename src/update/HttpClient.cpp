#include "update/HttpClient.h"

#include "platform/DebugLog.h"

#include <curl/curl.h>

#include <cstdio>
#include <memory>
#include <mutex>

namespace http {
namespace {

struct CurlCleanup {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct ListCleanup {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
struct FileClose {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using CurlPtr = std::unique_ptr<CURL, CurlCleanup>;
using ListPtr = std::unique_ptr<curl_slist, ListCleanup>;
using FilePtr = std::unique_ptr<std::FILE, FileClose>;

constexpr long kMaxRedirects = 5;
constexpr long kConnectTimeoutSeconds = 30;
// A transfer that moves less than one byte a second for this long is given up.
constexpr long kStallSeconds = 60;

void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Headers of every request: accept anything, never take an answer from a cache.
ListPtr RequestHeaders() {
    curl_slist* list = nullptr;
    for (const char* header : {"Accept: */*", "Cache-Control: no-cache", "Pragma: no-cache"}) {
        curl_slist* grown = curl_slist_append(list, header);
        if (grown == nullptr) {
            curl_slist_free_all(list);
            return nullptr;
        }
        list = grown;
    }
    return ListPtr(list);
}

// One GET: tells its owner when the final answer's headers are complete (onOpened) and hands
// over the body (onData). Either hook may return false to end the transfer as failed.
class Transfer {
public:
    std::function<bool(CURL*)> onOpened;
    std::function<bool(const char*, std::size_t)> onData;

    // kDone, or kFailed after any failure, including a non-2xx status.
    int Run(CURL* curl, const std::string& url) {
        ListPtr headers = RequestHeaders();
        if (!headers) {
            return kFailed;
        }
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl, CURLOPT_USERAGENT, kUserAgent);
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.get());
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(curl, CURLOPT_MAXREDIRS, kMaxRedirects);
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, kStallSeconds);
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_BUFFERSIZE, static_cast<long>(kBlockSize));
        curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &Transfer::HeaderCallback);
        curl_easy_setopt(curl, CURLOPT_HEADERDATA, this);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Transfer::WriteCallback);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, this);
        curl_ = curl;

        const CURLcode code = curl_easy_perform(curl);
        if (code != CURLE_OK) {
            DebugLog(2, "HTTP GET %s failed: %s", url.c_str(), curl_easy_strerror(code));
            return kFailed;
        }
        if (!opened_) {
            // Headers ended without a final answer we accepted (should not happen with HTTP).
            return Open() ? kDone : kFailed;
        }
        return kDone;
    }

private:
    // Called once, when the final answer's headers are complete.
    bool Open() {
        opened_ = true;
        long status = 0;
        curl_easy_getinfo(curl_, CURLINFO_RESPONSE_CODE, &status);
        if (status < 200 || status > 299) {
            DebugLog(2, "HTTP status %ld", status);
            return false;
        }
        return !onOpened || onOpened(curl_);
    }

    static std::size_t HeaderCallback(char* data, std::size_t size, std::size_t count, void* user) {
        auto* self = static_cast<Transfer*>(user);
        const std::size_t length = size * count;
        const std::string_view line(data, length);
        if (self->opened_ || (line != "\r\n" && line != "\n")) {
            return length;
        }
        long status = 0;
        curl_easy_getinfo(self->curl_, CURLINFO_RESPONSE_CODE, &status);
        if (status >= 100 && status <= 199) {
            return length; // interim answer; the real one follows
        }
        if (status >= 300 && status <= 399) {
            char* target = nullptr;
            curl_easy_getinfo(self->curl_, CURLINFO_REDIRECT_URL, &target);
            if (target != nullptr) {
                return length; // followed by the library
            }
        }
        return self->Open() ? length : 0;
    }

    static std::size_t WriteCallback(char* data, std::size_t size, std::size_t count, void* user) {
        auto* self = static_cast<Transfer*>(user);
        const std::size_t length = size * count;
        if (!self->opened_ && !self->Open()) {
            return 0;
        }
        if (self->onData && !self->onData(data, length)) {
            return 0;
        }
        return length;
    }

    CURL* curl_ = nullptr;
    bool opened_ = false;
};

// Reports a percentage only when it differs from the last one reported, never above 100.
class ProgressReporter {
public:
    explicit ProgressReporter(const ProgressCallback& callback) : callback_(callback) {}
    void Report(int percent) {
        if (percent > 100) {
            percent = 100;
        }
        if (percent == last_) {
            return;
        }
        last_ = percent;
        if (callback_) {
            callback_(percent);
        }
    }

private:
    const ProgressCallback& callback_;
    int last_ = -1;
};

} // namespace

int FetchText(const std::string& url, std::string& text, std::size_t maxBytes) {
    text.clear();
    GlobalInit();
    CurlPtr curl(curl_easy_init());
    if (!curl) {
        return kNoHandle;
    }
    std::string body;
    Transfer transfer;
    transfer.onData = [&body, maxBytes](const char* data, std::size_t length) {
        if (length > maxBytes - body.size()) {
            return false;
        }
        body.append(data, length);
        return true;
    };
    const int result = transfer.Run(curl.get(), url);
    if (result == kDone) {
        text = std::move(body);
    }
    return result;
}

int DownloadFile(const std::string& url, const std::string& path, const ProgressCallback& progress,
                 std::uint64_t maxBytes) {
    ProgressReporter reporter(progress);
    reporter.Report(0);
    GlobalInit();
    CurlPtr curl(curl_easy_init());
    if (!curl) {
        return kNoHandle;
    }
    reporter.Report(2);

    FilePtr file;
    std::string block;
    block.reserve(kBlockSize);
    std::uint64_t chunks = 0;
    std::uint64_t blocksRead = 0;
    std::uint64_t received = 0;

    const auto writeBlock = [&] {
        if (std::fwrite(block.data(), 1, block.size(), file.get()) != block.size()) {
            DebugLog(2, "download: short write to %s", path.c_str());
        }
        block.clear();
        ++blocksRead;
        if (chunks > 0) {
            const std::uint64_t percent = 10 + (90 * blocksRead) / chunks;
            reporter.Report(percent > 100 ? 100 : static_cast<int>(percent));
        }
    };

    Transfer transfer;
    transfer.onOpened = [&](CURL* handle) {
        reporter.Report(8);
        curl_off_t length = -1;
        curl_easy_getinfo(handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        if (length > 0 && static_cast<std::uint64_t>(length) > maxBytes) {
            return false;
        }
        std::remove(path.c_str());
        file.reset(std::fopen(path.c_str(), "wb"));
        if (!file) {
            DebugLog(2, "download: cannot create %s", path.c_str());
            return false;
        }
        chunks = length > 0 ? static_cast<std::uint64_t>(length) / kBlockSize : 0;
        reporter.Report(10);
        return true;
    };
    transfer.onData = [&](const char* data, std::size_t length) {
        received += length;
        if (received > maxBytes) {
            return false;
        }
        while (length > 0) {
            const std::size_t take = std::min(length, kBlockSize - block.size());
            block.append(data, take);
            data += take;
            length -= take;
            if (block.size() == kBlockSize) {
                writeBlock();
            }
        }
        return true;
    };

    if (transfer.Run(curl.get(), url) != kDone || !file) {
        return kFailed;
    }
    if (!block.empty()) {
        writeBlock();
    }
    file.reset();
    reporter.Report(100);
    return kDone;
}

} // namespace http
