/*
 * Runs coroutine tasks against a VirtualClock, so sleeps, cancellation and clean-up are checked by
 * moving time by hand. The small coroutines at the top take pointers to a clock, counter or trace
 * owned by the test body, which therefore has to outlive them. A test either lets runSync carry a
 * task to its result or exception, or calls spawn, which runs the task up to its first suspension
 * and later reports the outcome through a callback. After spawn, nothing further happens until
 * advanceBy or runUntilIdle lets the clock deliver timers and queued work.
 */
#include "core/runtime/Cancellation.h"
#include "core/runtime/Sleep.h"
#include "core/runtime/Spawn.h"
#include "core/runtime/Task.h"
#include "core/runtime/VirtualClock.h"
#include "tests/support/RunSync.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using namespace vantrel;
using namespace vantrel::test;

namespace {

Task<int> immediate(int v)
{
    co_return v;
}

Task<int> failing()
{
    throw std::runtime_error("inner failure");
    // Not reached, but a co_return is what makes this function a coroutine. Without it the
    // exception would leave the plain call in middle() instead of being stored in a task and
    // rethrown by co_await.
    co_return 0;
}

Task<int> middle()
{
    const int v = co_await failing();
    co_return v + 1;
}

Task<int> outer()
{
    const int v = co_await middle();
    co_return v + 1;
}

// The counter goes up after a wait has finished, so a wait that ends in cancellation throws past
// the increment and is not counted. The token is taken by value and lives in the coroutine frame.
Task<void> waitTimes(VirtualClock *clock, int times, std::stop_token stop, int *completed)
{
    for (int i = 0; i < times; ++i) {
        co_await sleepFor(*clock, 0.1, stop);
        ++*completed;
    }
}

Task<void> nestedWaits(VirtualClock *clock, std::stop_token stop, int *completed)
{
    // Adds a second frame, so a cancellation thrown in the inner loop also has to pass through an
    // awaiting task.
    co_await waitTimes(clock, 5, stop, completed);
}

// Nothing here waits on the clock. Each await adds 1, so the result equals count and a skipped or
// repeated resumption would show in the sum.
Task<long> manyImmediateAwaits(int count)
{
    long sum = 0;
    for (int i = 0; i < count; ++i) {
        const int v = co_await immediate(1);
        sum += v;
    }
    co_return sum;
}

Task<void> sleepOnce(VirtualClock *clock, std::stop_token stop, std::vector<std::string> *trace)
{
    trace->push_back("before");
    co_await sleepFor(*clock, 1.0, stop);
    trace->push_back("after");
}

Task<void> turnOnce(VirtualClock *clock, std::stop_token stop, std::vector<std::string> *trace)
{
    trace->push_back("before");
    co_await nextTurn(*clock, stop);
    trace->push_back("after");
}

// Takes the inner task by value, so it lives in this coroutine's frame and destroying the outer
// task destroys the inner one as well.
Task<void> forward(Task<void> inner)
{
    co_await inner;
}

} // namespace

TEST(RuntimeTest, ExceptionCrossesNestedTasks)
{
    VirtualClock clock;
    try {
        runSync(clock, outer());
        // Reached only if runSync returns normally, which would mean the exception was lost on its
        // way through middle() and outer().
        FAIL() << "expected the inner failure";
    } catch (const std::runtime_error &e) {
        EXPECT_EQ(std::string(e.what()), "inner failure");
    }
}

TEST(RuntimeTest, StopDuringTheThirdWaitSurfacesAsCancelled)
{
    VirtualClock clock;
    std::stop_source stop;
    int completed = 0;
    bool finished = false;
    std::exception_ptr error;
    spawn(nestedWaits(&clock, stop.get_token(), &completed), stop, [&](std::exception_ptr e) {
        finished = true;
        error = e;
    });
    clock.advanceBy(0.25); // two waits done, the third pending
    EXPECT_EQ(completed, 2);
    // The third wait is due at 0.3 and the clock stands at 0.25, so the stop request, not the
    // timer, has to end it.
    stop.request_stop();
    // The request never resumes the coroutine inline.
    EXPECT_FALSE(finished);
    // Delivers the resumption that the stop request left queued. The sleep then throws, which
    // keeps completed at 2.
    clock.runUntilIdle();
    ASSERT_TRUE(finished);
    EXPECT_TRUE(isCancellation(error));
    EXPECT_EQ(completed, 2);
    EXPECT_EQ(clock.pendingTimerCount(), 0u); // the cancelled sleep dropped its timer
}

TEST(RuntimeTest, SleepResumesAtTheVirtualDeadline)
{
    VirtualClock clock(0);
    std::vector<std::string> trace;
    bool finished = false;
    spawn(sleepOnce(&clock, {}, &trace), {}, [&](std::exception_ptr) { finished = true; });
    // The body has already run up to its sleep, although the clock has not moved since spawn.
    EXPECT_EQ(trace, std::vector<std::string>{"before"});
    clock.advanceBy(0.999);
    EXPECT_FALSE(finished);
    // The two steps add up to 1.0, so a sleep is due once the clock reaches its deadline, not only
    // after passing it.
    clock.advanceBy(0.001);
    EXPECT_TRUE(finished);
    EXPECT_EQ(trace.back(), "after");
}

TEST(RuntimeTest, DestroyingATaskThatNeverStartedIsClean)
{
    VirtualClock clock;
    std::vector<std::string> trace;
    {
        // Creates two coroutine frames without running either body: a task starts when it is
        // awaited, so the trace stays empty and no timer is set.
        Task<void> holder = forward(sleepOnce(&clock, {}, &trace));
    }
    EXPECT_TRUE(trace.empty());
    EXPECT_EQ(clock.pendingTimerCount(), 0u);
}

TEST(RuntimeTest, DestroyingATaskSuspendedInASleepIsCleanAndDropsItsTimer)
{
    VirtualClock clock;
    std::vector<std::string> trace;
    {
        Task<void> outerTask = forward(sleepOnce(&clock, {}, &trace));
        // Stands in for a co_await expression. The no-op coroutine serves as the continuation, so
        // no real awaiting coroutine is needed. The awaiter is declared after the task and is
        // therefore destroyed before it.
        auto awaiter = outerTask.operator co_await();
        // Start it by hand; both frames suspend inside the sleep.
        EXPECT_TRUE(awaiter.await_suspend(std::noop_coroutine()));
        EXPECT_EQ(trace, std::vector<std::string>{"before"});
        EXPECT_EQ(clock.pendingTimerCount(), 1u);
    } // destroyed without resuming
    EXPECT_EQ(clock.pendingTimerCount(), 0u);
    // Moves well past the 1.0 deadline. A timer left behind would resume a destroyed frame here.
    clock.advanceBy(5);
    EXPECT_EQ(trace, std::vector<std::string>{"before"});
}

// If each finished await resumed its caller through a nested call, the native stack would deepen
// with every iteration. The larger count makes such growth far more likely to overflow.
TEST(RuntimeTest, TenThousandImmediateAwaitsDoNotGrowTheStack)
{
    VirtualClock clock;
    EXPECT_EQ(runSync(clock, manyImmediateAwaits(10000)), 10000);
    EXPECT_EQ(runSync(clock, manyImmediateAwaits(200000)), 200000);
}

TEST(RuntimeTest, DroppingTheHandleDoesNotCancel)
{
    VirtualClock clock;
    int completed = 0;
    bool finished = false;
    std::stop_source stop;
    {
        JobHandle handle = spawn(waitTimes(&clock, 3, stop.get_token(), &completed), stop,
                                 [&](std::exception_ptr e) { finished = !e; });
        EXPECT_TRUE(handle.isRunning());
    }
    // Covers the waits due at 0.1, 0.2 and 0.3, including those whose timers are only created
    // while the clock is advancing. The callback sets finished only when there is no exception, so
    // a cancellation would leave it false.
    clock.advanceBy(1);
    EXPECT_TRUE(finished);
    EXPECT_EQ(completed, 3);
}

TEST(RuntimeTest, CancelThroughTheHandle)
{
    VirtualClock clock;
    int completed = 0;
    std::exception_ptr error;
    std::stop_source stop;
    JobHandle handle =
        spawn(waitTimes(&clock, 3, stop.get_token(), &completed), stop, [&](std::exception_ptr e) { error = e; });
    // Passes the first wait at 0.1 and leaves the second, due at 0.2, pending when the handle
    // cancels.
    clock.advanceBy(0.15);
    handle.cancel();
    clock.runUntilIdle();
    EXPECT_FALSE(handle.isRunning());
    EXPECT_TRUE(isCancellation(error));
    EXPECT_EQ(completed, 1);
}

TEST(RuntimeTest, SleepAfterAStopRequestThrowsWithoutWaiting)
{
    VirtualClock clock(0);
    std::stop_source stop;
    // The stop is requested before the task starts, so the sleep has to notice it on entry. The
    // clock still reading 0 afterwards shows that no time was spent.
    stop.request_stop();
    int completed = 0;
    EXPECT_THROW(runSync(clock, waitTimes(&clock, 1, stop.get_token(), &completed)), Cancelled);
    EXPECT_EQ(clock.now(), 0);
}

TEST(RuntimeTest, NextTurnResumesAfterWorkPostedBeforeItWithoutATimer)
{
    for (const bool cancelled : {false, true}) {
        SCOPED_TRACE(cancelled ? "stopped while waiting" : "resumed");
        VirtualClock clock(0);
        std::vector<std::string> trace;
        std::exception_ptr error;
        bool finished = false;
        std::stop_source stop;
        // Queued before the task is spawned, and post does not run it inline, which is why the
        // trace holds only "before" until the clock runs.
        clock.post([&] { trace.push_back("posted before"); });
        spawn(turnOnce(&clock, stop.get_token(), &trace), stop, [&](std::exception_ptr e) {
            error = e;
            finished = true;
        });
        EXPECT_EQ(trace, std::vector<std::string>{"before"});
        EXPECT_EQ(clock.pendingTimerCount(), 0u);
        clock.post([&] { trace.push_back("posted after"); });
        if (cancelled)
            stop.request_stop();
        clock.runUntilIdle();
        EXPECT_TRUE(finished);
        EXPECT_EQ(clock.now(), 0);
        if (cancelled) {
            EXPECT_TRUE(isCancellation(error));
            // Both posted callbacks still run, but "after" is missing because the cancelled wait
            // throws before that line.
            EXPECT_EQ(trace, (std::vector<std::string>{"before", "posted before", "posted after"}));
        } else {
            EXPECT_FALSE(error);
            // The task's turn was queued between the two posts, so "after" lands between them.
            EXPECT_EQ(trace, (std::vector<std::string>{"before", "posted before", "after", "posted after"}));
        }
    }
}
