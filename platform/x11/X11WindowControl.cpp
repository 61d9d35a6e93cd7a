// The only place that sends configure and client-message requests for other clients' windows.
#include "platform/x11/X11WindowControl.h"

#include "platform/x11/X11WindowCache.h"
#include "platform/x11/XcbConnection.h"
#include "platform/x11/XcbReply.h"

#include <algorithm>
#include <cmath>

namespace vantrel::x11 {

namespace {

constexpr std::uint32_t sourcePager = 2; // EWMH source indication: a pager acting for the user
constexpr std::uint32_t sourceApplication = 1;
constexpr std::uint32_t gravityNorthWest = 1;
constexpr std::uint32_t stateRemove = 0;
constexpr std::uint32_t stateAdd = 1;
constexpr std::uint32_t iconicState = 3;

} // namespace

X11WindowControl::X11WindowControl(XcbConnection &connection, X11WindowCache &cache)
    : m_connection(connection), m_cache(cache)
{
}

void X11WindowControl::sendToRoot(xcb_window_t window, xcb_atom_t type, std::uint32_t d0, std::uint32_t d1,
                                  std::uint32_t d2, std::uint32_t d3, std::uint32_t d4)
{
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = type;
    event.data.data32[0] = d0;
    event.data.data32[1] = d1;
    event.data.data32[2] = d2;
    event.data.data32[3] = d3;
    event.data.data32[4] = d4;
    xcb_send_event(m_connection.get(), 0, m_connection.root(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&event));
}

void X11WindowControl::moveResize(WindowInfo window, std::optional<Point> frameOrigin, std::optional<Size> frameSize)
{
    const Atoms &a = m_connection.atoms();
    const bool maximized =
        window.hasState(a._NET_WM_STATE_MAXIMIZED_VERT) || window.hasState(a._NET_WM_STATE_MAXIMIZED_HORZ);
    if (window.fullscreen || maximized) {
        if (window.fullscreen)
            sendToRoot(window.id, a._NET_WM_STATE, stateRemove, a._NET_WM_STATE_FULLSCREEN, 0, sourcePager);
        if (maximized)
            sendToRoot(window.id, a._NET_WM_STATE, stateRemove, a._NET_WM_STATE_MAXIMIZED_VERT,
                       a._NET_WM_STATE_MAXIMIZED_HORZ, sourcePager);
        // Without the state the window takes back its earlier size: that is the size the move keeps.
        awaitWindowManager();
        m_cache.invalidate(window.id);
        const WindowInfo *restored = m_cache.window(window.id);
        if (!restored)
            return;
        window = *restored;
    }

    // With NorthWest gravity the position is that of the window manager's frame; client-side
    // decorations (shadows) lie inside the client window, so the X window starts that much earlier.
    const Extents &f = window.frameExtents;
    const Extents &g = window.clientSideExtents;
    std::uint32_t flags = gravityNorthWest | (sourcePager << 12) | (1u << 10) | (1u << 11);
    std::int32_t x = 0, y = 0;
    // WORKAROUND: fluxbox grows a window by its decoration when a move carries no size; every
    // move says the size the window has.
    std::uint32_t width = std::uint32_t(std::max(1L, std::lround(window.clientSize.width)));
    std::uint32_t height = std::uint32_t(std::max(1L, std::lround(window.clientSize.height)));
    if (frameOrigin) {
        flags |= (1u << 8) | (1u << 9);
        x = std::int32_t(std::lround(frameOrigin->x - g.left));
        y = std::int32_t(std::lround(frameOrigin->y - g.top));
    }
    if (frameSize) {
        width = std::uint32_t(std::max(1L, std::lround(frameSize->width - f.left - f.right + g.left + g.right)));
        height = std::uint32_t(std::max(1L, std::lround(frameSize->height - f.top - f.bottom + g.top + g.bottom)));
    }
    sendToRoot(window.id, a._NET_MOVERESIZE_WINDOW, flags, std::uint32_t(x), std::uint32_t(y), width, height);
    awaitWindowManager();
    m_cache.invalidate(window.id);
}

void X11WindowControl::changeState(xcb_window_t window, bool add, xcb_atom_t first, xcb_atom_t second)
{
    sendToRoot(window, m_connection.atoms()._NET_WM_STATE, add ? stateAdd : stateRemove, first, second, sourcePager);
    awaitWindowManager();
    m_cache.invalidate(window);
}

void X11WindowControl::setDesktop(xcb_window_t window, std::uint32_t desktop)
{
    sendToRoot(window, m_connection.atoms()._NET_WM_DESKTOP, desktop, sourcePager);
    awaitWindowManager();
    m_cache.invalidate(window);
}

void X11WindowControl::awaitWindowManager()
{
    // Without the wait, the read right after a request sees the old frame, and callers poll
    // again a whole interval later.
    m_connection.syncWindowManager(m_answerTimeoutMs);
}

void X11WindowControl::activate(xcb_window_t window)
{
    const xcb_timestamp_t time = m_connection.serverTime();
    sendToRoot(window, m_connection.atoms()._NET_ACTIVE_WINDOW, sourcePager, time, m_cache.activeWindow());
    m_connection.flush();
    m_cache.invalidate(window);
}

void X11WindowControl::activateOwn(xcb_window_t window, xcb_timestamp_t userTime)
{
    sendToRoot(window, m_connection.atoms()._NET_ACTIVE_WINDOW, sourceApplication, userTime, m_cache.activeWindow());
    m_connection.flush();
}

void X11WindowControl::iconify(xcb_window_t window)
{
    sendToRoot(window, m_connection.atoms().WM_CHANGE_STATE, iconicState);
    m_connection.flush();
    m_cache.invalidate(window);
}

void X11WindowControl::raise(xcb_window_t window)
{
    constexpr std::uint32_t above = XCB_STACK_MODE_ABOVE;
    sendToRoot(window, m_connection.atoms()._NET_RESTACK_WINDOW, sourcePager, XCB_WINDOW_NONE, above);
    m_connection.flush();
    m_cache.invalidate(window);
}

void X11WindowControl::warpPointer(Point root)
{
    xcb_warp_pointer(m_connection.get(), XCB_WINDOW_NONE, m_connection.root(), 0, 0, 0, 0,
                     std::int16_t(std::lround(root.x)), std::int16_t(std::lround(root.y)));
    m_connection.flush();
}

std::optional<Point> X11WindowControl::pointer()
{
    Reply<&xcb_query_pointer_reply> reply(m_connection.get(),
                                          xcb_query_pointer(m_connection.get(), m_connection.root()));
    reply.get();
    m_connection.countRoundTrip();
    if (!reply || !reply->same_screen)
        return std::nullopt;
    return Point{double(reply->root_x), double(reply->root_y)};
}

} // namespace vantrel::x11
