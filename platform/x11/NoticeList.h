// Subscribers to one kind of notice, called together on a later turn of the main loop.
#pragma once

#include "core/Subscription.h"

#include <QObject>

#include <functional>
#include <map>
#include <memory>

namespace vantrel::x11 {

// Notices arrive while the X connection is being read, possibly in the middle of a request of
// the very code that subscribed; they are therefore posted, and posts in one turn are merged.
template<typename... Args>
class NoticeList final {
public:
    NoticeList() : m_state(std::make_shared<State>()) {}

    Subscription subscribe(std::function<void(Args...)> fn)
    {
        const int id = m_state->nextId++;
        m_state->handlers.emplace(id, std::move(fn));
        std::weak_ptr<State> weak = m_state;
        return Subscription([weak, id] {
            if (auto state = weak.lock())
                state->handlers.erase(id);
        });
    }

    // Calls every subscriber on the next turn with the latest arguments posted before it.
    void post(Args... args)
    {
        m_state->latest = [args...](const std::function<void(Args...)> &fn) { fn(args...); };
        if (m_state->posted)
            return;
        m_state->posted = true;
        std::weak_ptr<State> weak = m_state;
        QMetaObject::invokeMethod(
            &m_state->context,
            [weak] {
                auto state = weak.lock();
                if (!state)
                    return;
                state->posted = false;
                const auto call = std::move(state->latest);
                auto handlers = state->handlers; // a handler may unsubscribe
                for (const auto &[id, fn] : handlers)
                    if (state->handlers.contains(id))
                        call(fn);
            },
            Qt::QueuedConnection);
    }

    bool isEmpty() const { return m_state->handlers.empty(); }

private:
    struct State {
        QObject context;
        std::map<int, std::function<void(Args...)>> handlers;
        std::function<void(const std::function<void(Args...)> &)> latest;
        bool posted = false;
        int nextId = 1;
    };
    std::shared_ptr<State> m_state;
};

} // namespace vantrel::x11
