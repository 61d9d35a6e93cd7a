// Waits for the one new window of a reopened application, and decides when the user has turned away.
#pragma once

#include "core/TypedFailure.h"
#include "core/runtime/Cancellation.h"
#include "core/runtime/Task.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>
#include <vector>

namespace vantrel::WindowOpening {

inline constexpr double maximumWait = 5;

enum class Failure {
    timedOut,         // no single new window within the time limit
    ambiguousWindows, // two or more windows appeared
};
using Error = TypedFailure<Failure>;

template<typename W>
struct Operations {
    std::function<double()> now;                          // monotonic seconds; empty: the system's steady clock
    std::function<void()> validate;                       // throws when the wait must stop
    std::function<void()> reopen;                         // ask the application for a window; called once
    std::function<std::vector<W>()> windows;              // the application's candidate windows now
    std::function<bool(const W &, const W &)> sameWindow; // the earlier listing first
    std::function<Task<void>()> wait;                     // one polling interval
};

// Decides from frontmost-application changes whether the wait is to be cancelled: it survives this
// program's own activation and the target's; anything else, or this program coming back after
// the target had been frontmost, cancels it for good.
struct ActivationGate {
    bool targetWasActive = false;
    bool cancelled = false;

    bool shouldCancel(std::optional<std::int32_t> frontmostPID, std::int32_t targetPID, std::int32_t controllingPID);
};

namespace detail {
double steadyNow();

// An infinite limit is no limit; one that is not a positive number (NaN included) counts as zero.
inline double sanitizedTimeout(double timeout)
{
    return timeout > 0 ? timeout : 0;
}
} // namespace detail

// Sends the reopen request once and returns the window that was listed alone on two consecutive
// polls. Throws Error, Cancelled, or an operation's error.
template<typename W>
Task<W> firstWindow(double timeout, Operations<W> operations, std::stop_token stop)
{
    if (!operations.now)
        operations.now = &detail::steadyNow;
    const double limit = detail::sanitizedTimeout(timeout);
    const double start = operations.now();
    // Positive form: a clock reading that is not a number counts as past the limit.
    const auto check = [&] {
        checkCancellation(stop);
        operations.validate();
        if (!(operations.now() - start < limit))
            throw Error(Failure::timedOut);
    };

    check();
    operations.reopen();
    std::optional<W> previous;
    for (;;) {
        check();
        std::vector<W> list = operations.windows();
        check();
        if (list.size() >= 2)
            throw Error(Failure::ambiguousWindows);
        if (list.empty()) {
            previous.reset();
        } else if (previous && operations.sameWindow(*previous, list.front())) {
            co_return std::move(list.front());
        } else {
            previous = std::move(list.front());
        }
        co_await operations.wait();
    }
}

} // namespace vantrel::WindowOpening
