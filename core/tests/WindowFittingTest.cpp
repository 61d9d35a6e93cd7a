/*
 * Drives the fitting routine with a scripted fake window on a virtual clock, then checks the
 * returned frame and reason together with the log of operations. A run reads the window, places
 * it, activates it and, if it is still too large, tries a zoom and then a size request. FitRun
 * supplies the clock and stop token and runs the asynchronous call to its end. A window's script
 * fields have to be set before fit(), and the log and counts are read afterwards.
 */
#include "core/WindowFitting.h"
#include "core/runtime/Cancellation.h"
#include "tests/support/FakeWindow.h"
#include "tests/support/RunSync.h"

#include <gtest/gtest.h>

#include <limits>

using namespace vantrel;
using namespace vantrel::test;
using WindowFitting::NotFitReason;

namespace {

const Rect area{0, 25, 1440, 875};

// Serves one scenario: the clock keeps its time and a requested stop cannot be withdrawn, so each
// window here gets a new FitRun.
struct FitRun {
    VirtualClock clock;
    std::stop_source stop;

    WindowFitting::Result fit(FakeWindow &window, Rect workArea = area)
    {
        // The same token goes to the window's operations and to the routine itself, so one
        // request_stop() reaches both.
        return runSync(
            clock, WindowFitting::fit(workArea, window.fittingOperations(clock, stop.get_token()), stop.get_token()));
    }
};

// Drops the checks that surround the other operations, so tests of order can use small fixed
// indices. The remaining entries keep their order.
std::vector<std::string> withoutValidate(const std::vector<std::string> &log)
{
    std::vector<std::string> out;
    for (const auto &e : log)
        if (e != "validate")
            out.push_back(e);
    return out;
}

} // namespace

TEST(NotFitReasonTest, RawValuesRoundTrip)
{
    for (auto r : {NotFitReason::resizeRejected, NotFitReason::resizeNotApplied, NotFitReason::unstable})
        EXPECT_EQ(WindowFitting::notFitReasonFromRaw(WindowFitting::rawValue(r)), r);
    EXPECT_EQ(WindowFitting::rawValue(NotFitReason::resizeNotApplied), "resizeNotApplied");
    // Parsing is case-sensitive, and unknown or empty text gives nullopt instead of a default
    // reason.
    EXPECT_EQ(WindowFitting::notFitReasonFromRaw("ResizeRejected"), std::nullopt);
    EXPECT_EQ(WindowFitting::notFitReasonFromRaw(""), std::nullopt);
}

TEST(FitResultTest, AFittingResultNeverCarriesAReason)
{
    // The constructor discards a reason passed along with fits = true, so callers can rely on a
    // reason being present only for a window that does not fit.
    EXPECT_EQ(WindowFitting::Result({0, 0, 1, 1}, true, NotFitReason::resizeRejected).reason, std::nullopt);
    EXPECT_EQ(WindowFitting::Result({0, 0, 1, 1}, false, NotFitReason::unstable).reason, NotFitReason::unstable);
}

TEST(WindowFittingTest, WindowThatAlreadyFitsIsCentredOnceAndActivated)
{
    FakeWindow window({100, 100, 800, 600});
    FitRun run;
    const auto result = run.fit(window);

    EXPECT_TRUE(result.fits);
    EXPECT_EQ(result.reason, std::nullopt);
    // Centred in the area: x = (1440 - 800) / 2 = 320 and y = 25 + (875 - 600) / 2 = 162.5. The
    // half point is kept, not rounded.
    EXPECT_EQ(result.frame, (Rect{320, 162.5, 800, 600}));
    // The exact order: guarded read, placement, check, activation, guarded read.
    const std::vector<std::string> expected = {"validate", "read", "validate", "setPosition 320,162.5",
                                               "validate", "read", "validate", "prepare",
                                               "validate", "read"};
    // The last read comes after the activation, because activating can move or resize the window;
    // the result is judged on that later frame.
    EXPECT_EQ(window.log(), expected);
}

TEST(WindowFittingTest, OutcomesAndCounts)
{
    // The five counts are the exact numbers of logged operations, so an extra request or wait
    // fails a row even when the outcome is right.
    struct Row {
        const char *name;
        std::function<void(FakeWindow &)> script;
        Rect start;
        bool fits;
        std::optional<NotFitReason> reason;
        int positions, sizes, maximizes, prepares, waits;
    };
    // clang-format off
    const Row rows[] = {
        {"two points larger is centred and fits", [](FakeWindow &) {}, {0, 0, 1442, 877}, true, std::nullopt,
         1, 0, 0, 1, 0},
        {"position shows after three polls", [](FakeWindow &w) {
             // The first look after a request costs no wait, so a position that shows at the third
             // poll takes two waits.
             w.positionFollow = FakeWindow::Follow::AfterPolls;
             w.positionDelayPolls = 3;
         }, {100, 100, 800, 600}, true, std::nullopt, 1, 0, 0, 1, 2},
        {"drift out of the area after activation is left alone", [](FakeWindow &w) {
             // The size would fit, but the left edge lies 100 points outside. The window is not
             // placed a second time, and the reason is resizeNotApplied although no size was ever
             // requested.
             w.onActivate = [](FakeWindow &f) { f.frame.x = -100; };
         }, {100, 100, 800, 600}, false, NotFitReason::resizeNotApplied, 1, 0, 0, 1, 0},
        {"wider only: pinned, size request applied", [](FakeWindow &) {}, {100, 100, 1500, 600}, true,
         std::nullopt, 2, 1, 1, 1, 0},
        {"zoom reaches the area: no size request", [](FakeWindow &w) {
             w.zoomBehaviour = FakeWindow::ZoomBehaviour::Exact;
             // Each value is within 4 points of the area (1436 against 1440, 871 against 875),
             // which counts as reached. That saves the size request and the second position
             // request that goes with it.
             w.zoomTarget = {2, 27, 1436, 871};
         }, {100, 100, 1500, 1000}, true, std::nullopt, 1, 0, 1, 1, 0},
        {"zoom refused, size refused: position still requested", [](FakeWindow &w) {
             // A refused size request is known at once, so nothing is waited for, but the position
             // request that belongs to it is still sent: two in all, with the first pinning.
             w.sizeBehaviour = FakeWindow::SizeBehaviour::Refuse;
         }, {0, 25, 1500, 1000}, false, NotFitReason::resizeRejected, 2, 1, 1, 1, 0},
        {"size accepted but ignored: six waits", [](FakeWindow &w) {
             // The request was accepted, so the routine has to look for its effect: one immediate
             // read, then six waits before it gives up.
             w.sizeBehaviour = FakeWindow::SizeBehaviour::Ignore;
         }, {0, 25, 1500, 1000}, false, NotFitReason::resizeNotApplied, 2, 1, 1, 1, 6},
        {"size clamped by hints but fits after all", [](FakeWindow &w) {
             // The window ends up 10 points narrower than requested, so the wait for the requested
             // size runs out. The final verdict asks whether the frame fits the area, not whether
             // it equals the request, so the row still succeeds.
             w.maximumSize = Size{1430, 870};
         }, {0, 25, 1500, 1000}, true, std::nullopt, 2, 1, 1, 1, 6},
        {"zoom overshoots, then the size request lands", [](FakeWindow &w) {
             // The six waits belong to the zoom; the size request takes effect at its first read.
             w.zoomBehaviour = FakeWindow::ZoomBehaviour::Overshoot;
             w.zoomTarget = area;
         }, {0, 25, 1500, 1000}, true, std::nullopt, 2, 1, 1, 1, 6},
        {"worst case: three placements, zoom and size loops", [](FakeWindow &w) {
             // Each of the three placements uses six waits, and so do the zoom and the size
             // request: 5 * 6 = 30. The fourth position request is the one sent with the size and
             // has no wait loop of its own.
             w.positionFollow = FakeWindow::Follow::AfterPolls;
             w.positionDelayPolls = 7; // reached at the sixth wait of every placement
             w.onActivate = [](FakeWindow &f) { f.frame.x = 200; };
             w.zoomBehaviour = FakeWindow::ZoomBehaviour::Exact;
             w.zoomTarget = {300, 300, 2000, 2000};
             w.sizeBehaviour = FakeWindow::SizeBehaviour::Ignore;
         }, {100, 100, 1500, 1000}, false, NotFitReason::resizeNotApplied, 4, 1, 1, 1, 30},
    };
    // clang-format on
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // The window and the run are new for each row, so counts and clock time do not carry over.
        FakeWindow window(row.start);
        row.script(window);
        FitRun run;
        const auto result = run.fit(window);
        EXPECT_EQ(result.fits, row.fits);
        EXPECT_EQ(result.reason, row.reason);
        EXPECT_EQ(window.count("setPosition"), row.positions);
        EXPECT_EQ(window.count("setSize"), row.sizes);
        EXPECT_EQ(window.count("maximize"), row.maximizes);
        EXPECT_EQ(window.count("prepare"), row.prepares);
        EXPECT_EQ(window.count("wait"), row.waits);
    }
}

TEST(WindowFittingTest, PinsOversizedWindowToTheOriginBeforeActivating)
{
    FakeWindow window({100, 100, 1500, 600});
    FitRun run;
    run.fit(window);
    const auto log = withoutValidate(window.log());
    ASSERT_GE(log.size(), 3u);
    // With the checks removed, entry 0 is the first read and entry 2 the read that confirms the
    // pinning. An oversized window goes to the area's origin instead of its centre.
    EXPECT_EQ(log[1], "setPosition 0,25");
    EXPECT_EQ(log[3], "prepare");
    // The final position request follows the size request directly.
    const auto size = std::find(log.begin(), log.end(), "setSize 1440x875");
    // Only the width was too large, yet the request names both dimensions of the area, so the
    // height is asked to grow from 600 to 875.
    ASSERT_NE(size, log.end());
    EXPECT_EQ(*(size + 1), "setPosition 0,25");
}

TEST(WindowFittingTest, AWindowTooLargeIsCheckedBeforeEveryRequest)
{
    // Zoom refused, the size request applied at once: every request follows a validation.
    FakeWindow window({100, 100, 1500, 1000});
    FitRun run;
    const auto result = run.fit(window);
    EXPECT_TRUE(result.fits);
    // The size request and the position request after it form one step under a single check. Every
    // other operation in this log has a check directly before it.
    const std::vector<std::string> expected = {
        "validate",         "read", // guarded read
        "validate",         "setPosition 0,25",
        "validate",         "read",     // pinned to the origin
        "validate",         "prepare",  // brought to the front
        "validate",         "read",     // still too large
        "validate",         "maximize", // refused
        "validate",         "read",     // not close
        "validate",         "setSize 1440x875",
        "setPosition 0,25",         // the size, then the origin
        "validate",         "read", // close at once
    };
    EXPECT_EQ(window.log(), expected);
}

TEST(WindowFittingTest, AWindowLargerThanTheAreaIsFittedWhereTheWindowManagerKeepsItOnScreen)
{
    // The area is the right monitor; the window manager stops a wide window at the screen's edge.
    const Rect right{1920, 0, 1280, 800};
    struct Row {
        const char *name;
        Rect start;
        std::optional<Size> minimumSize;
        bool fits;
    };
    const Row rows[] = {
        {"shrinks once pinned as near as it goes", {40, 30, 1810, 1029}, std::nullopt, true},
        {"cannot shrink enough: left where it stopped", {40, 30, 1810, 1029}, Size{1810, 1029}, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        FakeWindow window(row.start);
        // At 1810 points wide the window can go no further right than 3200 - 1810 = 1390, short of
        // the origin at 1920. Once it is 1280 wide the limit is 3200 - 1280 = 1920, so the
        // position request sent after the size can succeed. Sending them the other way round would
        // leave the window short.
        window.keptOn = Rect{0, 0, 3200, 1080};
        window.minimumSize = row.minimumSize;
        FitRun run;
        const auto result = run.fit(window, right);
        EXPECT_EQ(result.fits, row.fits);
        if (row.fits)
            EXPECT_EQ(result.frame, right);
        else
            EXPECT_EQ(result.reason, NotFitReason::resizeNotApplied);
        // The window stopped short of the origin is not waited for in vain.
        EXPECT_LE(window.count("wait"), row.fits ? 2 : 9);
    }
}

TEST(WindowFittingTest, WindowIgnoringPositionRequestsIsNotReached)
{
    FakeWindow window({100, 100, 800, 600});
    window.positionFollow = FakeWindow::Follow::Never;
    FitRun run;
    try {
        run.fit(window);
        // Reached only if fit() returns normally; the expected path jumps to the handler.
        FAIL() << "expected positionNotReached";
    } catch (const WindowFitting::Error &e) {
        EXPECT_EQ(e.failure(), WindowFitting::Failure::positionNotReached);
    }
    EXPECT_EQ(window.count("wait"), 6);
    // A window that could not be placed is not brought to the front.
    EXPECT_EQ(window.count("prepare"), 0);
    // The virtual clock starts at 1000, and six waits of 0.04 bring it to 1000.24. The tolerance
    // absorbs rounding from the repeated additions.
    EXPECT_NEAR(run.clock.now() - 1000.0, 6 * 0.04, 1e-9);
}

TEST(WindowFittingTest, ErrorsOfOperationsEndTheCallAtOnce)
{
    {
        SCOPED_TRACE("validate fails inside the size loop");
        FakeWindow window({0, 25, 1500, 1000});
        window.sizeBehaviour = FakeWindow::SizeBehaviour::Ignore;
        // With the zoom refused, eight checks come before the size request and the ninth guards
        // the first read after it, so the twelfth falls inside the loop that waits for the size.
        // The count staying at 12 shows that nothing was retried.
        window.failValidateAtCall = 12;
        FitRun run;
        EXPECT_THROW(run.fit(window), ValidationFailed);
        EXPECT_EQ(window.count("validate"), 12);
    }
    {
        SCOPED_TRACE("window unreadable at the second read");
        FakeWindow window({100, 100, 800, 600});
        // The second read is the one that confirms the placement, so the failure comes before
        // activation.
        window.unreadableAtPoll = 2;
        FitRun run;
        EXPECT_THROW(run.fit(window), WindowUnreadable);
        EXPECT_EQ(window.count("prepare"), 0);
    }
    {
        SCOPED_TRACE("activation refused");
        FakeWindow window({100, 100, 1500, 600});
        // This window is too wide and would need a zoom and a size request, but the refusal ends
        // the call before either.
        window.activationRefused = true;
        FitRun run;
        EXPECT_THROW(run.fit(window), std::runtime_error);
        EXPECT_EQ(window.count("setSize"), 0);
        EXPECT_EQ(window.count("maximize"), 0);
    }
}

TEST(WindowFittingTest, CancellationEndsTheCallAtTheNextCheck)
{
    FakeWindow window({100, 100, 800, 600});
    window.positionFollow = FakeWindow::Follow::Never;
    FitRun run;
    // The stop is requested from inside the third poll. The count of 3 below shows that it is
    // noticed before a fourth, and Cancelled is thrown instead of the positionNotReached this
    // window would otherwise lead to.
    window.onPoll = [&](FakeWindow &, int poll) {
        if (poll == 3)
            run.stop.request_stop();
    };
    EXPECT_THROW(run.fit(window), Cancelled);
    EXPECT_EQ(window.polls(), 3);
}

TEST(WindowFittingTest, NotANumberNeverFits)
{
    constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
    FakeWindow window({100, 100, 800, 600});
    // The width is spoiled only after the placement has succeeded. Comparisons with NaN are false,
    // so the frame counts as not fitting, and the routine goes on to the size request instead of
    // accepting it.
    window.onActivate = [&](FakeWindow &f) { f.frame.width = kNan; };
    window.sizeBehaviour = FakeWindow::SizeBehaviour::Ignore;
    FitRun run;
    const auto result = run.fit(window);
    EXPECT_FALSE(result.fits);
    EXPECT_EQ(result.reason, NotFitReason::resizeNotApplied);
    EXPECT_EQ(window.count("setSize"), 1);

    // A work area that is not a number: the centre target is never reached.
    FakeWindow other({100, 100, 800, 600});
    FitRun run2;
    // The centre's x is NaN as well, and no position compares as close to it, so the placement
    // fails with an error and no result is returned.
    EXPECT_THROW(run2.fit(other, {kNan, 25, 1440, 875}), WindowFitting::Error);
}
