// Simulated system hot keys: exclusive registration, combinations other clients hold, key presses.
#pragma once

#include "platform/HotKeyHandlers.h"
#include "platform/HotKeys.h"

#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace vantrel::sim {

class SimHotKeys final : public HotKeys {
public:
    using Combination = std::pair<std::uint32_t, std::uint32_t>; // key code, modifier mask

    // Combinations other clients hold: registering one answers hotKeyExists.
    std::set<Combination> heldElsewhere;
    // The system's own combinations; none: they cannot be read.
    std::optional<std::vector<SymbolicHotKey>> symbolic = std::vector<SymbolicHotKey>{};
    // Non-zero: the next installHandler / registerHotKey answers this status once.
    int failNextInstall = 0;
    int failNextRegistration = 0;
    // The simulated keyboard: system key numbers (X keycodes) and the stored key codes they stand for.
    std::map<std::uint32_t, std::uint32_t> systemKeys;

    // The user presses a combination. Handlers run at once, the latest installed first, until
    // one answers noError. Returns whether a registered hot key of this program matched.
    bool press(std::uint32_t keyCode, std::uint32_t modifiers);

    struct Registration {
        std::uint32_t keyCode;
        std::uint32_t modifiers;
        HotKeyId id;
    };
    // Current registrations by reference.
    const std::map<HotKeyRef, Registration> &registrations() const { return m_registrations; }
    bool isRegistered(std::uint32_t keyCode, std::uint32_t modifiers) const;
    std::size_t handlerCount() const { return m_handlers.size(); }

    int installHandler(std::function<int(HotKeyId)> handler, HandlerRef &ref) override;
    void removeHandler(HandlerRef ref) override;
    int registerHotKey(std::uint32_t keyCode, std::uint32_t modifiers, HotKeyId id, HotKeyRef &ref) override;
    int unregisterHotKey(HotKeyRef ref) override;
    std::optional<std::vector<SymbolicHotKey>> symbolicHotKeys() override { return symbolic; }
    std::optional<std::uint32_t> keyCodeOfSystemKey(std::uint32_t systemKey) override;

private:
    std::uint64_t m_nextRef = 1;
    HotKeyHandlers m_handlers;
    std::map<HotKeyRef, Registration> m_registrations;
};

} // namespace vantrel::sim
