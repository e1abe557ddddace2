// firmware check and update check against a small HTTP server on the loopback address, with a
// copy of the data folder whose addresses point at it.

#include "cli/CliRunner.h"

#include <arpa/inet.h>
#include <atomic>
#include <netinet/in.h>
#include <regex>
#include <sys/socket.h>
#include <thread>

namespace {

// Answers a GET whose path ends in "version" with the given text (404 when it is empty; the
// software answer with `softwareStatus`), anything else with 404.
// Serves at most `limit` requests and stops with the test.
class VersionServer {
public:
    // Listening starts before the thread does, so once the constructor returns the port is known
    // and a client can connect at once, even if the thread has not reached accept yet.
    VersionServer(std::string softwareVersion, std::string firmwareVersion, int limit = 8,
                  std::string softwareStatus = "200 OK")
        : software_(std::move(softwareVersion)), firmware_(std::move(firmwareVersion)),
          softwareStatus_(std::move(softwareStatus)) {
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The port was left at 0, so the system picks a free one and getsockname reads it back.
        // Servers of tests running side by side do not collide.
        bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        listen(listener_, 4);
        thread_ = std::thread([this, limit] {
            // Each accepted connection counts, redirects included: a check sent through "/moved"
            // uses up two of the requests, one for the 302 and one for its target.
            for (int served = 0; served < limit && !stop_; ++served) {
                const int client = accept(listener_, nullptr, nullptr);
                // The destructor shuts the listener down, which makes a blocked accept fail; this
                // return is how the thread ends then.
                if (client < 0) {
                    return;
                }
                char request[2048] = {};
                const ssize_t got = recv(client, request, sizeof request - 1, 0);
                const std::string line =
                    got > 0 ? std::string(request, static_cast<std::size_t>(got)) : "";
                // Keeps the method in front: "GET /sw/version HTTP/1.1" becomes "GET /sw/version".
                // The tests below therefore search inside the text or look at its end, and do not
                // compare it whole. A failed read gives an empty text, which ends up as a 404.
                const std::string path = line.substr(0, line.find(" HTTP/"));
                std::string body;
                std::string status = "404 Not Found";
                // "/moved/..." is answered with a redirect to the path without it.
                const std::size_t moved = path.find("/moved/");
                if (moved != std::string::npos) {
                    // Adding 6 skips "/moved" but keeps the slash after it. For "GET
                    // /moved/sw/version" the match is at 4, so the text from 10 on, "/sw/version",
                    // becomes the new location.
                    const std::string answer = "HTTP/1.1 302 Found\r\nLocation: " +
                                               path.substr(moved + 6) +
                                               "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
                    send(client, answer.data(), answer.size(), MSG_NOSIGNAL);
                    close(client);
                    continue;
                }
                const bool version = path.ends_with("version");
                if (version && path.find("/fw/") != std::string::npos && !firmware_.empty()) {
                    body = firmware_, status = "200 OK";
                } else if (version && path.find("/sw/") != std::string::npos &&
                           !software_.empty()) {
                    body = software_, status = softwareStatus_;
                }
                const std::string answer = "HTTP/1.1 " + status +
                                           "\r\nContent-Length: " + std::to_string(body.size()) +
                                           "\r\nConnection: close\r\n\r\n" + body;
                // A client may hang up before it has read everything, for instance when the body
                // is too large for it. MSG_NOSIGNAL turns that into a failed send; otherwise
                // SIGPIPE would end the whole test process.
                send(client, answer.data(), answer.size(), MSG_NOSIGNAL);
                close(client);
            }
        });
    }
    // The order matters: the flag stops a loop that is busy with a request, the shutdown wakes one
    // that waits in accept, and the join comes last so that the thread is done before the fields
    // it uses go away.
    ~VersionServer() {
        stop_ = true;
        shutdown(listener_, SHUT_RDWR);
        close(listener_);
        thread_.join();
    }
    std::string Base() const { return "http://127.0.0.1:" + std::to_string(port_); }

private:
    std::string software_;
    std::string firmware_;
    std::string softwareStatus_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// A copy of data/ whose update addresses point at the server (below `prefix` there).
std::string DataWithServer(const CliHome& home, const VersionServer& server,
                           const std::string& prefix = "") {
    // Call this once per home: a second copy into the same folder would throw on the files already
    // there.
    const std::filesystem::path copy = home.Root() / "share";
    std::filesystem::copy(MOUSECFG_TEST_DATA_DIR, copy, std::filesystem::copy_options::recursive);
    const auto rewrite = [](const std::filesystem::path& file, const std::regex& pattern,
                            const std::string& with) {
        // The text is read completely before the stream below truncates the same file.
        const std::string text = std::regex_replace(ReadText(file), pattern, with);
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    };
    // The pattern ends at the closing quote of the address, so whatever follows it in the element
    // is kept.
    rewrite(copy / "config.xml", std::regex(R"(<upgrade url="[^"]*")"),
            "<upgrade url=\"" + server.Base() + prefix + "/sw/\"");
    // The definitions of all models are rewritten, so the result does not depend on which one is
    // simulated.
    for (const auto& entry : std::filesystem::directory_iterator(copy / "device")) {
        rewrite(entry.path(), std::regex(R"(<firmware url="[^"]*")"),
                "<firmware url=\"" + server.Base() + prefix + "/fw\"");
    }
    return copy.string();
}

TEST(CliUpdate, FirmwareCheckComparesTheMouseWithTheServer) {
    CliHome home;
    // The firmware text "199" is what must come back as the newest version, as a string in the
    // JSON form. The second run checks the wording for people against the same server.
    VersionServer server("1.0.0", "199");
    home.SetDataDir(DataWithServer(home, server));
    const RunResult run = home.Sim({"--json", "firmware", "check"});
    EXPECT_RUN_OK(run);
    EXPECT_NE(run.out.find(R"("newest":"199","newer_available":true)"), std::string::npos)
        << run.out;
    const RunResult text = home.Sim({"firmware", "check"});
    EXPECT_NE(text.out.find("an update is available"), std::string::npos) << text.out;
}

TEST(CliUpdate, SoftwareCheckNeedsNoMouse) {
    CliHome home;
    // The program calls itself 1.0.0, as a later test's expected output shows, so an equal answer
    // has to read as up to date.
    VersionServer server("1.0.0", "105");
    home.SetDataDir(DataWithServer(home, server));
    const RunResult run = home.Run({"update", "check"});
    EXPECT_RUN_OK(run);
    EXPECT_NE(run.out.find("up to date"), std::string::npos) << run.out;
}

TEST(CliUpdate, ChecksFollowARedirect) {
    CliHome home;
    VersionServer server("1.0.1", "199");
    // The prefix turns the addresses into "/moved/sw/" and "/moved/fw", so both checks meet a
    // redirect before their version.
    home.SetDataDir(DataWithServer(home, server, "/moved"));
    const RunResult software = home.Run({"update", "check"});
    EXPECT_RUN_OK(software);
    EXPECT_NE(software.out.find("newest 1.0.1"), std::string::npos) << software.out;
    const RunResult firmware = home.Sim({"--json", "firmware", "check"});
    EXPECT_RUN_OK(firmware);
    EXPECT_NE(firmware.out.find(R"("newest":"199")"), std::string::npos) << firmware.out;
}

TEST(CliUpdate, AnAnswerAboveTheLimitSaysSo) {
    CliHome home;
    // 2u << 20 is 2,097,152, so the body is 2 MiB of the digit 1. The message must name the size,
    // not complain about the content.
    VersionServer server(std::string(2u << 20, '1'), "");
    home.SetDataDir(DataWithServer(home, server));
    const RunResult run = home.Run({"update", "check"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("/sw/version is larger than the limit"), std::string::npos) << run.err;
}

TEST(CliUpdate, AVersionFileWithALineEndIsStillAVersion) {
    CliHome home;
    // The line end must be gone from the printed version, or the colon expected right after
    // "1.0.1" would not match.
    VersionServer server("1.0.1\r\n", "");
    home.SetDataDir(DataWithServer(home, server));
    const RunResult run = home.Run({"update", "check"});
    EXPECT_RUN_OK(run);
    EXPECT_NE(run.out.find("Software 1.0.0, newest 1.0.1: an update is available"),
              std::string::npos)
        << run.out;
}

// No connection, a server error and an answer that is not a version each say so in one line
// with exit status 1; none is taken for "up to date" or for an update.
TEST(CliUpdate, AFailedCheckSaysWhy) {
    struct Case {
        std::string answer;
        std::string status;
        std::string message; // after "update check: ", with BASE for the server's address
    };
    const std::vector<Case> cases = {
        {"-1", "200 OK", "the answer from BASE/sw/version is not a version: \"-1\""},
        {"<html>Sorry</html>", "200 OK",
         "the answer from BASE/sw/version is not a version: \"<html>Sorry</html>\""},
        {"1.0.1", "500 Internal Server Error",
         "the update server answered HTTP 500 for BASE/sw/version; try again later"},
        {"", "404 Not Found", "the update server answered HTTP 404 for BASE/sw/version"},
    };
    for (const Case& c : cases) {
        CliHome home;
        // For the empty answer the given status is not used: the server keeps its own 404 when it
        // has no text to send.
        VersionServer server(c.answer, "", 8, c.status);
        home.SetDataDir(DataWithServer(home, server));
        const RunResult run = home.Run({"update", "check"});
        std::string message = "mousectl: update check: " + c.message;
        // The port is known only once the server runs, so the address is filled in here. One BASE
        // is replaced, and a message without it would make replace throw.
        message.replace(message.find("BASE"), 4, server.Base());
        EXPECT_EQ(run.status, 1) << c.answer;
        EXPECT_EQ(CountLines(run.err), 1) << run.err;
        EXPECT_EQ(run.err.rfind(message, 0), 0u) << run.err;
        EXPECT_EQ(run.out, "") << c.answer;
    }
    CliHome home;
    std::string base;
    {
        VersionServer gone("1.0.1", "");
        home.SetDataDir(DataWithServer(home, gone));
        // Copied out because the server ends with this block, while the data folder goes on
        // pointing at its old port.
        base = gone.Base();
    } // nothing listens there any more
    const RunResult run = home.Run({"update", "check"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(CountLines(run.err), 1) << run.err;
    // The match stops at the opening bracket, leaving the reason inside it open; the advice that
    // follows is checked separately.
    EXPECT_EQ(run.err.rfind("mousectl: update check: cannot reach " + base + "/sw/version (", 0), 0u)
        << run.err;
    EXPECT_NE(run.err.find("; check the network and try again"), std::string::npos) << run.err;
}

TEST(CliUpdate, NoAnswerIsAnError) {
    CliHome home;
    // With both texts empty, any path outside "/moved/" gets a 404.
    VersionServer server("", "");
    home.SetDataDir(DataWithServer(home, server));
    const RunResult run = home.Run({"update", "check"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(CountLines(run.err), 1) << run.err;
    EXPECT_NE(run.err.find("update check: the update server answered HTTP 404 for " +
                           server.Base() + "/sw/version"),
              std::string::npos)
        << run.err;
}

} // namespace
