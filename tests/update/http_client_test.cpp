#include "update/HttpClient.h"
#include "update/LocalHttpServer.h"
#include "update/UpdateTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <vector>

namespace {

class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.Started()); }

    std::vector<int> Download(const std::string& path, int expectedResult = http::kDone) {
        std::vector<int> seen;
        EXPECT_EQ(
            http::DownloadFile(server.Base() + path, target, [&seen](int p) { seen.push_back(p); })
                .result,
            expectedResult);
        return seen;
    }

    LocalHttpServer server;
    ScratchFolder folder;
    std::string target = folder.Path() + "package.zip";
};

TEST_F(HttpClientTest, FetchTextTakesTheWholeBodyUntrimmedAndSendsTheAgentAndNoCacheHeaders) {
    server.Serve("/v", {200, " 1.0.2\r\n", false});
    server.Serve("/chunked", {200, std::string(20000, 'x'), true});
    std::string text;
    EXPECT_EQ(http::FetchText(server.Base() + "/v", text).result, http::kDone);
    EXPECT_EQ(text, " 1.0.2\r\n");
    EXPECT_EQ(http::FetchText(server.Base() + "/chunked", text).result, http::kDone);
    EXPECT_EQ(text, std::string(20000, 'x'));

    const SeenRequest request = server.Requests().front();
    EXPECT_NE(request.headers.find("user-agent: iic2.0/pc 5.5.0000"), std::string::npos);
    EXPECT_NE(request.headers.find("pragma: no-cache"), std::string::npos);
    EXPECT_NE(request.headers.find("cache-control: no-cache"), std::string::npos);
}

TEST_F(HttpClientTest, AnErrorStatusIsAFailedRequestAndItsPageIsNotTaken) {
    server.Serve("/gone", {404, "1.0.9", false});
    server.Serve("/broken", {500, "1.0.9", true});
    const std::pair<const char*, long> cases[] = {
        {"/gone", 404}, {"/broken", 500}, {"/never-served", 404}};
    for (const auto& [path, status] : cases) {
        std::string text = "old";
        const http::Outcome outcome = http::FetchText(server.Base() + path, text);
        EXPECT_EQ(outcome.result, http::kFailed) << path;
        EXPECT_EQ(outcome.failure, http::Failure::kServerError) << path;
        EXPECT_EQ(outcome.status, status) << path;
        EXPECT_EQ(text, "") << path;
    }
}

TEST_F(HttpClientTest, FetchTextRefusesABodyBeyondItsLimit) {
    server.Serve("/big", {200, std::string(5000, 'a'), true});
    std::string text;
    http::Limits limits;
    limits.maxTextBytes = 4096;
    const http::Outcome outcome = http::FetchText(server.Base() + "/big", text, limits);
    EXPECT_EQ(outcome.result, http::kFailed);
    EXPECT_EQ(outcome.failure, http::Failure::kTooLarge);
    EXPECT_EQ(text, "");
}

TEST_F(HttpClientTest, UnreachableAddressesFailAsNoConnection) {
    for (const char* url : {"http://127.0.0.1:1/version", "file:///etc/hostname", "/mouse/version"}) {
        std::string text;
        const http::Outcome outcome = http::FetchText(url, text);
        EXPECT_EQ(outcome.result, http::kFailed) << url;
        EXPECT_EQ(outcome.failure, http::Failure::kNoConnection) << url;
        EXPECT_EQ(outcome.status, 0) << url;
        EXPECT_FALSE(outcome.reason.empty()) << url;
    }
}

// A server that sends two bytes a second never finishes a request: the time limits end it, a
// cancel ends it, and a download leaves no part file behind.
TEST_F(HttpClientTest, ASlowServerIsGivenUpAtTheTimeLimit) {
    ServedFile trickle{200, std::string(400, 't'), false};
    trickle.bytesPerSecond = 2;
    server.Serve("/slow", trickle);

    http::Limits text;
    text.textTime = std::chrono::milliseconds(1200);
    http::Limits download;
    download.downloadBaseTime = std::chrono::milliseconds(1000);
    download.slowestDownloadRate = 1024 * 1024; // the 400 bytes add next to nothing
    http::Limits cancelled;
    cancelled.cancelled = [] { return true; };
    struct Case {
        const char* what;
        const http::Limits& limits;
        bool asText; // FetchText, else DownloadFile
        http::Failure failure;
    };
    const Case cases[] = {
        {"text time limit", text, true, http::Failure::kTimedOut},
        {"download time limit", download, false, http::Failure::kTimedOut},
        {"text cancelled", cancelled, true, http::Failure::kCancelled},
        {"download cancelled", cancelled, false, http::Failure::kCancelled},
    };
    for (const Case& c : cases) {
        if (c.asText) {
            std::string body = "old";
            const http::Outcome fetched = http::FetchText(server.Base() + "/slow", body, c.limits);
            EXPECT_EQ(fetched.result, http::kFailed) << c.what;
            EXPECT_EQ(fetched.failure, c.failure) << c.what;
            EXPECT_EQ(body, "") << c.what;
            continue;
        }
        std::vector<int> seen;
        const http::Outcome saved = http::DownloadFile(
            server.Base() + "/slow", target, [&seen](int p) { seen.push_back(p); }, c.limits);
        EXPECT_EQ(saved.result, http::kFailed) << c.what;
        EXPECT_EQ(saved.failure, c.failure) << c.what;
        EXPECT_NE(seen.back(), 100) << c.what;
        EXPECT_FALSE(std::filesystem::exists(target)) << c.what;
    }
}

TEST(HttpLimits, DefaultsGiveTextsFifteenSecondsAndPackagesTimeByTheirSize) {
    const http::Limits limits;
    EXPECT_EQ(limits.textTime, std::chrono::seconds(15));
    EXPECT_EQ(limits.stall, std::chrono::seconds(30));
    EXPECT_EQ(limits.downloadBaseTime, std::chrono::seconds(60));
    EXPECT_EQ(limits.slowestDownloadRate, 16u * 1024);
}

TEST_F(HttpClientTest, DownloadProgressFollowsTheBlockCountOfTheContentLength) {
    struct Case {
        std::size_t size;
        bool chunked;
        std::vector<int> progress;
    };
    const std::vector<Case> cases = {
        // two whole 10240-byte blocks and a part block: the third read would be 145
        {25000, false, {0, 2, 8, 10, 55, 100}},
        {20480, false, {0, 2, 8, 10, 55, 100}},
        {10240 * 9, false, {0, 2, 8, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100}},
        // fewer than one block, or no length known: no steps between 10 and 100
        {5000, false, {0, 2, 8, 10, 100}},
        {0, false, {0, 2, 8, 10, 100}},
        {25000, true, {0, 2, 8, 10, 100}},
    };
    for (const Case& c : cases) {
        std::string body(c.size, '\0');
        for (std::size_t i = 0; i < body.size(); ++i) {
            body[i] = static_cast<char>(i * 7 + 3);
        }
        server.Serve("/p", {200, body, c.chunked});
        EXPECT_EQ(Download("/p"), c.progress) << c.size << (c.chunked ? " chunked" : "");
        EXPECT_EQ(ReadWholeFile(target), body) << c.size;
    }
}

TEST_F(HttpClientTest, DownloadOfAnErrorPageCreatesNoFile) {
    folder.Write("package.zip", "left from before");
    const std::vector<int> progress = Download("/missing.zip", http::kFailed);
    EXPECT_EQ(progress, (std::vector<int>{0, 2}));
    EXPECT_EQ(ReadWholeFile(target), "left from before");

    std::filesystem::remove(target);
    server.Serve("/error.zip", {503, std::string(30000, 'e'), false});
    Download("/error.zip", http::kFailed);
    EXPECT_FALSE(std::filesystem::exists(target));
}

TEST_F(HttpClientTest, ABrokenOffTransferFailsBeforeReaching100) {
    ServedFile cut{200, std::string(25000, 'c'), false};
    cut.cutAfter = 12000;
    server.Serve("/cut", cut);
    EXPECT_EQ(Download("/cut", http::kFailed), (std::vector<int>{0, 2, 8, 10, 55}));
    EXPECT_FALSE(std::filesystem::exists(target)); // the part file is removed at once
    std::string text;
    const http::Outcome outcome = http::FetchText(server.Base() + "/cut", text);
    EXPECT_EQ(outcome.result, http::kFailed);
    EXPECT_EQ(outcome.failure, http::Failure::kNoConnection);
    EXPECT_EQ(text, "");
}

TEST_F(HttpClientTest, DownloadRefusesAPackageAboveTheLimit) {
    server.Serve("/huge", {200, std::string(30000, 'h'), false});
    server.Serve("/huge-chunked", {200, std::string(30000, 'h'), true});
    http::Limits limits;
    limits.maxDownloadBytes = 20000;
    for (const char* path : {"/huge", "/huge-chunked"}) {
        const http::Outcome outcome = http::DownloadFile(server.Base() + path, target, nullptr, limits);
        EXPECT_EQ(outcome.result, http::kFailed) << path;
        EXPECT_EQ(outcome.failure, http::Failure::kTooLarge) << path;
        EXPECT_FALSE(std::filesystem::exists(target)) << path; // no part of it is kept
    }
}

TEST_F(HttpClientTest, DownloadIntoAMissingFolderFails) {
    server.Serve("/p", {200, "data", false});
    const http::Outcome outcome =
        http::DownloadFile(server.Base() + "/p", folder.Path() + "no/such/dir/file", nullptr);
    EXPECT_EQ(outcome.result, http::kFailed);
    EXPECT_EQ(outcome.failure, http::Failure::kWriteFailed);
}

ServedFile MovedTo(const std::string& location, int status = 302) {
    ServedFile moved;
    moved.status = status;
    moved.body = "moved";
    moved.location = location;
    return moved;
}

// Checks and downloads follow up to five redirects, relative or absolute, of every kind; a sixth
// or a loop fails at once as a server error, without waiting for any time limit.
TEST_F(HttpClientTest, RedirectsAreFollowedUpToFiveTimes) {
    server.Serve("/ok/version", {200, "1.2.3", false});
    server.Serve("/moved", MovedTo("/ok/version"));
    server.Serve("/elsewhere", MovedTo(server.Base() + "/moved", 301));
    for (int hop = 1; hop <= 6; ++hop) {
        const int status = std::vector<int>{301, 302, 303, 307, 308, 302}[hop - 1];
        server.Serve("/chain" + std::to_string(hop),
                     MovedTo(hop == 1 ? "ok/version" : "/chain" + std::to_string(hop - 1), status));
    }
    server.Serve("/loop", MovedTo("/loop"));
    server.Serve("/nowhere", MovedTo("", 302)); // no Location: an answer like any other
    std::string text;
    for (const char* path : {"/moved", "/elsewhere", "/chain5"}) {
        const http::Outcome outcome = http::FetchText(server.Base() + path, text);
        EXPECT_TRUE(outcome.Done()) << path << ": " << outcome.reason;
        EXPECT_EQ(text, "1.2.3") << path;
    }
    const auto started = std::chrono::steady_clock::now();
    for (const char* path : {"/chain6", "/loop", "/nowhere"}) {
        const http::Outcome outcome = http::FetchText(server.Base() + path, text);
        EXPECT_EQ(outcome.failure, http::Failure::kServerError) << path;
        EXPECT_TRUE(text.empty()) << path;
    }
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));

    server.Serve("/p", {200, std::string(30000, 'p'), false});
    server.Serve("/package.zip", MovedTo("/p", 307));
    EXPECT_EQ(Download("/package.zip").back(), 100);
    EXPECT_EQ(std::filesystem::file_size(target), 30000u);
}

// A text larger than its limit is refused as too large, whether it says so up front or not.
TEST_F(HttpClientTest, ATextAboveTheLimitIsTooLargeAtOnce) {
    ServedFile claimed{200, "1.0.0", false};
    claimed.claimedLength = 10ull * 1000 * 1000 * 1000;
    server.Serve("/claimed", claimed);
    std::string text;
    const http::Outcome outcome = http::FetchText(server.Base() + "/claimed", text);
    EXPECT_EQ(outcome.failure, http::Failure::kTooLarge);
    EXPECT_TRUE(text.empty());
}

} // namespace
