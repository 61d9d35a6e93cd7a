// Starts a top-level task; dropping its handle never cancels it, the owner cancels explicitly.
#include "core/runtime/Spawn.h"

#include <cstdio>

namespace vantrel {

namespace detail {
// The coroutine frame owns `task`, `onDone` and `state`. Holding `state` keeps the flag behind
// `finished` alive after the last `JobHandle` is dropped.
DetachedCoroutine runDetached(Task<void> task, std::function<void(std::exception_ptr)> onDone,
                              std::shared_ptr<void> state, bool *finished)
{
    std::exception_ptr error;
    try {
        co_await task;
    } catch (...) {
        error = std::current_exception();
    }
    *finished = true;
    // The flag is already set here, so `isRunning()` is false inside `onDone`. An exception
    // leaving `onDone` ends the process through `unhandled_exception`.
    if (onDone) {
        onDone(error);
    } else if (error && !isCancellation(error)) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception &e) {
            std::fprintf(stderr, "vantrel: background task failed: %s\n", e.what());
        } catch (...) {
            std::fprintf(stderr, "vantrel: background task failed\n");
        }
    }
    (void)state;
}
} // namespace detail

JobHandle spawn(Task<void> task, std::stop_source stop, std::function<void(std::exception_ptr)> onDone)
{
    JobHandle handle;
    handle.m_state = std::make_shared<JobHandle::State>();
    handle.m_state->stop = std::move(stop);
    // The state is filled in first because the task starts inside this call. A task that never
    // suspends has already run `onDone` before `spawn` returns.
    detail::runDetached(std::move(task), std::move(onDone), handle.m_state, &handle.m_state->finished);
    return handle;
}

} // namespace vantrel
