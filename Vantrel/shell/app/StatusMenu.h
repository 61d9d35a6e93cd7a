// The tray icon with the status menu: every command of the program, with its shortcut and count.
#pragma once

#include "Vantrel/shell/app/AppCommands.h"

#include <QObject>

#include <memory>

class QAction;
class QMenu;
class QSystemTrayIcon;

namespace vantrel {

class WindowReturnService;

// The menu is made anew by configure() (at start and after every language change) from the shared
// command actions; their enabled states and the return item's count are brought up to date each
// time it is about to open. Main thread only.
class StatusMenu final : public QObject {
    Q_OBJECT

public:
    using Item = AppCommands::Command;

    // The return service and the commands outlive the object.
    StatusMenu(WindowReturnService &returns, AppCommands &commands, QObject *parent = nullptr);
    ~StatusMenu() override;

    // Makes the tray icon the first time; sets its image and tool tip and gives it a new menu in
    // the current language.
    void configure();
    // Shows the tray icon (it stays hidden until then).
    void show();
    // The enabled states and the return item's count; run whenever the menu is about to open.
    void validate();

    QSystemTrayIcon *trayIcon() const { return m_trayIcon.get(); }
    QMenu *menu() const { return m_menu.get(); }
    // The item's shared action; null before configure().
    QAction *action(Item item) const;

private:
    WindowReturnService &m_returns;
    AppCommands &m_commands;
    std::unique_ptr<QSystemTrayIcon> m_trayIcon;
    std::unique_ptr<QMenu> m_menu;
};

} // namespace vantrel
