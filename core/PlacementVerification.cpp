// Samples a fitted window until its placement is stable, repairing it at most twice when it settles outside.
#include "core/PlacementVerification.h"

#include "core/WindowGeometry.h"
#include "core/runtime/Cancellation.h"

#include <optional>

namespace vantrel::WindowFitting {

namespace {

// Polls a window's placement until enough consecutive samples agree, then accepts it if it fits or
// repairs it and starts sampling afresh. Each round waits, checks that the work may go on, and
// reads. Two limits end the loop for a window that never settles well: one on repairs, one on
// polls.
bool agree(const Result &a, const Result &b)
{
    return a.fits == b.fits && WindowGeometry::approximatelyEqual(a.frame, b.frame, sampleAgreementTolerance);
}

Result guardedRead(const VerificationOperations &ops, const std::stop_token &stop)
{
    checkCancellation(stop);
    ops.validate();
    return ops.readPlacement();
}

// The polls ran out: a fresh frame, reported as unstable even when it happens to fit.
Result unstableFinish(const VerificationOperations &ops, const std::stop_token &stop)
{
    const Result last = guardedRead(ops, stop);
    return {last.frame, false, NotFitReason::unstable};
}

} // namespace

Task<Result> verifyAfterActivation(VerificationOperations operations, int minimumSamples, int stableRequired,
                                   std::stop_token stop)
{
    int samples = 0;
    int streak = 0;
    std::optional<Result> previous;
    int repairs = 0;
    std::optional<Result> lastRepair;
    int polls = 0;

    for (;;) {
        co_await operations.wait();
        const Result current = guardedRead(operations, stop);
        ++samples;
        // The streak counts samples, not comparisons, so the first one already gives 1. Each
        // sample is compared with the one just before it, and a change in whether it fits breaks
        // the streak even if the frame stayed put.
        streak = previous && agree(*previous, current) ? streak + 1 : 1;

        if (samples >= minimumSamples && streak >= stableRequired) {
            if (current.fits)
                co_return current;
            if (repairs == maximumRepairs) {
                // The last repair's own reason explains the misfit best; without one, the resize
                // is reported as not applied.
                const NotFitReason reason =
                    lastRepair && lastRepair->reason ? *lastRepair->reason : NotFitReason::resizeNotApplied;
                co_return Result(current.frame, false, reason);
            }
            const Result repaired = co_await operations.repair();
            // A repair round uses up one poll too, and the count is not reset below, so repairs
            // cannot prolong the loop.
            if (++polls == maximumVerificationPolls)
                co_return unstableFinish(operations, stop);
            ++repairs;
            lastRepair = repaired;
            // Samples from before the repair describe the old placement and must not count towards
            // the new streak.
            previous.reset();
            samples = 0;
            streak = 0;
            continue;
        }

        if (++polls == maximumVerificationPolls)
            co_return unstableFinish(operations, stop);
        previous = current;
    }
}

} // namespace vantrel::WindowFitting
