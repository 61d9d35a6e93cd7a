// What the program's commands do: show or hide the launcher, the windows, the return, updates, quit.
#include "Vantrel/shell/app/AppCommandHandlers.h"

#include "Vantrel/services/L10n.h"
#include "Vantrel/shell/app/AppCommands.h"
#include "Vantrel/shell/app/LauncherControl.h"
#include "Vantrel/shell/app/ShellWindows.h"
#include "Vantrel/shell/assembly/AppServices.h"
#include "Vantrel/shell/assembly/ShortcutCommands.h"

namespace vantrel {

using Rule = AppActivity::Rule;

AppCommandHandlers::AppCommandHandlers(AppServices &services, LauncherControl *launcher, AppActivity &activity,
                                       AppCommands &commands, ShellWindows &windows, ShortcutCommands &shortcuts,
                                       TrayCheck trayAvailable, QObject *parent)
    : QObject(parent),
      m_services(services),
      m_launcher(launcher),
      m_activity(activity),
      m_windows(windows),
      m_shortcuts(shortcuts),
      m_trayAvailable(std::move(trayAvailable))
{
    connect(&commands, &AppCommands::toggleLauncherRequested, this, &AppCommandHandlers::toggleLauncher);
    connect(&commands, &AppCommands::chooseDisplayRequested, this, &AppCommandHandlers::chooseDisplay);
    connect(&commands, &AppCommands::returnWindowsRequested, this, &AppCommandHandlers::returnWindows);
    connect(&commands, &AppCommands::settingsRequested, this, &AppCommandHandlers::showSettings);
    connect(&commands, &AppCommands::helpRequested, this, &AppCommandHandlers::showHelp);
    connect(&commands, &AppCommands::retryShortcutRequested, this, &AppCommandHandlers::retryShortcut);
    connect(&commands, &AppCommands::aboutRequested, this, &AppCommandHandlers::showAbout);
    connect(&commands, &AppCommands::updatesRequested, this, &AppCommandHandlers::checkForUpdates);
    connect(&commands, &AppCommands::quitRequested, this, &AppCommandHandlers::quit);
}

void AppCommandHandlers::toggleLauncher()
{
    // Also during a move: a shown launcher that lost the keyboard to the moved window takes it back.
    if (!m_activity.allowsNow(Rule::noUpdate) || !m_launcher)
        return;
    m_windows.hideHelp();
    if (m_launcher->isShown()) {
        // While the launcher is shown, the first thing tried is taking the keyboard back. Only
        // when takeKeyboard() returns false does the command close it.
        if (!m_launcher->takeKeyboard())
            m_launcher->closeLauncher();
        return;
    }
    m_launcher->show(false, true);
}

void AppCommandHandlers::chooseDisplay()
{
    // Stricter than toggleLauncher(): idle also refuses during a move, so a destination is not
    // chosen while a window is under way.
    if (!m_activity.allowsNow(Rule::idle) || !m_launcher)
        return;
    m_windows.hideHelp();
    m_launcher->show(true, true);
}

void AppCommandHandlers::returnWindows()
{
    // Looser than the rule of the menu's action, which wants idle and a count of at least 1. A
    // direct call during a move, or with a count of 0, is passed on to the launcher.
    if (!m_activity.allowsNow(Rule::noUpdate) || !m_launcher)
        return;
    m_launcher->returnWindows();
}

void AppCommandHandlers::checkForUpdates()
{
    if (!m_activity.allowsNow(Rule::noMove))
        return;
    // Without a release feed the version window stands in for the check. showAbout() hides the
    // launcher itself, hence the return before the lines below.
    if (!m_services.updates.isConfigured()) {
        showAbout();
        return;
    }
    // Comes before the check because the mayBeginUpdate hook set in AppDelegate::launch() answers
    // false while the launcher is shown.
    if (m_launcher)
        m_launcher->hide();
    m_services.updates.checkForUpdates();
}

void AppCommandHandlers::showAbout()
{
    if (!m_activity.allowsNow(Rule::noMove))
        return;
    if (m_launcher)
        m_launcher->hide();
    m_windows.showAbout();
}

void AppCommandHandlers::showSettings()
{
    if (!m_activity.allowsNow(Rule::idle))
        return;
    if (m_launcher)
        m_launcher->hide();
    m_windows.hideHelp();
    m_windows.showSettings();
}

void AppCommandHandlers::showHelp()
{
    if (!m_activity.allowsNow(Rule::idle))
        return;
    if (m_launcher)
        m_launcher->hide();
    QString status = m_shortcuts.shortcutStatus();
    // The line break goes in only after a status text: with an empty status the tray sentence
    // stands alone, without a blank line above it.
    if (!hasTray()) {
        if (!status.isEmpty())
            status += '\n';
        status += L10n::tr("No system tray was found, so Vantrel shows no icon. Its shortcuts work, and starting "
                           "Vantrel again opens the launcher.");
    }
    m_windows.showHelp(status);
}

void AppCommandHandlers::retryShortcut()
{
    // Runs under no rule, while showSettings() asks for idle. During a move or an update the
    // shortcuts are therefore registered again but the settings window does not open.
    m_shortcuts.registerAgain();
    showSettings();
}

void AppCommandHandlers::reopen()
{
    // Unlike toggleLauncher(), this does not close a launcher already on screen; it asks for it to
    // be shown again.
    if (m_activity.allowsNow(Rule::noUpdate) && m_launcher)
        m_launcher->show(false, true);
}

void AppCommandHandlers::quit()
{
    // An update does not hold this back, only a move or a return does. Nothing ends here:
    // AppDelegate::terminateNow() answers the signal.
    if (m_activity.allowsNow(Rule::noMove))
        emit terminationRequested();
}

} // namespace vantrel
