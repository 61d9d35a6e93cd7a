// Window images through Composite: only the windows asked for are redirected, only while a grid
// holds them, and a running compositing manager's off-screen copies are read as they are.
#pragma once

#include "platform/ScreenCapture.h"

#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <chrono>
#include <memory>
#include <unordered_map>
#include <vector>

namespace vantrel::x11 {

class XcbConnection;
class X11Displays;
class X11WindowCache;

// Capture window numbers are client window ids. Requests block the main loop for their round
// trips (a few milliseconds for a window of 800 x 600) and, right after a covered window was
// redirected, for its client's repaint (at most contentWaitMs).
class X11ScreenCapture final : public ScreenCapture {
public:
    // How long a newly redirected, covered window is given to paint what was covered.
    static constexpr int contentWaitMs = 200;
    // Its paint counts as finished once no damage came for this long.
    static constexpr int contentQuietMs = 20;

    // Redirects nothing: one round trip asks for the extensions' versions.
    X11ScreenCapture(XcbConnection &connection, X11WindowCache &windows, X11Displays &displays);
    // Ends every redirection this connection made.
    ~X11ScreenCapture() override;
    X11ScreenCapture(const X11ScreenCapture &) = delete;
    X11ScreenCapture &operator=(const X11ScreenCapture &) = delete;

    // False without Composite 0.2: covered parts of windows then come out black.
    bool hasComposite() const { return m_composite; }
    // Whether a compositing manager owns _NET_WM_CM_S<screen> now (one round trip).
    bool compositingManagerRuns();
    // Top-level windows this connection keeps redirected now.
    std::size_t redirectedCount() const { return m_redirected.size(); }

    // Every managed window, topmost first; panels, desktops, menus and notifications on layer 1.
    Task<std::vector<CapturableWindow>> shareableWindows() override;
    // Throws CaptureError for a window that is gone, minimized or unmapped, or in a pixel format
    // other than 32 bits per pixel.
    Task<QImage> captureWindow(std::uint32_t windowNumber, int width, int height) override;
    std::shared_ptr<void> holdCaptures() override;
    Task<void> prepareCaptures(std::vector<std::uint32_t> windowNumbers) override;

private:
    struct Redirection {
        xcb_damage_damage_t damage = XCB_NONE;
        bool damaged = false;
    };

    // The child of the root that holds the client: the window manager's frame.
    xcb_window_t topLevel(xcb_window_t client);
    // Redirects the window unless it is already (by us or a compositing manager) and, when parts
    // of it were covered, waits for its client to paint them.
    void prepare(xcb_window_t client, xcb_window_t frame);
    void redirect(xcb_window_t frame);
    bool isCovered(xcb_window_t client);
    // Until each of them was painted after its redirection, or contentWaitMs passed.
    void waitForContent(const std::vector<xcb_window_t> &frames);
    void handleEvent(const xcb_generic_event_t &event);
    void release();
    void endRedirections();
    QImage grab(xcb_window_t window);

    XcbConnection &m_connection;
    X11WindowCache &m_windows;
    X11Displays &m_displays;
    bool m_composite = false;
    bool m_damage = false;
    std::uint8_t m_damageEventBase = 0;
    xcb_atom_t m_managerSelection = XCB_ATOM_NONE;
    int m_subscription = 0;
    int m_holds = 0;
    std::unordered_map<xcb_window_t, Redirection> m_redirected;
    std::chrono::steady_clock::time_point m_lastDamage;
    // Handles given out check it before they touch the capture.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace vantrel::x11
