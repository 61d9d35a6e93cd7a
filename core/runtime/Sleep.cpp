// A cancellable sleep on an executor's monotonic clock.
#include "core/runtime/Sleep.h"

namespace vantrel {

// `stop` is kept for the whole wait: `await_ready` skips the suspension when a stop is already
// requested, and `await_resume` then throws.
SleepAwaiter::SleepAwaiter(Executor &executor, double seconds, std::stop_token stop)
    : m_executor(executor), m_seconds(seconds), m_stop(std::move(stop)), m_state(std::make_shared<State>())
{
}

// Leaves `m_seconds` empty, which makes `await_suspend` post the resume instead of starting a
// timer.
SleepAwaiter::SleepAwaiter(Executor &executor, NextTurn, std::stop_token stop)
    : m_executor(executor), m_stop(std::move(stop)), m_state(std::make_shared<State>())
{
}

SleepAwaiter::~SleepAwaiter()
{
    // Callbacks still queued for this sleep must not touch a destroyed frame.
    m_state->handle = {};
}

void SleepAwaiter::await_suspend(std::coroutine_handle<> handle)
{
    // Must be set before anything is scheduled, because both resume paths do nothing while the
    // handle is empty.
    m_state->handle = handle;
    std::shared_ptr<State> state = m_state;
    auto resume = [state] {
        if (!state->handle || state->resumed)
            return;
        // Set before resuming, so that the losing one of the two paths, wake-up or stop, finds it
        // and returns. The lambda's own `state` outlives the awaiter, which the resumed coroutine
        // may destroy.
        state->resumed = true;
        state->handle.resume();
    };
    if (m_seconds)
        m_timer = ScopedTimer(m_executor, m_executor.scheduleAfter(*m_seconds, std::move(resume)));
    else
        m_executor.post(std::move(resume));
    Executor *executor = &m_executor;
    // A `stop_callback` built on an already stopped token runs at once, still inside
    // `await_suspend`; posting moves the resume to a later turn.
    m_onStop.emplace(m_stop, std::function<void()>([state, executor] {
                         executor->post([state] {
                             if (!state->handle || state->resumed)
                                 return;
                             state->resumed = true;
                             state->cancelled = true;
                             state->handle.resume();
                         });
                     }));
}

void SleepAwaiter::await_resume()
{
    m_onStop.reset();
    m_timer.cancel();
    // The second test covers a sleep that never suspended and a wake-up that ran before the posted
    // cancellation.
    if (m_state->cancelled || m_stop.stop_requested())
        throw Cancelled{};
}

Task<void> sleepFor(Executor &executor, double seconds, std::stop_token stop)
{
    co_await SleepAwaiter(executor, seconds, std::move(stop));
}

Task<void> nextTurn(Executor &executor, std::stop_token stop)
{
    co_await SleepAwaiter(executor, SleepAwaiter::NextTurn{}, std::move(stop));
}

} // namespace vantrel
