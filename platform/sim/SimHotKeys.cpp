// Simulated system hot keys: exclusive registration, combinations other clients hold, key presses.
#include "platform/sim/SimHotKeys.h"

namespace vantrel::sim {

// Keeps registrations in a map by reference and refuses a combination that is already taken, so a
// press matches at most one of them and passes its id to the installed handlers. Scripted failures
// are answered before any other check.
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
    // The id was copied out of the map, so it stays valid if a handler unregisters the hot key.
    // The result tells that a registration matched, not that a handler accepted it.
    m_handlers.dispatch(*id);
    return true;
}

int SimHotKeys::installHandler(std::function<int(HotKeyId)> handler, HandlerRef &ref)
{
    // exchange() clears the scripted status as it reads it, so only one call fails, and ref stays
    // untouched then.
    if (const int status = std::exchange(failNextInstall, 0))
        return status;
    ref = m_handlers.install(std::move(handler));
    return HotKeyStatus::noError;
}

void SimHotKeys::removeHandler(HandlerRef ref)
{
    m_handlers.remove(ref);
}

int SimHotKeys::registerHotKey(std::uint32_t keyCode, std::uint32_t modifiers, HotKeyId id, HotKeyRef &ref)
{
    if (const int status = std::exchange(failNextRegistration, 0))
        return status;
    if (heldElsewhere.count({keyCode, modifiers}) || isRegistered(keyCode, modifiers))
        return HotKeyStatus::hotKeyExists;
    // References count up from 1 and are not reused after unregistering, so a stale one gets
    // paramError.
    ref = m_nextRef++;
    m_registrations.emplace(ref, Registration{keyCode, modifiers, id});
    return HotKeyStatus::noError;
}

int SimHotKeys::unregisterHotKey(HotKeyRef ref)
{
    return m_registrations.erase(ref) ? HotKeyStatus::noError : HotKeyStatus::paramError;
}

std::optional<std::uint32_t> SimHotKeys::keyCodeOfSystemKey(std::uint32_t systemKey)
{
    const auto it = systemKeys.find(systemKey);
    if (it == systemKeys.end())
        return std::nullopt;
    return it->second;
}

} // namespace vantrel::sim
