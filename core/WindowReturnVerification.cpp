// Puts a remembered window back at its target frame and confirms it stays on its original display.
#include "core/WindowReturnVerification.h"

#include "core/WindowGeometry.h"
#include "core/runtime/Cancellation.h"

#include <cmath>

namespace vantrel::WindowReturnVerification {

namespace {

// Polls at whose end the target is requested again (the 8th and the 16th, zero-based).
constexpr int reapplyPolls[] = {7, 15};

Rect guardedRead(const RestoreOperations &ops, const std::stop_token &stop)
{
    checkCancellation(stop);
    ops.validate();
    const std::optional<Rect> frame = ops.readFrame();
    if (!frame)
        throw Error(Failure::unavailable);
    return *frame;
}

// Positive form, so a size that is not a number counts as off.
bool sizeMatches(const Rect &f, const Rect &target)
{
    return std::fabs(f.absWidth() - target.absWidth()) <= matchTolerance
           && std::fabs(f.absHeight() - target.absHeight()) <= matchTolerance;
}

void apply(const Rect &target, const Rect &current, const RestoreOperations &ops)
{
    const Point origin{target.minX(), target.minY()};
    ops.setPosition(origin);
    if (!sizeMatches(current, target))
        ops.setSize({target.absWidth(), target.absHeight()});
    ops.validate();
    ops.setPosition(origin);
}

} // namespace

Task<void> restore(Rect target, RestoreOperations operations, std::stop_token stop)
{
    apply(target, guardedRead(operations, stop), operations);
    int matches = 0;
    for (int n = 0;;) {
        co_await operations.wait();
        const Rect f = guardedRead(operations, stop);
        if (WindowGeometry::approximatelyEqual(f, target, matchTolerance)) {
            if (++matches == matchesRequired)
                co_return;
        } else {
            matches = 0;
        }
        // The re-apply belongs to this poll: no extra wait, and the matches are kept.
        if (n == reapplyPolls[0] || n == reapplyPolls[1])
            apply(target, guardedRead(operations, stop), operations);
        if (++n == maximumRestorePolls)
            throw Error(Failure::notRestored);
    }
}

Task<void> completeReturn(ReturnOperations operations, std::stop_token stop)
{
    try {
        co_await operations.restorePlacement();
    } catch (const Cancelled &) {
        throw;
    } catch (...) {
        // The display checks decide whether the window came back.
    }

    checkCancellation(stop);
    int matches = operations.isOnOriginalDisplay() ? 1 : 0;
    for (int waits = 1;; ++waits) {
        co_await operations.wait();
        if (waits == maximumDisplayWaits)
            throw Error(Failure::notRestored);
        checkCancellation(stop);
        if (operations.isOnOriginalDisplay()) {
            if (++matches == matchesRequired)
                co_return;
        } else {
            matches = 0;
        }
    }
}

} // namespace vantrel::WindowReturnVerification
