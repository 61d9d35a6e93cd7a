// Runs a task on the Qt main loop, which also reads the X connection, for tests and benchmarks
// that run window services on a private desktop.
#pragma once

#include "core/runtime/Spawn.h"
#include "core/runtime/Task.h"

#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>

namespace vantrel::test {

namespace detail {
template<typename T>
Task<void> storeInto(Task<T> task, std::optional<T> *out)
{
    out->emplace(co_await task);
}
inline Task<void> storeInto(Task<void> task, std::optional<bool> *out)
{
    co_await task;
    out->emplace(true);
}
} // namespace detail

// Runs a task on the Qt main loop, which also reads the X connection, until it ends; returns its
// value or rethrows its error. Throws std::runtime_error when it has not ended within `limit`
// (the task then runs on, writing only into state it shares).
template<typename T>
T runOnEventLoop(Task<T> task, std::chrono::milliseconds limit = std::chrono::seconds(20))
{
    struct State {
        std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> value;
        std::exception_ptr error;
        bool finished = false;
        QEventLoop *loop = nullptr;
    };
    auto state = std::make_shared<State>();
    spawn(detail::storeInto(std::move(task), &state->value), {}, [state](std::exception_ptr e) {
        state->error = e;
        state->finished = true;
        if (state->loop)
            state->loop->quit();
    });
    if (!state->finished) {
        QEventLoop loop;
        state->loop = &loop;
        QTimer::singleShot(limit, &loop, &QEventLoop::quit);
        loop.exec();
        state->loop = nullptr;
    }
    if (!state->finished)
        throw std::runtime_error("the task did not end in time");
    if (state->error)
        std::rethrow_exception(state->error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*state->value);
}

} // namespace vantrel::test
