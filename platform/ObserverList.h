// Observers registered through Subscriptions, told now or on a later turn of the main loop.
#pragma once

#include "core/Subscription.h"
#include "core/runtime/Executor.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

namespace vantrel {

// Observers hear notices in the order they subscribed. One added during a notice first hears the
// next one; one removed hears nothing more, even from a notice already under way. A Subscription
// may outlive its list (dropping it then does nothing), and a posted notice whose list is gone by
// its turn is dropped.
template<typename... Args>
class ObserverList final {
public:
    using Observer = std::function<void(Args...)>;

    ObserverList() = default;
    ObserverList(const ObserverList &) = delete;
    ObserverList &operator=(const ObserverList &) = delete;

    Subscription subscribe(Observer observer)
    {
        auto entry = std::make_shared<Entry>(Entry{std::move(observer), true});
        m_state->entries.push_back(entry);
        const std::weak_ptr<State> weakState = m_state;
        const std::weak_ptr<Entry> weakEntry = entry;
        return Subscription([weakState, weakEntry] {
            const std::shared_ptr<Entry> e = weakEntry.lock();
            const std::shared_ptr<State> state = weakState.lock();
            if (!e || !state)
                return;
            e->active = false;
            state->entries.erase(std::remove(state->entries.begin(), state->entries.end(), e), state->entries.end());
        });
    }

    // Tells every observer now.
    void notify(Args... args) const { deliver(*m_state, args...); }

    // Tells every observer on a later turn of the executor's loop, never inline, as the system's
    // own notifications arrive; every post is one notice.
    void post(Executor &executor, Args... args)
    {
        const std::weak_ptr<State> weak = m_state;
        executor.post([weak, args...] {
            if (const std::shared_ptr<State> state = weak.lock())
                deliver(*state, args...);
        });
    }

    // As post(), but posts made before the notice's turn merge into one notice with the latest
    // arguments: for sources that report a burst of changes where only the outcome matters.
    void postLatest(Executor &executor, Args... args)
    {
        const bool pending = m_state->latest.has_value();
        m_state->latest.emplace(args...);
        if (pending)
            return;
        const std::weak_ptr<State> weak = m_state;
        executor.post([weak] {
            const std::shared_ptr<State> state = weak.lock();
            if (!state || !state->latest)
                return;
            const std::tuple<Args...> latest = *std::exchange(state->latest, std::nullopt);
            std::apply([&state](const Args &...values) { deliver(*state, values...); }, latest);
        });
    }

    bool isEmpty() const { return m_state->entries.empty(); }
    std::size_t size() const { return m_state->entries.size(); }

private:
    struct Entry {
        Observer observer;
        bool active;
    };
    struct State {
        std::vector<std::shared_ptr<Entry>> entries;
        std::optional<std::tuple<Args...>> latest; // a merged notice waiting for its turn
    };

    static void deliver(const State &state, const Args &...args)
    {
        const auto snapshot = state.entries; // an observer may (un)subscribe while notified
        for (const auto &entry : snapshot) {
            if (entry->active)
                entry->observer(args...);
        }
    }

    std::shared_ptr<State> m_state = std::make_shared<State>();
};

} // namespace vantrel
