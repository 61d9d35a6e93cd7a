// Window images through Composite: top-level windows redirected from the start, so covered
// windows are captured whole; images scaled straight off the server's reply.
#pragma once

#include "platform/ScreenCapture.h"

#include <xcb/xcb.h>

namespace vantrel::x11 {

class XcbConnection;
class X11Displays;
class X11WindowCache;

// Capture window numbers are client window ids. Requests block the main loop for their round
// trips (a few milliseconds for a window of 800 x 600).
class X11ScreenCapture final : public ScreenCapture {
public:
    // Redirects the root's children at once: a window's covered parts exist only once it has
    // painted after that (about 300 ms for a client), so make this early and keep it.
    X11ScreenCapture(XcbConnection &connection, X11WindowCache &windows, X11Displays &displays);
    ~X11ScreenCapture() override;
    X11ScreenCapture(const X11ScreenCapture &) = delete;
    X11ScreenCapture &operator=(const X11ScreenCapture &) = delete;

    // False without Composite 0.2: covered parts of windows then come out black.
    bool isRedirected() const { return m_redirected; }

    // Every managed window, topmost first; panels, desktops, menus and notifications on layer 1.
    Task<std::vector<CapturableWindow>> shareableWindows() override;
    // Throws CaptureError for a window that is gone, minimized or unmapped, or in a pixel format
    // other than 32 bits per pixel.
    Task<QImage> captureWindow(std::uint32_t windowNumber, int width, int height) override;

private:
    // The child of the root that holds the client: the window manager's frame.
    xcb_window_t topLevel(xcb_window_t client);
    QImage grab(xcb_window_t window);

    XcbConnection &m_connection;
    X11WindowCache &m_windows;
    X11Displays &m_displays;
    bool m_redirected = false;
};

} // namespace vantrel::x11
