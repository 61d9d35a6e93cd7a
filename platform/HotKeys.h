// System-wide hot keys: exclusive registration, press events, and the combinations the system keeps.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace vantrel {

// Status numbers kept from the hot-key interface the services were written against; user texts
// show them ("Could not start shortcut registration (-108).").
namespace HotKeyStatus {
inline constexpr int noError = 0;
inline constexpr int eventNotHandled = -9874; // a handler passes a press on to the next one
inline constexpr int hotKeyExists = -9878;    // another client holds the combination (X11: BadAccess)
inline constexpr int paramError = -50;        // a combination that cannot be registered
} // namespace HotKeyStatus

// The modifier mask hot keys are registered with, in the bit values of the hot-key interface the
// services were written against (its "cmdKey", "shiftKey", "optionKey", "controlKey"); the X11
// backend turns it into X modifier masks. Not the stored form: ShortcutModifiers is.
namespace HotKeyModifier {
inline constexpr std::uint32_t command = 0x100; // Super (Mod4)
inline constexpr std::uint32_t shift = 0x200;
inline constexpr std::uint32_t option = 0x800; // Alt (Mod1)
inline constexpr std::uint32_t control = 0x1000;
} // namespace HotKeyModifier

// Which registration a press belongs to.
struct HotKeyId {
    // A four-character code naming the owner, so the handlers of two shortcuts of one program
    // tell their presses apart ("DLRT" the launcher, "DLFS" the display chooser).
    std::uint32_t signature = 0;
    std::uint32_t id = 0; // the owner's number for one registration
    friend bool operator==(const HotKeyId &, const HotKeyId &) = default;
};

// A combination the system itself uses (the other platform lists them; X11 has no such list).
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
    // The stored key code of the physical key the system numbers `systemKey` (on X11 its keycode,
    // which Qt reports as a key event's native scan code), as the keyboard's layout names it
    // unshifted, else shifted: so Shift+1 is the key 1, whatever symbol Shift gives it. None when
    // neither symbol is a key of the table.
    virtual std::optional<std::uint32_t> keyCodeOfSystemKey(std::uint32_t systemKey) = 0;
};

} // namespace vantrel
