// The launcher coordinator behind the shell's LauncherControl, made after the start has shown the tray.
#include "Vantrel/shell/app/DeferredLauncher.h"

#include "Vantrel/launcher/coordinator/LauncherCoordinator.h"

namespace vantrel {

// Keeps what a LauncherCoordinator needs and builds one at the first demand. A demand is either a
// forwarded call or the task posted by makeSoon(); both end in coordinator(), so the second to
// arrive finds the object already made. The permissions callback is stored apart from the
// coordinator and joined to it by connectShowPermissions(), which runs after either of the two
// changes.
DeferredLauncher::DeferredLauncher(Platform platform, PermissionService &permissions, AppSettings &settings,
                                   WindowServices &windows)
    : m_platform(platform), m_permissions(permissions), m_settings(settings), m_windows(windows)
{
}

// The flag is cleared and the callback disconnected before the members go, so neither a pending
// task nor a signal during the coordinator's destruction reaches the receiver.
DeferredLauncher::~DeferredLauncher()
{
    *m_alive = false;
    QObject::disconnect(m_showPermissionsConnection);
}

void DeferredLauncher::makeSoon()
{
    m_platform.executor.post([this, alive = std::weak_ptr<bool>(m_alive)] {
        if (const auto still = alive.lock(); still && *still)
            coordinator();
    });
}

LauncherCoordinator &DeferredLauncher::coordinator()
{
    if (!m_coordinator) {
        m_coordinator = std::make_unique<LauncherCoordinator>(m_platform, m_permissions, m_settings, m_windows);
        // Attaches a callback that was set before the coordinator existed; without this call it
        // would stay unconnected until set again.
        connectShowPermissions();
    }
    return *m_coordinator;
}

void DeferredLauncher::connectShowPermissions()
{
    QObject::disconnect(m_showPermissionsConnection);
    if (m_coordinator && m_showPermissions)
        m_showPermissionsConnection = QObject::connect(m_coordinator.get(), &LauncherCoordinator::permissionsRequested,
                                                       m_coordinator.get(), m_showPermissions);
}

bool DeferredLauncher::isMoving() const
{
    return m_coordinator && m_coordinator->isMoving();
}

bool DeferredLauncher::isShown() const
{
    return m_coordinator && m_coordinator->isShown();
}

void DeferredLauncher::show(bool forceSelection, bool moveCursor)
{
    coordinator().show(forceSelection, moveCursor);
}

void DeferredLauncher::hide()
{
    // With no coordinator nothing is on screen, so hiding does not build one just to hide it.
    if (m_coordinator)
        m_coordinator->hide();
}

void DeferredLauncher::closeLauncher()
{
    coordinator().closeLauncher();
}

bool DeferredLauncher::takeKeyboard()
{
    return m_coordinator && m_coordinator->takeKeyboard();
}

void DeferredLauncher::returnWindows()
{
    coordinator().returnWindows();
}

void DeferredLauncher::displaysChanged()
{
    coordinator().displaysChanged();
}

void DeferredLauncher::refreshLanguage()
{
    coordinator().refreshLanguage();
}

void DeferredLauncher::prepare()
{
    coordinator().prepare();
}

void DeferredLauncher::setShowPermissions(std::function<void()> showPermissions)
{
    m_showPermissions = std::move(showPermissions);
    connectShowPermissions();
}

} // namespace vantrel
