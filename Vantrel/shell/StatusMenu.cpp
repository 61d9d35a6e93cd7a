// The tray icon with the status menu: every command of the program, with its shortcut and count.
#include "Vantrel/shell/StatusMenu.h"

#include "Vantrel/services/AppSettings.h"
#include "Vantrel/services/L10n.h"
#include "Vantrel/services/WindowReturnService.h"
#include "Vantrel/launcher/BrandIcon.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QPalette>
#include <QSystemTrayIcon>

namespace vantrel {

namespace {

// Puts the program's commands in a menu on a tray icon. configure() makes the icon once but a new
// menu at every call, and has to run before show() can have an effect. addItem() files each action
// in m_items under its Item value, where action() finds it for later changes of title or state.
// When the menu is about to open, validate() brings the return count and the enabled states up to
// date; a chosen item then runs its command through MenuCommands::run().
constexpr double trayIconSize = 22;

const char *itemName(StatusMenu::Item item)
{
    // Without a default label a compiler can report an enumerator left out here; the return after
    // the switch covers values outside the enumeration.
    switch (item) {
    case StatusMenu::Item::toggleLauncher:
        return "statusMenu.toggleLauncher";
    case StatusMenu::Item::chooseDisplay:
        return "statusMenu.chooseDisplay";
    case StatusMenu::Item::returnWindows:
        return "statusMenu.returnWindows";
    case StatusMenu::Item::settings:
        return "statusMenu.settings";
    case StatusMenu::Item::help:
        return "statusMenu.help";
    case StatusMenu::Item::retryShortcut:
        return "statusMenu.retryShortcut";
    case StatusMenu::Item::about:
        return "statusMenu.about";
    case StatusMenu::Item::updates:
        return "statusMenu.updates";
    case StatusMenu::Item::quit:
        return "statusMenu.quit";
    }
    return "";
}

// Shared by configure() and updateShortcutTitles(), so both show the shortcut the settings hold at
// that moment.
QString launcherTitle(const AppSettings &settings)
{
    return L10n::tr("Show / hide launcher  %1$@", {settings.preferences().shortcut.displayText()});
}

QString displayTitle(const AppSettings &settings)
{
    // This shortcut is kept with the cursor destination, not in the preferences the launcher's
    // shortcut comes from.
    return L10n::tr("Choose destination display…  %1$@",
                    {settings.cursorDestination().selectionShortcut.displayText()});
}

} // namespace

StatusMenu::StatusMenu(AppSettings &settings, WindowReturnService &returns, MenuCommands commands, QObject *parent)
    : QObject(parent), m_settings(settings), m_returns(returns), m_commands(std::move(commands))
{
}

StatusMenu::~StatusMenu() = default;

// May be called again, as after a change of language: the icon and its click connection stay,
// while the logo, the tooltip and the menu are renewed.
void StatusMenu::configure()
{
    if (!m_trayIcon) {
        m_trayIcon = std::make_unique<QSystemTrayIcon>();
        // A left click opens the menu too, as the right click does.
        connect(m_trayIcon.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            // The right click arrives with another reason and is served by setContextMenu(), so
            // testing for Trigger keeps the menu from being opened twice.
            if (reason == QSystemTrayIcon::Trigger && m_menu)
                m_menu->popup(QCursor::pos());
        });
    }
    // If no image can be had, the icon keeps what it showed before. The colour is taken from the
    // current palette at each call.
    if (const auto logo = BrandIcon::image(trayIconSize, 0))
        m_trayIcon->setIcon(logo->icon(QApplication::palette().color(QPalette::WindowText)));
    m_trayIcon->setToolTip(L10n::tr("Vantrel — Bring windows here"));

    // The old menu may be the one that ran the command which got us here: it goes once control
    // is back in the event loop.
    if (m_menu)
        m_menu.release()->deleteLater();
    // m_items still points into the old menu here. All nine entries are replaced below, before the
    // event loop can delete that menu.
    m_menu = std::make_unique<QMenu>();
    m_menu->setObjectName("statusMenu");
    const MenuCommands &c = m_commands;
    addItem(Item::toggleLauncher, launcherTitle(m_settings), c.toggleLauncher);
    addItem(Item::chooseDisplay, displayTitle(m_settings), c.chooseDisplay);
    // Left untitled, as retitleReturnItem() forms the text with the count; it has to come after,
    // since it looks the item up in m_items.
    addItem(Item::returnWindows, {}, c.returnWindows);
    retitleReturnItem();
    addItem(Item::settings, L10n::tr("Settings…"), c.showSettings)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
    addItem(Item::help, L10n::tr("Permissions and help…"), c.showHelp);
    addItem(Item::retryShortcut, L10n::tr("Register shortcut again"), c.retryShortcut);
    m_menu->addSeparator();
    addItem(Item::about, L10n::tr("About Vantrel…"), c.showAbout);
    addItem(Item::updates,
            MenuCommands::read(c.updatesConfigured) ? L10n::tr("Check for Updates…") : L10n::tr("About updates…"),
            c.checkForUpdates);
    m_menu->addSeparator();
    addItem(Item::quit, L10n::tr("Quit Vantrel"), c.quit)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    // Belongs to this one menu, so it is made again for every new one.
    connect(m_menu.get(), &QMenu::aboutToShow, this, &StatusMenu::validate);
    // The tray icon does not take ownership of the menu; m_menu keeps it.
    m_trayIcon->setContextMenu(m_menu.get());
}

void StatusMenu::show()
{
    if (m_trayIcon)
        m_trayIcon->show();
}

// Needs m_menu to be set. The action is returned so that the caller can add a shortcut, and
// `command` is copied into the connection.
QAction *StatusMenu::addItem(Item item, const QString &title, const std::function<void()> &command)
{
    QAction *action = m_menu->addAction(title);
    action->setObjectName(itemName(item));
    // Menu titles are plain text: no "&" mnemonics.
    action->setIconVisibleInMenu(false);
    connect(action, &QAction::triggered, this, [command] { MenuCommands::run(command); });
    m_items[int(item)] = action;
    return action;
}

QAction *StatusMenu::action(Item item) const
{
    return m_items[int(item)];
}

// Changes the texts in place, so a menu that is open at the time stays open.
void StatusMenu::updateShortcutTitles()
{
    if (QAction *item = action(Item::toggleLauncher))
        item->setText(launcherTitle(m_settings));
    if (QAction *item = action(Item::chooseDisplay))
        item->setText(displayTitle(m_settings));
}

void StatusMenu::retitleReturnItem()
{
    if (QAction *item = action(Item::returnWindows))
        item->setText(L10n::tr("Return to original displays (%1$@)", {QString::number(m_returns.count())}));
}

// The pruning comes before the count is read, so the title and the enabled state agree on the
// entries that are left.
void StatusMenu::validate()
{
    const bool moving = MenuCommands::read(m_commands.isMoving);
    const bool updating = MenuCommands::read(m_commands.isUpdating);
    // Pruning during a move could drop the window being moved.
    if (!moving)
        m_returns.prune();
    retitleReturnItem();
    const auto enable = [this](Item item, bool enabled) {
        if (QAction *a = action(item))
            a->setEnabled(enabled);
    };
    enable(Item::returnWindows, m_commands.canReturnWindows(m_returns.count()));
    enable(Item::updates, m_commands.canRunUpdateCommand());
    // Matches the guards of the delegate's own commands, several of which return without effect
    // during a move or an update.
    for (Item item : {Item::toggleLauncher, Item::chooseDisplay, Item::settings, Item::help})
        enable(item, !moving && !updating);
    // Stay enabled during a move or an update, as their commands decide for themselves:
    // AppDelegate::quitApp(), for one, returns while a window is being moved.
    for (Item item : {Item::retryShortcut, Item::about, Item::quit})
        enable(item, true);
}

} // namespace vantrel
