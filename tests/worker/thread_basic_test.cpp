/*
 * Checks CThreadBasic through a subclass whose body counts its turns: single and repeated turns,
 * restart, prompt stop, exceptions, and a stop that gives up on a busy turn. The body works on its
 * own copies instead of the thread object, because a thread that outlasts its stop may also
 * outlast its owner.
 */
#include "worker/ThreadBasic.h"

#include "WaitFor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <stdexcept>

namespace {

using namespace std::chrono_literals;

// Counts its turns; each turn also runs `step` when one is set.
class CountingThread : public CThreadBasic {
public:
    std::shared_ptr<std::atomic<int>> turns = std::make_shared<std::atomic<int>>(0);
    // Set it before Start: the body holds a copy, so a later change does not reach a body already
    // made.
    std::function<void()> step;

protected:
    std::function<void()> MakeBody() override {
        return [turns = turns, step = step] {
            ++*turns;
            if (step) {
                step();
            }
        };
    }
};

TEST(ThreadBasicTest, OnceWithoutLoopingThenDone) {
    CountingThread thread;
    ASSERT_TRUE(thread.Start());
    EXPECT_TRUE(thread.WaitDone(3s));
    EXPECT_EQ(*thread.turns, 1);
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_TRUE(thread.Stop());
}

TEST(ThreadBasicTest, LoopsUntilStoppedAndRestarts) {
    CountingThread thread;
    thread.SetLooping(true);
    thread.SetPeriod(1ms);
    ASSERT_TRUE(thread.Start());
    EXPECT_FALSE(thread.Start()) << "a second start while running is skipped";
    EXPECT_TRUE(WaitFor([&] { return *thread.turns >= 3; }));
    EXPECT_TRUE(thread.Stop());
    // The counter is shared by both runs and not reset, so only turns of the second run can exceed
    // this value.
    const int afterStop = *thread.turns;
    EXPECT_FALSE(thread.IsRunning());

    ASSERT_TRUE(thread.Start());
    EXPECT_TRUE(WaitFor([&] { return *thread.turns > afterStop; }));
    EXPECT_TRUE(thread.Stop());
}

TEST(ThreadBasicTest, StopEndsTheLongPauseAtOnce) {
    CountingThread thread;
    thread.SetLooping(true);
    thread.SetPeriod(60s);
    ASSERT_TRUE(thread.Start());
    EXPECT_TRUE(WaitFor([&] { return *thread.turns == 1; }));
    EXPECT_TRUE(thread.Stop(3s)) << "the pause between turns must not delay the stop";
}

TEST(ThreadBasicTest, ThrowingTurnDoesNotEndTheProcess) {
    CountingThread thread;
    thread.SetLooping(true);
    thread.step = [] { throw std::runtime_error("turn failed"); };
    ASSERT_TRUE(thread.Start());
    // The count goes up before the step throws, so a second turn proves that the loop outlived the
    // first exception.
    EXPECT_TRUE(WaitFor([&] { return *thread.turns >= 2; })) << "the loop goes on";
    EXPECT_TRUE(thread.Stop());
}

TEST(ThreadBasicTest, BusyThreadIsLeftToFinishAfterTheBoundedStop) {
    std::promise<void> release;
    // Shared, because std::function needs a copyable callable and a plain future cannot be copied.
    std::shared_future<void> released = release.get_future().share();
    auto thread = std::make_unique<CountingThread>();
    // Weak, so that the test does not keep the counter alive itself. Once the object is gone, only
    // the body can still own it.
    std::weak_ptr<std::atomic<int>> turns = thread->turns;
    thread->step = [released] { released.wait(); };
    ASSERT_TRUE(thread->Start());
    // Wait until the turn is under way, or the stop could come before there is anything to hold it
    // up.
    ASSERT_TRUE(WaitFor([&] { return *thread->turns == 1; }));

    const auto before = std::chrono::steady_clock::now();
    EXPECT_FALSE(thread->Stop(20ms)) << "the turn is still running";
    EXPECT_LT(std::chrono::steady_clock::now() - before, 1s);
    EXPECT_FALSE(thread->Start()) << "no second thread while the first still runs";
    thread.reset(); // the owner goes away while its thread still runs

    release.set_value();
    // The thread ends and lets go of what it held.
    EXPECT_TRUE(WaitFor([&] { return turns.expired(); }));
}

} // namespace
