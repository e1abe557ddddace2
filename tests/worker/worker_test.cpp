#include "worker/Worker.h"

#include "WaitFor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Handlers that record the order in which codes ran.
class WorkerTest : public ::testing::Test {
protected:
    void Record(int code) {
        worker_.Dispatcher().Register(code, [this, code] {
            std::lock_guard<std::mutex> guard(lock_);
            ran_.push_back(code);
        });
    }
    std::vector<int> Ran() {
        std::lock_guard<std::mutex> guard(lock_);
        return ran_;
    }
    bool WaitForRuns(std::size_t count) {
        return WaitFor([&] { return Ran().size() >= count; });
    }

    std::mutex lock_;
    std::vector<int> ran_;
    Worker worker_;
};

TEST_F(WorkerTest, BurstRunsInOrderOncePerCode) {
    for (int code : {9, 10, 11, 5}) {
        Record(code);
    }
    // Queued before the start, as at start-up, and more while running.
    for (int code : {9, 9, 10}) {
        worker_.Queue(code);
    }
    ASSERT_TRUE(worker_.Start());
    for (int code : {9, 11, 9, 5, 9}) {
        worker_.Queue(code);
    }
    ASSERT_TRUE(WaitForRuns(8));
    EXPECT_TRUE(worker_.Stop());
    EXPECT_EQ(Ran(), (std::vector<int>{9, 9, 10, 9, 11, 9, 5, 9})) << "none merged or reordered";
    EXPECT_GE(worker_.TurnCount(), 8u) << "one code per turn";
}

TEST_F(WorkerTest, UnknownOrFailingCodeDoesNotStopTheQueue) {
    Record(1);
    worker_.Dispatcher().Register(6, [] { throw std::runtime_error("write failed"); });
    ASSERT_TRUE(worker_.Start());
    for (int code : {7, 6, 1}) {
        worker_.Queue(code);
    }
    ASSERT_TRUE(WaitForRuns(1));
    EXPECT_TRUE(worker_.Stop());
    EXPECT_EQ(Ran(), std::vector<int>{1});
}

TEST_F(WorkerTest, IdleWithoutMouseSleepsInsteadOfTurning) {
    std::atomic<int> polls{0};
    worker_.SetIdleHook([] { return false; }, [&] { ++polls; });
    ASSERT_TRUE(worker_.Start());
    ASSERT_TRUE(WaitFor([&] { return worker_.TurnCount() >= 1; }));
    std::this_thread::sleep_for(60ms); // a 2 ms loop would turn about 30 times here
    EXPECT_LE(worker_.TurnCount(), 2u);
    EXPECT_EQ(polls, 0);

    Record(4);
    worker_.Queue(4);
    EXPECT_TRUE(WaitForRuns(1)) << "a task wakes the sleeping worker";
    EXPECT_EQ(polls, 0) << "no poll without a mouse";
    EXPECT_TRUE(worker_.Stop());
}

TEST_F(WorkerTest, IdlePollRunsWithMouseAndYieldsToQueuedTask) {
    std::atomic<bool> mouse{false};
    std::atomic<int> polls{0};
    std::atomic<bool> polling{false};
    std::atomic<bool> yielded{false};
    // Like the notification read: short reads up to a long budget, leaving early for a task.
    worker_.SetIdleHook([&] { return mouse.load(); },
                        [&] {
                            ++polls;
                            polling = true;
                            const auto end = std::chrono::steady_clock::now() + 2s;
                            while (std::chrono::steady_clock::now() < end && worker_.IsRunning()) {
                                if (worker_.HasPendingTask()) {
                                    yielded = true;
                                    break;
                                }
                                std::this_thread::sleep_for(1ms);
                            }
                            polling = false;
                        });
    Record(9);
    ASSERT_TRUE(worker_.Start());
    worker_.Queue(9);
    ASSERT_TRUE(WaitForRuns(1));
    EXPECT_EQ(polls, 0);

    mouse = true;
    worker_.Wake();
    ASSERT_TRUE(WaitFor([&] { return polling.load(); }))
        << "the idle worker polls once a mouse is present";
    worker_.Queue(9);
    EXPECT_TRUE(WaitFor([&] { return Ran().size() == 2; }, 1s))
        << "the task did not wait out the poll";
    EXPECT_TRUE(yielded);
    EXPECT_TRUE(WaitFor([&] { return polls >= 2; })) << "polling resumes after the task";

    mouse = false;
    EXPECT_TRUE(worker_.Stop());
}

TEST(WorkerStopTest, BoundedStopWhileTaskRunsDropsQueuedCodes) {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    auto probe = std::make_shared<std::atomic<int>>(0);
    std::weak_ptr<std::atomic<int>> watch = probe;

    auto worker = std::make_unique<Worker>();
    worker->Dispatcher().Register(27, [probe, released] {
        *probe += 1;
        released.wait();
        *probe += 10; // still sound after the worker object is gone
    });
    worker->Dispatcher().Register(9, [probe] { *probe += 100; });
    ASSERT_TRUE(worker->Start());
    worker->Queue(27);
    ASSERT_TRUE(WaitFor([&] { return probe->load() == 1; }));
    worker->Queue(9);
    worker->Queue(9);

    const auto before = std::chrono::steady_clock::now();
    EXPECT_FALSE(worker->Stop(100ms));
    EXPECT_LT(std::chrono::steady_clock::now() - before, 1500ms);
    EXPECT_FALSE(worker->HasPendingTask()) << "codes left at stop are dropped";
    worker.reset();

    release.set_value();
    EXPECT_TRUE(WaitFor([&] { return probe->load() == 11; })) << "the task finished on its own";
    probe.reset();
    EXPECT_TRUE(WaitFor([&] { return watch.expired(); })) << "the thread ended and let go";
}

} // namespace
