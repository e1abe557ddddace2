/*
 * Checks the two parts that carry task codes. TaskDispatcher maps a code to a handler and calls it
 * inside Run, while DeviceTaskQueue keeps codes in order and lets a thread sleep until there is
 * something to do. A wait returns true when a code is waiting and takes nothing out; TakeFront
 * does that.
 */
#include "worker/DeviceTaskQueue.h"
#include "worker/TaskDispatcher.h"

#include "WaitFor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

TEST(TaskDispatcherTest, RunsRegisteredHandlersOnly) {
    TaskDispatcher dispatcher;
    int ran = 0;
    dispatcher.Register(9, [&] { ++ran; });
    EXPECT_TRUE(dispatcher.Run(9));
    EXPECT_FALSE(dispatcher.Run(7)) << "code without a handler";
    EXPECT_EQ(ran, 1);

    dispatcher.Register(9, [&] { ran += 10; });
    EXPECT_TRUE(dispatcher.Run(9));
    EXPECT_EQ(ran, 11) << "registering again replaces";

    dispatcher.Register(9, nullptr);
    EXPECT_FALSE(dispatcher.HasHandler(9));
    EXPECT_FALSE(dispatcher.Run(9));
}

TEST(TaskDispatcherTest, HandlerMayRegisterWithoutDeadlock) {
    TaskDispatcher dispatcher;
    bool inner = false;
    // Registers from inside a running handler. This would block if Run held a plain lock on the
    // handlers while calling one.
    dispatcher.Register(1, [&] { dispatcher.Register(2, [&] { inner = true; }); });
    EXPECT_TRUE(dispatcher.Run(1));
    EXPECT_TRUE(dispatcher.Run(2));
    EXPECT_TRUE(inner);
}

TEST(DeviceTaskQueueTest, FirstInFirstOut) {
    DeviceTaskQueue queue;
    EXPECT_TRUE(queue.IsEmpty());
    EXPECT_FALSE(queue.TakeFront().has_value());
    for (int code : {9, 9, 5, 1}) {
        queue.Append(code);
    }
    EXPECT_EQ(queue.Size(), 4u);
    for (int code : {9, 9, 5, 1}) {
        EXPECT_EQ(queue.TakeFront(), code);
    }
    EXPECT_TRUE(queue.IsEmpty());
}

TEST(DeviceTaskQueueTest, WaitEndsOnAppendWakeOrInterrupt) {
    DeviceTaskQueue queue;
    // Far longer than the test should take, so a wait that ends early was ended by an event and
    // not by its time-out.
    const auto forever = std::chrono::milliseconds(60000);

    std::thread appender([&] { queue.Append(3); });
    EXPECT_TRUE(queue.WaitForTask(forever));
    appender.join();
    EXPECT_TRUE(queue.WaitForTask(forever)) << "a waiting code ends the wait at once";
    // The code is still queued after both waits and would end the next one at once.
    queue.Clear();

    std::atomic<bool> returned{false};
    std::thread waiter([&] {
        queue.WaitForTask(forever);
        returned = true;
    });
    // A wake ends the wait that is under way; repeat it until the waiter is surely waiting.
    EXPECT_TRUE(WaitFor([&] {
        queue.Wake();
        return returned.load();
    }));
    waiter.join();

    queue.Interrupt();
    EXPECT_FALSE(queue.WaitForTask(forever)) << "interrupted: returns at once, nothing waiting";
    EXPECT_FALSE(queue.WaitForTask(forever)) << "and stays interrupted";
    queue.ClearInterrupt();
    EXPECT_FALSE(queue.WaitForTask(std::chrono::milliseconds(1)));
}

} // namespace
