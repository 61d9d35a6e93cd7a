// The hub of the program: wires the services, the launcher, the tray and the windows together.
#include "Vantrel/shell/app/AppDelegate.h"

#include "Vantrel/shell/app/AppActivity.h"
#include "Vantrel/shell/app/AppCommandHandlers.h"
#include "Vantrel/shell/app/AppCommands.h"
#include "Vantrel/shell/app/LauncherControl.h"
#include "Vantrel/shell/app/ShellWindows.h"
#include "Vantrel/shell/app/StatusMenu.h"
#include "Vantrel/shell/assembly/AppServices.h"
#include "Vantrel/shell/assembly/ShortcutCommands.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QWindow>

namespace vantrel {

namespace {

// Seconds after the start before the launcher reads what its first showing needs.
constexpr double launcherPreparationDelay = 0.25;

// A callable that runs `method` on `target` while it exists.
template<class Target>
std::function<void()> weakly(Target *target, void (Target::*method)())
{
    // QPointer turns null when the target is destroyed, so a callable still stored elsewhere then
    // does nothing instead of calling into a dead object.
    return [self = QPointer<Target>(target), method] {
        if (self)
            (self.data()->*method)();
    };
}

} // namespace

AppDelegate::AppDelegate(AppServices &services, Platform platform, LauncherControl *launcher, TrayCheck trayAvailable,
                         QObject *parent)
    : QObject(parent), m_services(services), m_platform(platform), m_launcher(launcher)
{
    UpdateService &updates = m_services.updates;
    WindowReturnService &returns = m_services.windows.returns;
    // AppActivity calls this reader in its own constructor, so m_launcher must already be set.
    // Capturing the two local references binds to the services themselves, which is why the reader
    // stays valid after this constructor returns.
    m_activity = std::make_unique<AppActivity>([this, &updates, &returns] {
        AppActivity::Readings now;
        now.moving = m_launcher && m_launcher->isMoving();
        // Counts only together with a move: isRestoring() true while the launcher is not moving
        // gives returning false, and state() is then idle or updating.
        now.returning = now.moving && returns.isRestoring();
        now.updating = updates.sessionInProgress();
        now.updatesConfigured = updates.isConfigured();
        now.canCheckForUpdates = updates.canCheck();
        return now;
    });
    for (auto changed : {&UpdateService::isConfiguredChanged, &UpdateService::canCheckChanged,
                         &UpdateService::sessionInProgressChanged})
        connect(&updates, changed, m_activity.get(), &AppActivity::refresh);
    connect(&returns, &WindowReturnService::isRestoringChanged, m_activity.get(), &AppActivity::refresh);
    // A move tells no end of its own: the state is read again whenever focus changes windows, so
    // that a window's shortcuts are not held back by a move long over.
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, m_activity.get(), &AppActivity::refresh);

    // The order of construction matters from here on: the commands take the activity, the menu and
    // the windows take the commands, and the handlers take nearly all of them by reference.
    m_commands = std::make_unique<AppCommands>(m_services.settings, returns, *m_activity);
    m_shortcuts = std::make_unique<ShortcutCommands>(m_services.settings, m_services.launcherShortcut,
                                                     m_services.displayShortcut);
    m_statusMenu = std::make_unique<StatusMenu>(returns, *m_commands);
    m_windows = std::make_unique<ShellWindows>(m_services, m_platform, *m_commands);
    // An empty trayAvailable is replaced by Qt's own check, so hasTray() can call its function
    // without testing it first.
    m_handlers = std::make_unique<AppCommandHandlers>(
        m_services, m_launcher, *m_activity, *m_commands, *m_windows, *m_shortcuts,
        trayAvailable ? std::move(trayAvailable) : TrayCheck([] { return QSystemTrayIcon::isSystemTrayAvailable(); }));
    connect(m_handlers.get(), &AppCommandHandlers::terminationRequested, this, &AppDelegate::terminateNow);
    connect(m_windows.get(), &ShellWindows::shortcutApplied, m_shortcuts.get(), &ShortcutCommands::applyShortcut);
    connect(m_windows.get(), &ShellWindows::selectionShortcutApplied, m_shortcuts.get(),
            &ShortcutCommands::applySelectionShortcut);
    // Goes to reopen() rather than toggleLauncher(), so a request from a window does not close a
    // launcher that is already shown.
    connect(m_windows.get(), &ShellWindows::launcherStartRequested, m_handlers.get(), &AppCommandHandlers::reopen);
}

AppDelegate::~AppDelegate() = default;

void AppDelegate::launch()
{
    // For the callbacks handed to the updater, the displays and the executor: each tests it before
    // touching a member, as it may be called after this object is gone.
    const QPointer<AppDelegate> self(this);
    AppCommandHandlers *handlers = m_handlers.get();

    // What the user presses and sees first: the shortcuts (one round trip), then the tray icon; the
    // rest after them.
    m_services.launcherShortcut.onPress = weakly(handlers, &AppCommandHandlers::toggleLauncher);
    m_services.displayShortcut.onPress = weakly(handlers, &AppCommandHandlers::chooseDisplay);
    // Connected before registerAtLaunch(), so a status reported during the registration already
    // retitles the two shortcut items.
    connect(m_shortcuts.get(), &ShortcutCommands::statusChanged, m_commands.get(), &AppCommands::retitleShortcuts);
    m_shortcuts->registerAtLaunch();
    m_statusMenu->configure();
    m_statusMenu->show();

    connect(&m_services.settings, &AppSettings::languagePreferenceChanged, this, &AppDelegate::refreshLanguage);
    UpdateService &updates = m_services.updates;
    // Both hooks are set before start(), so the updater has them from its first step. This one
    // answers false during a move, while the launcher is shown, or once this object is gone.
    updates.mayBeginUpdate = [self] {
        return self && self->m_activity->allowsNow(AppActivity::Rule::noMove)
               && !(self->m_launcher && self->m_launcher->isShown());
    };
    updates.prepareForUpdate = [self] {
        if (!self)
            return;
        if (self->m_launcher)
            self->m_launcher->hide();
        self->m_windows->hideHelp();
    };
    updates.start(m_services.bundle);

    if (m_launcher)
        m_launcher->setShowPermissions(weakly(handlers, &AppCommandHandlers::showHelp));

    m_displayChanges = m_platform.displays.subscribeChanges([self] {
        if (self && self->m_launcher)
            self->m_launcher->displaysChanged();
    });
    // Permissions can be changed in another program while this one is in the background, so they
    // are read again each time it becomes active.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            m_services.permissions.refresh();
    });

    // Once the start's own work is done: the first showing then finds what later ones find.
    if (m_launcher)
        m_platform.executor.scheduleAfter(launcherPreparationDelay, [self] {
            // The program may be ending before the delay is over: after a quit at 0.1 s, the call
            // at 0.25 s finds m_terminated set and prepares nothing.
            if (self && self->m_launcher && !self->m_terminated)
                self->m_launcher->prepare();
        });

    // One missing permission, a shortcut status to report or a missing tray is enough to open the
    // help at the start. showHelp() still applies its own idle rule.
    PermissionService &permissions = m_services.permissions;
    if (!permissions.accessibility() || !permissions.screenCapture() || !m_shortcuts->shortcutStatus().isEmpty()
        || !handlers->hasTray())
        handlers->showHelp();
}

void AppDelegate::willTerminate()
{
    if (m_terminated)
        return;
    // Set before the work below, so a second or nested call returns at once and terminated() is
    // emitted a single time.
    m_terminated = true;
    m_services.launcherShortcut.unregister();
    m_services.displayShortcut.unregister();
    if (m_launcher)
        m_launcher->hide();
    m_displayChanges.reset();
    // Drops only the connections whose receiver is this object, such as the one to
    // applicationStateChanged; the focus connection belongs to m_activity and stays.
    disconnect(qGuiApp, nullptr, this, nullptr);
    emit terminated();
}

void AppDelegate::terminateNow()
{
    // The shortcuts are released and the launcher hidden first; exit() then only tells the event
    // loop to return, with code 0.
    willTerminate();
    QCoreApplication::exit(0);
}

void AppDelegate::refreshLanguage()
{
    m_services.launcherShortcut.refreshLanguage();
    m_services.displayShortcut.refreshLanguage();
    // AppCommands connected to the language change in its constructor, before launch() connected
    // this slot. Qt calls slots in order of connection, so the action titles are already in the
    // new language when the menu is made anew.
    m_statusMenu->configure();
    m_windows->refreshLanguage();
    if (m_launcher)
        m_launcher->refreshLanguage();
}

} // namespace vantrel
