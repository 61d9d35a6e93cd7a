// Window control over EWMH/ICCCM: a process's managed windows, their state and the requests that change it.
#include "platform/x11/X11WindowController.h"

#include "platform/desktop/ProcessInfo.h"
#include "platform/x11/X11Displays.h"
#include "platform/x11/X11WindowCache.h"
#include "platform/x11/X11WindowControl.h"
#include "platform/x11/XcbConnection.h"

#include <algorithm>
#include <cmath>

namespace vantrel::x11 {

namespace {

using Kind = WindowHandle::Kind;
using Error = WindowControlError;

// Dock, desktop, menu and notification windows never get this far, since liveWindow() rejects them
// through isListedWindow(); the default answers for whatever kinds remain.
WindowRole roleOf(WindowKind kind)
{
    switch (kind) {
    case WindowKind::normal:
        return WindowRole::standard;
    case WindowKind::dialog:
        return WindowRole::dialog;
    case WindowKind::utility:
    case WindowKind::toolbar:
        return WindowRole::floating;
    default:
        return WindowRole::other;
    }
}

} // namespace

// Only a maximized window can differ from its cached frame. The monitor whose work area holds the
// frame's centre decides: the frame is clipped to that area, but only if no side sticks out
// further than the border on that side. position() and size() both go through here, so the two
// answers describe the same rectangle.
Rect X11WindowController::shownFrame(const WindowInfo &info)
{
    // Copies first: reading the monitors may take in events that end the window's cache entry.
    const Rect frame = info.frame;
    const Extents extents = info.frameExtents;
    if (!info.maximized)
        return frame;
    // WORKAROUND: icewm keeps a maximized window's borders beyond the work area (on the next monitor or off
    // screen): what lies in its monitor's work area is the frame shown.
    for (const Monitor &monitor : m_displays.monitors()) {
        const Rect &area = monitor.workArea;
        // The ranges are half-open, so a centre on a shared edge counts for one monitor only: with
        // areas 0 to 1920 and 1920 to 3840, a centre at x 1920 belongs to the second.
        const bool holdsCentre = frame.midX() >= area.minX() && frame.midX() < area.maxX()
                                 && frame.midY() >= area.minY() && frame.midY() < area.maxY();
        if (!holdsCentre)
            continue;
        // A side that lies inside the work area gives a negative difference and passes. A larger
        // overhang than the border means that more than decoration is outside, and clipping would
        // then misreport the window.
        const bool bordersOnly =
            area.minX() - frame.minX() <= extents.left && frame.maxX() - area.maxX() <= extents.right
            && area.minY() - frame.minY() <= extents.top && frame.maxY() - area.maxY() <= extents.bottom;
        if (!bordersOnly)
            return frame;
        // With a work area from x 0 to 1920, borders of 6 and a frame from -6 to 1926, left
        // becomes 0 and the width 1926 clipped to 1920, less 0: 1920. The centre is inside the
        // area, so the clipped rectangle cannot turn inside out.
        const double left = std::max(frame.minX(), area.minX()), top = std::max(frame.minY(), area.minY());
        return Rect(left, top, std::min(frame.maxX(), area.maxX()) - left, std::min(frame.maxY(), area.maxY()) - top);
    }
    // No work area holds the centre, for example when it lies under a panel or off every monitor:
    // the frame is reported unclipped.
    return frame;
}

// Kinds not named here count as listed. Besides filtering windows(), the answer decides in
// liveWindow() whether a handle is valid at all, so adding a kind here makes existing handles to
// such windows answer windowGone.
bool isListedWindow(const WindowInfo &info)
{
    switch (info.kind) {
    case WindowKind::dock:
    case WindowKind::desktop:
    case WindowKind::menu:
    case WindowKind::notification:
        return false;
    default:
        return true;
    }
}

X11WindowController::X11WindowController(XcbConnection &connection, X11WindowCache &windows, X11WindowControl &control,
                                         X11Displays &displays)
    : m_connection(connection), m_windows(windows), m_control(control), m_displays(displays)
{
}

// The process is not looked up here, so a handle can be made for a pid that is not running; the
// calls that receive the handle check that.
WindowHandle X11WindowController::application(std::int32_t pid)
{
    return WindowHandle{Kind::application, pid, 0};
}

void X11WindowController::setMessagingTimeout(const WindowHandle &, float)
{
}

// Every call on a window handle starts from this check, because a handle is only a pid and an id
// and may outlive its window. The result points at the cache's entry, which can end when events
// are read: look it up again after any wait for the window manager.
const WindowInfo *X11WindowController::liveWindow(const WindowHandle &handle)
{
    // The range is checked before the id is narrowed to 32 bits; otherwise 0x100000001 would
    // become 1 and name a different window.
    if (handle.kind != Kind::window || handle.window == 0 || handle.window > 0xffffffffu)
        return nullptr;
    const WindowInfo *info = m_windows.window(xcb_window_t(handle.window));
    // A window now owned by another process is a reused id: not the handle's window.
    if (!info || info->pid != handle.pid || !isListedWindow(*info))
        return nullptr;
    return info;
}

// An application handle always yields an error here, never a window: `forApplication` if its
// process runs, windowGone if not. Each caller picks the error that fits its own operation.
WindowResult<const WindowInfo *> X11WindowController::windowFor(const WindowHandle &handle, Error forApplication)
{
    if (handle.kind == Kind::application)
        return desktop::processStartTime(handle.pid) ? forApplication : Error::windowGone;
    const WindowInfo *info = liveWindow(handle);
    if (!info)
        return Error::windowGone;
    return info;
}

template<typename T, typename Request>
WindowResult<T> X11WindowController::onWindow(const WindowHandle &handle, Error forApplication, Request request)
{
    // One read of the connection answers the whole call, however many caches it consults.
    const XcbConnection::CatchUp catchUp(m_connection);
    // `request` gets a reference into the window cache, so it must copy what it needs before doing
    // anything that may read events.
    const auto info = windowFor(handle, forApplication);
    if (!info.ok())
        return *info.error();
    return request(*info.value());
}

// Both are needed: the window manager must know the state, and this window must permit the change.
bool X11WindowController::fullScreenSupported(const WindowInfo &info)
{
    return m_windows.supports(m_connection.atoms()._NET_WM_STATE_FULLSCREEN)
           && m_windows.allows(info, m_connection.atoms()._NET_WM_ACTION_FULLSCREEN);
}

// Both directions are required because maximize() adds the vertical and horizontal states in one
// request.
bool X11WindowController::zoomSupported(const WindowInfo &info)
{
    const Atoms &a = m_connection.atoms();
    return m_windows.supports(a._NET_WM_STATE_MAXIMIZED_VERT) && m_windows.supports(a._NET_WM_STATE_MAXIMIZED_HORZ)
           && m_windows.allows(info, a._NET_WM_ACTION_MAXIMIZE_HORZ)
           && m_windows.allows(info, a._NET_WM_ACTION_MAXIMIZE_VERT);
}

WindowResult<std::vector<WindowHandle>> X11WindowController::windows(const WindowHandle &application)
{
    // One read of the connection answers the whole call, however many caches it consults.
    const XcbConnection::CatchUp catchUp(m_connection);
    // A window handle has no window list, but a vanished window still answers windowGone rather
    // than unsupported.
    if (application.kind != Kind::application)
        return liveWindow(application) ? Error::unsupported : Error::windowGone;
    const std::vector<std::int32_t> pids = processesOf ? processesOf(application.pid) : std::vector{application.pid};
    std::vector<const WindowInfo *> owned;
    // One process, or an empty answer from the callback, falls back to the windows of the handle's
    // own pid.
    if (pids.size() <= 1) {
        owned = m_windows.windowsOf(application.pid);
    } else {
        // Several processes: their windows in the one stacking order.
        for (const WindowInfo *info : m_windows.windows())
            if (std::find(pids.begin(), pids.end(), info->pid) != pids.end())
                owned.push_back(info);
    }
    // A process the server names as its windows' owner is connected, so alive: only one without
    // windows costs a look into /proc.
    const bool connected =
        std::any_of(owned.begin(), owned.end(), [](const WindowInfo *info) { return info->pidFromServer; });
    // `owned` still includes panels and other unlisted windows at this point, so a process showing
    // nothing but a dock is also known to be alive without the lookup.
    if (!connected && !desktop::processStartTime(application.pid))
        return Error::windowGone;
    std::vector<WindowHandle> list;
    for (const WindowInfo *info : owned)
        if (isListedWindow(*info))
            list.push_back(WindowHandle{Kind::window, info->pid, info->id}); // each with its own process
    // An empty list is a successful answer only if canReopen is set and returns true. Callers can
    // thus tell an application that can be asked for a window from one that has none to offer.
    if (list.empty() && !(canReopen && canReopen(application.pid)))
        return Error::noValue; // no window list at all: nothing to reopen either
    return list;
}

WindowResult<QString> X11WindowController::title(const WindowHandle &window)
{
    return onWindow<QString>(window, Error::unsupported,
                             [&](const WindowInfo &info) -> WindowResult<QString> { return info.title; });
}

WindowResult<Point> X11WindowController::position(const WindowHandle &window)
{
    return onWindow<Point>(window, Error::unsupported, [&](const WindowInfo &info) -> WindowResult<Point> {
        // `info` is not used after this call, since reading the monitors may end its cache entry.
        const Rect frame = shownFrame(info);
        // Positions are relative to the primary monitor's origin, not the root's: with the primary
        // at root x 1920, a frame at root x 2020 is reported as 100. move() adds the same origin
        // back.
        const Point origin = m_displays.primaryOrigin();
        return Point{frame.x - origin.x, frame.y - origin.y};
    });
}

WindowResult<Size> X11WindowController::size(const WindowHandle &window)
{
    return onWindow<Size>(window, Error::unsupported,
                          [&](const WindowInfo &info) -> WindowResult<Size> { return shownFrame(info).size(); });
}

WindowResult<WindowRole> X11WindowController::role(const WindowHandle &window)
{
    // A running application is a valid answer here, notWindow, and not an error, so it is handled
    // before onWindow(), which can only return errors for application handles.
    if (window.kind == Kind::application) {
        const XcbConnection::CatchUp catchUp(m_connection);
        return desktop::processStartTime(window.pid) ? WindowResult<WindowRole>(WindowRole::notWindow)
                                                     : Error::windowGone;
    }
    return onWindow<WindowRole>(window, Error::unsupported,
                                [](const WindowInfo &info) -> WindowResult<WindowRole> { return roleOf(info.kind); });
}

WindowResult<bool> X11WindowController::isMinimized(const WindowHandle &window)
{
    return onWindow<bool>(window, Error::unsupported,
                          [&](const WindowInfo &info) -> WindowResult<bool> { return info.minimized; });
}

WindowResult<bool> X11WindowController::isFullScreen(const WindowHandle &window)
{
    return onWindow<bool>(window, Error::unsupported, [&](const WindowInfo &info) -> WindowResult<bool> {
        // Without this check a window manager that lacks the state would make every window read as
        // not full screen. The window's own allowed actions are not asked: they limit changes, not
        // reading.
        if (!m_windows.supports(m_connection.atoms()._NET_WM_STATE_FULLSCREEN))
            return Error::unsupported;
        return info.fullscreen;
    });
}

WindowResult<bool> X11WindowController::isActive(const WindowHandle &window)
{
    return onWindow<bool>(window, Error::unsupported, [&](const WindowInfo &info) -> WindowResult<bool> {
        return m_windows.activeWindow() == info.id;
    });
}

WindowResult<std::int32_t> X11WindowController::owner(const WindowHandle &handle)
{
    const XcbConnection::CatchUp catchUp(m_connection);
    // An application handle names its owner itself, so only the process's existence is checked.
    if (handle.kind == Kind::application) {
        if (!desktop::processStartTime(handle.pid))
            return Error::windowGone;
        return handle.pid;
    }
    const WindowInfo *info = liveWindow(handle);
    if (!info)
        return Error::windowGone;
    return info->pid;
}

WindowResult<bool> X11WindowController::allows(const WindowHandle &window, WindowChange change)
{
    const XcbConnection::CatchUp catchUp(m_connection);
    // Unlike the reading calls, a running application gets a plain false here: none of these
    // changes can be made to it.
    if (window.kind == Kind::application)
        return desktop::processStartTime(window.pid) ? WindowResult<bool>(false) : Error::windowGone;
    const WindowInfo *info = liveWindow(window);
    if (!info)
        return Error::windowGone;
    const Atoms &a = m_connection.atoms();
    switch (change) {
    case WindowChange::move:
        return m_windows.allows(*info, a._NET_WM_ACTION_MOVE);
    case WindowChange::resize:
        return m_windows.allows(*info, a._NET_WM_ACTION_RESIZE);
    case WindowChange::minimize:
        return m_windows.allows(*info, a._NET_WM_ACTION_MINIMIZE);
    case WindowChange::fullScreen:
        return fullScreenSupported(*info);
    case WindowChange::maximize:
        return zoomSupported(*info);
    // No allowed action is consulted for activation, and activate() does not check one either.
    case WindowChange::activate:
        return true;
    }
    return Error::unsupported;
}

WindowResult<const WindowInfo *> X11WindowController::bringHere(const WindowHandle &handle, const WindowInfo *info)
{
    // Placing, restoring or activating a window on another desktop brings it here first, rather
    // than taking the user to its desktop.
    if (!info->onOtherDesktop)
        return info;
    // If the current desktop is unknown, no request is sent and the window stays where it is; the
    // caller still gets it back.
    if (const auto current = m_windows.currentDesktop())
        m_control.setDesktop(info->id, *current);
    // The wait for the window manager read events: the window may be gone by now.
    info = liveWindow(handle);
    // Callers must go on with the returned pointer, not the one they passed in, which may no
    // longer be valid.
    if (!info)
        return Error::windowGone;
    return info;
}

WindowResult<const WindowInfo *> X11WindowController::windowHere(const WindowHandle &handle)
{
    const auto info = windowFor(handle, Error::unsupported);
    return info.ok() ? bringHere(handle, info.value()) : info;
}

WindowResult<void> X11WindowController::move(const WindowHandle &window, Point position)
{
    const XcbConnection::CatchUp catchUp(m_connection);
    const auto info = windowHere(window);
    if (!info.ok())
        return *info.error();
    // Infinity and NaN have no meaning as root pixels and are stopped before the request is built.
    if (!std::isfinite(position.x) || !std::isfinite(position.y))
        return Error::invalidArgument;
    if (!m_windows.allows(*info.value(), m_connection.atoms()._NET_WM_ACTION_MOVE))
        return Error::refused;
    // The reverse of position(): with the primary monitor at root x 1920, a requested x of 100 is
    // sent as 2020.
    const Point origin = m_displays.primaryOrigin();
    m_control.moveResize(*info.value(), Point{position.x + origin.x, position.y + origin.y}, std::nullopt);
    return {};
}

WindowResult<void> X11WindowController::resize(const WindowHandle &window, Size size)
{
    const XcbConnection::CatchUp catchUp(m_connection);
    const auto info = windowHere(window);
    if (!info.ok())
        return *info.error();
    // Written as !(x > 0) so that NaN, for which every comparison is false, is rejected along with
    // zero and negative sizes.
    if (!(size.width > 0) || !(size.height > 0) || !std::isfinite(size.width) || !std::isfinite(size.height))
        return Error::invalidArgument;
    if (!m_windows.allows(*info.value(), m_connection.atoms()._NET_WM_ACTION_RESIZE))
        return Error::refused;
    m_control.moveResize(*info.value(), std::nullopt, size);
    return {};
}

WindowResult<void> X11WindowController::setMinimized(const WindowHandle &window, bool minimized)
{
    const XcbConnection::CatchUp catchUp(m_connection);
    auto info = windowFor(window, Error::unsupported);
    // Only restoring brings the window to the current desktop; minimizing leaves it on its own.
    if (info.ok() && !minimized)
        info = bringHere(window, info.value());
    if (!info.ok())
        return *info.error();
    const WindowInfo &shown = *info.value();
    // A window already in the wanted state gets no request and the call succeeds. That also spares
    // an unneeded activation, which would take the focus.
    if (minimized && !shown.minimized) {
        if (!m_windows.allows(shown, m_connection.atoms()._NET_WM_ACTION_MINIMIZE))
            return Error::refused;
        m_control.iconify(shown.id);
    } else if (!minimized && shown.minimized) {
        // Activation is what restores the window, so it also comes to the front; the minimize
        // action is not consulted for this direction.
        m_control.activate(shown.id);
    }
    return {};
}

WindowResult<void> X11WindowController::leaveFullScreen(const WindowHandle &window)
{
    return onWindow<void>(window, Error::unsupported, [&](const WindowInfo &info) -> WindowResult<void> {
        if (!fullScreenSupported(info))
            return Error::unsupported;
        // A window that is not full screen counts as success without a request or a wait for the
        // window manager.
        if (info.fullscreen)
            m_control.changeState(info.id, false, m_connection.atoms()._NET_WM_STATE_FULLSCREEN);
        return {};
    });
}

WindowResult<void> X11WindowController::maximize(const WindowHandle &window)
{
    return onWindow<void>(window, Error::noAction, [&](const WindowInfo &info) -> WindowResult<void> {
        // A window that cannot be maximized answers noValue, which keeps it apart from noAction,
        // the answer for an application handle.
        if (!zoomSupported(info))
            return Error::noValue;
        const Atoms &a = m_connection.atoms();
        // Maximize only: it never toggles back.
        m_control.changeState(info.id, true, a._NET_WM_STATE_MAXIMIZED_VERT, a._NET_WM_STATE_MAXIMIZED_HORZ);
        return {};
    });
}

WindowResult<void> X11WindowController::raise(const WindowHandle &window)
{
    // Only the stacking changes: the window is neither brought to the current desktop nor
    // activated, unlike in activate().
    return onWindow<void>(window, Error::noAction, [&](const WindowInfo &info) -> WindowResult<void> {
        m_control.raise(info.id);
        return {};
    });
}

WindowResult<void> X11WindowController::activate(const WindowHandle &window)
{
    const XcbConnection::CatchUp catchUp(m_connection);
    const auto info = windowHere(window);
    if (!info.ok())
        return *info.error();
    // Success means that the request was made; isActive() tells whether the window really became
    // the active one.
    m_control.activate(info.value()->id);
    return {};
}

} // namespace vantrel::x11
