#pragma once
// A fresh store in its own temporary folder, and a hand-driven millisecond clock.

#include "macros/MacroRecorder.h"
#include "store/ConfigStore.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

class StoreFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::filesystem::path folder_;
    ConfigStore store_;
};

// A clock the test moves by hand; copies share the time.
struct FakeClock {
    std::shared_ptr<std::uint32_t> now = std::make_shared<std::uint32_t>(1000);
    void Advance(std::uint32_t ms) { *now += ms; }
    TickSource Source() const {
        auto shared = now;
        return [shared] { return *shared; };
    }
};
