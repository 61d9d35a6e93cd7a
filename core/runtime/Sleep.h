// A cancellable sleep on an executor's monotonic clock.
#pragma once

#include "core/runtime/Cancellation.h"
#include "core/runtime/Executor.h"
#include "core/runtime/Task.h"

#include <coroutine>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

namespace vantrel {

// co_await SleepAwaiter(executor, 0.04, stop): resumes after the delay, or throws Cancelled
// on the next turn of the loop after a stop request (never inside request_stop() itself).
class SleepAwaiter {
public:
    // Resumes by a task posted to the executor: after the work posted before it, and without
    // waiting for the loop to go idle as a timer does.
    struct NextTurn {};

    SleepAwaiter(Executor &executor, double seconds, std::stop_token stop);
    SleepAwaiter(Executor &executor, NextTurn, std::stop_token stop);
    SleepAwaiter(SleepAwaiter &&) = delete;
    SleepAwaiter &operator=(SleepAwaiter &&) = delete;
    ~SleepAwaiter();

    bool await_ready() const noexcept { return m_stop.stop_requested(); }
    void await_suspend(std::coroutine_handle<> handle);
    void await_resume();

private:
    struct State {
        std::coroutine_handle<> handle; // empty once the awaiting frame is gone
        bool resumed = false;
        bool cancelled = false;
    };

    Executor &m_executor;
    std::optional<double> m_seconds; // none: the next turn
    std::stop_token m_stop;
    std::shared_ptr<State> m_state;
    ScopedTimer m_timer;
    std::optional<std::stop_callback<std::function<void()>>> m_onStop;
};

// The same as a task, for injected `wait` operations.
Task<void> sleepFor(Executor &executor, double seconds, std::stop_token stop);

// Hands control back to the loop: input, painting and the work posted so far run first. Unlike
// sleepFor(0), which waits for a timer, it does not wait until the loop has nothing else to do.
Task<void> nextTurn(Executor &executor, std::stop_token stop);

} // namespace vantrel
