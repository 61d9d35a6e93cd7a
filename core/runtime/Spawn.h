// Starts a top-level task; dropping its handle never cancels it, the owner cancels explicitly.
#pragma once

#include "core/runtime/Cancellation.h"
#include "core/runtime/Task.h"

#include <exception>
#include <functional>
#include <memory>
#include <stop_token>

namespace vantrel {

class JobHandle {
public:
    JobHandle() = default;

    void cancel()
    {
        if (m_state)
            m_state->stop.request_stop();
    }
    bool isRunning() const { return m_state && !m_state->finished; }
    bool isValid() const { return bool(m_state); }
    std::stop_token token() const { return m_state ? m_state->stop.get_token() : std::stop_token{}; }

private:
    friend JobHandle spawn(Task<void>, std::stop_source, std::function<void(std::exception_ptr)>);
    struct State {
        std::stop_source stop;
        bool finished = false;
    };
    std::shared_ptr<State> m_state;
};

namespace detail {
struct DetachedCoroutine {
    struct promise_type {
        DetachedCoroutine get_return_object() noexcept { return {}; }
        std::suspend_never initial_suspend() noexcept { return {}; }
        std::suspend_never final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { std::terminate(); }
    };
};
DetachedCoroutine runDetached(Task<void> task, std::function<void(std::exception_ptr)> onDone,
                              std::shared_ptr<void> state, bool *finished);
} // namespace detail

// Runs the task at once up to its first suspension. `stop` is the source whose token the task
// was made with. onDone gets the task's exception (Cancelled included), or null on success.
// Without onDone an escaping error other than Cancelled is reported on stderr.
JobHandle spawn(Task<void> task, std::stop_source stop = {}, std::function<void(std::exception_ptr)> onDone = {});

} // namespace vantrel
