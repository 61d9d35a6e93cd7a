// The launcher coordinator behind the shell's LauncherControl, made after the start has shown the tray.
#pragma once

#include "platform/Platform.h"
#include "Vantrel/shell/app/LauncherControl.h"

#include <QMetaObject>

#include <memory>

namespace vantrel {

class AppSettings;
class LauncherCoordinator;
class PermissionService;
class WindowServices;

// Forwards every call to one launcher coordinator, which it makes on the first call that needs it
// or once makeSoon() asked for it and the event loop turned: the start docks its tray icon and takes
// its shortcuts without waiting for the launcher's panels. Until then nothing of the launcher is
// shown or moving, so questions about it are answered without making it. The services outlive it.
// Main thread only.
class DeferredLauncher final : public LauncherControl {
public:
    DeferredLauncher(Platform platform, PermissionService &permissions, AppSettings &settings, WindowServices &windows);
    ~DeferredLauncher() override;
    DeferredLauncher(const DeferredLauncher &) = delete;
    DeferredLauncher &operator=(const DeferredLauncher &) = delete;

    // Makes the coordinator on the next turn of the event loop, unless a call made it first.
    void makeSoon();
    bool isMade() const { return m_coordinator != nullptr; }

    bool isMoving() const override;
    bool isShown() const override;
    void show(bool forceSelection, bool moveCursor) override;
    void hide() override;
    void closeLauncher() override;
    bool takeKeyboard() override;
    void returnWindows() override;
    void displaysChanged() override;
    void refreshLanguage() override;
    void prepare() override;
    // One receiver at a time: a later one replaces the earlier.
    void setShowPermissions(std::function<void()> showPermissions) override;

private:
    LauncherCoordinator &coordinator();
    void connectShowPermissions();

    Platform m_platform;
    PermissionService &m_permissions;
    AppSettings &m_settings;
    WindowServices &m_windows;
    std::unique_ptr<LauncherCoordinator> m_coordinator;
    std::function<void()> m_showPermissions;
    QMetaObject::Connection m_showPermissionsConnection;
    // Tells a pending makeSoon() that this object is gone.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace vantrel
