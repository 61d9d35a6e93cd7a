// A key press as a shortcut: the pressed key as the key table numbers it, with its modifiers.
#pragma once

#include "core/ShortcutBinding.h"

#include <QKeyEvent>

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>

namespace vantrel::KeyEventBinding {

// Which key of the table a physical key is (HotKeys::keyCodeOfSystemKey); may be empty.
using SystemKeyCode = std::function<std::optional<std::uint32_t>(std::uint32_t systemKey)>;

// The key code a key outside the table is recorded with: no row has it, so the binding is invalid.
inline constexpr quint32 unknownKeyCode = std::numeric_limits<quint32>::max();

// Super is command, Alt option, Ctrl control, Shift shift; Caps Lock, Num Lock, the keypad flag and
// AltGr count for nothing.
ShortcutModifiers modifiers(Qt::KeyboardModifiers qtModifiers);
// Whether the key is a modifier or lock key by itself: pressing one starts a combination but is
// none (Shift, Ctrl, Alt, AltGr, Super, Hyper, Meta, Caps Lock, Num Lock, Scroll Lock).
bool isModifierKey(int qtKey);
// The stored key code of the pressed key: the physical key's (so Shift+1 is 1 however the layout
// shifts it) when `systemKeyCode` knows it, else Qt's key found in the table (Shift+Tab is Tab); a
// key on the numeric keypad or one the table lacks gives unknownKeyCode.
quint32 keyCode(const QKeyEvent &event, const SystemKeyCode &systemKeyCode);
// The pressed combination.
ShortcutBinding binding(const QKeyEvent &event, const SystemKeyCode &systemKeyCode);

} // namespace vantrel::KeyEventBinding
