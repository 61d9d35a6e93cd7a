// The menu bar of Vantrel's own windows: the program's commands where a desktop program has them.
#pragma once

#include "Vantrel/shell/app/AppCommands.h"

#include <QMenuBar>

class QAction;

namespace vantrel {

class AppSettings;

// A "Vantrel" menu (About Vantrel, the update command, Settings…, Choose destination display…,
// the return command, Quit Vantrel) and a help menu (Permissions and help…), holding the shared
// command actions: titles and enabled states are the tray menu's. Opening the "Vantrel" menu
// reads the activity again.
class ApplicationMenuBar final : public QMenuBar {
    Q_OBJECT

public:
    // The settings and the commands outlive the menu bar.
    ApplicationMenuBar(AppSettings &settings, AppCommands &commands, QWidget *parent = nullptr);

    // The menu bar's title of its help menu in the current language.
    void refreshLanguage();
    // The command's action when one of this bar's menus holds it, else null.
    QAction *action(AppCommands::Command command) const;

private:
    AppCommands &m_commands;
    QMenu *m_appMenu = nullptr;
    QMenu *m_helpMenu = nullptr;
};

} // namespace vantrel
