#include "platform/StartOptions.h"

#include <gtest/gtest.h>

namespace {

TEST(StartOptionsTest, HiddenStartTable) {
    const struct {
        const char* commandLine;
        int autorunMinimize;
        bool hidden;
    } cases[] = {
        {"", 0, false},
        {"-hide", 0, true},
        {"--verbose -hide", 0, true},
        {"--no-hidebar", 0, true},
        {"--simulate=-hidey", 0, true},
        {" -autorun", 0, false},
        {"-autorun", 1, true},
        {"--simulate -autorun", 1, true},
        {"-autorun", 2, false},
        {"-hid", 1, false},
        {"-autoru", 1, false},
        {"-HIDE", 0, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StartsHidden(c.commandLine, c.autorunMinimize), c.hidden)
            << '"' << c.commandLine << "\" autorun_minimize=" << c.autorunMinimize;
    }
}

TEST(StartOptionsTest, JoinArgumentsLeavesOutTheProgramPath) {
    const char* argv[] = {"/opt/x-hide/mousecfg", "-autorun", "--verbose", nullptr};
    EXPECT_EQ(JoinArguments(3, argv), "-autorun --verbose");
    EXPECT_FALSE(StartsHidden(JoinArguments(3, argv), 0));
    EXPECT_EQ(JoinArguments(1, argv), "");
}

} // namespace
