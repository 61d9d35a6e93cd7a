// The launcher coordinator behind the shell's LauncherControl.
#pragma once

#include "Vantrel/launcher/LauncherCoordinator.h"
#include "Vantrel/shell/LauncherControl.h"

namespace vantrel {

// Forwards every call; the coordinator outlives the object.
class CoordinatorLauncher final : public LauncherControl {
public:
    explicit CoordinatorLauncher(LauncherCoordinator &coordinator) : m_coordinator(coordinator) {}
    // The coordinator outlives this object and is both sender and receiver of the connection, so
    // the connection would not end by itself and the callable would go on being run.
    ~CoordinatorLauncher() override { QObject::disconnect(m_showPermissions); }

    bool isMoving() const override { return m_coordinator.isMoving(); }
    bool isShown() const override { return m_coordinator.isShown(); }
    void show(bool forceSelection, bool moveCursor) override { m_coordinator.show(forceSelection, moveCursor); }
    void hide() override { m_coordinator.hide(); }
    void closeLauncher() override { m_coordinator.closeLauncher(); }
    bool takeKeyboard() override { return m_coordinator.takeKeyboard(); }
    void returnWindows() override { m_coordinator.returnWindows(); }
    void displaysChanged() override { m_coordinator.displaysChanged(); }
    void refreshLanguage() override { m_coordinator.refreshLanguage(); }
    void prepare() override { m_coordinator.prepare(); }
    // One receiver at a time: a later one replaces the earlier.
    void setShowPermissions(std::function<void()> showPermissions) override
    {
        // Done before the test, so an empty function just removes the present receiver. After
        // setting A and then B, a request reaches B alone; after an empty function it reaches
        // neither.
        QObject::disconnect(m_showPermissions);
        if (showPermissions)
            m_showPermissions = QObject::connect(&m_coordinator, &LauncherCoordinator::permissionsRequested,
                                                 &m_coordinator, std::move(showPermissions));
    }

private:
    LauncherCoordinator &m_coordinator;
    // Default-constructed until a receiver is set. Disconnecting such a handle, or one already
    // disconnected, has no effect, so neither use above has to test it.
    QMetaObject::Connection m_showPermissions;
};

} // namespace vantrel
