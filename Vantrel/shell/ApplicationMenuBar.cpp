// The menu bar of Vantrel's own windows: the program's commands where a desktop program has them.
#include "Vantrel/shell/ApplicationMenuBar.h"

#include "Vantrel/services/AppSettings.h"
#include "Vantrel/services/L10n.h"
#include "Vantrel/services/WindowReturnService.h"

#include <QAction>
#include <QMenu>

namespace vantrel {

// Builds the menus once and afterwards changes their actions in place: the constructor makes
// untitled actions, refreshLanguage() gives them their texts, and validate() sets the return count
// and the enabled states. A triggered action runs its own copy of a callable from `commands`.
// validate() runs when the main menu opens and when the return service reports a change; a
// language change runs refreshLanguage(), which ends in validate(). Both methods use the action
// pointers untested, so every action has to be made before the first call.
ApplicationMenuBar::ApplicationMenuBar(AppSettings &settings, WindowReturnService &returns, MenuCommands commands,
                                       QWidget *parent)
    : QMenuBar(parent), m_settings(settings), m_returns(returns), m_commands(std::move(commands))
{
    setObjectName("appMenu");
    // The product name stands alone as the menu's title, in every language.
    m_appMenu = addMenu(QStringLiteral("Vantrel"));
    m_appMenu->setObjectName("appMenu.vantrel");
    m_about = addCommand(m_appMenu, "about", m_commands.showAbout);
    m_updates = addCommand(m_appMenu, "updates", m_commands.checkForUpdates);
    m_appMenu->addSeparator();
    m_settingsItem = addCommand(m_appMenu, "settings", m_commands.showSettings);
    m_settingsItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
    m_chooseDisplay = addCommand(m_appMenu, "chooseDisplay", m_commands.chooseDisplay);
    const std::function<void()> returnWindows = m_commands.returnWindows;
    const std::function<bool()> isUpdating = m_commands.isUpdating;
    // The enabled state dates from the last validate(), and an update may have begun since, so the
    // guard is read again at the moment of the click. The callables are captured as copies and
    // need no access to the menu bar.
    m_return = addCommand(m_appMenu, "returnWindows", [returnWindows, isUpdating] {
        if (!MenuCommands::read(isUpdating))
            MenuCommands::run(returnWindows);
    });
    m_appMenu->addSeparator();
    m_quit = addCommand(m_appMenu, "quit", m_commands.quit);
    m_quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    m_helpMenu = addMenu(QString());
    m_helpMenu->setObjectName("appMenu.help");
    m_help = addCommand(m_helpMenu, "help", m_commands.showHelp);

    // The help menu needs no such connection, as validate() touches none of its items.
    connect(m_appMenu, &QMenu::aboutToShow, this, &ApplicationMenuBar::validate);
    connect(&m_settings, &AppSettings::languagePreferenceChanged, this, &ApplicationMenuBar::refreshLanguage);
    // These two keep the count and the enabled state right also while the menu is already open.
    connect(&m_returns, &WindowReturnService::countChanged, this, &ApplicationMenuBar::validate);
    connect(&m_returns, &WindowReturnService::isRestoringChanged, this, &ApplicationMenuBar::validate);
    refreshLanguage();
    validate();
}

// The text stays empty until refreshLanguage() sets it. The name "quit" gives the object name
// "appMenu.quit".
QAction *ApplicationMenuBar::addCommand(QMenu *menu, const char *name, const std::function<void()> &command)
{
    QAction *action = menu->addAction(QString());
    action->setObjectName(QStringLiteral("appMenu.") + QLatin1String(name));
    // The shortcuts work while the window is active, also with the menu closed.
    action->setShortcutContext(Qt::WindowShortcut);
    // `command` is copied into the lambda, so the caller's reference need not outlive this call.
    // An empty command makes the item do nothing.
    connect(action, &QAction::triggered, this, [command] { MenuCommands::run(command); });
    return action;
}

void ApplicationMenuBar::refreshLanguage()
{
    m_about->setText(L10n::tr("About Vantrel"));
    m_updates->setText(MenuCommands::read(m_commands.updatesConfigured) ? L10n::tr("Check for Updates…")
                                                                        : L10n::tr("About updates…"));
    m_settingsItem->setText(L10n::tr("Settings…"));
    m_chooseDisplay->setText(L10n::tr("Choose destination display…"));
    m_quit->setText(L10n::tr("Quit Vantrel"));
    m_helpMenu->setTitle(L10n::tr("Help"));
    m_help->setText(L10n::tr("Permissions and help…"));
    validate();
}

// With a count of 0 the return item reads "(0)" and is disabled; with 2 it is enabled unless a
// move or an update is under way.
void ApplicationMenuBar::validate()
{
    m_return->setText(L10n::tr("Return to original displays (%1$@)", {QString::number(m_returns.count())}));
    m_return->setEnabled(m_commands.canReturnWindows(m_returns.count()));
    const bool configured = MenuCommands::read(m_commands.updatesConfigured);
    // Set here as well as in refreshLanguage(), so the title follows the configuration each time
    // the menu opens.
    m_updates->setText(configured ? L10n::tr("Check for Updates…") : L10n::tr("About updates…"));
    m_updates->setEnabled(m_commands.canRunUpdateCommand());
}

} // namespace vantrel
