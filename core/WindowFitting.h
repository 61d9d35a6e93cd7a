// Places one window inside a work area and makes it fit: centre or pin, activate, maximize, resize.
#pragma once

#include "core/Geometry.h"
#include "core/TypedFailure.h"
#include "core/runtime/Task.h"

#include <functional>
#include <optional>
#include <stop_token>
#include <string_view>

namespace vantrel::WindowFitting {

enum class NotFitReason { resizeRejected, resizeNotApplied, unstable };

std::string_view rawValue(NotFitReason reason);
std::optional<NotFitReason> notFitReasonFromRaw(std::string_view raw);

struct Result {
    Rect frame;
    bool fits = false;
    std::optional<NotFitReason> reason;

    Result() = default;
    // A fitting result never carries a reason.
    Result(Rect frame_, bool fits_, std::optional<NotFitReason> reason_)
        : frame(frame_), fits(fits_), reason(fits_ ? std::nullopt : reason_)
    {
    }
    friend bool operator==(const Result &, const Result &) = default;
};

enum class Failure { positionNotReached };
using Error = TypedFailure<Failure>;

// The window as the algorithm sees it. Throwing operations end fit() with their error.
struct Operations {
    std::function<Rect()> readFrame;        // throws when the window cannot be read
    std::function<void(Point)> setPosition; // throws when the request cannot be made
    std::function<bool(Size)> setSize;      // whether the request was accepted
    std::function<bool()> maximize;         // the window's own zoom, not full screen
    std::function<void()> prepareForResize; // bring the app to the front and raise the window
    std::function<void()> validate;         // throws when the operation must stop
    std::function<Task<void>()> wait;       // one polling interval
};

// Everything in accessibility coordinates. Throws Error, Cancelled, or an operation's error.
Task<Result> fit(Rect workArea, Operations operations, std::stop_token stop);

inline constexpr int pollsPerLoop = 6;

} // namespace vantrel::WindowFitting
