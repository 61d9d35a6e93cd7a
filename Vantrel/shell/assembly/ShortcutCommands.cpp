// The shell's commands on the two global shortcuts: registering them, applying a combination chosen
// in Settings, and the status text the menus and the help window show.
#include "Vantrel/shell/assembly/ShortcutCommands.h"

#include "Vantrel/services/AppSettings.h"
#include "Vantrel/services/GlobalShortcut.h"
#include "Vantrel/services/L10n.h"

#include <QStringList>

namespace vantrel {

// Both shortcuts report to the same slot, because the status text is built from the two together:
// a change in one rebuilds the lines of both.
ShortcutCommands::ShortcutCommands(AppSettings &settings, GlobalShortcut &shortcut, GlobalShortcut &selectionShortcut,
                                   QObject *parent)
    : QObject(parent), m_settings(settings), m_shortcut(shortcut), m_selectionShortcut(selectionShortcut)
{
    connect(&m_shortcut, &GlobalShortcut::statusChanged, this, &ShortcutCommands::updateStatus);
    connect(&m_selectionShortcut, &GlobalShortcut::statusChanged, this, &ShortcutCommands::updateStatus);
}

void ShortcutCommands::registerAtLaunch()
{
    // The launcher's shortcut goes first and is given no other combination; the display shortcut
    // is then given the launcher's stored one.
    m_shortcut.registerBinding(m_settings.preferences().shortcut, std::nullopt, false);
    m_selectionShortcut.registerBinding(m_settings.cursorDestination().selectionShortcut,
                                        m_settings.preferences().shortcut, false);
}

void ShortcutCommands::registerAgain()
{
    // Both combinations are copied before either is registered, so the two calls work from the
    // same pair. Unlike at launch, each shortcut is given the other's.
    const ShortcutBinding launcher = m_settings.preferences().shortcut;
    const ShortcutBinding display = m_settings.cursorDestination().selectionShortcut;
    m_shortcut.registerBinding(launcher, display, true);
    m_selectionShortcut.registerBinding(display, launcher, true);
}

qint32 ShortcutCommands::applyShortcut(const ShortcutBinding &binding)
{
    return apply(m_shortcut, binding, m_settings.cursorDestination().selectionShortcut, &AppSettings::setShortcut);
}

qint32 ShortcutCommands::applySelectionShortcut(const ShortcutBinding &binding)
{
    return apply(m_selectionShortcut, binding, m_settings.preferences().shortcut, &AppSettings::setSelectionShortcut);
}

// Shared by both apply methods: `other` is the stored combination of the shortcut that is not
// being changed, and `store` the setter for the one that is. Returns the registration's status, 0
// for success.
qint32 ShortcutCommands::apply(GlobalShortcut &shortcut, const ShortcutBinding &binding, const ShortcutBinding &other,
                               void (AppSettings::*store)(const ShortcutBinding &))
{
    // A recording paused both; the combination held before must be back before the new one is tried.
    m_shortcut.endRecording();
    m_selectionShortcut.endRecording();
    const qint32 status = shortcut.registerBinding(binding, other, true);
    // Stored only after a successful registration. With any other status the settings keep the
    // earlier combination, which is what registerAgain() reads later.
    if (status == 0)
        (m_settings.*store)(binding);
    // Called directly, so the text is rebuilt and statusChanged goes out even if the registration
    // itself reported no change.
    updateStatus();
    return status;
}

void ShortcutCommands::updateStatus()
{
    QStringList lines;
    // The launcher's line comes first. A shortcut without an error adds nothing, so with none
    // failing the status is an empty string; listeners are told on each call, even when the text
    // is the same.
    for (const GlobalShortcut *shortcut : {&m_shortcut, &m_selectionShortcut}) {
        if (shortcut->isError())
            lines.append(shortcut->message().value_or(
                L10n::tr("Could not register the shortcut. Choose another combination in Settings.")));
    }
    m_status = lines.join(u'\n');
    emit statusChanged();
}

} // namespace vantrel
