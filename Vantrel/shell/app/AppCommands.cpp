// The program's commands, one QAction each, shared by the tray menu, the menu bar and the windows.
#include "Vantrel/shell/app/AppCommands.h"

#include "Vantrel/services/AppSettings.h"
#include "Vantrel/services/L10n.h"
#include "Vantrel/services/WindowReturnService.h"
#include "Vantrel/shell/app/AppActivity.h"

#include <QAction>

namespace vantrel {

namespace {

using Command = AppCommands::Command;
using Rule = AppActivity::Rule;

const char *commandName(Command command)
{
    switch (command) {
    case Command::toggleLauncher:
        return "command.toggleLauncher";
    case Command::chooseDisplay:
        return "command.chooseDisplay";
    case Command::returnWindows:
        return "command.returnWindows";
    case Command::settings:
        return "command.settings";
    case Command::help:
        return "command.help";
    case Command::retryShortcut:
        return "command.retryShortcut";
    case Command::about:
        return "command.about";
    case Command::updates:
        return "command.updates";
    case Command::quit:
        return "command.quit";
    }
    return "";
}

// The title with its global shortcut in the menu's shortcut column, where Ctrl+, and Ctrl+Q
// stand: QMenu puts what follows a tab there. Not a QAction shortcut: the desktop grabs the key.
QString withShortcutColumn(const QString &key, const ShortcutBinding &shortcut)
{
    QString title = L10n::tr(key, {QStringLiteral("\t") + shortcut.displayText()});
    // The column starts at the tab: the blanks the translation put before it go.
    // Tabs are blanks too: a run of them before the column becomes one.
    for (qsizetype tab = title.indexOf(u'\t'); tab >= 0; tab = title.indexOf(u'\t', tab + 1)) {
        qsizetype start = tab;
        while (start > 0 && title[start - 1].isSpace())
            --start;
        title.remove(start, tab - start);
        tab = start;
    }
    return title;
}

} // namespace

AppCommands::AppCommands(AppSettings &settings, WindowReturnService &returns, AppActivity &activity, QObject *parent)
    : QObject(parent), m_settings(settings), m_returns(returns), m_activity(activity)
{
    for (int i = 0; i < commandCount; ++i) {
        const auto command = Command(i);
        auto *action = new QAction(this);
        action->setObjectName(QLatin1String(commandName(command)));
        // Menu titles are plain text: no "&" mnemonics, no icons.
        action->setIconVisibleInMenu(false);
        // The shortcuts work while one of the program's windows is active, also with the menu closed.
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, [this, command] { run(command); });
        m_actions[i] = action;
    }
    action(Command::settings)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
    action(Command::quit)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));

    connect(&m_activity, &AppActivity::changed, this, [this] {
        retitleCounts();
        applyRules();
    });
    connect(&m_returns, &WindowReturnService::countChanged, this, [this] {
        retitleCounts();
        applyRules();
    });
    connect(&m_settings, &AppSettings::languagePreferenceChanged, this, &AppCommands::retitle);
    retitle();
}

AppCommands::~AppCommands() = default;

bool AppCommands::allows(Command command) const
{
    switch (command) {
    // Windows to return, none being moved or returned, no update under way.
    case Command::returnWindows:
        return m_activity.allows(Rule::idle) && m_returns.count() >= 1;
    // With updates off it opens the version window; otherwise a check must be able to start.
    // Never while a window is being moved or returned.
    case Command::updates:
        return m_activity.allows(Rule::noMove) && (!m_activity.updatesConfigured() || m_activity.canCheckForUpdates());
    case Command::toggleLauncher:
    case Command::chooseDisplay:
    case Command::settings:
    case Command::help:
        return m_activity.allows(Rule::idle);
    case Command::retryShortcut:
    case Command::about:
    case Command::quit:
        return true;
    }
    return false;
}

void AppCommands::applyRules()
{
    for (int i = 0; i < commandCount; ++i)
        m_actions[i]->setEnabled(allows(Command(i)));
}

void AppCommands::refresh()
{
    m_activity.refresh();
    retitleCounts();
    applyRules();
}

void AppCommands::retitle()
{
    retitleShortcuts();
    action(Command::settings)->setText(L10n::tr("Settings…"));
    action(Command::help)->setText(L10n::tr("Permissions and help…"));
    action(Command::retryShortcut)->setText(L10n::tr("Register shortcut again"));
    action(Command::about)->setText(L10n::tr("About Vantrel…"));
    action(Command::quit)->setText(L10n::tr("Quit Vantrel"));
    retitleCounts();
    applyRules();
}

void AppCommands::retitleShortcuts()
{
    action(Command::toggleLauncher)
        ->setText(withShortcutColumn(QStringLiteral("Show / hide launcher  %1$@"), m_settings.preferences().shortcut));
    action(Command::chooseDisplay)
        ->setText(withShortcutColumn(QStringLiteral("Choose destination display…  %1$@"),
                                     m_settings.cursorDestination().selectionShortcut));
}

void AppCommands::retitleCounts()
{
    action(Command::returnWindows)
        ->setText(L10n::tr("Return to original displays (%1$@)", {QString::number(m_returns.count())}));
    action(Command::updates)
        ->setText(m_activity.updatesConfigured() ? L10n::tr("Check for Updates…") : L10n::tr("About updates…"));
}

void AppCommands::run(Command command)
{
    m_activity.refresh();
    if (!allows(command))
        return;
    switch (command) {
    case Command::toggleLauncher:
        emit toggleLauncherRequested();
        break;
    case Command::chooseDisplay:
        emit chooseDisplayRequested();
        break;
    case Command::returnWindows:
        emit returnWindowsRequested();
        break;
    case Command::settings:
        emit settingsRequested();
        break;
    case Command::help:
        emit helpRequested();
        break;
    case Command::retryShortcut:
        emit retryShortcutRequested();
        break;
    case Command::about:
        emit aboutRequested();
        break;
    case Command::updates:
        emit updatesRequested();
        break;
    case Command::quit:
        emit quitRequested();
        break;
    }
}

} // namespace vantrel
