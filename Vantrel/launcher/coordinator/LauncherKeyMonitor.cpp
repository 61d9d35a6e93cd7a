// The launcher's key-down monitor: sees every key press of this program's windows before the focused widget does.
#include "Vantrel/launcher/coordinator/LauncherKeyMonitor.h"

#include "core/ShortcutBinding.h"
#include "Vantrel/launcher/list/SearchField.h"

#include <QApplication>
#include <QKeyEvent>

namespace vantrel {

namespace {

// The stored code of the pressed key. Keypad Enter is no shortcut key, so the table lacks it.
quint16 keyCodeOf(const QKeyEvent &event)
{
    if (event.key() == Qt::Key_Enter)
        return LauncherKey::enter;
    for (const ShortcutKey &row : ShortcutBinding::keys()) {
        if (row.qtKey == event.key())
            return quint16(row.code);
    }
    return LauncherKey::unknown;
}

quint32 flagsOf(Qt::KeyboardModifiers modifiers)
{
    quint32 flags = 0;
    if (modifiers & Qt::ShiftModifier)
        flags |= LauncherKey::shiftFlag;
    if (modifiers & Qt::ControlModifier)
        flags |= LauncherKey::controlFlag;
    if (modifiers & Qt::AltModifier)
        flags |= LauncherKey::optionFlag;
    if (modifiers & Qt::MetaModifier)
        flags |= LauncherKey::commandFlag;
    return flags;
}

// Ctrl turns a typed character into a control character (Ctrl+[ types ESC); the launcher reads
// characters as if only Shift counted, so the key's own printable character stands in.
QString charactersOf(const QKeyEvent &event)
{
    const QString text = event.text();
    const bool control = text.size() == 1 && (text.front().unicode() < 0x20 || text.front().unicode() == 0x7F);
    if (!text.isEmpty() && !control)
        return text;
    const int key = event.key();
    if (key < 0x21 || key > 0x7E)
        return control ? text : QString();
    QChar c(key);
    return QString((event.modifiers() & Qt::ShiftModifier) ? c : c.toLower());
}

} // namespace

LauncherKeyMonitor::LauncherKeyMonitor(Handler handle) : m_handle(std::move(handle))
{
    QCoreApplication::instance()->installEventFilter(this);
}

LauncherKeyMonitor::~LauncherKeyMonitor()
{
    if (QCoreApplication *application = QCoreApplication::instance())
        application->removeEventFilter(this);
}

LauncherKey LauncherKeyMonitor::launcherKey(const QKeyEvent &event)
{
    LauncherKey key;
    key.keyCode = keyCodeOf(event);
    key.modifierFlags = flagsOf(event.modifiers());
    key.isRepeat = event.isAutoRepeat();
    key.characters = charactersOf(event);
    return key;
}

bool LauncherKeyMonitor::isComposing(const QWidget *focus)
{
    if (!focus)
        focus = QApplication::focusWidget();
    const auto *field = qobject_cast<const SearchField *>(focus);
    return field && field->isComposing();
}

bool LauncherKeyMonitor::eventFilter(QObject *watched, QEvent *event)
{
    // The window system hands a press to the window first; the window then forwards the same event
    // to its focus widget, and from there to the parents: only the first delivery counts.
    if (event->type() != QEvent::KeyPress || !watched->isWindowType() || !m_handle)
        return false;
    // The handler may drop this monitor; it runs from a copy.
    const Handler handle = m_handle;
    return handle(launcherKey(*static_cast<const QKeyEvent *>(event)));
}

} // namespace vantrel
