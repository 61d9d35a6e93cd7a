// The launcher panels on X11: EWMH states and desktop set on Vantrel's own windows, focus and opacity through Qt.
#include "platform/x11/X11PanelWindows.h"

#include "platform/x11/X11Displays.h"
#include "platform/x11/X11ScreenCapture.h"
#include "platform/x11/X11WindowCache.h"
#include "platform/x11/X11WindowControl.h"
#include "platform/x11/XcbConnection.h"
#include "platform/x11/XcbProperties.h"

#include <QGuiApplication>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <vector>

namespace vantrel::x11 {

namespace {

constexpr std::uint32_t allDesktops = 0xFFFFFFFF;
constexpr std::uint32_t maxStates = 64;

// Whether the focus may be moved to the window directly: it is mapped with all its ancestors (only
// such a window can take the focus), and either nobody else hands the focus out or one of this
// program's own windows holds it now. Both are asked of the server in one round trip.
bool mayFocusDirectly(xcb_connection_t *c, xcb_window_t window, bool windowManager)
{
    Reply<&xcb_get_window_attributes_reply> attributes(c, xcb_get_window_attributes(c, window));
    Reply<&xcb_get_input_focus_reply> focus(c, xcb_get_input_focus(c));
    if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE)
        return false;
    if (!windowManager)
        return true;
    if (!focus)
        return false;
    const QWindowList windows = QGuiApplication::topLevelWindows();
    return std::any_of(windows.begin(), windows.end(),
                       [&](const QWindow *own) { return own->handle() && xcb_window_t(own->winId()) == focus->focus; });
}

} // namespace

X11PanelWindows::X11PanelWindows(XcbConnection &connection, X11Displays &displays, X11WindowCache &windows,
                                 X11WindowControl &control, X11ScreenCapture &capture)
    : m_connection(connection), m_displays(displays), m_windows(windows), m_control(control), m_capture(capture)
{
}

void X11PanelWindows::makeFloating(QWindow &window)
{
    xcb_connection_t *c = m_connection.get();
    const Atoms &a = m_connection.atoms();
    const auto id = xcb_window_t(window.winId());
    const std::vector<xcb_atom_t> wanted{a._NET_WM_STATE_ABOVE, a._NET_WM_STATE_STICKY, a._NET_WM_STATE_SKIP_TASKBAR,
                                         a._NET_WM_STATE_SKIP_PAGER};
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (x11 && !window.isVisible()) {
        // About to be mapped by Qt: on Qt's own connection the properties reach the server before
        // its map request without a round trip, and the states are ours alone to set (Qt merges
        // its own into them when it maps the window).
        xcb_connection_t *qt = x11->connection();
        xcb_change_property(qt, XCB_PROP_MODE_REPLACE, id, a._NET_WM_STATE, XCB_ATOM_ATOM, 32,
                            std::uint32_t(wanted.size()), wanted.data());
        xcb_change_property(qt, XCB_PROP_MODE_REPLACE, id, a._NET_WM_DESKTOP, XCB_ATOM_CARDINAL, 32, 1, &allDesktops);
        return;
    }

    Reply<&xcb_get_window_attributes_reply> attributes(c, xcb_get_window_attributes(c, id));
    PropertyReply current = requestProperty(c, id, a._NET_WM_STATE, XCB_ATOM_ATOM, maxStates);
    m_connection.countRoundTrip();
    if (!attributes)
        return; // the window is gone
    if (attributes->map_state != XCB_MAP_STATE_UNMAPPED) {
        // A managed window's states belong to the window manager: ask it.
        m_control.changeState(id, true, a._NET_WM_STATE_ABOVE, a._NET_WM_STATE_STICKY);
        m_control.changeState(id, true, a._NET_WM_STATE_SKIP_TASKBAR, a._NET_WM_STATE_SKIP_PAGER);
        m_control.setDesktop(id, allDesktops);
        return;
    }
    // Before mapping the properties are the request. Qt merges its own states into the list
    // it finds when it maps the window, so the additions stay.
    std::vector<std::uint32_t> states =
        readCardinals(current.get(), XCB_ATOM_ATOM).value_or(std::vector<std::uint32_t>{});
    for (xcb_atom_t state : wanted) {
        if (std::find(states.begin(), states.end(), state) == states.end())
            states.push_back(state);
    }
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, a._NET_WM_STATE, XCB_ATOM_ATOM, 32, std::uint32_t(states.size()),
                        states.data());
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, a._NET_WM_DESKTOP, XCB_ATOM_CARDINAL, 32, 1, &allDesktops);
    // Qt maps the window on its own connection: the properties must be in place first.
    m_connection.sync();
}

void X11PanelWindows::setAcceptsFocus(QWindow &window, bool accepts)
{
    // Qt owns WM_HINTS and rewrites it when it maps the window; through Qt the input field stays
    // right, and the flag flips it on the same native window.
    window.setFlag(Qt::WindowDoesNotAcceptFocus, !accepts);
}

void X11PanelWindows::activate(QWindow &window)
{
    if (window.flags().testFlag(Qt::WindowDoesNotAcceptFocus) || !window.isVisible())
        return;
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    const auto id = xcb_window_t(window.winId());
    // Qt maps the window and writes its hints on its own connection: they must reach the server
    // before the request, or the window manager sees a window it does not manage yet.
    if (x11)
        xcb_flush(x11->connection());
    const bool windowManager = m_windows.hasWindowManager();
    // WORKAROUND: openbox. A panel that holds the keyboard and is closed right after another
    // panel was asked for makes the server hand the focus to the root, and openbox gives it to
    // the window focused before ours (the program the user left) unless its own focus request for
    // the new panel happens to come first: typing then goes to that program. While the program
    // holds the focus it moves it itself, on Qt's connection, so the focus is on the new panel
    // before Qt closes the old one. Without a window manager nobody else would move it.
    if (x11 && mayFocusDirectly(x11->connection(), id, windowManager)) {
        xcb_set_input_focus(x11->connection(), XCB_INPUT_FOCUS_PARENT, id, XCB_CURRENT_TIME);
        xcb_flush(x11->connection());
    }
    if (!windowManager)
        return;
    // The hot key's press is the latest user input when the launcher opens from the shortcut;
    // a window manager refuses an older time while another program has the focus.
    xcb_timestamp_t time = m_connection.lastEventTime();
    if (time == XCB_CURRENT_TIME)
        time = m_connection.serverTime();
    m_control.activateOwn(id, time);
}

bool X11PanelWindows::hasTranslucentVisual()
{
    // Qt picks a 32-bit TrueColor visual for a window with an alpha channel; it needs one to exist.
    const xcb_screen_t *screen = m_connection.screen();
    for (auto depths = xcb_screen_allowed_depths_iterator(screen); depths.rem; xcb_depth_next(&depths)) {
        if (depths.data->depth != 32)
            continue;
        for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem; xcb_visualtype_next(&visuals)) {
            if (visuals.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR)
                return true;
        }
    }
    return false;
}

bool X11PanelWindows::isCompositing()
{
    return m_capture.compositingManagerRuns();
}

void X11PanelWindows::setOpacity(QWindow &window, double opacity)
{
    // Qt writes _NET_WM_WINDOW_OPACITY (and removes it at 1).
    window.setOpacity(std::isfinite(opacity) ? std::clamp(opacity, 0.0, 1.0) : 1.0);
}

void X11PanelWindows::requestGeometry(QWindow &window, const Rect &rootGeometry)
{
    // A frameless window: the window manager places the client window itself at x, y.
    const auto pixels = [](double v) { return std::isfinite(v) ? std::lround(v) : 0L; };
    const std::uint32_t values[] = {std::uint32_t(std::int32_t(pixels(rootGeometry.x))),
                                    std::uint32_t(std::int32_t(pixels(rootGeometry.y))),
                                    std::uint32_t(std::max(1L, pixels(rootGeometry.width))),
                                    std::uint32_t(std::max(1L, pixels(rootGeometry.height)))};
    xcb_configure_window(m_connection.get(), xcb_window_t(window.winId()),
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                         values);
    xcb_flush(m_connection.get());
}

Rect X11PanelWindows::primaryRootFrame()
{
    const std::vector<Monitor> &monitors = m_displays.monitors();
    return monitors.empty() ? Rect{} : monitors.front().frame;
}

} // namespace vantrel::x11
