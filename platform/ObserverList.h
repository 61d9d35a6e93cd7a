// Callbacks registered through Subscriptions, notified in order; safe to (un)subscribe while notifying.
#pragma once

#include "core/Subscription.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace vantrel {

template<typename... Args>
class ObserverList {
public:
    ObserverList() = default;
    ObserverList(const ObserverList &) = delete;
    ObserverList &operator=(const ObserverList &) = delete;

    Subscription add(std::function<void(Args...)> onNotice)
    {
        auto entry = std::make_shared<Entry>(Entry{std::move(onNotice), true});
        m_entries->push_back(entry);
        const std::weak_ptr<Entries> entries = m_entries;
        const std::weak_ptr<Entry> weakEntry = entry;
        return Subscription([entries, weakEntry] {
            const std::shared_ptr<Entry> e = weakEntry.lock();
            const std::shared_ptr<Entries> list = entries.lock();
            if (!e || !list)
                return;
            e->active = false;
            list->erase(std::remove(list->begin(), list->end(), e), list->end());
        });
    }

    // Observers added during a notice first hear the next one; removed ones hear nothing more.
    void notify(Args... args) const
    {
        const Entries snapshot = *m_entries;
        for (const auto &entry : snapshot) {
            if (entry->active)
                entry->onNotice(args...);
        }
    }

    bool isEmpty() const { return m_entries->empty(); }

private:
    struct Entry {
        std::function<void(Args...)> onNotice;
        bool active;
    };
    using Entries = std::vector<std::shared_ptr<Entry>>;
    std::shared_ptr<Entries> m_entries = std::make_shared<Entries>();
};

} // namespace vantrel
