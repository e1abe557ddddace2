#include "platform/StartOptions.h"

#include <gtest/gtest.h>

namespace {

TEST(StartOptionsTest, HiddenStartTable) {
    const struct {
        bool hide;
        bool autorun;
        int autorunMinimize;
        bool hidden;
    } cases[] = {
        {false, false, 0, false}, {true, false, 0, true},  {false, true, 0, false},
        {false, true, 1, true},   {false, true, 2, false}, {false, false, 1, false},
        {true, true, 0, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StartsHidden(c.hide, c.autorun, c.autorunMinimize), c.hidden)
            << "hide=" << c.hide << " autorun=" << c.autorun
            << " autorun_minimize=" << c.autorunMinimize;
    }
}

} // namespace
