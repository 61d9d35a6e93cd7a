// The hub of the program: wires the services, the launcher, the tray and the windows together.
#include "Vantrel/shell/app/AppDelegate.h"

#include "Vantrel/services/L10n.h"
#include "Vantrel/shell/app/AppActivity.h"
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

// A callable that runs `method` on the delegate while it exists.
template<class Method>
std::function<void()> weakly(AppDelegate *delegate, Method method)
{
    return [self = QPointer<AppDelegate>(delegate), method] {
        if (self)
            (self.data()->*method)();
    };
}

} // namespace

AppDelegate::AppDelegate(AppServices &services, Platform platform, LauncherControl *launcher, TrayCheck trayAvailable,
                         QObject *parent)
    : QObject(parent),
      m_services(services),
      m_platform(platform),
      m_launcher(launcher),
      m_trayAvailable(trayAvailable ? std::move(trayAvailable)
                                    : TrayCheck([] { return QSystemTrayIcon::isSystemTrayAvailable(); }))
{
    UpdateService &updates = m_services.updates;
    WindowReturnService &returns = m_services.windows.returns;
    m_activity = std::make_unique<AppActivity>([this, &updates, &returns] {
        AppActivity::Readings now;
        now.moving = m_launcher && m_launcher->isMoving();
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

    m_commands = std::make_unique<AppCommands>(m_services.settings, returns, *m_activity);
    AppCommands *commands = m_commands.get();
    connect(commands, &AppCommands::toggleLauncherRequested, this, &AppDelegate::toggleLauncher);
    connect(commands, &AppCommands::chooseDisplayRequested, this, &AppDelegate::chooseDisplay);
    connect(commands, &AppCommands::returnWindowsRequested, this, &AppDelegate::returnWindows);
    connect(commands, &AppCommands::settingsRequested, this, &AppDelegate::showSettings);
    connect(commands, &AppCommands::helpRequested, this, &AppDelegate::showHelp);
    connect(commands, &AppCommands::retryShortcutRequested, this, &AppDelegate::retryShortcut);
    connect(commands, &AppCommands::aboutRequested, this, &AppDelegate::showAbout);
    connect(commands, &AppCommands::updatesRequested, this, &AppDelegate::checkForUpdates);
    connect(commands, &AppCommands::quitRequested, this, &AppDelegate::quitApp);

    m_shortcuts = std::make_unique<ShortcutCommands>(m_services.settings, m_services.launcherShortcut,
                                                     m_services.displayShortcut);
    m_statusMenu = std::make_unique<StatusMenu>(returns, *m_commands);
    m_windows = std::make_unique<ShellWindows>(m_services, m_platform, *m_commands);
    connect(m_windows.get(), &ShellWindows::shortcutApplied, this, &AppDelegate::applyShortcut);
    connect(m_windows.get(), &ShellWindows::selectionShortcutApplied, this, &AppDelegate::applySelectionShortcut);
    connect(m_windows.get(), &ShellWindows::launcherStartRequested, this, &AppDelegate::reopen);
}

AppDelegate::~AppDelegate() = default;

void AppDelegate::launch()
{
    const QPointer<AppDelegate> self(this);
    connect(&m_services.settings, &AppSettings::languagePreferenceChanged, this, &AppDelegate::refreshLanguage);

    UpdateService &updates = m_services.updates;
    updates.mayBeginUpdate = [self] {
        return self && !self->isMoving() && !(self->m_launcher && self->m_launcher->isShown());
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
        m_launcher->setShowPermissions(weakly(this, &AppDelegate::showHelp));

    GlobalShortcut &shortcut = m_services.launcherShortcut;
    GlobalShortcut &selectionShortcut = m_services.displayShortcut;
    shortcut.onPress = weakly(this, &AppDelegate::toggleLauncher);
    selectionShortcut.onPress = weakly(this, &AppDelegate::chooseDisplay);
    connect(m_shortcuts.get(), &ShortcutCommands::statusChanged, this, &AppDelegate::updateShortcutStatus);
    m_shortcuts->registerAtLaunch();

    configureMenu();
    m_statusMenu->show();

    m_displayChanges = m_platform.displays.subscribeChanges(weakly(this, &AppDelegate::displaysChanged));
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            refreshPermissions();
    });

    // Once the start's own work is done: the first showing then finds what later ones find.
    if (m_launcher)
        m_platform.executor.scheduleAfter(launcherPreparationDelay, [self] {
            if (self && self->m_launcher && !self->m_terminated)
                self->m_launcher->prepare();
        });

    PermissionService &permissions = m_services.permissions;
    if (!permissions.accessibility() || !permissions.screenCapture() || !shortcutStatus().isEmpty() || !hasTray())
        showHelp();
}

bool AppDelegate::isMoving() const
{
    m_activity->refresh();
    return m_activity->isMoving();
}

bool AppDelegate::hasTray() const
{
    return m_trayAvailable();
}

bool AppDelegate::isUpdating() const
{
    m_activity->refresh();
    return m_activity->isUpdating();
}

bool AppDelegate::shouldTerminate() const
{
    return !isMoving();
}

void AppDelegate::willTerminate()
{
    if (m_terminated)
        return;
    m_terminated = true;
    m_services.launcherShortcut.unregister();
    m_services.displayShortcut.unregister();
    if (m_launcher)
        m_launcher->hide();
    m_displayChanges.reset();
    disconnect(qGuiApp, nullptr, this, nullptr);
    emit terminated();
}

void AppDelegate::quitApp()
{
    if (!shouldTerminate())
        return;
    terminateNow();
}

void AppDelegate::terminateNow()
{
    willTerminate();
    QCoreApplication::exit(0);
}

void AppDelegate::reopen()
{
    if (!isUpdating() && m_launcher)
        m_launcher->show(false, true);
}

void AppDelegate::toggleLauncher()
{
    if (isUpdating() || !m_launcher)
        return;
    m_windows->hideHelp();
    if (m_launcher->isShown()) {
        // A shown launcher that lost the keyboard (a moved window took it) gets it back first.
        if (!m_launcher->takeKeyboard())
            m_launcher->closeLauncher();
        return;
    }
    m_launcher->show(false, true);
}

void AppDelegate::chooseDisplay()
{
    if (isUpdating() || isMoving() || !m_launcher)
        return;
    m_windows->hideHelp();
    m_launcher->show(true, true);
}

void AppDelegate::returnWindows()
{
    if (isUpdating() || !m_launcher)
        return;
    m_launcher->returnWindows();
}

void AppDelegate::checkForUpdates()
{
    if (isMoving())
        return;
    if (!m_services.updates.isConfigured()) {
        showAbout();
        return;
    }
    if (m_launcher)
        m_launcher->hide();
    m_services.updates.checkForUpdates();
}

void AppDelegate::retryShortcut()
{
    m_shortcuts->registerAgain();
    showSettings();
}

void AppDelegate::applyShortcut(const ShortcutBinding &binding)
{
    m_shortcuts->applyShortcut(binding);
}

void AppDelegate::applySelectionShortcut(const ShortcutBinding &binding)
{
    m_shortcuts->applySelectionShortcut(binding);
}

void AppDelegate::showAbout()
{
    if (isMoving())
        return;
    if (m_launcher)
        m_launcher->hide();
    m_windows->showAbout();
}

void AppDelegate::showSettings()
{
    if (isMoving() || isUpdating())
        return;
    if (m_launcher)
        m_launcher->hide();
    m_windows->hideHelp();
    m_windows->showSettings();
}

void AppDelegate::showHelp()
{
    if (isUpdating() || isMoving())
        return;
    if (m_launcher)
        m_launcher->hide();
    QString status = shortcutStatus();
    if (!hasTray()) {
        if (!status.isEmpty())
            status += '\n';
        status += L10n::tr("No system tray was found, so Vantrel shows no icon. Its shortcuts work, and starting "
                           "Vantrel again opens the launcher.");
    }
    m_windows->showHelp(status);
}

void AppDelegate::displaysChanged()
{
    if (m_launcher)
        m_launcher->displaysChanged();
}

void AppDelegate::refreshPermissions()
{
    m_services.permissions.refresh();
}

void AppDelegate::configureMenu()
{
    m_statusMenu->configure();
}

const QString &AppDelegate::shortcutStatus() const
{
    return m_shortcuts->shortcutStatus();
}

void AppDelegate::updateShortcutStatus()
{
    m_commands->retitleShortcuts();
}

void AppDelegate::refreshLanguage()
{
    m_services.launcherShortcut.refreshLanguage();
    m_services.displayShortcut.refreshLanguage();
    configureMenu();
    m_windows->refreshLanguage();
    if (m_launcher)
        m_launcher->refreshLanguage();
}

} // namespace vantrel
