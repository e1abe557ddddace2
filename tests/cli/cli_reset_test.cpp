// A factory reset is all or nothing: stopped at any of its frames, the next run finds the old
// settings (stopped before the store changed) or completes the reset, and from then on shows
// exactly what an uninterrupted reset shows.

#include "CliRunner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// A second home with the first one's store, settings and simulated mouse.
void CopyHome(const CliHome& from, const CliHome& to) {
    for (const char* folder : {"data", "config"}) {
        fs::copy(from.Root() / folder, to.Root() / folder,
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }
}

std::vector<std::string> Writes(const RunResult& run) {
    return run.ErrLines("W ");
}

TEST(CliResetTest, AResetKilledAtAnyFrameIsAllOrNothing) {
    CliHome setup;
    for (const std::vector<std::string>& change :
         {std::vector<std::string>{"light", "flowing"}, {"dpi", "set", "2", "1600"}, {"rate", "500"},
          {"sleep", "30"}, {"button", "3", "key", "A"}}) {
        ASSERT_EQ(setup.Sim(change).status, 0) << change[0];
    }
    const std::string before = setup.Sim({"--json", "show"}).out;

    CliHome clean;
    CopyHome(setup, clean);
    const RunResult reset = clean.Sim({"--trace", "reset", "--yes"});
    ASSERT_EQ(reset.status, 0) << reset.err;
    const std::vector<std::string> frames = Writes(reset);
    std::size_t resetFrame = 0;
    while (resetFrame < frames.size() && frames[resetFrame].rfind("W 00 0F", 0) != 0) {
        ++resetFrame;
    }
    ASSERT_LT(resetFrame, frames.size()) << reset.err;
    ASSERT_GT(resetFrame, 0u);
    const std::string afterReset = clean.Sim({"--json", "show"}).out;
    ASSERT_NE(afterReset, before);
    ASSERT_NE(afterReset.find(R"("name":"neon")"), std::string::npos) << afterReset;

    // From the frame before the reset's first to its last.
    for (std::size_t taken = resetFrame - 1; taken < frames.size(); ++taken) {
        SCOPED_TRACE("killed after " + std::to_string(taken) + " frames, as " +
                     frames[taken].substr(0, 7) + " went out");
        CliHome trial;
        CopyHome(setup, trial);
        trial.environment = {{"MOUSECFG_SIM_KILL_AFTER", "#" + std::to_string(taken)}};
        const RunResult killed = trial.Sim({"reset", "--yes"});
        trial.environment.clear();
        ASSERT_EQ(killed.signal, SIGKILL) << killed.err;
        const std::string next = trial.Sim({"--json", "show"}).out;
        EXPECT_EQ(trial.Sim({"--json", "show"}).out, next);
        if (taken < resetFrame) {
            EXPECT_EQ(next, before); // stopped before anything changed
        } else {
            EXPECT_EQ(next, afterReset);
        }
    }
}

} // namespace
