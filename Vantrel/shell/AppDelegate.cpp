// The hub of the program: wires the services, the launcher, the tray and the windows together.
#include "Vantrel/shell/AppDelegate.h"

#include "Vantrel/services/L10n.h"
#include "Vantrel/shell/AppServices.h"
#include "Vantrel/shell/LauncherControl.h"
#include "Vantrel/shell/ShellWindows.h"
#include "Vantrel/shell/ShortcutCommands.h"
#include "Vantrel/shell/StatusMenu.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QSystemTrayIcon>

namespace vantrel {

namespace {

// Seconds after the start before the launcher reads what its first showing needs.
constexpr double launcherPreparationDelay = 0.25;

// A callable that runs `method` on the delegate while it exists.
template<class Method>
std::function<void()> weakly(AppDelegate *delegate, Method method)
{
    // The QPointer turns null when the delegate is destroyed, so a callable still held by a menu,
    // a window or a service then does nothing instead of calling into a dead object.
    return [self = QPointer<AppDelegate>(delegate), method] {
        if (self)
            (self.data()->*method)();
    };
}

} // namespace

// Only builds the parts and their callables; signals, shortcuts and the tray icon start in
// launch(). `launcher` may be null, so the methods below test it before use and do without it.
AppDelegate::AppDelegate(AppServices &services, Platform platform, LauncherControl *launcher, QObject *parent)
    : QObject(parent), m_services(services), m_platform(platform), m_launcher(launcher)
{
    m_shortcuts = std::make_unique<ShortcutCommands>(m_services.settings, m_services.launcherShortcut,
                                                     m_services.displayShortcut);
    // menuCommands() can be called before m_windows exists, because its callables look up the
    // members when they run, not when they are made.
    m_statusMenu = std::make_unique<StatusMenu>(m_services.settings, m_services.windows.returns, menuCommands());

    ShellWindows::Actions actions;
    const QPointer<AppDelegate> self(this);
    actions.applyShortcut = [self](const ShortcutBinding &binding) {
        if (self)
            self->applyShortcut(binding);
    };
    actions.applySelectionShortcut = [self](const ShortcutBinding &binding) {
        if (self)
            self->applySelectionShortcut(binding);
    };
    actions.chooseDisplay = weakly(this, &AppDelegate::chooseDisplay);
    actions.showHelp = weakly(this, &AppDelegate::showHelp);
    actions.showAbout = weakly(this, &AppDelegate::showAbout);
    actions.checkForUpdates = weakly(this, &AppDelegate::checkForUpdates);
    // Calls the launcher directly and not through a guarded command, so it has to check for a
    // running update itself. `self` is tested first, as the other conditions go through it.
    actions.startLauncher = [self] {
        if (self && !self->isUpdating() && self->m_launcher)
            self->m_launcher->show(false, true);
    };
    m_windows = std::make_unique<ShellWindows>(m_services, m_platform, menuCommands(), std::move(actions));
    // hasTray() asks this callable every time; if it is empty, hasTray() reports a tray.
    trayAvailable = [] { return QSystemTrayIcon::isSystemTrayAvailable(); };
}

AppDelegate::~AppDelegate() = default;

// Called twice by the constructor, for the tray menu and for the windows, which each get their own
// set. When the delegate is gone, the guards answer false and the commands do nothing.
MenuCommands AppDelegate::menuCommands()
{
    MenuCommands commands;
    const QPointer<AppDelegate> self(this);
    commands.isMoving = [self] { return self && self->isMoving(); };
    commands.isUpdating = [self] { return self && self->isUpdating(); };
    commands.updatesConfigured = [self] { return self && self->m_services.updates.isConfigured(); };
    commands.canCheckForUpdates = [self] { return self && self->m_services.updates.canCheck(); };
    commands.toggleLauncher = weakly(this, &AppDelegate::toggleLauncher);
    commands.chooseDisplay = weakly(this, &AppDelegate::chooseDisplay);
    commands.returnWindows = weakly(this, &AppDelegate::returnWindows);
    commands.showSettings = weakly(this, &AppDelegate::showSettings);
    commands.showHelp = weakly(this, &AppDelegate::showHelp);
    commands.retryShortcut = weakly(this, &AppDelegate::retryShortcut);
    commands.showAbout = weakly(this, &AppDelegate::showAbout);
    commands.checkForUpdates = weakly(this, &AppDelegate::checkForUpdates);
    commands.quit = weakly(this, &AppDelegate::quitApp);
    return commands;
}

// The order matters: the update hooks are set before updates.start(), the press handlers and the
// status connection before the shortcuts are registered, and the menu is configured before it is
// shown, since StatusMenu::show() does nothing without a tray icon. The help check comes last
// because it reads the outcome of the registration.
void AppDelegate::launch()
{
    const QPointer<AppDelegate> self(this);
    connect(&m_services.settings, &AppSettings::languagePreferenceChanged, this, &AppDelegate::refreshLanguage);

    UpdateService &updates = m_services.updates;
    // Lets an update begin when no window is being moved and the launcher is not shown. Without a
    // launcher both conditions hold and the answer is true; without a delegate it is false.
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

    // The subscription lasts as long as this handle is kept; willTerminate() resets it.
    m_displayChanges = m_platform.displays.subscribeChanges(weakly(this, &AppDelegate::displaysChanged));
    // Capturing the bare `this` is enough here: it is also the connection's context object, so Qt
    // drops the connection when the delegate is destroyed.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            refreshPermissions();
    });

    // Once the start's own work is done: the first showing then finds what later ones find.
    if (m_launcher)
        m_platform.executor.scheduleAfter(launcherPreparationDelay, [self] {
            // The program may have begun to end during the delay, so m_terminated is checked as
            // well as the delegate and the launcher.
            if (self && self->m_launcher && !self->m_terminated)
                self->m_launcher->prepare();
        });

    // Help opens at the start if a permission is missing, the shortcuts have a status to report or
    // there is no tray. With both permissions, an empty status and a tray, no window opens.
    PermissionService &permissions = m_services.permissions;
    if (!permissions.accessibility() || !permissions.screenCapture() || !shortcutStatus().isEmpty() || !hasTray())
        showHelp();
}

bool AppDelegate::isMoving() const
{
    return m_launcher && m_launcher->isMoving();
}

bool AppDelegate::hasTray() const
{
    return !trayAvailable || trayAvailable();
}

bool AppDelegate::isUpdating() const
{
    return m_services.updates.sessionInProgress();
}

bool AppDelegate::shouldTerminate() const
{
    return !isMoving();
}

// Runs its steps once, however often it is called. The flag is set before anything else, so a call
// made from within one of the steps returns at once, and terminated() is emitted when the
// shortcuts, the launcher and the subscriptions are already dealt with.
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

// A quit asked for while a window is being moved is dropped, not postponed: it has to be asked for
// again after the move.
void AppDelegate::quitApp()
{
    if (!shouldTerminate())
        return;
    terminateNow();
}

// Skips the check for a move that quitApp() makes. exit(0) tells the event loop to return, so the
// cleanup has to come before it.
void AppDelegate::terminateNow()
{
    willTerminate();
    QCoreApplication::exit(0);
}

// Shows and does not toggle: a launcher already on screen is not closed by this call.
void AppDelegate::reopen()
{
    if (!isUpdating() && m_launcher)
        m_launcher->show(false, true);
}

// A hidden launcher is shown, a shown one without the keyboard gets it back, and a shown one that
// has nothing to take back is closed.
void AppDelegate::toggleLauncher()
{
    if (isUpdating() || !m_launcher)
        return;
    m_windows->hideHelp();
    if (m_launcher->isShown()) {
        // A shown launcher that lost the keyboard (a moved window took it) gets it back first.
        if (!m_launcher->takeKeyboard())
            m_launcher->closeLauncher();
        // Without this return the launcher just closed would be shown again below.
        return;
    }
    m_launcher->show(false, true);
}

void AppDelegate::chooseDisplay()
{
    if (isUpdating() || isMoving() || !m_launcher)
        return;
    m_windows->hideHelp();
    // The first argument is the forceSelection of LauncherControl::show(), the one difference from
    // the call in toggleLauncher().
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
    // Without a configured feed the command leads to the version window. showAbout() hides the
    // launcher itself, so returning here skips nothing.
    if (!m_services.updates.isConfigured()) {
        showAbout();
        return;
    }
    if (m_launcher)
        m_launcher->hide();
    m_services.updates.checkForUpdates();
}

// The registration is tried even during a move or an update; showSettings() then returns without
// opening its window.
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
    // A copy, as the tray notice is appended to it and the text kept by m_shortcuts must stay as
    // it is. With a status and no tray the window gets the status, a line break and the notice;
    // with an empty status, the notice alone.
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

// Runs each time the application becomes active, so a permission granted meanwhile in another
// program can be noticed on return.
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
    m_statusMenu->updateShortcutTitles();
}

void AppDelegate::refreshLanguage()
{
    m_services.launcherShortcut.refreshLanguage();
    m_services.displayShortcut.refreshLanguage();
    // The tray menu's items hold finished translations, so the menu is built anew rather than
    // retitled.
    configureMenu();
    m_windows->refreshLanguage();
    if (m_launcher)
        m_launcher->refreshLanguage();
}

} // namespace vantrel
