#include "update/HttpClient.h"
#include "update/LocalHttpServer.h"
#include "update/UpdateTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace {

class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.Started()); }

    std::vector<int> Download(const std::string& path, int expectedResult = http::kDone) {
        std::vector<int> seen;
        EXPECT_EQ(
            http::DownloadFile(server.Base() + path, target, [&seen](int p) { seen.push_back(p); }),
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
    EXPECT_EQ(http::FetchText(server.Base() + "/v", text), http::kDone);
    EXPECT_EQ(text, " 1.0.2\r\n");
    EXPECT_EQ(http::FetchText(server.Base() + "/chunked", text), http::kDone);
    EXPECT_EQ(text, std::string(20000, 'x'));

    const SeenRequest request = server.Requests().front();
    EXPECT_NE(request.headers.find("user-agent: iic2.0/pc 5.5.0000"), std::string::npos);
    EXPECT_NE(request.headers.find("pragma: no-cache"), std::string::npos);
    EXPECT_NE(request.headers.find("cache-control: no-cache"), std::string::npos);
}

TEST_F(HttpClientTest, AnErrorStatusIsAFailedRequestAndItsPageIsNotTaken) {
    server.Serve("/gone", {404, "1.0.9", false});
    server.Serve("/broken", {500, "1.0.9", true});
    for (const char* path : {"/gone", "/broken", "/never-served"}) {
        std::string text = "old";
        EXPECT_EQ(http::FetchText(server.Base() + path, text), http::kFailed) << path;
        EXPECT_EQ(text, "") << path;
    }
}

TEST_F(HttpClientTest, FetchTextRefusesABodyBeyondItsLimit) {
    server.Serve("/big", {200, std::string(5000, 'a'), true});
    std::string text;
    EXPECT_EQ(http::FetchText(server.Base() + "/big", text, 4096), http::kFailed);
    EXPECT_EQ(text, "");
}

TEST_F(HttpClientTest, UnreachableAddressesFail) {
    std::string text;
    EXPECT_EQ(http::FetchText("http://127.0.0.1:1/version", text), http::kFailed);
    EXPECT_EQ(http::FetchText("file:///etc/hostname", text), http::kFailed);
    EXPECT_EQ(http::FetchText("/mouse/version", text), http::kFailed);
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
    std::string text;
    EXPECT_EQ(http::FetchText(server.Base() + "/cut", text), http::kFailed);
    EXPECT_EQ(text, "");
}

TEST_F(HttpClientTest, DownloadRefusesAPackageAboveTheLimit) {
    server.Serve("/huge", {200, std::string(30000, 'h'), false});
    server.Serve("/huge-chunked", {200, std::string(30000, 'h'), true});
    for (const char* path : {"/huge", "/huge-chunked"}) {
        EXPECT_EQ(http::DownloadFile(server.Base() + path, target, nullptr, 20000), http::kFailed)
            << path;
    }
}

TEST_F(HttpClientTest, DownloadIntoAMissingFolderFails) {
    server.Serve("/p", {200, "data", false});
    EXPECT_EQ(http::DownloadFile(server.Base() + "/p", folder.Path() + "no/such/dir/file", nullptr),
              http::kFailed);
}

} // namespace
