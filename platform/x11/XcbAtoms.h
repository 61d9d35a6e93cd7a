// The atoms the backend uses, interned in one batch when the connection opens.
#pragma once

#include <xcb/xcb.h>

namespace vantrel::x11 {

// clang-format off
#define VANTREL_X11_ATOMS(X)                                                                                \
    X(UTF8_STRING) X(WM_STATE) X(WM_CHANGE_STATE) X(WM_PROTOCOLS) X(WM_DELETE_WINDOW) X(EDID)              \
    X(_NET_SUPPORTED) X(_NET_SUPPORTING_WM_CHECK) X(_NET_CLIENT_LIST) X(_NET_CLIENT_LIST_STACKING)         \
    X(_NET_ACTIVE_WINDOW) X(_NET_WORKAREA) X(_NET_CURRENT_DESKTOP) X(_NET_WM_NAME) X(_NET_WM_VISIBLE_NAME) \
    X(_NET_WM_PID) X(_NET_WM_ICON) X(_NET_FRAME_EXTENTS) X(_GTK_FRAME_EXTENTS) X(_NET_WM_DESKTOP)           \
    X(_NET_WM_STATE) X(_NET_WM_STATE_HIDDEN) X(_NET_WM_STATE_FULLSCREEN) X(_NET_WM_STATE_MAXIMIZED_VERT)   \
    X(_NET_WM_STATE_MAXIMIZED_HORZ) X(_NET_WM_STATE_MODAL) X(_NET_WM_STATE_ABOVE)                          \
    X(_NET_WM_STATE_SKIP_TASKBAR) X(_NET_WM_STATE_SKIP_PAGER) X(_NET_WM_STATE_STICKY)                      \
    X(_NET_WM_WINDOW_TYPE) X(_NET_WM_WINDOW_TYPE_NORMAL)                                                   \
    X(_NET_WM_WINDOW_TYPE_DIALOG) X(_NET_WM_WINDOW_TYPE_UTILITY) X(_NET_WM_WINDOW_TYPE_TOOLBAR)            \
    X(_NET_WM_WINDOW_TYPE_SPLASH) X(_NET_WM_WINDOW_TYPE_MENU) X(_NET_WM_WINDOW_TYPE_DOCK)                  \
    X(_NET_WM_WINDOW_TYPE_DESKTOP) X(_NET_WM_WINDOW_TYPE_NOTIFICATION) X(_NET_WM_ALLOWED_ACTIONS)          \
    X(_NET_WM_ACTION_MOVE) X(_NET_WM_ACTION_RESIZE) X(_NET_WM_ACTION_MINIMIZE)                             \
    X(_NET_WM_ACTION_FULLSCREEN) X(_NET_WM_ACTION_MAXIMIZE_HORZ) X(_NET_WM_ACTION_MAXIMIZE_VERT)           \
    X(_NET_MOVERESIZE_WINDOW) X(_NET_RESTACK_WINDOW) X(_NET_WM_STRUT) X(_NET_WM_STRUT_PARTIAL)             \
    X(_GTK_APPLICATION_ID) X(_KDE_NET_WM_DESKTOP_FILE) X(_VANTREL_TIME)
// clang-format on

struct Atoms {
// Each listed name becomes a member spelled exactly like its atom, because intern() turns the same
// name into the string it sends: X(WM_STATE) declares WM_STATE here and asks the server for
// "WM_STATE" there. A misspelt entry would still compile and simply intern a different atom.
#define VANTREL_X11_ATOM_MEMBER(name) xcb_atom_t name = XCB_ATOM_NONE;
    // The same list drives these members and the requests in intern(), so adding a name to it is
    // enough for both. Members hold XCB_ATOM_NONE until intern() has run, and keep it if their
    // request failed, so code using an atom has to allow for that value.
    VANTREL_X11_ATOMS(VANTREL_X11_ATOM_MEMBER)
#undef VANTREL_X11_ATOM_MEMBER

    // Interns every atom: all requests first, then all replies.
    void intern(xcb_connection_t *connection);
};

} // namespace vantrel::x11
