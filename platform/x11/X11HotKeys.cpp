// Global hot keys as passive key grabs on the root window, with their Lock and NumLock variants.
#include "platform/x11/X11HotKeys.h"

#include "core/ShortcutBinding.h"
#include "platform/x11/XcbConnection.h"
#include "platform/x11/XcbReply.h"

#include <xcb/xcb_keysyms.h>
// WORKAROUND: xcb's XKB header names a member `explicit`, a C++ keyword.
#define explicit xkbExplicit
#include <xcb/xkb.h>
#undef explicit

#include <QtGlobal>

#include <algorithm>

namespace vantrel::x11 {

namespace {

// Turns hot-key registrations into key grabs on the root window and turns the key presses that
// come back into handler calls. A registration is resolved from key code to keysym to this
// keyboard's keycodes, and each keycode is grabbed once per lock variant; the resulting grabs are
// stored with the registration. Presses are matched against those stored grabs, so they must
// always mirror what the server holds. When the keyboard changes, the symbol table and the NumLock
// modifier are read anew before all registrations are grabbed again.
constexpr xcb_keysym_t numLockKeysym = 0xff7f;
// The modifiers a hot key can ask for; every other state bit of a key press is ignored when
// matching.
constexpr std::uint16_t shortcutModifierMask =
    XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4;

} // namespace

// Bits without a counterpart here are dropped, so two different hot-key masks can give the same X
// mask.
std::uint16_t xModifiers(std::uint32_t hotKeyModifiers)
{
    std::uint16_t mask = 0;
    if (hotKeyModifiers & HotKeyModifier::command)
        mask |= XCB_MOD_MASK_4;
    if (hotKeyModifiers & HotKeyModifier::option)
        mask |= XCB_MOD_MASK_1;
    if (hotKeyModifiers & HotKeyModifier::control)
        mask |= XCB_MOD_MASK_CONTROL;
    if (hotKeyModifiers & HotKeyModifier::shift)
        mask |= XCB_MOD_MASK_SHIFT;
    return mask;
}

X11HotKeys::X11HotKeys(XcbConnection &connection) : m_connection(connection)
{
    // readKeyboard looks up NumLock in this table, so it has to exist first. The subscription
    // comes last, when everything handleEvent uses is set up.
    m_symbols = xcb_key_symbols_alloc(connection.get());
    useDetectableAutoRepeat();
    readKeyboard();
    m_subscription = connection.subscribe([this](const xcb_generic_event_t &event) { handleEvent(event); });
}

X11HotKeys::~X11HotKeys()
{
    // Unsubscribing first keeps events from reaching an object whose symbol table is about to be
    // freed. The ungrabs are only queued, hence the flush.
    m_connection.unsubscribe(m_subscription);
    for (const auto &[ref, registration] : m_registrations)
        ungrab(registration.grabs);
    m_connection.flush();
    xcb_key_symbols_free(m_symbols);
}

// Each early return leaves m_detectableAutoRepeat false and m_xkbEventBase 0, which selects the
// fallbacks: release and press timestamps for auto-repeat, core MappingNotify for keyboard
// changes.
void X11HotKeys::useDetectableAutoRepeat()
{
    xcb_connection_t *c = m_connection.get();
    const xcb_query_extension_reply_t *xkb = xcb_get_extension_data(c, &xcb_xkb_id);
    if (!xkb || !xkb->present)
        return;
    // XKB requires this request before any other of the extension's.
    Reply<&xcb_xkb_use_extension_reply> use(c, xcb_xkb_use_extension(c, 1, 0));
    if (!use || !use->supported)
        return;
    constexpr std::uint32_t detectable = XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT;
    Reply<&xcb_xkb_per_client_flags_reply> flags(
        c, xcb_xkb_per_client_flags(c, XCB_XKB_ID_USE_CORE_KBD, detectable, detectable, 0, 0, 0));
    m_connection.countRoundTrip();
    // The reply carries the flags now in force, so the bit is believed only when the server
    // confirms it.
    m_detectableAutoRepeat = flags && (flags->value & detectable) != 0;
    // Once XKB is in use, the server sends core MappingNotify for some keyboard changes only
    // (none for a new keymap such as a layout switch): follow XKB's own notices instead.
    constexpr std::uint16_t notices = XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY | XCB_XKB_EVENT_TYPE_MAP_NOTIFY;
    constexpr std::uint16_t parts = XCB_XKB_MAP_PART_KEY_SYMS | XCB_XKB_MAP_PART_MODIFIER_MAP;
    xcb_xkb_select_events(c, XCB_XKB_ID_USE_CORE_KBD, notices, 0, notices, parts, parts, nullptr);
    // From here on handleEvent ignores core MappingNotify, so this is set only once the XKB
    // notices have been selected.
    m_xkbEventBase = xkb->first_event;
}

// The order matters: regrabAll resolves keys through the new symbol table and builds its variants
// from the new NumLock modifier. The old grabs can still be released afterwards, because each
// registration stores the keycodes it was grabbed with.
void X11HotKeys::keyboardChanged()
{
    // The symbols are read again on their next use.
    xcb_key_symbols_free(m_symbols);
    m_symbols = xcb_key_symbols_alloc(m_connection.get());
    readKeyboard();
    regrabAll();
}

// Finds which of the eight modifiers NumLock is bound to, since X fixes no modifier for it. The
// mapping is eight rows of keycodes_per_modifier entries: with 4 per row, a NumLock keycode at
// index 17 is in row 4, so m_numLock becomes 1 << 4 = 16 (Mod2).
void X11HotKeys::readKeyboard()
{
    xcb_connection_t *c = m_connection.get();
    Reply<&xcb_get_modifier_mapping_reply> mapping(c, xcb_get_modifier_mapping(c));
    MallocPtr<xcb_keycode_t> numLockKeys(xcb_key_symbols_get_keycode(m_symbols, numLockKeysym));
    m_connection.countRoundTrip();
    // Cleared before anything can return, so that a keyboard without NumLock doesn't keep the
    // previous one's modifier.
    m_numLock = 0;
    if (!mapping || !numLockKeys)
        return;
    const xcb_keycode_t *keys = xcb_get_modifier_mapping_keycodes(mapping.get());
    const int perModifier = mapping->keycodes_per_modifier;
    for (int modifier = 0; modifier < 8 && !m_numLock; ++modifier) {
        for (int i = 0; i < perModifier; ++i) {
            const xcb_keycode_t key = keys[modifier * perModifier + i];
            // A zero entry in the mapping is an unused slot; the keycode list ends with
            // XCB_NO_SYMBOL.
            for (const xcb_keycode_t *k = numLockKeys.get(); key != 0 && *k != XCB_NO_SYMBOL; ++k) {
                if (*k == key)
                    m_numLock = std::uint16_t(1u << modifier);
            }
        }
    }
}

// A grab matches only its exact modifier state, so with Caps Lock on a grab without Lock would
// stay silent. With NumLock on Mod2 the variants are 0, 2, 16 and 18; without NumLock just 0 and
// 2.
std::vector<std::uint16_t> X11HotKeys::lockVariants() const
{
    std::vector<std::uint16_t> variants{0, XCB_MOD_MASK_LOCK};
    if (m_numLock != 0 && m_numLock != XCB_MOD_MASK_LOCK) {
        variants.push_back(m_numLock);
        variants.push_back(std::uint16_t(m_numLock | XCB_MOD_MASK_LOCK));
    }
    return variants;
}

// One symbol can sit on several keys, and all of them trigger the hot key. Empty when the key code
// is not in the table or no key of this keyboard has the symbol.
std::vector<xcb_keycode_t> X11HotKeys::keycodes(std::uint32_t keyCode) const
{
    const ShortcutKey *key = ShortcutBinding::key(keyCode);
    if (!key)
        return {};
    std::vector<xcb_keycode_t> result;
    MallocPtr<xcb_keycode_t> list(xcb_key_symbols_get_keycode(m_symbols, key->keysym));
    for (const xcb_keycode_t *k = list.get(); k && *k != XCB_NO_SYMBOL; ++k) {
        // A keycode listed twice would be grabbed twice, so only its first occurrence is kept.
        if (std::find(result.begin(), result.end(), *k) == result.end())
            result.push_back(*k);
    }
    return result;
}

// `grabs` must be empty on entry: successful grabs are appended, and a failure releases and clears
// the whole vector. Control with one keycode and NumLock on Mod2 asks for four grabs, with
// modifiers 4, 6, 20 and 22.
int X11HotKeys::grabAll(std::uint32_t keyCode, std::uint32_t modifiers, std::vector<Grab> &grabs)
{
    const std::vector<xcb_keycode_t> keys = keycodes(keyCode);
    if (keys.empty())
        return HotKeyStatus::paramError;
    xcb_connection_t *c = m_connection.get();
    const std::uint16_t mask = xModifiers(modifiers);
    // Every request first, then every answer: one round trip for all variants.
    std::vector<std::pair<Grab, VoidCheck>> pending;
    for (xcb_keycode_t key : keys) {
        for (std::uint16_t variant : lockVariants()) {
            const Grab grab{key, std::uint16_t(mask | variant)};
            pending.emplace_back(grab, VoidCheck(c, xcb_grab_key_checked(c, 1, m_connection.root(), grab.modifiers, key,
                                                                         XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC)));
        }
    }
    // All answers are read even after an error, because the later grabs that succeeded must be
    // known to be released. The first error decides the status.
    int firstError = 0;
    for (auto &[grab, check] : pending) {
        const int code = check.errorCode();
        if (code == 0)
            grabs.push_back(grab);
        else if (firstError == 0)
            firstError = code;
    }
    m_connection.countRoundTrip();
    if (firstError == 0)
        return HotKeyStatus::noError;
    ungrab(grabs);
    grabs.clear();
    m_connection.flush();
    // BadAccess means another client holds the combination; a BadValue (2), for example, is
    // returned as -2.
    return firstError == XCB_ACCESS ? HotKeyStatus::hotKeyExists : -firstError;
}

// Only queues the requests; the caller flushes.
void X11HotKeys::ungrab(const std::vector<Grab> &grabs)
{
    for (const Grab &grab : grabs)
        xcb_ungrab_key(m_connection.get(), grab.key, m_connection.root(), grab.modifiers);
}

int X11HotKeys::installHandler(std::function<int(HotKeyId)> handler, HandlerRef &ref)
{
    ref = m_handlers.install(std::move(handler));
    return HotKeyStatus::noError;
}

void X11HotKeys::removeHandler(HandlerRef ref)
{
    m_handlers.remove(ref);
}

int X11HotKeys::registerHotKey(std::uint32_t keyCode, std::uint32_t modifiers, HotKeyId id, HotKeyRef &ref)
{
    if (!ShortcutBinding::key(keyCode))
        return HotKeyStatus::paramError;
    // The server lets a client grab its own combination twice; our second one must fail here.
    for (const auto &[existing, registration] : m_registrations) {
        // Compared as X masks, since that is what would be grabbed.
        if (registration.keyCode == keyCode && xModifiers(registration.modifiers) == xModifiers(modifiers))
            return HotKeyStatus::hotKeyExists;
    }
    std::vector<Grab> grabs;
    if (const int status = grabAll(keyCode, modifiers, grabs))
        return status;
    // References start at 1 and are not reused; `ref` is written only on success.
    ref = m_nextRef++;
    m_registrations.emplace(ref, Registration{keyCode, modifiers, id, std::move(grabs)});
    return HotKeyStatus::noError;
}

int X11HotKeys::unregisterHotKey(HotKeyRef ref)
{
    const auto it = m_registrations.find(ref);
    if (it == m_registrations.end())
        return HotKeyStatus::paramError;
    ungrab(it->second.grabs);
    m_connection.flush();
    m_registrations.erase(it);
    return HotKeyStatus::noError;
}

void X11HotKeys::handleEvent(const xcb_generic_event_t &event)
{
    // The top bit marks events sent by another client and is not part of the event type.
    switch (event.response_type & ~0x80) {
    case XCB_KEY_PRESS:
        pressed(reinterpret_cast<const xcb_key_press_event_t &>(event));
        break;
    case XCB_KEY_RELEASE: {
        const auto &release = reinterpret_cast<const xcb_key_release_event_t &>(event);
        // Releases trigger nothing, but pressed needs them to tell a new press from a repeat.
        m_lastKeyEvent = KeyEvent{false, release.detail, release.time};
        break;
    }
    case XCB_MAPPING_NOTIFY:
        // Only without XKB notices; a changed pointer button mapping doesn't affect keys.
        if (!m_xkbEventBase
            && reinterpret_cast<const xcb_mapping_notify_event_t &>(event).request != XCB_MAPPING_POINTER)
            keyboardChanged();
        break;
    default:
        if (m_xkbEventBase && (event.response_type & ~0x80) == m_xkbEventBase)
            xkbNotice(event);
        break;
    }
}

void X11HotKeys::xkbNotice(const xcb_generic_event_t &event)
{
    // All XKB events share one event code; the second byte tells them apart.
    const std::uint8_t xkbType = reinterpret_cast<const std::uint8_t *>(&event)[1];
    if (xkbType == XCB_XKB_NEW_KEYBOARD_NOTIFY) {
        // Also sent when input moves to another keyboard with the same keys: nothing to do then.
        if (reinterpret_cast<const xcb_xkb_new_keyboard_notify_event_t &>(event).changed & XCB_XKB_NKN_DETAIL_KEYCODES)
            keyboardChanged();
    } else if (xkbType == XCB_XKB_MAP_NOTIFY) {
        const std::uint16_t changed = reinterpret_cast<const xcb_xkb_map_notify_event_t &>(event).changed;
        if (changed & (XCB_XKB_MAP_PART_KEY_SYMS | XCB_XKB_MAP_PART_MODIFIER_MAP))
            keyboardChanged();
    }
}

void X11HotKeys::pressed(const xcb_key_press_event_t &event)
{
    if (event.event != m_connection.root())
        return;
    // A held key fires once. With detectable auto-repeat it repeats as presses alone; without
    // it, as a release directly followed by a press with the same timestamp (which fast
    // synthetic input can also produce, hence the first way where the server has it).
    const std::optional<KeyEvent> previous = std::exchange(m_lastKeyEvent, KeyEvent{true, event.detail, event.time});
    // With detectable auto-repeat, press, press, press fires once, and a release in between lets
    // the next press fire. Without it, a release at 500 followed by a press at 500 is a repeat,
    // while a release at 600 followed by a press at 620 is a new press.
    if (previous && previous->key == event.detail
        && (m_detectableAutoRepeat ? previous->press : !previous->press && previous->time == event.time))
        return;
    // Removes Lock, NumLock on Mod2 and the pointer buttons: Control with both locks arrives as 22
    // and becomes 4.
    const std::uint16_t modifiers = event.state & shortcutModifierMask;
    std::optional<HotKeyId> id;
    for (const auto &[ref, registration] : m_registrations) {
        if (xModifiers(registration.modifiers) != modifiers)
            continue;
        for (const Grab &grab : registration.grabs) {
            if (grab.key == event.detail)
                id = registration.id;
        }
    }
    // Dispatched after the loop with a copied id, so a handler may register or unregister hot keys
    // without disturbing the iteration.
    if (id)
        m_handlers.dispatch(*id);
}

// The inverse of keycodes. X keycodes range from 8 to 255, and the unshifted symbol takes
// precedence over the shifted one.
std::optional<std::uint32_t> X11HotKeys::keyCodeOfSystemKey(std::uint32_t systemKey)
{
    if (systemKey < 8 || systemKey > 255)
        return std::nullopt;
    // Column 0 is the unshifted symbol, column 1 the shifted one.
    for (int column : {0, 1}) {
        const xcb_keysym_t symbol = xcb_key_symbols_get_keysym(m_symbols, xcb_keycode_t(systemKey), column);
        if (symbol == XCB_NO_SYMBOL)
            continue;
        for (const ShortcutKey &key : ShortcutBinding::keys()) {
            if (key.keysym == symbol)
                return key.code;
        }
    }
    return std::nullopt;
}

void X11HotKeys::regrabAll()
{
    for (auto &[ref, registration] : m_registrations) {
        ungrab(registration.grabs);
        // grabAll expects an empty vector; if it fails, the registration stays with no grabs and
        // pressed can't match it.
        registration.grabs.clear();
        // A keyboard change can move a key onto a code another client grabbed: the combination
        // then stays silent until it is registered again.
        if (const int status = grabAll(registration.keyCode, registration.modifiers, registration.grabs))
            qWarning("Vantrel: a hot key could not be taken again after a keyboard change (%d)", status);
    }
    // Needed where grabAll returned before sending anything, which leaves the ungrabs queued.
    m_connection.flush();
}

} // namespace vantrel::x11
