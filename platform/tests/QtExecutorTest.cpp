/*
 * Checks the executor against a real Qt event loop: posted work, coroutine sleeps and cancelled
 * timers. Each test creates its own application object before the executor, since the loop must be
 * there to deliver events, and then spins it until a condition holds.
 */
#include "core/runtime/Sleep.h"
#include "core/runtime/Spawn.h"
#include "platform/QtExecutor.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vantrel;

namespace {

// Kept at file scope because QCoreApplication refers to these for its whole lifetime.
int argc = 1;
char arg0[] = "QtExecutorTest";
char *argv[] = {arg0, nullptr};

Task<void> sleepTwice(Executor *executor, std::stop_token stop, std::vector<std::string> *trace)
{
    co_await sleepFor(*executor, 0.01, stop);
    trace->push_back("first");
    co_await sleepFor(*executor, 0.01, stop);
    trace->push_back("second");
}

// Gives up after about 5 seconds without reporting it, so callers check the outcome themselves.
void spinUntil(const std::function<bool()> &done)
{
    QElapsedTimer guard;
    guard.start();
    while (!done() && guard.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}

} // namespace

TEST(QtExecutorTest, PostRunsOnTheNextTurnNeverInline)
{
    QCoreApplication app(argc, argv);
    QtExecutor executor;
    std::vector<int> order;
    executor.post([&] { order.push_back(2); });
    order.push_back(1);
    spinUntil([&] { return order.size() == 2; });
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST(QtExecutorTest, SleepsResumeAndCancelledTimersNeverFire)
{
    QCoreApplication app(argc, argv);
    QtExecutor executor;
    std::vector<std::string> trace;
    bool finished = false;
    // An exception in the task leaves finished false, so the test fails after the time limit.
    spawn(sleepTwice(&executor, {}, &trace), {}, [&](std::exception_ptr e) { finished = !e; });
    bool cancelledFired = false;
    // Due well before the two sleeps end, so a timer that survived its cancelling would show.
    const auto id = executor.scheduleAfter(0.005, [&] { cancelledFired = true; });
    executor.cancelTimer(id);
    executor.cancelTimer(id); // harmless twice
    spinUntil([&] { return finished; });
    EXPECT_TRUE(finished);
    EXPECT_EQ(trace, (std::vector<std::string>{"first", "second"}));
    EXPECT_FALSE(cancelledFired);
    EXPECT_GE(executor.now(), 0.02);
}
