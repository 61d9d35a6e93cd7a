// The displays of an X11 session: RandR 1.5 monitors with work areas from the panels' struts.
#include "platform/x11/X11Displays.h"

#include "platform/x11/X11WindowCache.h"
#include "platform/x11/XcbConnection.h"

#include <xcb/randr.h>

namespace vantrel::x11 {

X11Displays::X11Displays(XcbConnection &connection, X11WindowCache &windows, Executor &executor)
    : m_connection(connection), m_windows(windows), m_executor(executor)
{
    m_subscription = connection.subscribe([this](const xcb_generic_event_t &event) {
        const int type = event.response_type & ~0x80;
        if (type == XCB_PROPERTY_NOTIFY) {
            // A panel that appears, leaves or changes its strut changes the work areas. Not every
            // window manager announces that through _NET_WORKAREA: compare the struts once the
            // loop turns.
            const auto &e = reinterpret_cast<const xcb_property_notify_event_t &>(event);
            const Atoms &a = m_connection.atoms();
            if ((e.window == m_connection.root() && e.atom == a._NET_CLIENT_LIST) || e.atom == a._NET_WM_STRUT_PARTIAL
                || e.atom == a._NET_WM_STRUT)
                m_strutCheck.postLatest(m_executor);
            return;
        }
        if (type == XCB_CONFIGURE_NOTIFY) {
            // RandR 1.5 monitors set or deleted (xrandr --setmonitor) reach clients only as a
            // ConfigureNotify of the root, even when its size stays.
            if (reinterpret_cast<const xcb_configure_notify_event_t &>(event).window == m_connection.root())
                changed();
            return;
        }
        if (m_connection.randrEventBase() == 0)
            return;
        if (type == m_connection.randrEventBase() + XCB_RANDR_SCREEN_CHANGE_NOTIFY
            || type == m_connection.randrEventBase() + XCB_RANDR_NOTIFY)
            changed();
    });
    m_windows.onWorkAreaChanged = [this] { changed(); };
    m_strutSubscription = m_strutCheck.subscribe([this] {
        if (m_monitors && !(currentPanels() == m_panels))
            changed();
    });
}

X11Displays::~X11Displays()
{
    m_windows.onWorkAreaChanged = nullptr;
    m_connection.unsubscribe(m_subscription);
}

void X11Displays::changed()
{
    m_monitors.reset();
    m_notices.postLatest(m_executor);
}

X11Displays::Panels X11Displays::currentPanels()
{
    return Panels{m_windows.struts(), m_windows.reportedWorkArea()};
}

const std::vector<Monitor> &X11Displays::monitors()
{
    const XcbConnection::CatchUp catchUp(m_connection);
    if (m_connection.isLost()) {
        // No server, no displays: nothing is shown as if it were still there.
        m_monitors.reset();
        static const std::vector<Monitor> none;
        return none;
    }
    if (!m_monitors) {
        m_panels = currentPanels();
        m_monitors = readMonitors(m_connection, m_panels.struts, m_panels.reportedWorkArea);
    }
    return *m_monitors;
}

const Monitor *X11Displays::monitor(std::uint32_t displayID)
{
    for (const Monitor &m : monitors())
        if (m.name == displayID)
            return &m;
    return nullptr;
}

Point X11Displays::primaryOrigin()
{
    const auto &all = monitors();
    if (all.empty())
        return {0, 0};
    return all.front().frame.origin();
}

Rect X11Displays::toScreen(const Rect &root, const Rect &primary)
{
    return {root.x - primary.x, primary.maxY() - root.maxY(), root.width, root.height};
}

std::vector<Screen> X11Displays::screens()
{
    std::vector<Screen> result;
    const auto &all = monitors();
    if (all.empty())
        return result;
    const Rect primary = all.front().frame;
    for (const Monitor &m : all)
        result.push_back(Screen{m.name, m.localizedName, toScreen(m.frame, primary), toScreen(m.workArea, primary)});
    return result;
}

std::optional<QUuid> X11Displays::displayUUID(std::uint32_t displayID)
{
    if (const Monitor *m = monitor(displayID))
        return m->uuid;
    return std::nullopt;
}

bool X11Displays::isActive(std::uint32_t displayID)
{
    return monitor(displayID) != nullptr;
}

Subscription X11Displays::subscribeChanges(std::function<void()> onChange)
{
    return m_notices.subscribe(std::move(onChange));
}

} // namespace vantrel::x11
