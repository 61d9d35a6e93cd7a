// Lazy, move-only coroutine task awaited once; exceptions propagate to the awaiter.
#pragma once

#include <coroutine>
#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

namespace vantrel {

template<typename T = void>
class Task;

namespace detail {

enum class TaskState : unsigned char { NotStarted, Running, Suspended, Completed };

struct TaskPromiseBase {
    std::coroutine_handle<> continuation;
    std::exception_ptr exception;
    TaskState state = TaskState::NotStarted;

    std::suspend_always initial_suspend() noexcept { return {}; }

    // When the child finishes while its awaiter is still inside await_suspend (it completed
    // without suspending), control simply returns there; otherwise the awaiter is resumed.
    // This keeps a loop of awaits that complete at once from growing the stack, which
    // symmetric transfer alone does not guarantee (not a tail call under GCC 12 + ASan).
    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        template<typename Promise>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<Promise> handle) noexcept
        {
            TaskPromiseBase &promise = handle.promise();
            const bool awaiterWaiting = promise.state == TaskState::Suspended;
            promise.state = TaskState::Completed;
            if (awaiterWaiting && promise.continuation)
                return promise.continuation;
            return std::noop_coroutine();
        }
        void await_resume() const noexcept {}
    };

    FinalAwaiter final_suspend() noexcept { return {}; }
    void unhandled_exception() noexcept { exception = std::current_exception(); }
};

template<typename T>
struct TaskPromise final : TaskPromiseBase {
    std::optional<T> value;

    Task<T> get_return_object() noexcept;

    template<typename U>
        requires std::is_convertible_v<U &&, T>
    void return_value(U &&v) { value.emplace(std::forward<U>(v)); }

    T take()
    {
        if (exception)
            std::rethrow_exception(exception);
        return std::move(*value);
    }
};

template<>
struct TaskPromise<void> final : TaskPromiseBase {
    Task<void> get_return_object() noexcept;
    void return_void() noexcept {}
    void take()
    {
        if (exception)
            std::rethrow_exception(exception);
    }
};

} // namespace detail

template<typename T>
class [[nodiscard]] Task {
public:
    using promise_type = detail::TaskPromise<T>;
    using Handle = std::coroutine_handle<promise_type>;

    Task() noexcept = default;
    explicit Task(Handle handle) noexcept : m_handle(handle) {}
    Task(Task &&other) noexcept : m_handle(std::exchange(other.m_handle, {})) {}
    Task &operator=(Task &&other) noexcept
    {
        if (this != &other) {
            destroy();
            m_handle = std::exchange(other.m_handle, {});
        }
        return *this;
    }
    Task(const Task &) = delete;
    Task &operator=(const Task &) = delete;
    ~Task() { destroy(); }

    bool isValid() const noexcept { return bool(m_handle); }
    bool isDone() const noexcept { return m_handle && m_handle.done(); }

    struct Awaiter {
        Handle handle;

        bool await_ready() const noexcept { return !handle || handle.done(); }

        bool await_suspend(std::coroutine_handle<> awaiting) noexcept
        {
            auto &promise = handle.promise();
            promise.continuation = awaiting;
            promise.state = detail::TaskState::Running;
            handle.resume();
            if (promise.state == detail::TaskState::Completed)
                return false; // finished without suspending: continue the awaiter in place
            promise.state = detail::TaskState::Suspended;
            return true;
        }

        T await_resume() { return handle.promise().take(); }
    };

    // clang-format 14 would glue the ref-qualifiers to noexcept ("&&noexcept").
    // clang-format off
    Awaiter operator co_await() && noexcept { return Awaiter{m_handle}; }
    Awaiter operator co_await() & noexcept { return Awaiter{m_handle}; }
    // clang-format on

private:
    void destroy() noexcept
    {
        if (m_handle) {
            m_handle.destroy();
            m_handle = {};
        }
    }

    Handle m_handle;
};

namespace detail {
template<typename T>
Task<T> TaskPromise<T>::get_return_object() noexcept
{
    return Task<T>(std::coroutine_handle<TaskPromise<T>>::from_promise(*this));
}
inline Task<void> TaskPromise<void>::get_return_object() noexcept
{
    return Task<void>(std::coroutine_handle<TaskPromise<void>>::from_promise(*this));
}
} // namespace detail

} // namespace vantrel
