// Whether some client owns a manager selection (a compositing manager's _NET_WM_CM_S<screen>),
// followed through XFixes' owner-change events so that asking costs no round trip.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <optional>

namespace vantrel::x11 {

class XcbConnection;

class X11ManagerSelection final {
public:
    // Asks nothing yet (XFixes is best prefetched with the connection's other extensions); the
    // connection's handlers deliver the owner changes.
    X11ManagerSelection(XcbConnection &connection, xcb_atom_t selection);
    ~X11ManagerSelection();
    X11ManagerSelection(const X11ManagerSelection &) = delete;
    X11ManagerSelection &operator=(const X11ManagerSelection &) = delete;

    // The first call asks the server (one round trip) and starts following the owner; later ones
    // answer from the changes the connection has delivered. Without XFixes every call asks.
    bool isOwned();
    // Whether the answer comes from followed changes (the server has XFixes).
    bool isFollowed() const { return m_owned.has_value(); }

private:
    void handleEvent(const xcb_generic_event_t &event);

    XcbConnection &m_connection;
    xcb_atom_t m_selection;
    std::uint8_t m_eventBase = 0;
    std::optional<bool> m_owned; // set once followed
    int m_subscription = 0;
};

} // namespace vantrel::x11
