// System-wide hot keys: exclusive registration, press events, and the combinations the system keeps.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace vantrel {

namespace HotKeyStatus {
inline constexpr int noError = 0;
inline constexpr int eventNotHandled = -9874;
inline constexpr int hotKeyExists = -9878; // another client holds the combination
inline constexpr int paramError = -50;
} // namespace HotKeyStatus

// Carbon-style modifier mask, kept because shortcuts are stored with these meanings.
namespace HotKeyModifier {
inline constexpr std::uint32_t command = 0x100; // Super
inline constexpr std::uint32_t shift = 0x200;
inline constexpr std::uint32_t option = 0x800;  // Alt
inline constexpr std::uint32_t control = 0x1000;
} // namespace HotKeyModifier

struct HotKeyId {
    std::uint32_t signature = 0; // four-character code
    std::uint32_t id = 0;
    friend bool operator==(const HotKeyId &, const HotKeyId &) = default;
};

struct SymbolicHotKey {
    std::optional<bool> enabled;
    std::optional<std::uint32_t> keyCode;
    std::optional<std::uint32_t> modifiers;
};

class HotKeys {
public:
    using HandlerRef = std::uint64_t;
    using HotKeyRef = std::uint64_t;

    virtual ~HotKeys() = default;

    // Installs a press handler; it answers noError when it handled the event, eventNotHandled
    // to pass it on to the next handler. Returns a status.
    virtual int installHandler(std::function<int(HotKeyId)> handler, HandlerRef &ref) = 0;
    virtual void removeHandler(HandlerRef ref) = 0;
    // Registers keyCode (the stored key-code numbering) with the modifier mask, exclusively.
    // Returns a status; `ref` is set (non-zero) on success.
    virtual int registerHotKey(std::uint32_t keyCode, std::uint32_t modifiers, HotKeyId id, HotKeyRef &ref) = 0;
    virtual int unregisterHotKey(HotKeyRef ref) = 0;
    // Combinations the system itself uses; none when they cannot be read. X11 has no such list:
    // the window manager grabs its own combinations, so registering one of them answers
    // hotKeyExists instead, and the X11 backend answers an empty list here.
    virtual std::optional<std::vector<SymbolicHotKey>> symbolicHotKeys() = 0;
};

} // namespace vantrel
