// Window images through Composite: only the windows asked for are redirected, only while a grid
// holds them, and a running compositing manager's off-screen copies are read as they are.
#pragma once

#include "core/runtime/Executor.h"
#include "platform/ScreenCapture.h"

#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <QPoint>
#include <QRect>
#include <QRegion>

#include <memory>
#include <optional>
#include <stop_token>
#include <unordered_map>
#include <vector>

namespace vantrel::x11 {

class XcbConnection;
class X11Displays;
class X11ImageBlock;
class X11ManagerSelection;
class X11ShmSegment;
class X11WindowCache;
struct WindowInfo;

// Capture window numbers are client window ids. A batch of windows costs a few round trips
// together and the pixels of each (through shared memory where the server offers it); right after
// covered windows were redirected, their clients' repaints are awaited once (at most contentWaitMs)
// on the main loop, which runs on meanwhile.
class X11ScreenCapture final : public ScreenCapture {
public:
    // How long newly redirected, covered windows are given to paint what was covered.
    static constexpr int contentWaitMs = 200;
    // Their paint counts as finished once no damage came for this long.
    static constexpr int contentQuietMs = 20;
    // Sooner for a window whose client has drawn over all of what was covered in its own area: it
    // counts as drawn once the window took no drawing for this long.
    static constexpr int contentSettleMs = 5;
    // How a wait for covered windows' content ended.
    enum class ContentWait { none, drawn, quiet, timedOut };
    // How long the pixels' segment outlives the last hold.
    static constexpr double shmKeepSeconds = 1.0;

    // Redirects nothing: asks for the extensions' versions. Waits go through the executor, the
    // main loop that also reads the connection.
    X11ScreenCapture(XcbConnection &connection, X11WindowCache &windows, X11Displays &displays, Executor &executor);
    // Ends every redirection this connection made.
    ~X11ScreenCapture() override;
    X11ScreenCapture(const X11ScreenCapture &) = delete;
    X11ScreenCapture &operator=(const X11ScreenCapture &) = delete;

    // False without Composite 0.2: covered parts of windows then come out black.
    bool hasComposite() const { return m_composite; }
    // Whether a compositing manager owns _NET_WM_CM_S<screen> now: followed by events after the
    // first call where the server has XFixes, else one round trip each.
    bool compositingManagerRuns();
    // Top-level windows this connection keeps redirected now.
    std::size_t redirectedCount() const { return m_redirected.size(); }
    // Windows a grid's batch readied that no card has taken yet: read, or redirected and covered,
    // to be read once their clients have drawn.
    std::size_t preparedCount() const;
    // Whether pixels come through MIT-SHM; turned off, they come in GetImage replies.
    bool usesSharedMemory();
    void setSharedMemoryAllowed(bool allowed) { m_shmAllowed = allowed; }
    // Bytes of the segment the pixels come through; none once no grid held captures for a second.
    std::size_t sharedMemoryBytes() const;
    ContentWait lastContentWait() const { return m_lastContentWait; }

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
        xcb_timestamp_t lastDamageTime = 0;
        // What of its covered client area nobody drew yet, in the window's own coordinates; none
        // when the window cache could not tell what covered it.
        std::optional<QRegion> undrawn;
        QRect clientArea; // the client window in the frame
        // Drawing reported from this request on (the end of the grab around the redirection) came
        // from the clients; before it, the server painted backgrounds as it redirected.
        std::uint16_t clientsFrom = 0;
    };
    // One window of a batch.
    struct Shot {
        explicit Shot(CaptureRequest asked) : request(asked) {}
        CaptureRequest request;
        xcb_window_t frame = XCB_WINDOW_NONE;
        std::uint32_t readSequence = 0; // the request that read its pixels
        QPoint origin;                  // of the frame's inside, in root coordinates
        std::optional<QRegion> covered; // the frame's covered part, in root coordinates
        QRect clientArea;               // in root coordinates
        QImage image;
        std::optional<CaptureError> failure;
    };

    // The covered windows of a grid's batch, just redirected and read once: read again, if drawn
    // since, when a card asks for one of them, after one wait for all of their clients.
    struct PendingContent {
        std::vector<Shot> windows; // as the batch read them
        std::vector<xcb_window_t> frames;
        bool waited = false;
    };

    // Finds the batch's frames, redirects those not redirected yet (while a hold asks to keep them)
    // and reads their pixels, each scaled once to its requested size. Returns the covered ones just
    // redirected: their clients may still be drawing what was covered, and those drawn after
    // their read are read again after the wait.
    std::vector<Shot *> startBatch(std::vector<Shot> &shots);
    // Ends the damage reports of these frames.
    void stopWatching(const std::vector<xcb_window_t> &frames);
    // After the wait: reads the shot again when its window was drawn since its read (keeping
    // the first image when the second read fails).
    void readAgainIfDrawn(Shot &shot);
    // Whether anything drew into the redirected window after that request was handled.
    bool damagedSince(xcb_window_t frame, std::uint32_t sequence) const;
    // The children of the root holding the clients (the window manager's frames), level by level.
    void findFrames(std::vector<Shot *> &shots);
    // Redirects the frame; a watched one, redirected under a server grab, reports its drawing while
    // the batch waits.
    void redirect(xcb_window_t frame, bool watchDamage);
    // The part of the client's frame that lies off the screen or under another window (the
    // stacking from the window cache, topmost first), in root coordinates; none when the cache
    // does not list it.
    std::optional<QRegion> coveredPart(const std::vector<const WindowInfo *> &stacking, xcb_window_t client) const;
    // Follows the clients' drawing over the covered client areas of the batch's frames.
    void followDrawing(const std::vector<Shot *> &covered);
    // Until each of them was drawn over where it was covered and took no drawing for
    // contentSettleMs, or was painted after its redirection and the server saw no drawing for
    // contentQuietMs; at most contentWaitMs. The main loop runs meanwhile.
    Task<void> waitForContent(std::vector<xcb_window_t> frames);
    // The pixels of the viewable windows, from their own pixmaps where they have them.
    void readPixels(std::vector<Shot *> &shots);
    // One image through the shared segment, a view valid until the next read; null on error.
    QImage readShared(Shot &shot, xcb_drawable_t drawable, int offset, int width, int height, X11ImageBlock &images);
    // Touches the block's next pages until the server has answered the request of this sequence
    // number or every page is touched (its reply is dropped either way): the replies read after it
    // wait for the rest.
    void awaitTouching(unsigned int sequence, X11ImageBlock &images);
    void handleEvent(const xcb_generic_event_t &event);
    void release();
    void endRedirections();

    XcbConnection &m_connection;
    X11WindowCache &m_windows;
    X11Displays &m_displays;
    Executor &m_executor;
    std::unique_ptr<X11ShmSegment> m_shm;
    bool m_shmAllowed = true;
    bool m_composite = false;
    bool m_damage = false;
    std::uint8_t m_damageEventBase = 0;
    std::unique_ptr<X11ManagerSelection> m_manager; // _NET_WM_CM_S<screen>
    int m_subscription = 0;
    int m_holds = 0;
    std::unordered_map<xcb_window_t, Redirection> m_redirected;
    // Images a grid's batch took, until their cards ask for them (or the grid closes).
    std::unordered_map<std::uint32_t, QImage> m_prepared;
    std::shared_ptr<PendingContent> m_pending;
    ScopedTimer m_shmRelease;
    // Counts the ends of holds: a read that waited checks that its grid is still open.
    std::uint64_t m_generation = 0;
    // The server's time of the latest drawing into a window the batch redirected.
    xcb_timestamp_t m_lastDamageTime = 0;
    ContentWait m_lastContentWait = ContentWait::none;
    // Stopped when a waited-for window's covered area has all been drawn.
    std::shared_ptr<std::stop_source> m_drawnWake;
    // Handles given out check it before they touch the capture.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace vantrel::x11
