// Window images through Composite: only the windows asked for are redirected, only while a grid
// holds them, and a running compositing manager's off-screen copies are read as they are.
#pragma once

#include "platform/ScreenCapture.h"

#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace vantrel::x11 {

class XcbConnection;
class X11Displays;
class X11ShmSegment;
class X11WindowCache;
struct WindowInfo;

// Capture window numbers are client window ids. Requests block the main loop: a batch of windows
// costs a few round trips together, the pixels of each (through shared memory where the server
// offers it) and, right after covered windows were redirected, one wait for their clients'
// repaints (at most contentWaitMs).
class X11ScreenCapture final : public ScreenCapture {
public:
    // How long newly redirected, covered windows are given to paint what was covered.
    static constexpr int contentWaitMs = 200;
    // Their paint counts as finished once no damage came for this long.
    static constexpr int contentQuietMs = 20;

    // Redirects nothing: asks for the extensions' versions.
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
    // Images a grid's batch read that no card has taken yet.
    std::size_t preparedCount() const { return m_prepared.size(); }
    // Whether pixels come through MIT-SHM; turned off, they come in GetImage replies.
    bool usesSharedMemory();
    void setSharedMemoryAllowed(bool allowed) { m_shmAllowed = allowed; }

    // Every managed window, topmost first; panels, desktops, menus and notifications on layer 1.
    Task<std::vector<CapturableWindow>> shareableWindows() override;
    // Throws CaptureError for a window that is gone, minimized or unmapped, or in a pixel format
    // other than 32 bits per pixel.
    Task<QImage> captureWindow(std::uint32_t windowNumber, int width, int height) override;
    std::shared_ptr<void> holdCaptures() override;
    Task<void> prepareCaptures(std::vector<CaptureRequest> requests) override;

private:
    struct Redirection {
        xcb_damage_damage_t damage = XCB_NONE; // while a batch waits for the window's content
        bool damaged = false;
        std::uint16_t lastSequence = 0; // of the latest damage report
    };
    // One window of a batch.
    struct Shot {
        explicit Shot(CaptureRequest asked) : request(asked) {}
        CaptureRequest request;
        xcb_window_t frame = XCB_WINDOW_NONE;
        bool redirectedNow = false;
        std::uint32_t readSequence = 0; // the request that read its pixels
        QImage image;
        std::optional<CaptureError> failure;
    };

    // Reads the batch's windows together: their frames, redirection where needed, their pixels
    // each scaled once to its requested size, and one wait for the covered ones' clients, after
    // which those drawn since their read are read again.
    void captureBatch(std::vector<Shot> &shots);
    // The children of the root holding the clients (the window manager's frames), level by level.
    void findFrames(std::vector<Shot *> &shots);
    // Redirects the frame; a watched one reports its drawing while the batch waits.
    void redirect(xcb_window_t frame, bool watchDamage);
    // Whether part of the client's frame lies off the screen or under another window (the
    // stacking from the window cache, topmost first).
    bool isCovered(const std::vector<const WindowInfo *> &stacking, xcb_window_t client) const;
    // Until each of them was painted after its redirection and the server saw no drawing for
    // contentQuietMs, or contentWaitMs passed.
    void waitForContent(const std::vector<Shot *> &covered);
    // The pixels of the viewable windows, from their own pixmaps where they have them.
    void readPixels(std::vector<Shot *> &shots);
    // One image through the shared segment, a view valid until the next read; null on error.
    QImage readShared(Shot &shot, xcb_drawable_t drawable, int offset, int width, int height);
    // Whether anything drew into the redirected window after that request was handled.
    bool damagedSince(xcb_window_t frame, std::uint32_t sequence) const;
    void handleEvent(const xcb_generic_event_t &event);
    void release();
    void endRedirections();

    XcbConnection &m_connection;
    X11WindowCache &m_windows;
    X11Displays &m_displays;
    std::unique_ptr<X11ShmSegment> m_shm;
    bool m_shmAllowed = true;
    bool m_composite = false;
    bool m_damage = false;
    std::uint8_t m_damageEventBase = 0;
    xcb_atom_t m_managerSelection = XCB_ATOM_NONE;
    int m_subscription = 0;
    int m_holds = 0;
    std::unordered_map<xcb_window_t, Redirection> m_redirected;
    // Images a grid's batch took, until their cards ask for them (or the grid closes).
    std::unordered_map<std::uint32_t, QImage> m_prepared;
    // The server's time of the latest drawing into a window the batch redirected.
    xcb_timestamp_t m_lastDamageTime = 0;
    // Handles given out check it before they touch the capture.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace vantrel::x11
