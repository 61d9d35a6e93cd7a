// Accessibility elements over EWMH/ICCCM: windows of a process, their attributes and actions.
#include "platform/x11/X11Accessibility.h"

#include "platform/desktop/ProcessInfo.h"
#include "platform/x11/X11Displays.h"
#include "platform/x11/X11WindowCache.h"
#include "platform/x11/X11WindowControl.h"
#include "platform/x11/XcbConnection.h"

#include <algorithm>

namespace vantrel::x11 {

namespace {

using Kind = AXElement::Kind;

QLatin1String subroleOf(WindowKind kind)
{
    switch (kind) {
    case WindowKind::normal:
        return AX::standardWindowSubrole;
    case WindowKind::dialog:
        return AX::dialogSubrole;
    case WindowKind::utility:
    case WindowKind::toolbar:
        return AX::floatingWindowSubrole;
    default:
        return QLatin1String("AXUnknown");
    }
}

template<typename T>
const T *valueAs(const AXValue &value)
{
    return std::get_if<T>(&value);
}

} // namespace

Rect X11Accessibility::shownFrame(const WindowInfo &info)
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
        const bool holdsCentre = frame.midX() >= area.minX() && frame.midX() < area.maxX()
                                 && frame.midY() >= area.minY() && frame.midY() < area.maxY();
        if (!holdsCentre)
            continue;
        const bool bordersOnly =
            area.minX() - frame.minX() <= extents.left && frame.maxX() - area.maxX() <= extents.right
            && area.minY() - frame.minY() <= extents.top && frame.maxY() - area.maxY() <= extents.bottom;
        if (!bordersOnly)
            return frame;
        const double left = std::max(frame.minX(), area.minX()), top = std::max(frame.minY(), area.minY());
        return Rect(left, top, std::min(frame.maxX(), area.maxX()) - left, std::min(frame.maxY(), area.maxY()) - top);
    }
    return frame;
}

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

X11Accessibility::X11Accessibility(XcbConnection &connection, X11WindowCache &windows, X11WindowControl &control,
                                   X11Displays &displays)
    : m_connection(connection), m_windows(windows), m_control(control), m_displays(displays)
{
}

AXElement X11Accessibility::applicationElement(std::int32_t pid)
{
    return AXElement{Kind::application, pid, 0};
}

void X11Accessibility::setMessagingTimeout(const AXElement &, float)
{
}

const WindowInfo *X11Accessibility::liveWindow(const AXElement &element)
{
    if (element.kind == Kind::none || element.kind == Kind::application || element.window == 0
        || element.window > 0xffffffffu)
        return nullptr;
    const WindowInfo *info = m_windows.window(xcb_window_t(element.window));
    // A window now owned by another process is a reused id: not the element's window.
    if (!info || info->pid != element.pid || !isListedWindow(*info))
        return nullptr;
    return info;
}

bool X11Accessibility::fullScreenSupported(const WindowInfo &info)
{
    return m_windows.supports(m_connection.atoms()._NET_WM_STATE_FULLSCREEN)
           && m_windows.allows(info, m_connection.atoms()._NET_WM_ACTION_FULLSCREEN);
}

bool X11Accessibility::zoomSupported(const WindowInfo &info)
{
    const Atoms &a = m_connection.atoms();
    return m_windows.supports(a._NET_WM_STATE_MAXIMIZED_VERT) && m_windows.supports(a._NET_WM_STATE_MAXIMIZED_HORZ)
           && m_windows.allows(info, a._NET_WM_ACTION_MAXIMIZE_HORZ)
           && m_windows.allows(info, a._NET_WM_ACTION_MAXIMIZE_VERT);
}

int X11Accessibility::copyApplicationAttribute(const AXElement &element, QLatin1String attribute, AXValue &value)
{
    if (attribute != AX::windows) {
        if (!desktop::processStartTime(element.pid))
            return AXError::invalidUIElement;
        if (attribute != AX::role)
            return AXError::attributeUnsupported;
        value = QStringLiteral("AXApplication");
        return AXError::success;
    }
    const std::vector<std::int32_t> pids = processesOf ? processesOf(element.pid) : std::vector{element.pid};
    std::vector<const WindowInfo *> owned;
    if (pids.size() <= 1) {
        owned = m_windows.windowsOf(element.pid);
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
    if (!connected && !desktop::processStartTime(element.pid))
        return AXError::invalidUIElement;
    std::vector<AXElement> list;
    for (const WindowInfo *info : owned)
        if (isListedWindow(*info))
            list.push_back(AXElement{Kind::window, info->pid, info->id}); // each with its own process
    if (list.empty() && !(canReopen && canReopen(element.pid)))
        return AXError::noValue; // no window list at all: nothing to reopen either
    value = std::move(list);
    return AXError::success;
}

int X11Accessibility::copyWindowAttribute(const WindowInfo &info, const AXElement &element, QLatin1String attribute,
                                          AXValue &value)
{
    if (attribute == AX::title) {
        value = info.title;
    } else if (attribute == AX::minimized) {
        value = info.minimized;
    } else if (attribute == AX::fullScreen) {
        if (!m_windows.supports(m_connection.atoms()._NET_WM_STATE_FULLSCREEN))
            return AXError::attributeUnsupported;
        value = info.fullscreen;
    } else if (attribute == AX::position) {
        const Rect frame = shownFrame(info);
        const Point origin = m_displays.primaryOrigin();
        value = Point{frame.x - origin.x, frame.y - origin.y};
    } else if (attribute == AX::size) {
        value = shownFrame(info).size();
    } else if (attribute == AX::role) {
        value = QString(AX::windowRole);
    } else if (attribute == AX::subrole) {
        value = QString(subroleOf(info.kind));
    } else if (attribute == AX::fullScreenButton) {
        if (!fullScreenSupported(info))
            return AXError::noValue;
        value = AXElement{Kind::fullScreenButton, element.pid, info.id};
    } else if (attribute == AX::zoomButton) {
        if (!zoomSupported(info))
            return AXError::noValue;
        value = AXElement{Kind::zoomButton, element.pid, info.id};
    } else if (attribute == AX::main) {
        value = m_windows.activeWindow() == info.id;
    } else {
        return AXError::attributeUnsupported;
    }
    return AXError::success;
}

int X11Accessibility::copyAttribute(const AXElement &element, QLatin1String attribute, AXValue &value)
{
    // One read of the connection answers the whole call, however many caches it consults.
    const XcbConnection::CatchUp catchUp(m_connection);
    if (element.kind == Kind::application)
        return copyApplicationAttribute(element, attribute, value);
    const WindowInfo *info = liveWindow(element);
    if (!info)
        return AXError::invalidUIElement;
    if (element.kind == Kind::window)
        return copyWindowAttribute(*info, element, attribute, value);
    // A title-bar button of the window.
    if (attribute == AX::role) {
        value = QString(AX::buttonRole);
        return AXError::success;
    }
    if (attribute == AX::subrole) {
        value = QString(element.kind == Kind::zoomButton ? AX::zoomButtonSubrole : AX::fullScreenButtonSubrole);
        return AXError::success;
    }
    return AXError::attributeUnsupported;
}

int X11Accessibility::setAttribute(const AXElement &element, QLatin1String attribute, const AXValue &value)
{
    const XcbConnection::CatchUp catchUp(m_connection);
    if (element.kind != Kind::window)
        return element.kind == Kind::application && !desktop::processStartTime(element.pid)
                   ? AXError::invalidUIElement
                   : AXError::attributeUnsupported;
    const WindowInfo *info = liveWindow(element);
    if (!info)
        return AXError::invalidUIElement;
    const Atoms &a = m_connection.atoms();
    // Placing, restoring or activating a window on another desktop brings it here first, rather
    // than taking the user to its desktop.
    const bool bringsHere = attribute == AX::position || attribute == AX::size || attribute == AX::main
                            || (attribute == AX::minimized && valueAs<bool>(value) && !*valueAs<bool>(value));
    if (bringsHere && info->onOtherDesktop) {
        if (const auto current = m_windows.currentDesktop())
            m_control.setDesktop(info->id, *current);
        // The wait for the window manager read events: the window may be gone by now.
        info = liveWindow(element);
        if (!info)
            return AXError::invalidUIElement;
    }
    if (attribute == AX::position) {
        const Point *p = valueAs<Point>(value);
        if (!p)
            return AXError::illegalArgument;
        if (!m_windows.allows(*info, a._NET_WM_ACTION_MOVE))
            return AXError::cannotComplete;
        const Point origin = m_displays.primaryOrigin();
        m_control.moveResize(*info, Point{p->x + origin.x, p->y + origin.y}, std::nullopt);
        return AXError::success;
    }
    if (attribute == AX::size) {
        const Size *s = valueAs<Size>(value);
        if (!s || !(s->width > 0) || !(s->height > 0))
            return AXError::illegalArgument;
        if (!m_windows.allows(*info, a._NET_WM_ACTION_RESIZE))
            return AXError::cannotComplete;
        m_control.moveResize(*info, std::nullopt, *s);
        return AXError::success;
    }
    const xcb_window_t id = info->id;
    if (attribute == AX::minimized) {
        const bool *minimize = valueAs<bool>(value);
        if (!minimize)
            return AXError::illegalArgument;
        if (*minimize && !info->minimized) {
            if (!m_windows.allows(*info, a._NET_WM_ACTION_MINIMIZE))
                return AXError::cannotComplete;
            m_control.iconify(id);
        } else if (!*minimize && info->minimized) {
            m_control.activate(id);
        }
        return AXError::success;
    }
    if (attribute == AX::fullScreen) {
        const bool *fullscreen = valueAs<bool>(value);
        if (!fullscreen)
            return AXError::illegalArgument;
        if (!fullScreenSupported(*info))
            return AXError::attributeUnsupported;
        if (*fullscreen != info->fullscreen)
            m_control.changeState(id, *fullscreen, a._NET_WM_STATE_FULLSCREEN);
        return AXError::success;
    }
    if (attribute == AX::main) {
        const bool *main = valueAs<bool>(value);
        if (!main || !*main)
            return AXError::illegalArgument;
        m_control.activate(id);
        return AXError::success;
    }
    if (attribute == AX::title || attribute == AX::role || attribute == AX::subrole || attribute == AX::fullScreenButton
        || attribute == AX::zoomButton)
        return AXError::cannotComplete;
    return AXError::attributeUnsupported;
}

int X11Accessibility::isAttributeSettable(const AXElement &element, QLatin1String attribute, bool &settable)
{
    const XcbConnection::CatchUp catchUp(m_connection);
    if (element.kind != Kind::window) {
        if (element.kind == Kind::application && !desktop::processStartTime(element.pid))
            return AXError::invalidUIElement;
        if (element.kind != Kind::application && !liveWindow(element))
            return AXError::invalidUIElement;
        settable = false;
        return AXError::success;
    }
    const WindowInfo *info = liveWindow(element);
    if (!info)
        return AXError::invalidUIElement;
    const Atoms &a = m_connection.atoms();
    if (attribute == AX::position)
        settable = m_windows.allows(*info, a._NET_WM_ACTION_MOVE);
    else if (attribute == AX::size)
        settable = m_windows.allows(*info, a._NET_WM_ACTION_RESIZE);
    else if (attribute == AX::minimized)
        settable = m_windows.allows(*info, a._NET_WM_ACTION_MINIMIZE);
    else if (attribute == AX::fullScreen)
        settable = fullScreenSupported(*info);
    else if (attribute == AX::main)
        settable = true;
    else if (attribute == AX::title || attribute == AX::role || attribute == AX::subrole
             || attribute == AX::fullScreenButton || attribute == AX::zoomButton)
        settable = false;
    else
        return AXError::attributeUnsupported;
    return AXError::success;
}

int X11Accessibility::copyActionNames(const AXElement &element, QStringList &names)
{
    const XcbConnection::CatchUp catchUp(m_connection);
    names.clear();
    if (element.kind == Kind::application)
        return desktop::processStartTime(element.pid) ? AXError::success : AXError::invalidUIElement;
    const WindowInfo *info = liveWindow(element);
    if (!info)
        return AXError::invalidUIElement;
    switch (element.kind) {
    case Kind::window:
        names << QString(AX::raise);
        break;
    case Kind::zoomButton:
        names << QString(AX::press) << QString(AX::zoomWindow);
        break;
    case Kind::fullScreenButton:
        names << QString(AX::press);
        break;
    default:
        break;
    }
    return AXError::success;
}

int X11Accessibility::performAction(const AXElement &element, QLatin1String action)
{
    const XcbConnection::CatchUp catchUp(m_connection);
    if (element.kind == Kind::application)
        return desktop::processStartTime(element.pid) ? AXError::actionUnsupported : AXError::invalidUIElement;
    const WindowInfo *info = liveWindow(element);
    if (!info)
        return AXError::invalidUIElement;
    const Atoms &a = m_connection.atoms();
    if (element.kind == Kind::window && action == AX::raise) {
        m_control.raise(info->id);
        return AXError::success;
    }
    if (element.kind == Kind::zoomButton && (action == AX::zoomWindow || action == AX::press)) {
        if (!zoomSupported(*info))
            return AXError::cannotComplete;
        // Zoom means maximize here: it never toggles back.
        m_control.changeState(info->id, true, a._NET_WM_STATE_MAXIMIZED_VERT, a._NET_WM_STATE_MAXIMIZED_HORZ);
        return AXError::success;
    }
    if (element.kind == Kind::fullScreenButton && action == AX::press) {
        if (!fullScreenSupported(*info))
            return AXError::cannotComplete;
        m_control.changeState(info->id, !info->fullscreen, a._NET_WM_STATE_FULLSCREEN);
        return AXError::success;
    }
    return AXError::actionUnsupported;
}

int X11Accessibility::pid(const AXElement &element, std::int32_t &pid)
{
    const XcbConnection::CatchUp catchUp(m_connection);
    if (element.kind == Kind::application) {
        if (!desktop::processStartTime(element.pid))
            return AXError::invalidUIElement;
        pid = element.pid;
        return AXError::success;
    }
    const WindowInfo *info = liveWindow(element);
    if (!info)
        return AXError::invalidUIElement;
    pid = info->pid;
    return AXError::success;
}

} // namespace vantrel::x11
