// Global hot keys as passive key grabs on the root window, with their Lock and NumLock variants.
#pragma once

#include "platform/HotKeyHandlers.h"
#include "platform/HotKeys.h"

#include <xcb/xcb.h>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

struct _XCBKeySymbols;

namespace vantrel::x11 {

class XcbConnection;

// The X modifier mask of a hot-key modifier mask: command is Super (Mod4), option Alt (Mod1).
std::uint16_t xModifiers(std::uint32_t hotKeyModifiers);

// Status codes: hotKeyExists when another client grabbed any variant (BadAccess) or this program
// already holds the combination (refused without asking the server); paramError for a key code
// outside the key table or a key this keyboard lacks; the negated X error code otherwise.
class X11HotKeys final : public HotKeys {
public:
    explicit X11HotKeys(XcbConnection &connection);
    ~X11HotKeys() override;
    X11HotKeys(const X11HotKeys &) = delete;
    X11HotKeys &operator=(const X11HotKeys &) = delete;

    int installHandler(std::function<int(HotKeyId)> handler, HandlerRef &ref) override;
    void removeHandler(HandlerRef ref) override;
    int registerHotKey(std::uint32_t keyCode, std::uint32_t modifiers, HotKeyId id, HotKeyRef &ref) override;
    int unregisterHotKey(HotKeyRef ref) override;
    // X11 has no such list: the window manager's own combinations fail to grab (hotKeyExists).
    std::optional<std::vector<SymbolicHotKey>> symbolicHotKeys() override { return std::vector<SymbolicHotKey>{}; }
    // The key's symbols in the first group of the core keyboard map, as the grabs read them.
    std::optional<std::uint32_t> keyCodeOfSystemKey(std::uint32_t systemKey) override;

    // The lock modifiers grabs are repeated for (Lock, and NumLock where the keyboard has it).
    std::vector<std::uint16_t> lockVariants() const;

private:
    struct Grab {
        xcb_keycode_t key;
        std::uint16_t modifiers;
    };
    struct Registration {
        std::uint32_t keyCode;
        std::uint32_t modifiers;
        HotKeyId id;
        std::vector<Grab> grabs; // empty when a keyboard change left it without keys
    };

    // Asks the server to repeat held keys as presses alone, without releases in between.
    void useDetectableAutoRepeat();
    void readKeyboard();
    // The keyboard's keys or modifiers changed: every hot key is grabbed again.
    void keyboardChanged();
    void xkbNotice(const xcb_generic_event_t &event);
    std::vector<xcb_keycode_t> keycodes(std::uint32_t keyCode) const;
    // Every grab is taken, or none is kept. 0 or a status.
    int grabAll(std::uint32_t keyCode, std::uint32_t modifiers, std::vector<Grab> &grabs);
    void ungrab(const std::vector<Grab> &grabs);
    void handleEvent(const xcb_generic_event_t &event);
    void pressed(const xcb_key_press_event_t &event);
    void regrabAll();

    XcbConnection &m_connection;
    int m_subscription = 0;
    _XCBKeySymbols *m_symbols = nullptr;
    std::uint16_t m_numLock = 0;
    std::uint64_t m_nextRef = 1;
    HotKeyHandlers m_handlers;
    std::map<HotKeyRef, Registration> m_registrations;
    // The latest key event this connection received (only grabbed keys reach it): tells
    // auto-repeat from a new press.
    struct KeyEvent {
        bool press;
        xcb_keycode_t key;
        xcb_timestamp_t time;
    };
    std::optional<KeyEvent> m_lastKeyEvent;
    bool m_detectableAutoRepeat = false;
    std::uint8_t m_xkbEventBase = 0; // non-zero: keyboard changes come as XKB notices
};

} // namespace vantrel::x11
