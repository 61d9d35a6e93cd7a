/*
 * Checks how WindowOpening::firstWindow reopens an application and polls its window list until the
 * same window stands alone in two listings running, and when ActivationGate tells its caller to
 * cancel. The wait tests drive firstWindow through a ScriptedApp, whose operations answer from a
 * script, count their calls and share one log, while sleeps run on a virtual clock, so poll times
 * and counts come out exact. A test that needs a failing or absent operation takes the set from
 * operations(), replaces one member and passes it to runWith(). The gate tests call a plain value
 * whose state carries over between calls.
 */
#include "core/WindowOpening.h"
#include "core/runtime/Cancellation.h"
#include "core/runtime/Sleep.h"
#include "tests/support/FailureOf.h"
#include "tests/support/RunSync.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

using namespace vantrel;
using namespace vantrel::test;
using WindowOpening::Failure;

namespace {

// An application whose window listings follow a script: listing k (1-based) is listings(k).
struct ScriptedApp {
    std::function<std::vector<int>(int listing)> listings;

    VirtualClock clock;
    // One source serves both the sleeps and firstWindow itself, so a stop request reaches the wait
    // wherever it happens to be.
    std::stop_source stop;
    double interval = 0.25;
    int reopens = 0;
    int listingsTaken = 0;
    int waits = 0;
    std::vector<std::string> log;

    // The lambdas capture this, so the app must stay in place and outlive every run that uses the
    // returned operations.
    WindowOpening::Operations<int> operations()
    {
        WindowOpening::Operations<int> ops;
        ops.now = [this] { return clock.now(); };
        ops.validate = [this] { log.push_back("validate"); };
        ops.reopen = [this] {
            ++reopens;
            log.push_back("reopen");
        };
        ops.windows = [this] {
            log.push_back("windows");
            // The count goes up before the script is asked, which makes the first listing number 1
            // and lets a script act during its own listing, as the cancellation test does.
            return listings(++listingsTaken);
        };
        ops.sameWindow = [](const int &a, const int &b) { return a == b; };
        ops.wait = [this] {
            ++waits;
            log.push_back("wait");
            return sleepFor(clock, interval, stop.get_token());
        };
        return ops;
    }

    int run(double timeout) { return runWith(timeout, operations()); }
    // Takes the operations by value: a test keeps its own edited copy, and the moved one belongs
    // to the task that runSync drives to its end.
    int runWith(double timeout, WindowOpening::Operations<int> ops)
    {
        return runSync(clock, WindowOpening::firstWindow(timeout, std::move(ops), stop.get_token()));
    }
    // The virtual clock starts at 1000, so four waits of 0.25 leave it at 1001 and give 1.0 here.
    // Quarter seconds are exact in binary, which is why tests may compare this with EXPECT_EQ.
    double elapsed() const { return clock.now() - 1000.0; }
};

} // namespace

// Every row runs with a limit of 1.0 and polls 0.25 apart. In the replacement row the listings are
// 5, 7, 7: the 7 in listing 2 starts a new count and listing 3 confirms it, after two waits. In
// the alternating row, listings 2 and 4 show the window but the empty listing 3 between them
// clears the count, and the fourth wait reaches the deadline.
TEST(WindowOpeningTest, Outcomes)
{
    using Listing = std::vector<int>;
    struct Row {
        const char *name;
        std::function<Listing(int)> listings;
        std::optional<int> window;
        std::optional<Failure> failure;
        int waits, reopens;
    };
    // clang-format off
    const Row rows[] = {
        {"listed alone twice: returned after one wait", [](int) { return Listing{7}; }, 7, std::nullopt, 1, 1},
        {"appears on the third listing", [](int k) { return k < 3 ? Listing{} : Listing{7}; }, 7, std::nullopt, 3,
         1},
        {"replaced by another window: the count restarts",
         [](int k) { return k == 1 ? Listing{5} : Listing{7}; }, 7, std::nullopt, 2, 1},
        {"two windows at once: ambiguous without a wait", [](int) { return Listing{5, 7}; }, std::nullopt,
         Failure::ambiguousWindows, 0, 1},
        {"a second window joins later", [](int k) { return k == 1 ? Listing{5} : Listing{5, 7}; }, std::nullopt,
         Failure::ambiguousWindows, 1, 1},
        {"alternating between none and one: timed out at the deadline",
         [](int k) { return k % 2 ? Listing{} : Listing{7}; }, std::nullopt, Failure::timedOut, 4, 1},
    };
    // clang-format on
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        ScriptedApp app;
        app.listings = row.listings;
        // Stays empty when run() throws, because the assignment is then not reached; a row that
        // expects a failure therefore expects no window either.
        std::optional<int> window;
        EXPECT_EQ(failureOf<Failure>([&] { window = app.run(1.0); }), row.failure);
        EXPECT_EQ(window, row.window);
        EXPECT_EQ(app.waits, row.waits);
        EXPECT_EQ(app.reopens, row.reopens);
    }
}

TEST(WindowOpeningTest, TimesOutExactlyAtTheDeadline)
{
    // Polls at 0, 0.25, 0.5, 0.75 and 1.0 seconds; the window shows at 0.75 and would be confirmed
    // at 1.0, but the check at the deadline itself already ends the wait.
    ScriptedApp app;
    // Listing 4 falls at 0.75 seconds, so the confirming listing 5 would fall exactly on the
    // limit.
    app.listings = [](int k) { return k >= 4 ? std::vector<int>{7} : std::vector<int>{}; };
    EXPECT_EQ(failureOf<Failure>([&] { app.run(1.0); }), Failure::timedOut);
    EXPECT_EQ(app.elapsed(), 1.0);
    EXPECT_EQ(app.listingsTaken, 4);

    // Just past that poll, the same window is returned.
    ScriptedApp later;
    later.listings = app.listings;
    // The extra nanosecond survives being added to a clock near 1000, where neighbouring doubles
    // lie about 1e-13 apart. The check at 1.0 then passes and listing 5 confirms the window.
    EXPECT_EQ(later.run(1.0 + 1e-9), 7);
    EXPECT_EQ(later.elapsed(), 1.0);
}

TEST(WindowOpeningTest, ChecksSurroundEveryListing)
{
    ScriptedApp app;
    app.listings = [](int) { return std::vector<int>{7}; };
    app.run(5);
    // One validation comes before the reopen and one on each side of both listings. The wait has
    // none of its own: the check after one listing and the check before the next enclose it.
    const std::vector<std::string> expected = {"validate", "reopen",   "validate", "windows", "validate",
                                               "wait",     "validate", "windows",  "validate"};
    EXPECT_EQ(app.log, expected);
}

TEST(WindowOpeningTest, ALimitThatIsNotAPositiveNumberEndsAtTheFirstCheck)
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    // NaN compares false with everything, so a deadline test written as "now is past the deadline"
    // would let it wait forever. It has to end like a limit of zero.
    for (double timeout : {0.0, -1.0, -inf, std::numeric_limits<double>::quiet_NaN()}) {
        SCOPED_TRACE(timeout);
        ScriptedApp app;
        app.listings = [](int) { return std::vector<int>{7}; };
        EXPECT_EQ(failureOf<Failure>([&] { app.run(timeout); }), Failure::timedOut);
        // The deadline is checked before the application is touched, so a limit that has already
        // run out doesn't reopen anything.
        EXPECT_EQ(app.reopens, 0);
        EXPECT_EQ(app.waits, 0);
    }

    SCOPED_TRACE("a clock that reads no number");
    ScriptedApp app;
    app.listings = [](int) { return std::vector<int>{7}; };
    auto ops = app.operations();
    // The limit of 5 is valid here; it is the comparison with an unreadable time that must count
    // as expired.
    ops.now = [] { return std::numeric_limits<double>::quiet_NaN(); };
    EXPECT_EQ(failureOf<Failure>([&] { app.runWith(5, ops); }), Failure::timedOut);
    EXPECT_EQ(app.reopens, 0);
}

TEST(WindowOpeningTest, AnInfiniteLimitIsNoLimit)
{
    // The window shows after a minute of polls: only a wait without a limit sees it.
    ScriptedApp app;
    app.listings = [](int k) { return k > 240 ? std::vector<int>{7} : std::vector<int>{}; };
    EXPECT_EQ(app.run(std::numeric_limits<double>::infinity()), 7);
    // Listing 241 is the first to show the window, after 240 waits or 60 seconds, and listing 242
    // confirms it one wait later, at 60.25.
    EXPECT_EQ(app.listingsTaken, 242);
    EXPECT_EQ(app.elapsed(), 241 * 0.25);
}

TEST(WindowOpeningTest, WithoutAClockTheSteadyClockIsUsed)
{
    ScriptedApp app;
    app.listings = [](int) { return std::vector<int>{7}; };
    auto ops = app.operations();
    // Only the time source is cleared. The wait operation still sleeps on the virtual clock, so
    // the limit and the sleeps run on different clocks in this test.
    ops.now = nullptr;
    // An hour of limit: the virtual waits take no real time.
    EXPECT_EQ(app.runWith(3600, ops), 7);
}

TEST(WindowOpeningTest, ErrorsAndCancellationEndTheWait)
{
    {
        SCOPED_TRACE("validate fails at the third check");
        ScriptedApp app;
        app.listings = [](int) { return std::vector<int>{}; };
        auto ops = app.operations();
        int checks = 0;
        // The checks come before the reopen, before the first listing and after it. Throwing at
        // the third leaves one listing taken and no wait begun.
        ops.validate = [&] {
            if (++checks == 3)
                throw std::runtime_error("app quit");
        };
        EXPECT_THROW(app.runWith(5, ops), std::runtime_error);
        EXPECT_EQ(app.listingsTaken, 1);
        EXPECT_EQ(app.waits, 0);
    }
    {
        SCOPED_TRACE("reopen fails");
        ScriptedApp app;
        app.listings = [](int) { return std::vector<int>{}; };
        auto ops = app.operations();
        // The error must come out unchanged and before any listing, not be turned into a timeout.
        ops.reopen = [] { throw std::runtime_error("cannot reopen"); };
        EXPECT_THROW(app.runWith(5, ops), std::runtime_error);
        EXPECT_EQ(app.listingsTaken, 0);
    }
    {
        SCOPED_TRACE("cancelled: ends at the next check");
        ScriptedApp app;
        // The stop is requested while listing 2 is being taken. That listing still completes and
        // counts, but a third must not follow.
        app.listings = [&](int k) {
            if (k == 2)
                app.stop.request_stop();
            return std::vector<int>{};
        };
        EXPECT_THROW(app.run(5), Cancelled);
        EXPECT_EQ(app.listingsTaken, 2);
    }
}

// The first argument is the process that is active now, or nothing if it has no identifier. Our
// own process is tolerated until the target has been active once; after that, its return means the
// user went back.
TEST(ActivationGateTest, Decisions)
{
    constexpr std::int32_t target = 200, self = 100, other = 300;
    {
        SCOPED_TRACE("self, target, self again");
        WindowOpening::ActivationGate gate;
        EXPECT_FALSE(gate.shouldCancel(self, target, self));
        EXPECT_FALSE(gate.shouldCancel(target, target, self));
        EXPECT_TRUE(gate.targetWasActive);
        EXPECT_TRUE(gate.shouldCancel(self, target, self));
        EXPECT_TRUE(gate.cancelled);
        // Cancelled for good.
        EXPECT_TRUE(gate.shouldCancel(target, target, self));
        // A missing identifier doesn't cancel by itself, but it doesn't lift an earlier
        // cancellation either.
        EXPECT_TRUE(gate.shouldCancel(std::nullopt, target, self));
    }
    {
        SCOPED_TRACE("another application at any time");
        WindowOpening::ActivationGate gate;
        EXPECT_TRUE(gate.shouldCancel(other, target, self));
        // A fresh gate is needed, since the first one is already cancelled and would answer true
        // to whatever it is given.
        WindowOpening::ActivationGate afterTarget;
        EXPECT_FALSE(afterTarget.shouldCancel(target, target, self));
        EXPECT_TRUE(afterTarget.shouldCancel(other, target, self));
    }
    {
        SCOPED_TRACE("no process identifier");
        WindowOpening::ActivationGate gate;
        EXPECT_FALSE(gate.shouldCancel(std::nullopt, target, self));
        EXPECT_FALSE(gate.cancelled);
        // An unknown process must not count as the target; otherwise the next sighting of our own
        // process would cancel too early.
        EXPECT_FALSE(gate.targetWasActive);
    }
}
