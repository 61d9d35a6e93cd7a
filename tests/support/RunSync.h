// Runs a task to completion on a virtual clock, jumping time instead of sleeping.
#pragma once

#include "core/runtime/Spawn.h"
#include "core/runtime/Task.h"
#include "core/runtime/VirtualClock.h"

#include <exception>
#include <optional>
#include <stdexcept>
#include <utility>

namespace vantrel::test {

namespace detail {
template<typename T>
Task<void> storeResult(Task<T> task, std::optional<T> *out)
{
    out->emplace(co_await task);
}
inline Task<void> storeResult(Task<void> task, bool *out)
{
    co_await task;
    *out = true;
}
} // namespace detail

// Returns the task's value or rethrows its exception. Throws std::logic_error when the task
// can never finish (nothing left scheduled, or more than maxSeconds of virtual time).
template<typename T>
T runSync(VirtualClock &clock, Task<T> task, double maxSeconds = 3600.0)
{
    bool finished = false;
    std::exception_ptr error;
    auto onDone = [&](std::exception_ptr e) {
        finished = true;
        error = e;
    };
    if constexpr (std::is_void_v<T>) {
        bool done = false;
        spawn(detail::storeResult(std::move(task), &done), {}, onDone);
        if (!clock.runUntil([&] { return finished; }, maxSeconds))
            throw std::logic_error("task did not finish");
        if (error)
            std::rethrow_exception(error);
    } else {
        std::optional<T> value;
        spawn(detail::storeResult(std::move(task), &value), {}, onDone);
        if (!clock.runUntil([&] { return finished; }, maxSeconds))
            throw std::logic_error("task did not finish");
        if (error)
            std::rethrow_exception(error);
        return std::move(*value);
    }
}

} // namespace vantrel::test
