// The press handlers of a hot-key backend: the latest installed sees a press first.
#pragma once

#include "platform/HotKeys.h"

#include <functional>
#include <map>

namespace vantrel {

class HotKeyHandlers final {
public:
    using Handler = std::function<int(HotKeyId)>;

    HotKeys::HandlerRef install(Handler handler)
    {
        const HotKeys::HandlerRef ref = m_nextRef++;
        m_handlers.emplace(ref, std::move(handler));
        return ref;
    }
    void remove(HotKeys::HandlerRef ref) { m_handlers.erase(ref); }
    std::size_t size() const { return m_handlers.size(); }

    // Runs the handlers, the latest first, until one answers noError. A handler may install or
    // remove handlers: one removed meanwhile is skipped, one added meanwhile waits for the next press.
    void dispatch(HotKeyId id)
    {
        const auto handlers = m_handlers;
        for (auto it = handlers.rbegin(); it != handlers.rend(); ++it) {
            if (m_handlers.count(it->first) && it->second(id) == HotKeyStatus::noError)
                break;
        }
    }

private:
    HotKeys::HandlerRef m_nextRef = 1;
    std::map<HotKeys::HandlerRef, Handler> m_handlers;
};

} // namespace vantrel
