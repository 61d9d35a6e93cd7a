// Asks a full-screen window to leave full screen and waits until it is out and its frame has settled.
#include "core/FullscreenExit.h"

#include "core/WindowGeometry.h"
#include "core/runtime/Cancellation.h"

namespace vantrel::FullscreenExit {

Task<void> prepare(bool wasFullscreen, Operations operations, std::stop_token stop)
{
    checkCancellation(stop);
    operations.validate();
    const std::optional<bool> initial = operations.readState();
    if (!initial)
        throw Error(Failure::stateUnavailable);
    if (!*initial && !wasFullscreen)
        co_return;
    if (*initial) {
        checkCancellation(stop);
        operations.validate();
        if (!operations.requestExit())
            throw Error(Failure::rejected);
    }

    std::optional<Rect> previous;
    int streak = 0;
    for (int attempt = 1;; ++attempt) {
        co_await operations.wait();
        checkCancellation(stop);
        operations.validate();
        const std::optional<bool> state = operations.readState();
        // A state that reads true or not at all only restarts the streak.
        const std::optional<Rect> frame = state == false ? operations.readFrame() : std::nullopt;
        if (!frame) {
            previous.reset();
            streak = 0;
        } else if (previous && WindowGeometry::approximatelyEqual(*frame, *previous, frameTolerance)) {
            ++streak;
            previous = frame;
            if (attempt >= minimumPolls && streak >= stableFramesRequired)
                co_return;
        } else {
            streak = 1;
            previous = frame;
        }
        if (attempt == maximumPolls)
            throw Error(Failure::timedOut);
    }
}

} // namespace vantrel::FullscreenExit
