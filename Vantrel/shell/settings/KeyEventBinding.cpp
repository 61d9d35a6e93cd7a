// A key press as a shortcut: the pressed key as the key table numbers it, with its modifiers.
#include "Vantrel/shell/settings/KeyEventBinding.h"

namespace vantrel::KeyEventBinding {

ShortcutModifiers modifiers(Qt::KeyboardModifiers qtModifiers)
{
    ShortcutModifiers result;
    if (qtModifiers & Qt::MetaModifier)
        result.insert(ShortcutModifiers::command);
    if (qtModifiers & Qt::ControlModifier)
        result.insert(ShortcutModifiers::control);
    if (qtModifiers & Qt::AltModifier)
        result.insert(ShortcutModifiers::option);
    if (qtModifiers & Qt::ShiftModifier)
        result.insert(ShortcutModifiers::shift);
    return result;
}

bool isModifierKey(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
    case Qt::Key_Mode_switch:
        return true;
    default:
        return false;
    }
}

quint32 keyCode(const QKeyEvent &event, const SystemKeyCode &systemKeyCode)
{
    if (systemKeyCode && event.nativeScanCode() != 0) {
        if (const std::optional<std::uint32_t> code = systemKeyCode(event.nativeScanCode()))
            return *code;
    }
    // Keypad keys have codes of their own, none of them in the table; Qt names them like the main ones.
    if (event.modifiers() & Qt::KeypadModifier)
        return unknownKeyCode;
    const int key = event.key() == Qt::Key_Backtab ? Qt::Key_Tab : event.key();
    for (const ShortcutKey &row : ShortcutBinding::keys()) {
        if (row.qtKey == key)
            return row.code;
    }
    return unknownKeyCode;
}

ShortcutBinding binding(const QKeyEvent &event, const SystemKeyCode &systemKeyCode)
{
    return {keyCode(event, systemKeyCode), modifiers(event.modifiers())};
}

} // namespace vantrel::KeyEventBinding
