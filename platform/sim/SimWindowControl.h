// Window control on the simulated desktop: each typed request answered by the scripted applications and windows.
#pragma once

#include "platform/WindowControl.h"

#include <optional>

namespace vantrel::sim {

class SimApp;
class SimPermissions;
class SimWindow;
class SimWorkspace;

// Finds the scripted application or window behind a handle and asks it in the order a window-manager
// client would, so that the windows' logs and scripted answers follow each request. Without the
// window-control permission every request that asks an application or window, owner() aside,
// answers notPermitted.
class SimWindowControl final : public WindowControl {
public:
    SimWindowControl(SimWorkspace &workspace, SimPermissions &permissions);

    WindowHandle application(std::int32_t pid) override;
    void setMessagingTimeout(const WindowHandle &handle, float seconds) override;
    WindowResult<std::vector<WindowHandle>> windows(const WindowHandle &application) override;
    // A window's title, or the application's name.
    WindowResult<QString> title(const WindowHandle &handle) override;
    WindowResult<Point> position(const WindowHandle &window) override;
    WindowResult<Size> size(const WindowHandle &window) override;
    WindowResult<WindowRole> role(const WindowHandle &window) override;
    WindowResult<bool> isMinimized(const WindowHandle &window) override;
    WindowResult<bool> isFullScreen(const WindowHandle &window) override;
    WindowResult<bool> isActive(const WindowHandle &window) override;
    // Asks nothing of the application: answers without the permission and from a hung process.
    WindowResult<std::int32_t> owner(const WindowHandle &handle) override;
    // maximize: the zoom button offers zoom or press; the others: whether the property is settable.
    WindowResult<bool> allows(const WindowHandle &window, WindowChange change) override;
    WindowResult<void> move(const WindowHandle &window, Point position) override;
    WindowResult<void> resize(const WindowHandle &window, Size size) override;
    WindowResult<void> setMinimized(const WindowHandle &window, bool minimized) override;
    // Through the full-screen state when it can be written, else the full-screen button's press.
    WindowResult<void> leaveFullScreen(const WindowHandle &window) override;
    // Through the zoom button: its zoom, else its press when it is a zoom button.
    WindowResult<void> maximize(const WindowHandle &window) override;
    WindowResult<void> raise(const WindowHandle &window) override;
    WindowResult<void> activate(const WindowHandle &window) override;

private:
    // The live application (and, for a window handle, its window) behind a handle, or why none.
    struct Target {
        SimApp *app = nullptr;
        SimWindow *window = nullptr;
        std::optional<WindowControlError> error;
    };
    Target resolve(const WindowHandle &handle) const;
    // `ask` of the open window behind a window handle; unsupported for an application handle.
    template<typename T, typename Ask>
    WindowResult<T> ask(const WindowHandle &handle, Ask request) const;

    SimWorkspace &m_workspace;
    SimPermissions &m_permissions;
};

} // namespace vantrel::sim
