// The launcher coordinator behind the shell's LauncherControl, made after the start has shown the tray.
#include "Vantrel/shell/app/CoordinatorLauncher.h"

#include "Vantrel/launcher/coordinator/LauncherCoordinator.h"

namespace vantrel {

// Stands in front of a LauncherCoordinator that is built late. Calls that need the launcher go
// through coordinator(), which builds it once and then hands out the same object, while
// isMoving(), isShown(), hide() and takeKeyboard() only look at the pointer and do nothing or
// answer false while it is null. The permissions callback is kept here, so it can be set before or
// after the coordinator exists.
CoordinatorLauncher::CoordinatorLauncher(Platform platform, PermissionService &permissions, AppSettings &settings,
                                         WindowServices &windows)
    : m_platform(platform), m_permissions(permissions), m_settings(settings), m_windows(windows)
{
}

CoordinatorLauncher::~CoordinatorLauncher()
{
    *m_alive = false;
    QObject::disconnect(m_showPermissionsConnection);
}

void CoordinatorLauncher::makeSoon()
{
    // The posted task may run after this object is gone. It holds the flag weakly and tests it
    // before touching `this`; a failed lock or a false flag ends the task.
    m_platform.executor.post([this, alive = std::weak_ptr<bool>(m_alive)] {
        if (const auto still = alive.lock(); still && *still)
            coordinator();
    });
}

LauncherCoordinator &CoordinatorLauncher::coordinator()
{
    if (!m_coordinator) {
        m_coordinator = std::make_unique<LauncherCoordinator>(m_platform, m_permissions, m_settings, m_windows);
        connectShowPermissions();
    }
    return *m_coordinator;
}

void CoordinatorLauncher::connectShowPermissions()
{
    // Dropping the old connection first keeps a second setShowPermissions() from leaving two
    // receivers. Without a coordinator or a callback nothing is connected, and whichever arrives
    // later makes the connection.
    QObject::disconnect(m_showPermissionsConnection);
    if (m_coordinator && m_showPermissions)
        m_showPermissionsConnection = QObject::connect(m_coordinator.get(), &LauncherCoordinator::permissionsRequested,
                                                       m_coordinator.get(), m_showPermissions);
}

bool CoordinatorLauncher::isMoving() const
{
    return m_coordinator && m_coordinator->isMoving();
}

bool CoordinatorLauncher::isShown() const
{
    return m_coordinator && m_coordinator->isShown();
}

void CoordinatorLauncher::show(bool forceSelection, bool moveCursor)
{
    coordinator().show(forceSelection, moveCursor);
}

void CoordinatorLauncher::hide()
{
    if (m_coordinator)
        m_coordinator->hide();
}

void CoordinatorLauncher::closeLauncher()
{
    coordinator().closeLauncher();
}

bool CoordinatorLauncher::takeKeyboard()
{
    return m_coordinator && m_coordinator->takeKeyboard();
}

void CoordinatorLauncher::returnWindows()
{
    coordinator().returnWindows();
}

void CoordinatorLauncher::displaysChanged()
{
    coordinator().displaysChanged();
}

void CoordinatorLauncher::refreshLanguage()
{
    coordinator().refreshLanguage();
}

void CoordinatorLauncher::prepare()
{
    coordinator().prepare();
}

void CoordinatorLauncher::setShowPermissions(std::function<void()> showPermissions)
{
    m_showPermissions = std::move(showPermissions);
    connectShowPermissions();
}

} // namespace vantrel
