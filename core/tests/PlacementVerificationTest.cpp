/*
 * Checks the verification that follows a window's activation, first with scripted samples and then
 * with a fake window that jumps back. Each poll waits, validates and samples; a streak grows while
 * successive samples agree to within one point in each frame value and in whether they fit. A
 * settled sample that fits ends the call, and one that doesn't triggers a repair, at most twice,
 * after which sampling starts anew. If 40 polls bring no decision, one more sample is taken and
 * the result is unstable.
 */
#include "core/PlacementVerification.h"
#include "core/WindowGeometry.h"
#include "core/runtime/Cancellation.h"
#include "core/runtime/Sleep.h"
#include "tests/support/FakeWindow.h"
#include "tests/support/RunSync.h"

#include <gtest/gtest.h>

#include <limits>

using namespace vantrel;
using namespace vantrel::test;
using WindowFitting::NotFitReason;
using WindowFitting::Result;

namespace {

constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
const Rect area{0, 25, 1440, 875};

// Samples and repair results from functions of the sample number (1-based over the whole call)
// and the number of repairs done so far.
struct ScriptedVerification {
    std::function<Result(int sample, int repairs)> sample;
    // The tiny frame is a placeholder: the returned frame is expected to come from a sample, not
    // from a repair.
    std::function<Result(int repair)> repairResult = [](int) { return Result({0, 0, 1, 1}, true, {}); };

    VirtualClock clock;
    std::stop_source stop;
    int waits = 0;
    int samples = 0;
    int repairs = 0;

    Result run(int minimumSamples, int stableRequired)
    {
        WindowFitting::VerificationOperations ops;
        ops.readPlacement = [this] { return sample(++samples, repairs); };
        // repairResult runs before the coroutine is created, so an exception from a script comes
        // out of the repair call itself.
        ops.repair = [this]() -> Task<Result> { return immediate(repairResult(++repairs)); };
        ops.validate = [] {};
        // The wait is counted when it begins, so a sample sees its own poll's wait already
        // included.
        ops.wait = [this] {
            ++waits;
            return sleepFor(clock, 0.04, stop.get_token());
        };
        return runSync(clock,
                       WindowFitting::verifyAfterActivation(ops, minimumSamples, stableRequired, stop.get_token()));
    }

    // Takes the result by value so that the coroutine frame owns its copy; a reference could
    // dangle once the caller's temporary is gone.
    static Task<Result> immediate(Result r) { co_return r; }
};

// The fits flag is set by hand here and in outside(), with no check against the area, so a script
// can vary it independently of the frame.
Result fitting(Rect f)
{
    return {f, true, std::nullopt};
}
Result outside(Rect f)
{
    return {f, false, std::nullopt};
}

} // namespace

TEST(PlacementVerificationTest, OutcomesAndCounts)
{
    struct Row {
        const char *name;
        int minimumSamples, stableRequired;
        std::function<Result(int, int)> sample;
        std::function<Result(int)> repair; // empty: a fitting repair
        bool fits;
        std::optional<NotFitReason> reason;
        int waits, samples, repairs;
        double lastX; // the returned frame's x
    };
    const auto unstable = NotFitReason::unstable;
    // clang-format off
    const Row rows[] = {
        {"in place from the start: judged at the third sample", 3, 3,
         [](int s, int) { return fitting({100 + 0.5 * s, 100, 800, 600}); }, {}, true, std::nullopt, 3, 3, 0,
         101.5},
        {"one sample judged at once", 1, 1, [](int, int) { return fitting({100, 100, 800, 600}); }, {}, true,
         std::nullopt, 1, 1, 0, 100},
        {"a change of fits restarts the streak although the frame agrees", 3, 3,
         [](int s, int) { return s == 2 ? outside({100, 100, 800, 600}) : fitting({100, 100, 800, 600}); }, {},
         true, std::nullopt, 5, 5, 0, 100},
        {"one point of drift per sample is stable", 3, 3,
         [](int s, int) { return fitting({100.0 + s, 100, 800, 600}); }, {}, true, std::nullopt, 3, 3, 0, 103},
        {"one point of drift per sample in every value is stable", 3, 3,
         [](int s, int) { return fitting({100.0 + s, 100.0 + s, 800.0 + s, 600.0 + s}); }, {}, true, std::nullopt,
         3, 3, 0, 103},
        // Just past the agreement bound in one value at a time: never stable.
        {"1.01 points of drift in x", 3, 3, [](int s, int) { return fitting({100 + 1.01 * s, 100, 800, 600}); }, {},
         false, unstable, 40, 41, 0, 100 + 1.01 * 41},
        {"1.01 points of drift in y", 3, 3, [](int s, int) { return fitting({100, 100 + 1.01 * s, 800, 600}); }, {},
         false, unstable, 40, 41, 0, 100},
        {"1.01 points of growth in width", 3, 3,
         [](int s, int) { return fitting({100, 100, 800 + 1.01 * s, 600}); }, {}, false, unstable, 40, 41, 0, 100},
        {"1.01 points of growth in height", 3, 3,
         [](int s, int) { return fitting({100, 100, 800, 600 + 1.01 * s}); }, {}, false, unstable, 40, 41, 0, 100},
        {"1.5 points of drift never settles: unstable after 40 polls with a fresh frame", 3, 3,
         [](int s, int) { return fitting({100 + 1.5 * s, 100, 800, 600}); }, {}, false, unstable, 40, 41, 0,
         100 + 1.5 * 41},
        {"frames that are not numbers never agree", 2, 2,
         [](int, int) { return fitting({kNan, 100, 800, 600}); }, {}, false, unstable, 40, 41, 0, kNan},
        {"settled outside: two repairs, then the second repair's reason", 3, 3,
         [](int, int) { return outside({-900, 100, 800, 600}); },
         [](int r) {
             // Different reasons for the two repairs show which one is reported. The frame given
             // here is not: the row expects x = -900 from the last sample.
             return Result(area, false, r == 1 ? NotFitReason::resizeNotApplied : NotFitReason::resizeRejected);
         },
         false, NotFitReason::resizeRejected, 9, 9, 2, -900},
        {"the second repair fitted: resizeNotApplied", 3, 3,
         [](int, int) { return outside({-900, 100, 800, 600}); }, {}, false, NotFitReason::resizeNotApplied, 9, 9,
         2, -900},
        {"the first repair helps", 3, 3,
         [](int, int r) { return r == 0 ? outside({-900, 100, 800, 600}) : fitting({320, 162.5, 800, 600}); }, {},
         true, std::nullopt, 6, 6, 1, 320},
        {"a repair as the 40th poll ends unstable", 20, 1,
         [](int, int) { return outside({-900, 100, 800, 600}); }, {}, false, unstable, 40, 41, 2, -900},
    };
    // clang-format on
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        ScriptedVerification v;
        v.sample = row.sample;
        // An empty function must not replace the default, since calling it would throw
        // std::bad_function_call.
        if (row.repair)
            v.repairResult = row.repair;
        const Result result = v.run(row.minimumSamples, row.stableRequired);
        EXPECT_EQ(result.fits, row.fits);
        EXPECT_EQ(result.reason, row.reason);
        // Running out of polls gives 40 waits but 41 samples, because the closing sample is taken
        // without a wait.
        EXPECT_EQ(v.waits, row.waits);
        EXPECT_EQ(v.samples, row.samples);
        EXPECT_EQ(v.repairs, row.repairs);
        // NaN is not equal to itself, so EXPECT_EQ would fail even on the expected result.
        if (std::isnan(row.lastX)) {
            EXPECT_TRUE(std::isnan(result.frame.x));
        } else {
            // Exact comparison works because the expected x is computed with the same expression
            // as the sample, such as 100 + 1.01 * 41.
            EXPECT_EQ(result.frame.x, row.lastX);
        }
    }
}

TEST(PlacementVerificationTest, EveryWaitIsFollowedByOneSample)
{
    ScriptedVerification v;
    std::vector<int> waitsBeforeSample;
    // The window never fits, so the call makes three rounds of three samples with a repair between
    // rounds, nine in all.
    v.sample = [&](int, int) {
        waitsBeforeSample.push_back(v.waits);
        return outside({-900, 100, 800, 600});
    };
    v.run(3, 3);
    // A wait precedes every sample, also the first one after each repair.
    EXPECT_EQ(waitsBeforeSample, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

namespace {

// The window move's setup: a first fit, then verification with the fitting pass as the repair.
struct MoveRun {
    VirtualClock clock;
    std::stop_source stop;
    int repairs = 0;

    Result fitAndVerify(FakeWindow &w)
    {
        const auto token = stop.get_token();
        runSync(clock, WindowFitting::fit(area, w.fittingOperations(clock, token), token));
        WindowFitting::VerificationOperations ops;
        // Unlike the scripted samples, the fits flag is worked out from the window's current
        // frame, so a jump back shows up in the next sample.
        ops.readPlacement = [&w] {
            const Rect f = w.readFrame();
            return Result(f, WindowGeometry::fits(f, area), std::nullopt);
        };
        // The repair is the same pass as the first fit, so it activates the window again and can
        // set off another jump back.
        ops.repair = [this, &w, token] {
            ++repairs;
            return WindowFitting::fit(area, w.fittingOperations(clock, token), token);
        };
        ops.validate = [&w] { w.validate(); };
        ops.wait = w.waitOperation(clock, token, 0.04);
        return runSync(clock, WindowFitting::verifyAfterActivation(ops, 3, 3, token));
    }
};

} // namespace

TEST(PlacementVerificationTest, WindowSnappingBackAfterActivationIsRepairedAtMostTwice)
{
    struct Row {
        const char *name;
        Rect start;
        int snapBacks; // activations after which the window returns to its start frame
        bool refuseSizeFromThirdActivation;
        bool fits;
        std::optional<NotFitReason> reason;
        int repairs;
    };
    // clang-format off
    const Row rows[] = {
        {"snaps back once: the first repair holds", {-900, 100, 800, 600}, 1, false, true, std::nullopt, 1},
        {"snaps back twice: the second repair holds", {-900, 100, 800, 600}, 2, false, true, std::nullopt, 2},
        {"snaps back always: not fitting after two repairs", {-900, 100, 800, 600}, 99, false, false,
         NotFitReason::resizeNotApplied, 2},
        {"too large, size ignored, then refused: the second repair's reason", {-900, 100, 1600, 1000}, 99, true,
         false, NotFitReason::resizeRejected, 2},
    };
    // clang-format on
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        FakeWindow window(row.start);
        window.sizeBehaviour = FakeWindow::SizeBehaviour::Ignore;
        int activations = 0;
        // The hook counts activations over the whole run. With one per fit, as the rows count
        // them, the third belongs to the second repair, so its refusal is the reason reported at
        // the end.
        window.onActivate = [&](FakeWindow &w) {
            ++activations;
            if (activations <= row.snapBacks)
                w.frame = row.start;
            if (row.refuseSizeFromThirdActivation && activations >= 3)
                w.sizeBehaviour = FakeWindow::SizeBehaviour::Refuse;
        };
        MoveRun run;
        const Result result = run.fitAndVerify(window);
        EXPECT_EQ(result.fits, row.fits);
        EXPECT_EQ(result.reason, row.reason);
        EXPECT_EQ(run.repairs, row.repairs);
        // One "prepare" per fitting pass: the first fit plus the repairs.
        EXPECT_EQ(window.count("prepare"), 1 + row.repairs);
        // Checks the returned frame itself, so a fits flag that disagrees with the geometry would
        // be noticed.
        EXPECT_EQ(WindowGeometry::fits(result.frame, area), row.fits);
    }
}

TEST(PlacementVerificationTest, ErrorsAndCancellationEndTheCall)
{
    {
        SCOPED_TRACE("validate fails before the second sample");
        // The frame is centred in the area: (1440 - 800) / 2 = 320 and 25 + (875 - 600) / 2 =
        // 162.5.
        FakeWindow window({320, 162.5, 800, 600});
        window.failValidateAtCall = 2;
        VirtualClock clock;
        std::stop_source stop;
        WindowFitting::VerificationOperations ops;
        ops.readPlacement = [&] { return fitting(window.readFrame()); };
        // An unexpected repair would end the call with another exception type and so fail the
        // EXPECT_THROW below.
        ops.repair = []() -> Task<Result> { throw std::logic_error("no repair expected"); };
        ops.validate = [&] { window.validate(); };
        ops.wait = window.waitOperation(clock, stop.get_token(), 0.04);
        EXPECT_THROW(runSync(clock, WindowFitting::verifyAfterActivation(ops, 3, 3, stop.get_token())),
                     ValidationFailed);
        // Validation comes before the sample within a poll, so the failing second poll reads no
        // frame.
        EXPECT_EQ(window.polls(), 1);
    }
    {
        SCOPED_TRACE("a failing repair");
        ScriptedVerification v;
        v.sample = [](int, int) { return outside({-900, 100, 800, 600}); };
        // The return type has to be spelled out: a body that only throws would be deduced as void.
        v.repairResult = [](int) -> Result { throw WindowUnreadable(); };
        // With 1 and 1 the first sample is judged at once, so the repair fails before a second
        // sample is taken.
        EXPECT_THROW(v.run(1, 1), WindowUnreadable);
        EXPECT_EQ(v.samples, 1);
    }
    {
        SCOPED_TRACE("cancelled while sampling");
        ScriptedVerification v;
        // The frame moves 2 points per sample and so can't settle; the stop made during sample 2
        // has to end the call before sample 3.
        v.sample = [&](int s, int) {
            if (s == 2)
                v.stop.request_stop();
            return fitting({100 + 2.0 * s, 100, 800, 600});
        };
        EXPECT_THROW(v.run(3, 3), Cancelled);
        EXPECT_EQ(v.samples, 2);
    }
}
