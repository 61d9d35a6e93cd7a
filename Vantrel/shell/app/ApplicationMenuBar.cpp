// The menu bar of Vantrel's own windows: the program's commands where a desktop program has them.
#include "Vantrel/shell/app/ApplicationMenuBar.h"

#include "Vantrel/services/AppSettings.h"
#include "Vantrel/services/L10n.h"

#include <QAction>
#include <QMenu>

namespace vantrel {

using Command = AppCommands::Command;

// Fills two menus with the actions that AppCommands owns rather than creating its own, so a text
// or enabled state changed on an action shows here without any copying. The constructor also hooks
// the first menu's opening to a refresh of the commands and ends with refreshLanguage(), the
// method that later language changes call too.
ApplicationMenuBar::ApplicationMenuBar(AppSettings &settings, AppCommands &commands, QWidget *parent)
    : QMenuBar(parent), m_commands(commands)
{
    setObjectName("appMenu");
    // The product name stands alone as the menu's title, in every language.
    m_appMenu = addMenu(QStringLiteral("Vantrel"));
    m_appMenu->setObjectName("appMenu.vantrel");
    m_appMenu->addAction(commands.action(Command::about));
    m_appMenu->addAction(commands.action(Command::updates));
    m_appMenu->addSeparator();
    m_appMenu->addAction(commands.action(Command::settings));
    m_appMenu->addAction(commands.action(Command::chooseDisplay));
    m_appMenu->addAction(commands.action(Command::returnWindows));
    m_appMenu->addSeparator();
    m_appMenu->addAction(commands.action(Command::quit));
    // Starts without a title, since refreshLanguage() sets it below; m_helpMenu has to exist
    // before that call.
    m_helpMenu = addMenu(QString());
    m_helpMenu->setObjectName("appMenu.help");
    m_helpMenu->addAction(commands.action(Command::help));

    connect(m_appMenu, &QMenu::aboutToShow, &commands, &AppCommands::refresh);
    connect(&settings, &AppSettings::languagePreferenceChanged, this, &ApplicationMenuBar::refreshLanguage);
    refreshLanguage();
}

void ApplicationMenuBar::refreshLanguage()
{
    m_helpMenu->setTitle(L10n::tr("Help"));
}

QAction *ApplicationMenuBar::action(Command command) const
{
    // The shared action is looked up first and then searched for in both menus, so a command that
    // neither menu holds gives null.
    QAction *shared = m_commands.action(command);
    for (const QMenu *menu : {m_appMenu, m_helpMenu}) {
        if (menu->actions().contains(shared))
            return shared;
    }
    return nullptr;
}

} // namespace vantrel
