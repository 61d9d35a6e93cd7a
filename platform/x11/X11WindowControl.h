// The only place that sends configure and client-message requests for other clients' windows.
#pragma once

#include "core/Geometry.h"

#include <xcb/xcb.h>

#include <cstdint>
#include <optional>

namespace vantrel::x11 {

class XcbConnection;
class X11WindowCache;
struct WindowInfo;

class X11WindowControl final {
public:
    X11WindowControl(XcbConnection &connection, X11WindowCache &cache);

    // Places the outer frame's top-left corner and/or sets the outer frame's size (root pixels),
    // through _NET_MOVERESIZE_WINDOW with gravity NorthWest; a move carries the current size too.
    // Maximized and full-screen states are removed first, or the window manager would later
    // restore the window to its old monitor. Like changeState(), returns once the window manager
    // has handled the request (bounded), so the next read shows where the window landed. Takes
    // a copy: the window's cache entry may go while the window manager is waited for.
    void moveResize(WindowInfo window, std::optional<Point> frameOrigin, std::optional<Size> frameSize);
    // _NET_WM_STATE add or remove of one or two states.
    void changeState(xcb_window_t window, bool add, xcb_atom_t first, xcb_atom_t second = XCB_ATOM_NONE);
    // _NET_WM_DESKTOP: moves the window to the desktop, 0xFFFFFFFF for all of them.
    void setDesktop(xcb_window_t window, std::uint32_t desktop);
    // _NET_ACTIVE_WINDOW as a pager, with a current server timestamp; also un-iconifies.
    void activate(xcb_window_t window);
    // _NET_ACTIVE_WINDOW for one of this program's own windows, as an application acting on the
    // user's input at `userTime` (window managers that prevent focus stealing compare it).
    void activateOwn(xcb_window_t window, xcb_timestamp_t userTime);
    // ICCCM WM_CHANGE_STATE to IconicState.
    void iconify(xcb_window_t window);
    // _NET_RESTACK_WINDOW to the top of its layer.
    void raise(xcb_window_t window);
    // Moves the pointer to a root point.
    void warpPointer(Point root);
    // The pointer's root position; none when it is on another screen.
    std::optional<Point> pointer();

    // How long a request waits for the window manager's answer: 200 ms, below the 0.3 s an
    // accessibility call may take, and only until the window manager has once failed to answer
    // (XcbConnection::syncWindowManager). A test whose next read must see where the window
    // landed, however busy the machine, waits longer: a loaded machine can hold an answer past
    // 200 ms.
    void setAnswerTimeout(int milliseconds) { m_answerTimeoutMs = milliseconds; }

private:
    void sendToRoot(xcb_window_t window, xcb_atom_t type, std::uint32_t d0, std::uint32_t d1 = 0, std::uint32_t d2 = 0,
                    std::uint32_t d3 = 0, std::uint32_t d4 = 0);

    void awaitWindowManager();

    XcbConnection &m_connection;
    X11WindowCache &m_cache;
    int m_answerTimeoutMs = 200;
};

} // namespace vantrel::x11
