// The lock a program holds on the mouse for an exchange sequence: taken again inside a sequence,
// exclusive between holders (two lock objects on one file behave as two programs), reported
// when kept past the patience, given up at the limit, and released on every path.

#include "device/MouseLock.h"
#include "device/SimFixture.h"

#include <atomic>
#include <thread>

namespace {

using namespace std::chrono_literals;

class MouseLockTest : public ::testing::Test {
protected:
    TempFolder folder;
    std::string Path() const { return folder.path + "/mouse.lock"; }
};

TEST_F(MouseLockTest, NestedSequencesShareOneHold) {
    MouseLock lock(Path());
    MouseLock other(Path(), MouseLock::Timing{0ms, 0ms});
    {
        MouseLock::Hold outer = lock.Take();
        ASSERT_TRUE(outer);
        EXPECT_NE(lock.Holder().find(std::to_string(getpid())), std::string::npos) << lock.Holder();
        {
            MouseLock::Hold inner = lock.Take();
            EXPECT_TRUE(inner);
        }
        // The inner release leaves the outer hold in place.
        EXPECT_FALSE(other.Take());
    }
    EXPECT_EQ(lock.Holder(), "");
    EXPECT_TRUE(other.Take());
}

TEST_F(MouseLockTest, AnotherHolderWaitsIsToldWhoAndGetsItOnRelease) {
    MouseLock first(Path());
    MouseLock second(Path(), MouseLock::Timing{20ms, 5000ms});
    std::atomic<int> reports{0};
    std::string holder;
    second.SetWaitReporter([&](const std::string& text) {
        holder = text;
        ++reports;
    });
    MouseLock::Hold held = first.Take();
    ASSERT_TRUE(held);
    std::atomic<bool> taken{false};
    std::thread waiter([&] {
        MouseLock::Hold hold = second.Take();
        taken = static_cast<bool>(hold);
    });
    while (reports == 0) {
        std::this_thread::yield();
    }
    EXPECT_FALSE(taken);
    held = MouseLock::Hold();
    waiter.join();
    EXPECT_TRUE(taken);
    EXPECT_EQ(reports, 1);
    EXPECT_NE(holder.find("process " + std::to_string(getpid())), std::string::npos) << holder;
}

TEST_F(MouseLockTest, WaitingEndsAtTheLimitWithoutTheLock) {
    MouseLock first(Path());
    MouseLock second(Path(), MouseLock::Timing{0ms, 30ms});
    const MouseLock::Hold held = first.Take();
    ASSERT_TRUE(held);
    EXPECT_FALSE(second.Take());
    // A lock file that cannot be made is no lock at all.
    MouseLock nowhere(folder.path + "/missing/mouse.lock", MouseLock::Timing{0ms, 0ms});
    EXPECT_FALSE(nowhere.Take());
}

} // namespace
