// A list of subscribers that the simulated desktop notifies on the next turn of its loop.
#pragma once

#include "core/Subscription.h"
#include "core/runtime/Executor.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <utility>

namespace vantrel::sim {

// Notices are posted, never delivered inline, like the system's notifications. A subscription
// may outlive the notifier; cancelling it then does nothing.
template<typename... Args>
class SimNotifier final {
public:
    explicit SimNotifier(Executor &executor) : m_executor(executor) {}
    SimNotifier(const SimNotifier &) = delete;
    SimNotifier &operator=(const SimNotifier &) = delete;

    Subscription subscribe(std::function<void(Args...)> fn)
    {
        const std::uint64_t id = m_state->nextId++;
        m_state->subscribers.emplace(id, std::move(fn));
        std::weak_ptr<State> weak = m_state;
        return Subscription([weak, id] {
            if (auto state = weak.lock())
                state->subscribers.erase(id);
        });
    }

    void notify(Args... args)
    {
        std::weak_ptr<State> weak = m_state;
        m_executor.post([weak, args...] {
            auto state = weak.lock();
            if (!state)
                return;
            // A subscriber may cancel itself or another one while being notified.
            std::map<std::uint64_t, std::function<void(Args...)>> snapshot = state->subscribers;
            for (auto &[id, fn] : snapshot) {
                if (state->subscribers.count(id))
                    fn(args...);
            }
        });
    }

    std::size_t count() const { return m_state->subscribers.size(); }

private:
    struct State {
        std::uint64_t nextId = 1;
        std::map<std::uint64_t, std::function<void(Args...)>> subscribers;
    };

    Executor &m_executor;
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

} // namespace vantrel::sim
