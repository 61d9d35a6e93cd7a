// A registration that is undone when its owner drops it (observers, notices, handlers).
#pragma once

#include <functional>
#include <utility>

namespace vantrel {

// Holds one cancel callback and runs it at most once: on reset(), on destruction, or when another
// subscription is moved in. Moving hands the callback over and leaves the source inactive, so one
// object at a time owns it.
class Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::function<void()> cancel) : m_cancel(std::move(cancel)) {}
    // A moved-from std::function has an unspecified state, so the source is emptied explicitly.
    Subscription(Subscription &&other) noexcept : m_cancel(std::exchange(other.m_cancel, {})) {}
    Subscription &operator=(Subscription &&other) noexcept
    {
        if (this != &other) {
            reset();
            m_cancel = std::exchange(other.m_cancel, {});
        }
        return *this;
    }
    Subscription(const Subscription &) = delete;
    Subscription &operator=(const Subscription &) = delete;
    ~Subscription() { reset(); }

    void reset()
    {
        // Emptied before the call, so a callback that re-enters reset() finds nothing to run.
        if (auto cancel = std::exchange(m_cancel, {}))
            cancel();
    }
    bool isActive() const { return bool(m_cancel); }

private:
    std::function<void()> m_cancel;
};

} // namespace vantrel
