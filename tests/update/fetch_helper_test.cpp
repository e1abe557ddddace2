// The version checks' fetch helper: the same outcomes as a fetch in this process, a cancel that
// ends the helper, and a check that leaves the transfer libraries out of this process.

#include "update/FetchHelper.h"
#include "update/HttpClient.h"
#include "update/LocalHttpServer.h"
#include "update/UpdateClient.h"
#include "update/UpdateTestSupport.h"
#include "worker/DeviceMainDef.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

// Each test gets a server of its own with an empty table. A failed assertion in SetUp keeps the
// test body from running.
class FetchHelperTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.Started()); }
    LocalHttpServer server;
};

// Searches the kernel's list of this process's mappings for the name as a substring, so part of a
// library's file name is enough.
bool MappedHere(const std::string& library) {
    std::ifstream maps("/proc/self/maps");
    std::stringstream text;
    text << maps.rdbuf();
    return text.str().find(library) != std::string::npos;
}

// Fetches each URL twice, first directly and then through the helper, and takes the direct outcome
// as the expected one. The test thus pins agreement between the two ways, not particular results.
// Reasons need only agree on being empty or not.
TEST_F(FetchHelperTest, GivesTheOutcomeOfAFetchInThisProcess) {
    server.Serve("/v", {200, " 1.0.2\r\n", false});
    server.Serve("/chunked", {200, std::string(20000, 'x'), true});
    server.Serve("/gone", {404, "1.0.9", false});
    server.Serve("/broken", {500, "1.0.9", true});
    server.Serve("/big", {200, std::string(5000, 'a'), true});
    ServedFile trickle{200, std::string(400, 't'), false};
    // At 2 bytes a second the 400 bytes would take 200 s, far beyond the 1200 ms limit set below.
    // When the first client hangs up, the server stops sending and is free for the second fetch.
    trickle.bytesPerSecond = 2;
    server.Serve("/slow", trickle);
    http::Limits small;
    // Below the 5000 bytes of /big, which is sent chunked and so has no Content-Length to give its
    // size in advance.
    small.maxTextBytes = 4096;
    http::Limits quick;
    quick.textTime = std::chrono::milliseconds(1200);
    const std::string base = server.Base();
    struct Case {
        std::string url;
        http::Limits limits;
    };
    const Case cases[] = {
        {base + "/v", {}},
        {base + "/chunked", {}},
        {base + "/gone", {}},
        {base + "/broken", {}},
        {base + "/big", small},
        {base + "/slow", quick},
        {"http://127.0.0.1:1/version", {}},
        {"file:///etc/hostname", {}},
    };
    for (const Case& c : cases) {
        // Both texts start with the same old value, so the final comparison also shows whether a
        // failed fetch leaves or replaces the caller's text in the same way.
        std::string here = "old";
        std::string helped = "old";
        const http::Outcome expected = http::FetchText(c.url, here, c.limits);
        const http::Outcome outcome = http::FetchTextInHelper(c.url, helped, c.limits);
        EXPECT_EQ(outcome.result, expected.result) << c.url;
        EXPECT_EQ(outcome.failure, expected.failure) << c.url;
        EXPECT_EQ(outcome.status, expected.status) << c.url;
        EXPECT_EQ(outcome.reason.empty(), expected.reason.empty()) << c.url;
        EXPECT_EQ(helped, here) << c.url;
    }
}

TEST_F(FetchHelperTest, ACancelEndsTheHelper) {
    ServedFile trickle{200, std::string(400, 't'), false};
    trickle.bytesPerSecond = 2;
    server.Serve("/slow", trickle);
    const auto start = std::chrono::steady_clock::now();
    http::Limits limits;
    // Turns true 300 ms after start, which was taken before the call, so the time to launch the
    // helper counts too. The body would need 200 s, so the transfer can't finish first.
    limits.cancelled = [start] {
        return std::chrono::steady_clock::now() - start > std::chrono::milliseconds(300);
    };
    std::string text = "old";
    const http::Outcome outcome = http::FetchTextInHelper(server.Base() + "/slow", text, limits);
    EXPECT_EQ(outcome.result, http::kFailed);
    EXPECT_EQ(outcome.failure, http::Failure::kCancelled);
    EXPECT_EQ(text, "");
    // The helper was ended and waited for: no child of this process is left.
    errno = 0;
    // With WNOHANG, waitpid gives 0 for a child still running and a process id for one that ended
    // but was not waited for. Only -1 with ECHILD means that no child is left.
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

// A helper that breaks off, answers something else or fails is a request without an answer,
// never a version.
TEST_F(FetchHelperTest, AHelperWithoutAWholeAnswerIsANoConnectionFailure) {
    // The last number of the answer line is the length of the body after it. The first script
    // promises 10 bytes and prints 5; the third prints all 5 bytes of 1.0.2, so only its exit
    // status 3 spoils it.
    const struct {
        const char* what;
        const char* script;
    } cases[] = {
        {"body cut short", "printf 'mousecfg-fetch/1 1 0 200 0 0 10\\n12345'"},
        {"not an answer", "echo 1.0.2"},
        {"failed after a whole answer", "printf 'mousecfg-fetch/1 1 0 200 0 0 5\\n1.0.2'; exit 3"},
        {"killed", "kill -9 $$"},
    };
    for (const auto& c : cases) {
        ScratchFolder folder;
        const std::string helper =
            folder.Write("mousecfg-fetch", std::string("#!/bin/sh\n") + c.script + "\n");
        // Write creates a plain file, so the script needs the execute permission before it can be
        // run.
        ASSERT_EQ(chmod(helper.c_str(), 0700), 0);
        setenv("MOUSECFG_PLUGIN_DIR", folder.Path().c_str(), 1);
        std::string text = "old";
        const http::Outcome outcome = http::FetchTextInHelper(server.Base() + "/v", text);
        // Cleared right after the call, so later tests in this process don't pick up a folder that
        // is deleted at the end of this round.
        unsetenv("MOUSECFG_PLUGIN_DIR");
        EXPECT_EQ(outcome.result, http::kFailed) << c.what;
        EXPECT_EQ(outcome.failure, http::Failure::kNoConnection) << c.what;
        EXPECT_FALSE(outcome.reason.empty()) << c.what;
        EXPECT_EQ(text, "") << c.what;
    }
}

// Run in a process of its own (a death test), where nothing has opened the plug-in before.
TEST_F(FetchHelperTest, AVersionCheckLeavesTheTransferLibrariesOutOfThisProcess) {
    // The threadsafe style starts the test binary afresh and runs this test from its beginning in
    // the child, with its own server and settings. Libraries that earlier tests loaded into the
    // parent therefore don't show up in the child's mappings.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    server.Serve("/version", {200, "1.0.2\n", false});
    UpdateSettings settings;
    settings.softwareVersion = "1.0.0";
    settings.upgradeUrl = server.Base() + "/";
    const auto check = [&settings] {
        DeviceMainDef state;
        UpdateView view;
        const bool verdict = CheckSoftwareUpdate(settings, state, view);
        const bool found = verdict && state.NewestSoftwareVersion() == "1.0.2";
        // The mappings are read after the check has run. The two findings add up to separate exit
        // codes, so a missing verdict and a loaded library can be told apart.
        std::exit((found ? 0 : 1) + (MappedHere("libcurl") ? 2 : 0));
    };
    EXPECT_EXIT(check(), ::testing::ExitedWithCode(0), "")
        << "exit 1: no verdict; 2: libcurl mapped; 3: both";
}

} // namespace
