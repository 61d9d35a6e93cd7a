// The menu bar of Vantrel's own windows: the program's commands where a desktop program has them.
#pragma once

#include "Vantrel/shell/MenuCommands.h"

#include <QMenuBar>
#include <QPointer>

#include <utility>
#include <vector>

class QAction;

namespace vantrel {

class AppSettings;
class WindowReturnService;

// A "Vantrel" menu (About Vantrel, the update command, Settings…, Choose destination display…,
// the return command, Quit Vantrel) and a help menu (Permissions and help…). Its titles follow the
// language preference; the return and update items are enabled by the same rules as the status
// menu's each time their menu opens. Every item runs its command, which keeps its own guards.
class ApplicationMenuBar final : public QMenuBar {
    Q_OBJECT

public:
    // The settings and the return service outlive the menu bar.
    ApplicationMenuBar(AppSettings &settings, WindowReturnService &returns, MenuCommands commands,
                       QWidget *parent = nullptr);

    // Every title again in the current language.
    void refreshLanguage();
    // The enabled states of the return and update items, and the return count.
    void validate();

private:
    QAction *addCommand(QMenu *menu, const char *name, const std::function<void()> &command);

    AppSettings &m_settings;
    WindowReturnService &m_returns;
    const MenuCommands m_commands;
    QMenu *m_appMenu = nullptr;
    QMenu *m_helpMenu = nullptr;
    QAction *m_about = nullptr;
    QAction *m_updates = nullptr;
    QAction *m_settingsItem = nullptr;
    QAction *m_chooseDisplay = nullptr;
    QAction *m_return = nullptr;
    QAction *m_help = nullptr;
    QAction *m_quit = nullptr;
};

} // namespace vantrel
