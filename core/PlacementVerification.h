// Samples a fitted window until its placement is stable, repairing it at most twice when it settles outside.
#pragma once

#include "core/WindowFitting.h"
#include "core/runtime/Task.h"

#include <functional>
#include <stop_token>

namespace vantrel::WindowFitting {

// The window as the verification sees it. Throwing operations end the call with their error.
struct VerificationOperations {
    std::function<Result()> readPlacement; // the current frame and whether it fits the current work area
    std::function<Task<Result>()> repair;  // place and fit the window again
    std::function<void()> validate;        // throws when the operation must stop
    std::function<Task<void>()> wait;      // one polling interval
};

// Returns a stable fitting sample, or a non-fitting result with a reason (`unstable` when the
// polls ran out). Throws Cancelled or an operation's error.
Task<Result> verifyAfterActivation(VerificationOperations operations, int minimumSamples, int stableRequired,
                                   std::stop_token stop);

inline constexpr int maximumRepairs = 2;
inline constexpr int maximumVerificationPolls = 40;
inline constexpr double sampleAgreementTolerance = 1;

} // namespace vantrel::WindowFitting
