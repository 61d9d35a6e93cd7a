// Simulated system hot keys: exclusive registration, combinations other clients hold, key presses.
#include "SimHotKeys.h"

namespace vantrel::sim {

bool SimHotKeys::isRegistered(std::uint32_t keyCode, std::uint32_t modifiers) const
{
    for (const auto &[ref, r] : m_registrations) {
        if (r.keyCode == keyCode && r.modifiers == modifiers)
            return true;
    }
    return false;
}

bool SimHotKeys::press(std::uint32_t keyCode, std::uint32_t modifiers)
{
    std::optional<HotKeyId> id;
    for (const auto &[ref, r] : m_registrations) {
        if (r.keyCode == keyCode && r.modifiers == modifiers)
            id = r.id;
    }
    if (!id)
        return false;
    // A handler may remove handlers while it runs.
    const auto handlers = m_handlers;
    for (auto it = handlers.rbegin(); it != handlers.rend(); ++it) {
        if (!m_handlers.count(it->first))
            continue;
        if (it->second(*id) == HotKeyStatus::noError)
            break;
    }
    return true;
}

int SimHotKeys::installHandler(std::function<int(HotKeyId)> handler, HandlerRef &ref)
{
    if (const int status = std::exchange(failNextInstall, 0))
        return status;
    ref = m_nextRef++;
    m_handlers.emplace(ref, std::move(handler));
    return HotKeyStatus::noError;
}

void SimHotKeys::removeHandler(HandlerRef ref)
{
    m_handlers.erase(ref);
}

int SimHotKeys::registerHotKey(std::uint32_t keyCode, std::uint32_t modifiers, HotKeyId id, HotKeyRef &ref)
{
    if (const int status = std::exchange(failNextRegistration, 0))
        return status;
    if (heldElsewhere.count({keyCode, modifiers}) || isRegistered(keyCode, modifiers))
        return HotKeyStatus::hotKeyExists;
    ref = m_nextRef++;
    m_registrations.emplace(ref, Registration{keyCode, modifiers, id});
    return HotKeyStatus::noError;
}

int SimHotKeys::unregisterHotKey(HotKeyRef ref)
{
    return m_registrations.erase(ref) ? HotKeyStatus::noError : HotKeyStatus::paramError;
}

} // namespace vantrel::sim
