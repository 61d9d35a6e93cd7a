// Asks a full-screen window to leave full screen and waits until it is out and its frame has settled.
#pragma once

#include "core/Geometry.h"
#include "core/TypedFailure.h"
#include "core/runtime/Task.h"

#include <functional>
#include <optional>
#include <stop_token>

namespace vantrel::FullscreenExit {

enum class Failure {
    stateUnavailable, // the full-screen state was unreadable at the start
    rejected,         // the window refused to leave full screen
    timedOut,         // the window did not settle within the polls
};
using Error = TypedFailure<Failure>;

struct Operations {
    std::function<std::optional<bool>()> readState; // none when unreadable; throws when the window is gone
    std::function<bool()> requestExit;              // whether the request was accepted
    std::function<std::optional<Rect>()> readFrame; // none when unreadable
    std::function<void()> validate;                 // throws when the operation must stop
    std::function<Task<void>()> wait;               // one polling interval
};

// Returns at once for a window that neither was nor is in full screen; otherwise once it reads
// out of full screen with a stable frame. Throws Error, Cancelled, or an operation's error.
Task<void> prepare(bool wasFullscreen, Operations operations, std::stop_token stop);

inline constexpr int minimumPolls = 6;
inline constexpr int stableFramesRequired = 4;
inline constexpr int maximumPolls = 60;
inline constexpr double frameTolerance = 1;

} // namespace vantrel::FullscreenExit
