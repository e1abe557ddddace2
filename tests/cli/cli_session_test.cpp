// The exit status follows the mouse: a change the mouse does not accept is an error (status 1)
// even though the store keeps it, as the window's store does. Runs the commands in-process so
// that the simulated mouse can be told to stop answering.

#include "cli/CliArgs.h"
#include "cli/CliOptions.h"
#include "cli/CliSession.h"
#include "cli/CommandTable.h"
#include "sim/SimBackend.h"
#include "store/ConfigKeys.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

class CliSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/mousectl-session-XXXXXX";
        root_ = mkdtemp(pattern);
        setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", root_.c_str(), 1);
        setenv("MOUSECFG_DATA_DIR", MOUSECFG_TEST_DATA_DIR, 1);
        options_.simulate = true;
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }

    // Runs a handler; the status, or the CliError's status and message.
    static std::pair<int, std::string> Run(CommandHandler handler, CommandContext& context,
                                           const std::string& name,
                                           std::vector<std::string> words) {
        CliArgs args(name, std::move(words));
        try {
            testing::internal::CaptureStdout();
            const int status = handler(context, args);
            testing::internal::GetCapturedStdout();
            return {status, ""};
        } catch (const CliError& error) {
            testing::internal::GetCapturedStdout();
            return {error.Status(), error.what()};
        }
    }

    std::filesystem::path root_;
    CliOptions options_;
};

TEST_F(CliSessionTest, AChangeTheMouseDoesNotAnswerFailsButStaysStored) {
    CliSession session(options_);
    session.Open();
    session.Connect();
    CommandContext context{session, options_};

    const struct {
        void (SimBackend::*fault)(int, int);
        const char* what;
    } faults[] = {{&SimBackend::FailNoReply, "no reply"}, {&SimBackend::FailStatus, "refused"}};
    int dpi = 1000;
    for (const auto& fault : faults) {
        dpi += 100;
        (session.Simulation()->*fault.fault)(0, 1000);
        const auto [status, message] =
            Run(CmdDpiSet, context, "dpi set", {"3", std::to_string(dpi)});
        EXPECT_EQ(status, kExitFailed) << fault.what;
        EXPECT_NE(message.find("dpi set: stored in profile 1, but the mouse did not accept it"),
                  std::string::npos)
            << message;
        EXPECT_EQ(session.Store().GetConfigInt(session.Profile(), ConfigKey::DpiValueKey(2)), dpi);
        (session.Simulation()->*fault.fault)(0, 0);
    }

    // Once the mouse answers again the same command succeeds.
    EXPECT_EQ(Run(CmdDpiSet, context, "dpi set", {"3", "1200"}).first, kExitOk);

    // A factory reset whose command goes unanswered is reported too.
    session.Simulation()->FailNoReply(0, 1);
    options_.yes = true;
    EXPECT_EQ(Run(CmdReset, context, "reset", {}).first, kExitFailed);
}

TEST_F(CliSessionTest, AMouseThatDoesNotAnswerAtAllIsNoUsableMouse) {
    CliSession session(options_);
    session.Open();
    session.Simulation()->FailNoReply(0, 1000);
    try {
        session.Connect();
        FAIL() << "connected to a mouse that does not answer";
    } catch (const CliError& error) {
        EXPECT_EQ(error.Status(), kExitFailed);
        EXPECT_NE(std::string(error.what()).find("unplug it and plug it in again"),
                  std::string::npos)
            << error.what();
    }
}

TEST_F(CliSessionTest, AMouseThatDoesNotAnswerTheSettingsReadIsAFailureNotAWrongArgument) {
    CliSession session(options_);
    session.Open();
    // The scan asks who the mouse is; the state read that follows gets no answer.
    session.Simulation()->FailCommand(0, 0x10, 1000, 1);
    try {
        session.Connect();
        FAIL() << "connected to a mouse whose settings were not read";
    } catch (const CliError& error) {
        EXPECT_EQ(error.Status(), kExitFailed);
        EXPECT_NE(std::string(error.what()).find("did not answer when asked for its settings"),
                  std::string::npos)
            << error.what();
    }
}

} // namespace
