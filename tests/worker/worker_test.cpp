/*
 * Checks Worker, which takes queued codes one per turn on its own thread and runs them through its
 * dispatcher. When idle it asks the first function of the idle hook how to wait, and calls the
 * second to poll the mouse when that wait calls for it. The tests hold handlers back with a
 * promise or feed a pipe, then watch locked or atomic counters. Since threads differ in speed,
 * they check bounds on turns and polls more often than exact numbers.
 */
#include "worker/Worker.h"

#include "WaitFor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fcntl.h>
#include <future>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Handlers that record the order in which codes ran.
class WorkerTest : public ::testing::Test {
protected:
    void Record(int code) {
        // The handler runs on the worker thread while the test reads the list, hence the lock. The
        // code is captured by value because the parameter is gone by then.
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
    // Declared last so that it is destroyed first, while the lock and the list its handlers use
    // still exist.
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
    // Three codes from before the start and five from after it make eight.
    ASSERT_TRUE(WaitForRuns(8));
    EXPECT_TRUE(worker_.Stop());
    EXPECT_EQ(Ran(), (std::vector<int>{9, 9, 10, 9, 11, 9, 5, 9})) << "none merged or reordered";
    // Only a lower bound, because turns without a task may be counted too.
    EXPECT_GE(worker_.TurnCount(), 8u) << "one code per turn";
}

TEST_F(WorkerTest, UnknownOrFailingCodeDoesNotStopTheQueue) {
    Record(1);
    worker_.Dispatcher().Register(6, [] { throw std::runtime_error("write failed"); });
    ASSERT_TRUE(worker_.Start());
    // 7 has no handler and 6 throws. Both come ahead of 1, so a recorded 1 shows that the queue
    // got past them.
    for (int code : {7, 6, 1}) {
        worker_.Queue(code);
    }
    ASSERT_TRUE(WaitForRuns(1));
    EXPECT_TRUE(worker_.Stop());
    EXPECT_EQ(Ran(), std::vector<int>{1});
}

// A pipe standing in for the mouse's interface: readable while a report waits.
class FakeInterface {
public:
    FakeInterface() {
        if (pipe(ends_) != 0) {
            ends_[0] = ends_[1] = -1;
        }
        // Without this, Take on an empty pipe would block the worker thread instead of returning
        // false.
        fcntl(ends_[0], F_SETFL, O_NONBLOCK);
    }
    ~FakeInterface() {
        close(ends_[0]);
        close(ends_[1]);
    }
    // The worker only watches this end; the pipe stays owned and closed here.
    int Handle() const { return ends_[0]; }
    void Send() { ASSERT_EQ(write(ends_[1], "r", 1), 1); }
    // Removes one byte, which is one report. The pipe stops being readable once the last one is
    // taken.
    bool Take() {
        char report;
        return read(ends_[0], &report, 1) == 1;
    }

private:
    int ends_[2];
};

TEST_F(WorkerTest, IdleWithoutMouseSleepsInsteadOfTurning) {
    std::atomic<int> polls{0};
    // A default IdleWait asks for no watching of a mouse, so the poll must stay uncalled. The
    // comma expression counts the call and returns false, for nothing read.
    worker_.SetIdleHook([] { return IdleWait{}; }, [&] { return ++polls, false; });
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

TEST_F(WorkerTest, WithAMouseItWaitsOnItsHandleAndPollsOnlyWhenItTurnsReadable) {
    FakeInterface mouse;
    std::atomic<bool> present{false};
    std::atomic<int> polls{0};
    std::atomic<int> taken{0};
    worker_.SetIdleHook(
        [&] {
            IdleWait wait;
            // The handle is handed over in either case; this flag alone decides whether it is
            // listened to.
            wait.watch = present.load();
            wait.handles = {mouse.Handle()};
            return wait;
        },
        [&] {
            ++polls;
            const bool got = mouse.Take();
            taken += got ? 1 : 0;
            return got;
        });
    Record(9);
    ASSERT_TRUE(worker_.Start());
    mouse.Send(); // not listened to while no mouse is present
    std::this_thread::sleep_for(30ms);
    EXPECT_EQ(polls, 0);

    present = true;
    // Setting the flag does not reach a sleeping worker. The wake makes it ask the hook again, and
    // only then does it see the mouse.
    worker_.Wake();
    EXPECT_TRUE(WaitFor([&] { return taken.load() == 1; })) << "the waiting report is read";
    const std::uint64_t idle = worker_.TurnCount();
    std::this_thread::sleep_for(60ms);
    // One turn is allowed because the worker may still be finishing the one that read the report
    // when the count is taken.
    EXPECT_LE(worker_.TurnCount() - idle, 1u) << "no turns while the mouse is silent";
    EXPECT_EQ(polls, 1);

    worker_.Queue(9);
    EXPECT_TRUE(WaitForRuns(1)) << "a task ends the wait on the mouse";
    mouse.Send();
    EXPECT_TRUE(WaitFor([&] { return taken.load() == 2; })) << "and the wait resumes after it";
    // Must happen before the test returns: the hooks refer to its local variables, and the worker,
    // a fixture member, outlives them.
    EXPECT_TRUE(worker_.Stop());
}

TEST_F(WorkerTest, ReadyReportTimeOutAndAHandleThatStaysReadable) {
    FakeInterface mouse;
    std::atomic<int> readyLeft{1};
    std::atomic<int> timeoutMs{-1};
    std::atomic<int> polls{0};
    worker_.SetIdleHook(
        [&] {
            IdleWait wait;
            wait.watch = true;
            // True for the first call only: the counter goes from 1 to 0 and is negative after
            // that.
            wait.ready = readyLeft-- > 0;
            wait.handles = {mouse.Handle()};
            wait.timeoutMs = timeoutMs;
            return wait;
        },
        [&] { return ++polls, false; });
    ASSERT_TRUE(worker_.Start());
    EXPECT_TRUE(WaitFor([&] { return polls.load() == 1; })) << "a report kept back is read at once";
    std::this_thread::sleep_for(30ms);
    // With a time-out of -1 and a silent pipe the wait has no end of its own, so the count stays
    // at 1.
    EXPECT_EQ(polls, 1);

    timeoutMs = 5; // an interface without a handle is read now and then
    worker_.Wake();
    // Three more polls are needed, which at 5 ms each take about 15 ms.
    EXPECT_TRUE(WaitFor([&] { return polls.load() >= 4; }));

    // A handle readable with nothing to read does not make the worker spin.
    timeoutMs = -1;
    // The poll in this test never takes the byte, so the handle stays readable from here on.
    mouse.Send();
    std::this_thread::sleep_for(50ms);
    const int before = polls;
    std::this_thread::sleep_for(100ms);
    // The bound is built from the worker's own constant and so moves with it.
    EXPECT_LE(polls - before, 3 * Worker::kEmptyWakeLimit);
    EXPECT_TRUE(worker_.Stop());
}

// A task counts as pending until it has run, not only while it waits in the queue: whoever
// waits for the worker to settle must not go on while the task it waits for still runs.
TEST(WorkerPendingTest, ATaskCountsUntilItHasRun) {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> started{false};
    Worker worker;
    worker.Dispatcher().Register(5, [&started, released] {
        started = true;
        released.wait();
    });
    ASSERT_TRUE(worker.Start());
    worker.Queue(5);
    ASSERT_TRUE(WaitFor([&] { return started.load(); }));
    EXPECT_TRUE(worker.HasPendingTask()) << "taken from the queue but still running";
    release.set_value();
    // The code stops counting only some time after the handler is released, so this is polled
    // instead of checked once.
    EXPECT_TRUE(WaitFor([&] { return !worker.HasPendingTask(); }));
    EXPECT_TRUE(worker.Stop(1000ms));
}

TEST(WorkerStopTest, BoundedStopWhileTaskRunsDropsQueuedCodes) {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    auto probe = std::make_shared<std::atomic<int>>(0);
    std::weak_ptr<std::atomic<int>> watch = probe;

    auto worker = std::make_unique<Worker>();
    // Captures by value, so the handler depends neither on the worker object nor on this
    // function's variables.
    worker->Dispatcher().Register(27, [probe, released] {
        *probe += 1;
        released.wait();
        *probe += 10; // still sound after the worker object is gone
    });
    worker->Dispatcher().Register(9, [probe] { *probe += 100; });
    ASSERT_TRUE(worker->Start());
    worker->Queue(27);
    ASSERT_TRUE(WaitFor([&] { return probe->load() == 1; }));
    // Queued behind the blocked task. Each of these would add 100 if it ran.
    worker->Queue(9);
    worker->Queue(9);

    const auto before = std::chrono::steady_clock::now();
    EXPECT_FALSE(worker->Stop(100ms));
    EXPECT_LT(std::chrono::steady_clock::now() - before, 1500ms);
    EXPECT_TRUE(worker->HasPendingTask()) << "the task left to finish still runs";
    // Destroys the worker while its thread is still inside the first handler.
    worker.reset();

    release.set_value();
    // 1 from before the wait plus 10 after it give 11; 111 or 211 would mean that a dropped code
    // ran after all.
    EXPECT_TRUE(WaitFor([&] { return probe->load() == 11; })) << "the task finished on its own";
    // Gives up the test's own share. Both handlers hold one too, so the pointer expires only when
    // the thread has released them all.
    probe.reset();
    EXPECT_TRUE(WaitFor([&] { return watch.expired(); })) << "the thread ended and let go";
}

} // namespace
