/*
 * Runs HTTP GETs through libcurl, for a text kept in memory or a file written in fixed blocks.
 * Both public functions make a handle, fill in the hooks of a Transfer and call its Run, which
 * performs one hop at a time and follows redirects itself. libcurl calls back into the Transfer
 * with headers, body and progress; a hook that wants to stop records its Failure first and then
 * returns false, and Finish turns that record into the Outcome. The hooks capture locals of the
 * calling function by reference, so a Transfer must not outlive that call.
 */
#include "update/HttpClient.h"

#include "update/RedirectTarget.h"

#include "platform/DebugLog.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <string_view>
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
// Drops the result of fclose, so DownloadFile closes its file by hand on the way out, where a late
// write error still matters.
struct FileClose {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using CurlPtr = std::unique_ptr<CURL, CurlCleanup>;
using ListPtr = std::unique_ptr<curl_slist, ListCleanup>;
using FilePtr = std::unique_ptr<std::FILE, FileClose>;

// Header names are case-insensitive, and HTTP/2 sends them in lower case. The casts to unsigned
// char are needed because tolower is undefined for negative char values.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) {
        return false;
    }
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) !=
            std::tolower(static_cast<unsigned char>(prefix[i]))) {
            return false;
        }
    }
    return true;
}

std::string Trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    // Nothing but blanks gives an empty string, so a blank Location value counts as no Location at
    // all.
    if (first == std::string_view::npos) {
        return {};
    }
    const std::size_t last = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(first, last - first + 1));
}

bool IsRedirect(long status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}


void GlobalInit() {
    // curl_global_init is not thread-safe in every libcurl build, so concurrent first requests
    // have to go through one call_once.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Headers of every request: accept anything, never take an answer from a cache.
ListPtr RequestHeaders() {
    curl_slist* list = nullptr;
    for (const char* header : {"Accept: */*", "Cache-Control: no-cache", "Pragma: no-cache"}) {
        curl_slist* grown = curl_slist_append(list, header);
        // A failed append leaves the old list untouched and still owned here, so it has to be
        // freed before giving up.
        if (grown == nullptr) {
            curl_slist_free_all(list);
            return nullptr;
        }
        list = grown;
    }
    return ListPtr(list);
}

// Rounds up, and never returns 0: 1500 ms gives 2, 0 ms gives 1. To libcurl a 0 would mean its own
// default connect timeout, or no low-speed check at all.
long WholeSeconds(std::chrono::milliseconds time) {
    const long seconds = static_cast<long>((time.count() + 999) / 1000);
    return seconds < 1 ? 1 : seconds;
}

// One GET: tells its owner when the final answer's headers are complete (onOpened) and hands
// over the body (onData). Either hook may return false to end the transfer as failed, after
// setting the failure it stands for. allowedTime gives the time the whole transfer may take,
// from the announced length and the bytes received so far.
class Transfer {
public:
    std::function<bool(CURL*)> onOpened;
    std::function<bool(const char*, std::size_t)> onData;
    std::function<std::chrono::milliseconds(std::uint64_t announced, std::uint64_t received)>
        allowedTime;
    std::function<bool()> cancelled;
    std::chrono::milliseconds stall = kStallLimit;
    Failure failure = Failure::kNone;

    // The whole transfer, redirects included, may take this long (zero: no limit of its own).
    std::chrono::milliseconds totalTime{0};

    Outcome Run(CURL* curl, const std::string& url) {
        Outcome outcome;
        ListPtr headers = RequestHeaders();
        // Out of memory for the headers is reported as kNoConnection; the result is still kFailed,
        // the default of Outcome.
        if (!headers) {
            outcome.failure = Failure::kNoConnection;
            return outcome;
        }
        // libcurl keeps only a pointer to the header list, so `headers` has to live until the last
        // perform of this call.
        curl_easy_setopt(curl, CURLOPT_USERAGENT, kUserAgent);
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.get());
        // Redirects are followed here, one hop at a time, so that each target can be checked.
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
        // Any other scheme, such as file:, makes the transfer fail inside libcurl.
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, WholeSeconds(stall));
        // Less than one byte a second for the stall time ends the transfer with
        // CURLE_OPERATION_TIMEDOUT, which Finish maps to kTimedOut.
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, WholeSeconds(stall));
        // Keeps libcurl from using signals for its timeouts, which would disturb a program with
        // several threads.
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        // Only a preferred size: the write callback may get smaller pieces, so DownloadFile
        // gathers its blocks itself.
        curl_easy_setopt(curl, CURLOPT_BUFFERSIZE, static_cast<long>(kBlockSize));
        curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &Transfer::HeaderCallback);
        curl_easy_setopt(curl, CURLOPT_HEADERDATA, this);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Transfer::WriteCallback);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, this);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &Transfer::ProgressCallback);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
        // The progress callback is off by default. Without this line neither cancellation nor
        // allowedTime would ever be checked.
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_ = curl;
        // Set once, before the first hop, so that redirects use up the same time budget instead of
        // restarting it.
        started_ = std::chrono::steady_clock::now();

        std::string current = url;
        for (int hops = 0;; ++hops) {
            // CURLOPT_TIMEOUT_MS counts for each perform, so every hop gets only what is left:
            // with 15000 ms in total and 4000 ms spent on the first hop, the second gets 11000.
            // Zero must not be passed on, since libcurl reads it as no limit.
            if (totalTime.count() > 0) {
                const auto left = totalTime - std::chrono::duration_cast<std::chrono::milliseconds>(
                                                  std::chrono::steady_clock::now() - started_);
                if (left.count() <= 0) {
                    outcome.failure = Failure::kTimedOut;
                    return outcome;
                }
                curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(left.count()));
            }
            curl_easy_setopt(curl, CURLOPT_URL, current.c_str());
            // State of the previous hop has to go: an old redirect_ would make a final answer look
            // like another redirect.
            opened_ = false;
            location_.clear();
            redirect_.clear();
            const CURLcode code = curl_easy_perform(curl);
            curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &outcome.status);
            // Tested before `code`, because HeaderCallback ends a redirecting hop by returning 0,
            // and libcurl then reports a write error although nothing went wrong.
            if (!redirect_.empty()) {
                std::string next;
                // With a limit of 5, hops 0 to 4 may each lead on to another address; a redirect
                // answered at hop 5 would be the sixth and is refused.
                if (hops + 1 > kMaxRedirects) {
                    outcome.reason = "more than " + std::to_string(kMaxRedirects) + " redirects";
                } else if (!RedirectTarget(current, redirect_, next, outcome.reason)) {
                    DebugLog(2, "HTTP GET %s: redirect to %s refused: %s", current.c_str(),
                             redirect_.c_str(), outcome.reason.c_str());
                }
                // An empty `next` stands for both refusals, too many hops and a rejected target.
                // The status stays that of the redirect answer.
                if (next.empty()) {
                    outcome.failure = Failure::kServerError;
                    return outcome;
                }
                DebugLog(3, "HTTP GET %s: redirected to %s", current.c_str(), next.c_str());
                current = next;
                continue;
            }
            Finish(code, current, outcome);
            return outcome;
        }
    }

private:
    // The outcome of the last hop's transfer.
    void Finish(CURLcode code, const std::string& url, Outcome& outcome) {
        // Usually Open has already run from a callback; this catches a transfer that ended well
        // without one, so that the status check and onOpened are not skipped.
        if (code == CURLE_OK && !opened_ && !Open()) {
            // Headers ended without a final answer we accepted (should not happen with HTTP).
            outcome.failure = failure;
            return;
        }
        if (code != CURLE_OK) {
            // A failure recorded by a callback wins, because libcurl itself only knows that a
            // callback aborted. Without one, the code decides between a timeout and a broken
            // connection.
            outcome.failure = failure != Failure::kNone     ? failure
                              : code == CURLE_OPERATION_TIMEDOUT ? Failure::kTimedOut
                                                                 : Failure::kNoConnection;
            DebugLog(2, "HTTP GET %s failed: %s", url.c_str(), curl_easy_strerror(code));
            // A refused answer ended the transfer on purpose: the library's words would mislead.
            if (failure == Failure::kNone) {
                outcome.reason = curl_easy_strerror(code);
            }
            return;
        }
        outcome.result = kDone;
    }

    // Called once, when the final answer's headers are complete.
    bool Open() {
        // Set before the checks, so that a refused answer is not opened a second time by a later
        // callback.
        opened_ = true;
        long status = 0;
        curl_easy_getinfo(curl_, CURLINFO_RESPONSE_CODE, &status);
        if (status < 200 || status > 299) {
            DebugLog(2, "HTTP status %ld", status);
            failure = Failure::kServerError;
            return false;
        }
        // A missing hook accepts the answer. A hook that refuses has set `failure` itself.
        return !onOpened || onOpened(curl_);
    }

    // libcurl passes one complete header line per call, not null-terminated. Returning anything
    // but `length` aborts the transfer.
    static std::size_t HeaderCallback(char* data, std::size_t size, std::size_t count, void* user) {
        auto* self = static_cast<Transfer*>(user);
        const std::size_t length = size * count;
        const std::string_view line(data, length);
        // Trailers of a chunked body also arrive here, after the answer was opened, and are
        // ignored.
        if (self->opened_) {
            return length;
        }
        // The blank line ends a header block; every line before it is only searched for a new
        // status line or a Location.
        if (line != "\r\n" && line != "\n") {
            if (StartsWithNoCase(line, "HTTP/")) {
                self->location_.clear(); // a new answer (after an interim one)
            } else if (StartsWithNoCase(line, "Location:")) {
                // 9 is the length of "Location:".
                self->location_ = Trimmed(line.substr(9));
            }
            return length;
        }
        long status = 0;
        curl_easy_getinfo(self->curl_, CURLINFO_RESPONSE_CODE, &status);
        if (status >= 100 && status <= 199) {
            return length; // interim answer; the real one follows
        }
        // A redirect status without a Location falls through to Open, which refuses it as outside
        // 2xx, giving kServerError.
        if (IsRedirect(status) && !self->location_.empty()) {
            // Its body is of no use: the hop ends here and the next one starts.
            self->redirect_ = self->location_;
            return 0;
        }
        return self->Open() ? length : 0;
    }

    static std::size_t WriteCallback(char* data, std::size_t size, std::size_t count, void* user) {
        auto* self = static_cast<Transfer*>(user);
        const std::size_t length = size * count;
        // Body bytes must not reach onData before the answer was accepted; normally the blank
        // header line has seen to that.
        if (!self->opened_ && !self->Open()) {
            return 0;
        }
        if (self->onData && !self->onData(data, length)) {
            return 0;
        }
        return length;
    }

    // Called by the library at least once a second, also while nothing arrives.
    static int ProgressCallback(void* user, curl_off_t announced, curl_off_t received, curl_off_t,
                                curl_off_t) {
        auto* self = static_cast<Transfer*>(user);
        // Cancellation is asked first, so it wins when the time has run out as well. A nonzero
        // return makes libcurl abort.
        if (self->cancelled && self->cancelled()) {
            self->failure = Failure::kCancelled;
            return 1;
        }
        // Worked out anew on each call, as the allowance may grow with the bytes received. libcurl
        // gives 0 for an unknown length.
        if (self->allowedTime) {
            const auto elapsed = std::chrono::steady_clock::now() - self->started_;
            const auto allowed =
                self->allowedTime(announced > 0 ? static_cast<std::uint64_t>(announced) : 0,
                                  received > 0 ? static_cast<std::uint64_t>(received) : 0);
            if (elapsed > allowed) {
                self->failure = Failure::kTimedOut;
                return 1;
            }
        }
        return 0;
    }

    // Borrowed from the caller of Run, whose CurlPtr frees it; the callbacks need it to ask for
    // the status.
    CURL* curl_ = nullptr;
    bool opened_ = false;
    std::string location_; // the Location header of the answer being received
    std::string redirect_; // where the last answer sent us; empty when it was final
    std::chrono::steady_clock::time_point started_;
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
    // Only a reference, so the callback has to outlive the reporter.
    const ProgressCallback& callback_;
    // No real percentage, so that a first report of 0 gets through.
    int last_ = -1;
};

} // namespace


// Collects the body in a local string and moves it to `text` only on success, so a broken transfer
// never leaves half a text with the caller.
Outcome FetchText(const std::string& url, std::string& text, const Limits& limits) {
    text.clear();
    GlobalInit();
    CurlPtr curl(curl_easy_init());
    if (!curl) {
        Outcome none;
        none.result = kNoHandle;
        none.failure = Failure::kNoConnection;
        return none;
    }
    std::string body;
    Transfer transfer;
    transfer.stall = limits.stall;
    transfer.cancelled = limits.cancelled;
    transfer.allowedTime = [&limits](std::uint64_t, std::uint64_t) { return limits.textTime; };
    transfer.totalTime = limits.textTime; // also the library's own limit, in case the
                                          // progress calls come late
    transfer.onOpened = [&](CURL* handle) {
        // Stays -1 when the server announces no length. Then this early check passes and onData
        // alone enforces the limit.
        curl_off_t length = -1;
        curl_easy_getinfo(handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        if (length > 0 && static_cast<std::uint64_t>(length) > limits.maxTextBytes) {
            transfer.failure = Failure::kTooLarge;
            return false;
        }
        return true;
    };
    transfer.onData = [&](const char* data, std::size_t length) {
        // body.size() never exceeds the limit, so the subtraction cannot wrap, whereas adding the
        // two sizes could.
        if (length > limits.maxTextBytes - body.size()) {
            transfer.failure = Failure::kTooLarge;
            return false;
        }
        body.append(data, length);
        return true;
    };
    const Outcome outcome = transfer.Run(curl.get(), url);
    if (outcome.Done()) {
        text = std::move(body);
    }
    return outcome;
}

// The file is created only once an answer is accepted, so a refused status or an announced length
// over the limit leaves an existing file at `path` alone. Body bytes are regrouped into blocks of
// kBlockSize, which also drive the percentage.
Outcome DownloadFile(const std::string& url, const std::string& path,
                     const ProgressCallback& progress, const Limits& limits) {
    ProgressReporter reporter(progress);
    reporter.Report(0);
    GlobalInit();
    CurlPtr curl(curl_easy_init());
    if (!curl) {
        Outcome none;
        none.result = kNoHandle;
        none.failure = Failure::kNoConnection;
        return none;
    }
    reporter.Report(2);

    FilePtr file;
    std::string block;
    block.reserve(kBlockSize);
    std::uint64_t chunks = 0;
    std::uint64_t blocksRead = 0;
    std::uint64_t received = 0;
    Transfer transfer;

    const auto writeBlock = [&] {
        if (std::fwrite(block.data(), 1, block.size(), file.get()) != block.size()) {
            DebugLog(2, "download: short write to %s", path.c_str());
            transfer.failure = Failure::kWriteFailed;
            return false;
        }
        block.clear();
        ++blocksRead;
        // For a 25600-byte body chunks is 2: the first block reports 10 + 90 / 2 = 55, the second
        // 100, and the last 5120 bytes compute 145, which is capped. With chunks 0, for an unknown
        // length or one below a block, nothing is reported here.
        if (chunks > 0) {
            const std::uint64_t percent = 10 + (90 * blocksRead) / chunks;
            reporter.Report(percent > 100 ? 100 : static_cast<int>(percent));
        }
        return true;
    };

    transfer.stall = limits.stall;
    transfer.cancelled = limits.cancelled;
    transfer.allowedTime = [&limits](std::uint64_t announced, std::uint64_t arrived) {
        // Without an announced length the bytes received so far set the allowance, so it grows as
        // data arrives. By default 16 MiB gets 60 s plus 1024 s.
        const std::uint64_t size = std::max(announced, arrived);
        // Keeps a configured rate of 0 from dividing by zero.
        const std::uint64_t rate = std::max<std::uint64_t>(limits.slowestDownloadRate, 1);
        return limits.downloadBaseTime +
               std::chrono::milliseconds(static_cast<std::int64_t>(size * 1000 / rate));
    };
    transfer.onOpened = [&](CURL* handle) {
        reporter.Report(8);
        curl_off_t length = -1;
        curl_easy_getinfo(handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        if (length > 0 && static_cast<std::uint64_t>(length) > limits.maxDownloadBytes) {
            transfer.failure = Failure::kTooLarge;
            return false;
        }
        // Removing the old name first makes fopen create a new file; if `path` is a symbolic link,
        // the link is replaced and its target is not written.
        std::remove(path.c_str());
        file.reset(std::fopen(path.c_str(), "wb"));
        if (!file) {
            DebugLog(2, "download: cannot create %s", path.c_str());
            transfer.failure = Failure::kWriteFailed;
            return false;
        }
        chunks = length > 0 ? static_cast<std::uint64_t>(length) / kBlockSize : 0;
        reporter.Report(10);
        return true;
    };
    transfer.onData = [&](const char* data, std::size_t length) {
        // Counted as the data arrives, since the announced length may be absent.
        received += length;
        if (received > limits.maxDownloadBytes) {
            transfer.failure = Failure::kTooLarge;
            return false;
        }
        while (length > 0) {
            // A full block is written at once, so there is always room here. A piece of 16384
            // bytes on an empty block writes 10240 and keeps 6144 for the next call.
            const std::size_t take = std::min(length, kBlockSize - block.size());
            block.append(data, take);
            data += take;
            length -= take;
            if (block.size() == kBlockSize && !writeBlock()) {
                return false;
            }
        }
        return true;
    };

    Outcome outcome = transfer.Run(curl.get(), url);
    // The steps below use the stream, so success without an open file has to become a failure
    // first.
    if (outcome.Done() && !file) {
        outcome.result = kFailed;
        outcome.failure = Failure::kWriteFailed;
    }
    // The tail shorter than a block is still in memory when the transfer ends.
    if (outcome.Done() && !block.empty() && !writeBlock()) {
        outcome.result = kFailed;
        outcome.failure = Failure::kWriteFailed;
    }
    // stdio buffers its writes, so a full disk may show only at the flush or the close; both can
    // still turn success into failure.
    if (outcome.Done() && std::fflush(file.get()) != 0) {
        outcome.result = kFailed;
        outcome.failure = Failure::kWriteFailed;
    }
    const bool created = static_cast<bool>(file);
    // release() keeps FilePtr from closing the stream again. The close runs after a failed
    // transfer too, before the file is removed, but its result counts only if all went well until
    // then.
    if (created && std::fclose(file.release()) != 0 && outcome.Done()) {
        outcome.result = kFailed;
        outcome.failure = Failure::kWriteFailed;
    }
    if (!outcome.Done()) {
        if (created) {
            std::remove(path.c_str()); // a partial or refused body is never left behind
        }
        return outcome;
    }
    reporter.Report(100);
    return outcome;
}

} // namespace http
