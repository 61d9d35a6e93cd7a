// Window control over EWMH/ICCCM: a process's managed windows, their state and the requests that change it.
#pragma once

#include "platform/WindowControl.h"

#include <functional>
#include <vector>

namespace vantrel::x11 {

class XcbConnection;
class X11WindowCache;
class X11WindowControl;
class X11Displays;
struct WindowInfo;

// Whether a managed window counts as one of an application's windows (not a panel, desktop,
// menu or notification).
bool isListedWindow(const WindowInfo &info);

class X11WindowController final : public WindowControl {
public:
    X11WindowController(XcbConnection &connection, X11WindowCache &windows, X11WindowControl &control,
                        X11Displays &displays);

    WindowHandle application(std::int32_t pid) override;
    // Requests go to the window manager and never wait on the application: nothing to bound.
    void setMessagingTimeout(const WindowHandle &handle, float seconds) override;
    WindowResult<std::vector<WindowHandle>> windows(const WindowHandle &application) override;
    WindowResult<QString> title(const WindowHandle &window) override;
    WindowResult<Point> position(const WindowHandle &window) override;
    WindowResult<Size> size(const WindowHandle &window) override;
    WindowResult<WindowRole> role(const WindowHandle &window) override;
    WindowResult<bool> isMinimized(const WindowHandle &window) override;
    WindowResult<bool> isFullScreen(const WindowHandle &window) override;
    WindowResult<bool> isActive(const WindowHandle &window) override;
    WindowResult<std::int32_t> owner(const WindowHandle &handle) override;
    WindowResult<bool> allows(const WindowHandle &window, WindowChange change) override;
    WindowResult<void> move(const WindowHandle &window, Point position) override;
    WindowResult<void> resize(const WindowHandle &window, Size size) override;
    WindowResult<void> setMinimized(const WindowHandle &window, bool minimized) override;
    WindowResult<void> leaveFullScreen(const WindowHandle &window) override;
    WindowResult<void> maximize(const WindowHandle &window) override;
    WindowResult<void> raise(const WindowHandle &window) override;
    WindowResult<void> activate(const WindowHandle &window) override;

    // Asked when a running process has no window: true lets the caller offer to reopen it.
    std::function<bool(std::int32_t pid)> canReopen;
    // The processes of the application an application handle's pid stands for, that pid first:
    // windows() lists the windows of all of them. Unset: the pid alone.
    std::function<std::vector<std::int32_t>(std::int32_t pid)> processesOf;

private:
    // The handle's window while it exists and still belongs to the handle's process.
    const WindowInfo *liveWindow(const WindowHandle &handle);
    // The live window, or windowGone; an application's handle answers `forApplication` while
    // the process runs.
    WindowResult<const WindowInfo *> windowFor(const WindowHandle &handle, WindowControlError forApplication);
    // Runs `request` on the live window within one read of the connection; see windowFor().
    template<typename T, typename Request>
    WindowResult<T> onWindow(const WindowHandle &handle, WindowControlError forApplication, Request request);
    // Brings a window on another desktop to the current one; the window again, or windowGone.
    WindowResult<const WindowInfo *> bringHere(const WindowHandle &handle, const WindowInfo *info);
    // The live window brought to the current desktop: what a change that places it needs.
    WindowResult<const WindowInfo *> windowHere(const WindowHandle &handle);
    bool fullScreenSupported(const WindowInfo &info);
    // The window's outer frame as the user sees it on its monitor.
    Rect shownFrame(const WindowInfo &info);
    bool zoomSupported(const WindowInfo &info);

    XcbConnection &m_connection;
    X11WindowCache &m_windows;
    X11WindowControl &m_control;
    X11Displays &m_displays;
};

} // namespace vantrel::x11
