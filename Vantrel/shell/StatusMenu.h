// The tray icon with the status menu: every command of the program, with its shortcut and count.
#pragma once

#include "Vantrel/shell/MenuCommands.h"

#include <QObject>
#include <QPointer>

#include <memory>

class QAction;
class QMenu;
class QSystemTrayIcon;

namespace vantrel {

class AppSettings;
class WindowReturnService;

// The menu is made anew by configure() (at start and after every language change); the items'
// enabled states and the return item's count are brought up to date each time it is about to open,
// the two shortcut items whenever a shortcut reports its status. Main thread only.
class StatusMenu final : public QObject {
    Q_OBJECT

public:
    enum class Item {
        toggleLauncher,
        chooseDisplay,
        returnWindows,
        settings,
        help,
        retryShortcut,
        about,
        updates,
        quit
    };

    // The settings and the return service outlive the object.
    StatusMenu(AppSettings &settings, WindowReturnService &returns, MenuCommands commands, QObject *parent = nullptr);
    ~StatusMenu() override;

    // Makes the tray icon the first time; sets its image and tool tip and gives it a new menu in
    // the current language.
    void configure();
    // Shows the tray icon (it stays hidden until then).
    void show();
    // Items 1 and 2 again from the stored bindings.
    void updateShortcutTitles();
    // The enabled states and the return item's count; run whenever the menu is about to open.
    void validate();

    QSystemTrayIcon *trayIcon() const { return m_trayIcon.get(); }
    QMenu *menu() const { return m_menu.get(); }
    // The current menu's item; null before configure().
    QAction *action(Item item) const;

private:
    QAction *addItem(Item item, const QString &title, const std::function<void()> &command);
    void retitleReturnItem();

    AppSettings &m_settings;
    WindowReturnService &m_returns;
    const MenuCommands m_commands;
    std::unique_ptr<QSystemTrayIcon> m_trayIcon;
    std::unique_ptr<QMenu> m_menu;
    QPointer<QAction> m_items[9];
};

} // namespace vantrel
