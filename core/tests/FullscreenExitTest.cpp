/*
 * Runs the full-screen exit preparation against a scripted fake window on a virtual clock and
 * checks the outcome together with the number of waits, exit requests and reads. The call reads
 * the state once and returns at once if neither that state nor the caller's flag says full screen.
 * It asks for an exit only when the window is still in full screen, then polls. It succeeds after
 * at least 6 polls, once four successive frames agree; 60 polls without that are a timeout.
 */
#include "core/FullscreenExit.h"
#include "core/runtime/Cancellation.h"
#include "tests/support/FailureOf.h"
#include "tests/support/FakeWindow.h"
#include "tests/support/RunSync.h"

#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::test;
using FullscreenExit::Failure;

namespace {

// One stop source feeds both the window's operations and the call itself, so a single request_stop
// reaches both.
struct ExitRun {
    VirtualClock clock;
    std::stop_source stop;

    void prepare(FakeWindow &window, bool wasFullscreen)
    {
        runSync(clock, FullscreenExit::prepare(wasFullscreen, window.fullscreenOperations(clock, stop.get_token()),
                                               stop.get_token()));
    }
};

} // namespace

TEST(FullscreenExitTest, OutcomesAndCounts)
{
    struct Row {
        const char *name;
        // The window's real state, then the flag handed to the call. Either one being true is
        // enough to make the call wait for a settled frame.
        bool fullscreen, wasFullscreen;
        std::function<void(FakeWindow &)> script;
        std::optional<Failure> failure;
        // frameReads leaves out polls that find the window still in full screen or its state
        // unreadable: leaving on poll 3 and settling on poll 6 gives 4.
        int waits, requests, frameReads;
    };
    using Exit = FakeWindow::ExitBehaviour;
    // clang-format off
    const Row rows[] = {
        {"not in full screen: one state read, no wait", false, false, [](FakeWindow &) {}, std::nullopt, 0, 0, 0},
        {"listed as full screen but out already: no request, still settles", false, true, [](FakeWindow &) {},
         std::nullopt, 6, 0, 6},
        {"stable from the first poll: returns in poll 6", true, true, [](FakeWindow &) {}, std::nullopt, 6, 1, 6},
        {"leaves on the third poll: settles on the 6th", true, false,
         [](FakeWindow &w) { w.exitDelayStateReads = 2; }, std::nullopt, 6, 1, 4},
        {"a frame unreadable in poll 5 restarts the streak: poll 9", false, true,
         [](FakeWindow &w) {
             w.onPoll = [](FakeWindow &, int poll) {
                 // A throwing frame read still counts as a read and only resets the streak, so
                 // polls 6 to 9 supply the four agreeing frames.
                 if (poll == 5)
                     throw WindowUnreadable();
             };
         },
         std::nullopt, 9, 0, 9},
        {"a state unreadable in poll 3 restarts the streak: poll 7", true, true,
         [](FakeWindow &w) {
             // Read 1 happens before the loop, so read 4 is poll 3. The same assignment clears the
             // flag again on read 5, and polls 4 to 7 form the new streak.
             w.onStateRead = [](FakeWindow &f, int read) { f.fullscreenUnreadable = read == 4; };
         },
         std::nullopt, 7, 1, 6},
        {"never leaves full screen: timed out after 60 waits", true, true,
         [](FakeWindow &w) { w.exitBehaviour = Exit::Stay; }, Failure::timedOut, 60, 1, 0},
        {"frame keeps moving by 1.5 points: timed out", false, true,
         [](FakeWindow &w) { w.driftPerPoll = {1.5, 0}; }, Failure::timedOut, 60, 0, 60},
        {"frame moving by 1 point is settled", false, true, [](FakeWindow &w) { w.driftPerPoll = {1, 1}; },
         std::nullopt, 6, 0, 6},
        {"request refused", true, false, [](FakeWindow &w) { w.exitBehaviour = Exit::Refuse; }, Failure::rejected,
         0, 1, 0},
        {"state unreadable at the start", true, true, [](FakeWindow &w) { w.fullscreenUnreadable = true; },
         Failure::stateUnavailable, 0, 0, 0},
    };
    // clang-format on
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        FakeWindow window({0, 0, 1920, 1080});
        window.fullscreen = row.fullscreen;
        row.script(window);
        ExitRun run;
        EXPECT_EQ(failureOf<Failure>([&] { run.prepare(window, row.wasFullscreen); }), row.failure);
        EXPECT_EQ(window.count("wait"), row.waits);
        EXPECT_EQ(window.count("requestExit"), row.requests);
        EXPECT_EQ(window.polls(), row.frameReads);
        // One read at the start and one per poll; a refused request therefore still shows 1 + 0.
        EXPECT_EQ(window.stateReads(), 1 + row.waits);
    }
}

TEST(FullscreenExitTest, FrameAnimatingOutOfFullScreenSettlesOnceStill)
{
    // The frame shrinks in steps for a few polls after leaving full screen, then stays.
    FakeWindow window({0, 0, 1920, 1080});
    window.fullscreen = true;
    // Poll 1 gives {100, 50, 1720, 980} and poll 3 gives {300, 150, 1320, 780}, which then stays.
    window.onPoll = [](FakeWindow &w, int poll) {
        if (poll <= 3)
            w.frame = {100.0 * poll, 50.0 * poll, 1920 - 200.0 * poll, 1080 - 100.0 * poll};
    };
    ExitRun run;
    run.prepare(window, true);
    // Frames at polls 3..6 agree: the streak reaches 4 at poll 6.
    EXPECT_EQ(window.count("wait"), 6);
    // Six waits of 0.1 s on a clock that starts at 1000; the tolerance absorbs floating-point
    // rounding.
    EXPECT_NEAR(run.clock.now() - 1000.0, 0.6, 1e-9);
}

TEST(FullscreenExitTest, ErrorsAndCancellationEndTheCall)
{
    {
        SCOPED_TRACE("validate fails in the loop");
        FakeWindow window({0, 0, 1920, 1080});
        window.fullscreen = true;
        window.failValidateAtCall = 4; // start, before the request, first poll, second poll
        ExitRun run;
        EXPECT_THROW(run.prepare(window, true), ValidationFailed);
        // A poll waits before it validates, so a failure in the second poll comes after two waits.
        EXPECT_EQ(window.count("wait"), 2);
    }
    {
        SCOPED_TRACE("state read throws for a window that is gone");
        FakeWindow window({0, 0, 1920, 1080});
        window.fullscreen = true;
        // An exception from the state read leaves the call, unlike the unreadable flag in the
        // table above, which only restarts the streak.
        window.onStateRead = [](FakeWindow &, int read) {
            if (read == 3)
                throw WindowUnreadable();
        };
        ExitRun run;
        EXPECT_THROW(run.prepare(window, true), WindowUnreadable);
    }
    {
        SCOPED_TRACE("cancelled before the request");
        FakeWindow window({0, 0, 1920, 1080});
        window.fullscreen = true;
        ExitRun run;
        // The stop arrives during the first state read, so it has to be noticed between that read
        // and the exit request.
        window.onStateRead = [&](FakeWindow &, int) { run.stop.request_stop(); };
        EXPECT_THROW(run.prepare(window, true), Cancelled);
        EXPECT_EQ(window.count("requestExit"), 0);
    }
}
