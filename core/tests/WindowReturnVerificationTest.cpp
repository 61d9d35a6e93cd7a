/*
 * Checks the two polling loops that bring a window back and make sure it stays. restore() applies
 * a target frame to a FakeWindow, polls until the frame has matched three times running and
 * applies the target again at intervals; completeReturn() runs a restore once and then polls
 * whether the window is on its original display. Both wait on a virtual clock, and the tests
 * compare exact counts of waits, requests and checks. Because the counts follow from the order of
 * steps inside the loops, moving a check to the other side of a wait changes them.
 */
#include "core/WindowReturnVerification.h"
#include "core/runtime/Cancellation.h"
#include "core/runtime/Sleep.h"
#include "tests/support/FailureOf.h"
#include "tests/support/FakeWindow.h"
#include "tests/support/RunSync.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vantrel;
using namespace vantrel::test;
using WindowReturnVerification::Failure;

namespace {

const Rect target{110, 60, 800, 600};

struct RestoreRun {
    VirtualClock clock;
    std::stop_source stop;

    // The same stop token goes to the window's operations and to the loop, so a request made from
    // a FakeWindow callback ends both.
    void restore(FakeWindow &window, Rect to = target)
    {
        runSync(clock, WindowReturnVerification::restore(to, window.restoreOperations(clock, stop.get_token()),
                                                         stop.get_token()));
    }
};

// The number of waits before each application of the target; each requests the position twice.
std::vector<int> waitsBeforeEachApplication(const std::vector<std::string> &log)
{
    std::vector<int> out;
    int waits = 0;
    int positions = 0;
    for (const auto &e : log) {
        // Log entries carry coordinates, so they are matched by prefix. The counter goes up only
        // for position requests; an even value marks the first of a pair, which starts an
        // application. The pairing breaks if an application stops after its first request.
        if (e == "wait")
            ++waits;
        else if (e.rfind("setPosition", 0) == 0 && positions++ % 2 == 0)
            out.push_back(waits);
    }
    return out;
}

} // namespace

// Read 1 is the one at the start, so poll n is read n + 1 until a second application adds a read
// of its own. In the row ending on poll 9, read 8 is poll 7 and puts the window on the target;
// poll 8 matches and also re-applies, which must not reset the count, and poll 9 is the third
// match. In the jumping row polls 1 and 2 match, poll 3 is 10 points off, and polls 4, 5 and 6
// make a new run of three.
TEST(WindowReturnVerificationTest, RestoreOutcomesAndCounts)
{
    struct Row {
        const char *name;
        Rect start;
        std::function<void(FakeWindow &)> script;
        std::optional<Failure> failure;
        // An application makes two position requests and at most one size request. The size is
        // skipped when it is already close enough: 801.5x598 against 800x600 differs by 1.5 and 2
        // points.
        int waits, positions, sizes;
        std::vector<int> applications; // waits before each application of the target
    };
    // clang-format off
    const Row rows[] = {
        {"takes the target at once: three polls, one application", {1500, 100, 640, 480}, [](FakeWindow &) {},
         std::nullopt, 3, 2, 1, {0}},
        {"size within 2 points: positions only", {1500, 100, 801.5, 598}, [](FakeWindow &) {}, std::nullopt, 3, 2,
         0, {0}},
        {"never matches: notRestored after 24 waits, re-applied at polls 8 and 16", {1500, 100, 640, 480},
         [](FakeWindow &w) {
             w.positionFollow = FakeWindow::Follow::Never;
             w.sizeBehaviour = FakeWindow::SizeBehaviour::Ignore;
         },
         Failure::notRestored, 24, 6, 3,
         {0, 8, 16}},
        {"matching on polls 7 and 8 and again on 9 returns on 9", {1500, 100, 800, 600},
         [](FakeWindow &w) {
             w.positionFollow = FakeWindow::Follow::Never;
             // Reads: 1 at the start, then one per poll (plus the re-apply's read at poll 8).
             w.onPoll = [](FakeWindow &f, int read) {
                 if (read == 8)
                     f.frame = target;
             };
         },
         std::nullopt, 9, 4, 0, {0, 8}},
        {"a window that jumps away for one poll after matching twice starts over", {1500, 100, 800, 600},
         [](FakeWindow &w) {
             w.onPoll = [](FakeWindow &f, int read) {
                 if (read == 4)
                     f.frame.x += 10;
                 if (read == 5)
                     f.frame.x -= 10;
             };
         },
         std::nullopt, 6, 2, 0, {0}},
        {"frame unreadable after the first poll", {1500, 100, 800, 600},
         [](FakeWindow &w) { w.unreadableAtPoll = 3; }, Failure::unavailable, 2, 2, 0, {0}},
        {"frame unreadable at the start", {1500, 100, 800, 600}, [](FakeWindow &w) { w.unreadableAtPoll = 1; },
         Failure::unavailable, 0, 0, 0, {}},
    };
    // clang-format on
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        FakeWindow window(row.start);
        row.script(window);
        RestoreRun run;
        EXPECT_EQ(failureOf<Failure>([&] { run.restore(window); }), row.failure);
        EXPECT_EQ(window.count("wait"), row.waits);
        EXPECT_EQ(window.count("setPosition"), row.positions);
        EXPECT_EQ(window.count("setSize"), row.sizes);
        // No application follows wait 24, since another poll would be needed to see its effect.
        EXPECT_EQ(waitsBeforeEachApplication(window.log()), row.applications);
    }
}

TEST(WindowReturnVerificationTest, ApplyingTheTargetChecksBetweenTheTwoPositionRequests)
{
    // The start size differs from the target's, so the size request appears between the two
    // position requests.
    FakeWindow window({1500, 100, 640, 480});
    RestoreRun run;
    run.restore(window);
    const std::vector<std::string> start(window.log().begin(), window.log().begin() + 6);
    // The check after the size request lets a window that has become invalid stop the sequence
    // before it is moved again.
    const std::vector<std::string> expected = {"validate",        "read",     "setPosition 110,60",
                                               "setSize 800x600", "validate", "setPosition 110,60"};
    EXPECT_EQ(start, expected);
}

TEST(WindowReturnVerificationTest, RestoreErrorsAndCancellation)
{
    {
        SCOPED_TRACE("validate fails in a poll");
        FakeWindow window({1500, 100, 800, 600});
        window.failValidateAtCall = 4; // start, inside the application, first poll, second poll
        RestoreRun run;
        EXPECT_THROW(run.restore(window), ValidationFailed);
        // Validation comes after the wait in each poll, so the failure in the second poll is met
        // with two waits done.
        EXPECT_EQ(window.count("wait"), 2);
    }
    {
        SCOPED_TRACE("cancelled while polling");
        FakeWindow window({1500, 100, 800, 600});
        // Keeps the window off the target; otherwise the third matching poll, read 4, would end
        // the run before the stop at read 5.
        window.positionFollow = FakeWindow::Follow::Never;
        RestoreRun run;
        window.onPoll = [&](FakeWindow &, int read) {
            if (read == 5)
                run.stop.request_stop();
        };
        EXPECT_THROW(run.restore(window), Cancelled);
        EXPECT_EQ(window.polls(), 5);
    }
    {
        SCOPED_TRACE("a target that is not a number never matches");
        FakeWindow window({1500, 100, 800, 600});
        RestoreRun run;
        // Differences from NaN are NaN, and no comparison with a tolerance holds for them, so the
        // loop runs to its limit instead of accepting the frame.
        EXPECT_EQ(failureOf<Failure>([&] { run.restore(window, {std::nan(""), 60, 800, 600}); }), Failure::notRestored);
        EXPECT_EQ(window.count("wait"), 24);
    }
}

namespace {

// Scripts completeReturn: the restore's effect and the display answers are given, and the calls
// are counted. Time spent in the restore is not part of waits, because restoreTask sleeps directly
// and not through ops.wait.
struct ReturnRun {
    VirtualClock clock;
    std::stop_source stop;
    std::function<void()> restoreEffect = [] {};
    std::vector<bool> answers; // display checks in order; the last one repeats
    int checks = 0;
    int waits = 0;
    int restores = 0;

    void run()
    {
        WindowReturnVerification::ReturnOperations ops;
        ops.restorePlacement = [this] {
            ++restores;
            return restoreTask(this);
        };
        ops.isOnOriginalDisplay = [this] {
            // Must find at least one answer: for an empty list size() - 1 wraps around to a huge
            // number and the index is out of range.
            const std::size_t i = std::min<std::size_t>(checks++, answers.size() - 1);
            // The conversion makes the lambda return a plain bool; indexing a vector<bool> gives a
            // proxy object that refers into the vector.
            return bool(answers[i]);
        };
        ops.wait = [this] {
            ++waits;
            return sleepFor(clock, 0.08, stop.get_token());
        };
        runSync(clock, WindowReturnVerification::completeReturn(ops, stop.get_token()));
    }

    // Static with a pointer parameter because a coroutine copies its parameters into its own
    // frame. A coroutine lambda's captures live in the lambda object instead and would dangle if
    // that went away first.
    static Task<void> restoreTask(ReturnRun *self)
    {
        co_await sleepFor(self->clock, 0.08, self->stop.get_token());
        // Runs after a sleep, so a throwing effect fails the task while it is being awaited, not
        // in the call that creates it.
        self->restoreEffect();
    }
};

} // namespace

// Three positive checks in a row are needed, and the check comes before the wait: success on check
// 3 costs two waits, while twelve checks without success cost twelve. The alternating row has six
// positive answers among its twelve checks and still fails, as each negative one restarts the
// count. In the late row checks 1 to 3 are negative and 4 to 6 positive, hence five waits.
TEST(WindowReturnVerificationTest, CompleteReturn)
{
    struct Row {
        const char *name;
        std::vector<bool> answers;
        std::function<void()> restoreEffect;
        std::optional<Failure> failure;
        int waits, checks;
    };
    // clang-format off
    const Row rows[] = {
        {"three positive checks: two waits", {true}, [] {}, std::nullopt, 2, 3},
        {"alternating answers: notRestored after 12 waits", {true, false, true, false, true, false, true, false,
                                                            true, false, true, false, true},
         [] {}, Failure::notRestored, 12, 12},
        {"a failed restore is ignored: the checks decide", {true},
         [] { throw std::runtime_error("window would not move"); }, std::nullopt, 2, 3},
        {"arrives late: confirmed after the third positive check", {false, false, false, true}, [] {},
         std::nullopt, 5, 6},
        {"never on its display", {false}, [] {}, Failure::notRestored, 12, 12},
    };
    // clang-format on
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        ReturnRun run;
        run.answers = row.answers;
        run.restoreEffect = row.restoreEffect;
        EXPECT_EQ(failureOf<Failure>([&] { run.run(); }), row.failure);
        // The restore is not repeated, however the checks turn out.
        EXPECT_EQ(run.restores, 1);
        EXPECT_EQ(run.waits, row.waits);
        EXPECT_EQ(run.checks, row.checks);
    }
}

TEST(WindowReturnVerificationTest, CompleteReturnPassesCancellationAndCheckErrorsOn)
{
    {
        SCOPED_TRACE("the restore was cancelled");
        ReturnRun run;
        run.answers = {true};
        // An ordinary restore error is swallowed, but cancellation must pass through, and before
        // the display is checked at all.
        run.restoreEffect = [] { throw Cancelled{}; };
        EXPECT_THROW(run.run(), Cancelled);
        EXPECT_EQ(run.checks, 0);
    }
    {
        SCOPED_TRACE("the display check fails");
        ReturnRun run;
        int calls = 0;
        WindowReturnVerification::ReturnOperations ops;
        ops.restorePlacement = [&run] { return ReturnRun::restoreTask(&run); };
        ops.isOnOriginalDisplay = [&]() -> bool {
            // The first check succeeds, so the error arises in the middle of a run of positive
            // answers. It must end the return at once rather than count as a negative answer.
            if (++calls == 2)
                throw std::runtime_error("display gone");
            return true;
        };
        ops.wait = [&] { return sleepFor(run.clock, 0.08, run.stop.get_token()); };
        EXPECT_THROW(runSync(run.clock, WindowReturnVerification::completeReturn(ops, run.stop.get_token())),
                     std::runtime_error);
        EXPECT_EQ(calls, 2);
    }
}
