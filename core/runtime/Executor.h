// The main loop as seen by coroutines: post work to its next turn, resume after a delay, read a monotonic clock.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>

namespace vantrel {

class Executor {
public:
    using TimerId = std::uint64_t; // 0 is never a valid timer

    virtual ~Executor() = default;

    // Runs fn on the next turn of the loop, never inline.
    virtual void post(std::function<void()> fn) = 0;
    // Runs fn once after the given number of seconds on the monotonic clock.
    virtual TimerId scheduleAfter(double seconds, std::function<void()> fn) = 0;
    // Drops a pending timer; harmless for a timer that fired or was cancelled already.
    virtual void cancelTimer(TimerId id) = 0;
    // Monotonic time in seconds.
    virtual double now() const = 0;
};

// Owns one pending timer and cancels it when dropped.
class ScopedTimer {
public:
    ScopedTimer() = default;
    ScopedTimer(Executor &executor, Executor::TimerId id) : m_executor(&executor), m_id(id) {}
    ScopedTimer(ScopedTimer &&other) noexcept
        : m_executor(std::exchange(other.m_executor, nullptr)), m_id(std::exchange(other.m_id, 0))
    {
    }
    ScopedTimer &operator=(ScopedTimer &&other) noexcept
    {
        if (this != &other) {
            cancel();
            m_executor = std::exchange(other.m_executor, nullptr);
            m_id = std::exchange(other.m_id, 0);
        }
        return *this;
    }
    ScopedTimer(const ScopedTimer &) = delete;
    ScopedTimer &operator=(const ScopedTimer &) = delete;
    ~ScopedTimer() { cancel(); }

    void cancel()
    {
        if (m_executor && m_id)
            m_executor->cancelTimer(m_id);
        m_id = 0;
    }
    bool isActive() const { return m_id != 0; }

private:
    Executor *m_executor = nullptr;
    Executor::TimerId m_id = 0;
};

} // namespace vantrel
