// Puts a remembered window back at its target frame and confirms it stays on its original display.
#pragma once

#include "core/Geometry.h"
#include "core/TypedFailure.h"
#include "core/runtime/Task.h"

#include <functional>
#include <optional>
#include <stop_token>

namespace vantrel::WindowReturnVerification {

enum class Failure {
    unavailable, // the window's frame was unreadable (callers also use it for a window or display that is gone)
    notRestored, // the window did not take or keep the target within the polls
};
using Error = TypedFailure<Failure>;

struct RestoreOperations {
    std::function<std::optional<Rect>()> readFrame; // none when unreadable
    std::function<void(Point)> setPosition;
    std::function<void(Size)> setSize;
    std::function<void()> validate;   // throws when the restore must stop
    std::function<Task<void>()> wait; // one polling interval
};

// Returns once the window reported the target (within 2 points) on three consecutive polls,
// requesting it at the start and again at the 8th and 16th poll. Throws Error (notRestored after
// 24 polls), Cancelled, or an operation's error. Accessibility coordinates.
Task<void> restore(Rect target, RestoreOperations operations, std::stop_token stop);

struct ReturnOperations {
    std::function<Task<void>()> restorePlacement; // its errors other than Cancelled are ignored
    std::function<bool()> isOnOriginalDisplay;
    std::function<Task<void>()> wait;
};

// Restores the window, then returns after three consecutive positive display checks. Throws
// Error (notRestored after 12 waits), Cancelled, or an error of the display check.
Task<void> completeReturn(ReturnOperations operations, std::stop_token stop);

inline constexpr double matchTolerance = 2;
inline constexpr int matchesRequired = 3;
inline constexpr int maximumRestorePolls = 24;
inline constexpr int maximumDisplayWaits = 12;

} // namespace vantrel::WindowReturnVerification
