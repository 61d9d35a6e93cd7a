// The tray icon with the status menu: every command of the program, with its shortcut and count.
#include "Vantrel/shell/app/StatusMenu.h"

#include "Vantrel/services/L10n.h"
#include "Vantrel/services/WindowReturnService.h"
#include "Vantrel/shell/app/AppActivity.h"
#include "Vantrel/shell/app/TrayIconImage.h"
#include "Vantrel/ui/BrandIcon.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QPalette>
#include <QSystemTrayIcon>

namespace vantrel {

namespace {

constexpr double trayIconSize = 22;

} // namespace

StatusMenu::StatusMenu(WindowReturnService &returns, AppCommands &commands, QObject *parent)
    : QObject(parent), m_returns(returns), m_commands(commands)
{
}

StatusMenu::~StatusMenu() = default;

void StatusMenu::configure()
{
    if (!m_trayIcon) {
        m_trayIcon = std::make_unique<QSystemTrayIcon>();
        // A left click opens the menu too, as the right click does.
        connect(m_trayIcon.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            if (reason == QSystemTrayIcon::Trigger && m_menu)
                m_menu->popup(QCursor::pos());
        });
    }
    if (const auto logo = BrandIcon::image(trayIconSize, 0))
        m_trayIcon->setIcon(TrayIconImage::icon(*logo, QApplication::palette().color(QPalette::WindowText)));
    m_trayIcon->setToolTip(L10n::tr("Vantrel — Bring windows here"));

    // The old menu may be the one that ran the command which got us here: it goes once control
    // is back in the event loop. The actions are the commands', not the menu's.
    if (m_menu)
        m_menu.release()->deleteLater();
    m_menu = std::make_unique<QMenu>();
    m_menu->setObjectName("statusMenu");
    m_commands.retitle();
    for (Item item : {Item::toggleLauncher, Item::chooseDisplay, Item::returnWindows, Item::settings, Item::help,
                      Item::retryShortcut})
        m_menu->addAction(action(item));
    m_menu->addSeparator();
    m_menu->addAction(action(Item::about));
    m_menu->addAction(action(Item::updates));
    m_menu->addSeparator();
    m_menu->addAction(action(Item::quit));
    connect(m_menu.get(), &QMenu::aboutToShow, this, &StatusMenu::validate);
    m_trayIcon->setContextMenu(m_menu.get());
}

void StatusMenu::show()
{
    if (m_trayIcon)
        m_trayIcon->show();
}

QAction *StatusMenu::action(Item item) const
{
    return m_menu ? m_commands.action(item) : nullptr;
}

void StatusMenu::validate()
{
    m_commands.refresh();
    // Pruning during a move could drop the window being moved.
    if (!m_commands.activity().isMoving())
        m_returns.prune();
}

} // namespace vantrel
