// The one xcb connection: atoms, extensions, event dispatch on the main loop, server time.
#pragma once

#include "platform/x11/XcbAtoms.h"

#include <xcb/xcb.h>

#include <QString>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>

class QObject;
class QSocketNotifier;

namespace vantrel::x11 {

// No X display: the message is one sentence for the user.
class X11Unavailable final : public std::runtime_error {
public:
    explicit X11Unavailable(const std::string &message) : std::runtime_error(message) {}
};

// The sentence shown when the program or a tool runs without an X display.
QString x11RequiredMessage();

class XcbConnection final {
public:
    using EventHandler = std::function<void(const xcb_generic_event_t &)>;

    // Opens the named display, or $DISPLAY; throws X11Unavailable.
    static std::unique_ptr<XcbConnection> open(const QString &displayName = {});
    ~XcbConnection();
    XcbConnection(const XcbConnection &) = delete;
    XcbConnection &operator=(const XcbConnection &) = delete;

    xcb_connection_t *get() const { return m_connection; }
    // The display opened, as named (empty: $DISPLAY), for another connection to the same server.
    const QString &displayName() const { return m_displayName; }
    xcb_screen_t *screen() const { return m_screen; }
    xcb_window_t root() const { return m_screen->root; }
    int screenNumber() const { return m_screenNumber; }
    const Atoms &atoms() const { return m_atoms; }
    bool hasError() const { return xcb_connection_has_error(m_connection) != 0; }
    // The server went away (or broke the connection): nothing is read any more.
    bool isLost() const { return m_lost; }
    // Called once, from whatever read noticed it first, when the connection is lost. The owner
    // must not destroy the connection inside the call (post that).
    std::function<void()> onLost;

    // RandR 1.5 monitors and XRes 1.2 client ids, when the server has them.
    bool hasMonitors() const { return m_hasMonitors; }
    bool hasClientIds() const { return m_hasClientIds; }
    std::uint8_t randrEventBase() const { return m_randrEventBase; }

    void flush() { xcb_flush(m_connection); }

    // Handlers see every event and error in arrival order. Returns an id for unsubscribe().
    int subscribe(EventHandler handler);
    void unsubscribe(int id);

    // Reads whatever the server has sent and hands it to the handlers; never blocks. A handler
    // that throws ends this dispatch with its exception; the events read after it stay queued
    // for the next one.
    void dispatchPending();

    // Held by every read of cached state for the length of one synchronous call (never across a
    // co_await or a turn of the event loop): the outermost one dispatches whatever the server has
    // sent, so the answer holds every event the server sent before the call (a window destroyed
    // before it is gone) for one non-blocking read and no round trip; nested ones read nothing.
    // On the event loop the socket is read by the first one of a turn (and by the loop's notifier):
    // the calls of one turn, a listing's hundreds of reads, see one snapshot for one read.
    class CatchUp final {
    public:
        explicit CatchUp(XcbConnection &connection);
        ~CatchUp() { --m_connection.m_catchUpDepth; }
        // The outermost read: no caller further up holds anything read before.
        bool outermost() const { return m_connection.m_catchUpDepth == 1; }
        CatchUp(const CatchUp &) = delete;
        CatchUp &operator=(const CatchUp &) = delete;

    private:
        XcbConnection &m_connection;
    };

    // Waits up to timeoutMs for at least one event, then dispatches everything read.
    // Returns false on time-out or a broken connection.
    bool waitAndDispatch(int timeoutMs);
    // Flushes, then dispatches until the condition holds; false on time-out or a lost connection.
    bool dispatchUntil(const std::function<bool()> &condition, int timeoutMs);
    // One round trip: every event the server sent before it is dispatched afterwards.
    void sync();
    // A current server timestamp, from a property change on the connection's own window.
    xcb_timestamp_t serverTime(int timeoutMs = 1000);
    // Returns once the window manager has handled every request sent before: it passes on a
    // ConfigureWindow of the connection's own unmapped window in order (every window manager
    // does, and without one the server answers). False when it did not answer within timeoutMs;
    // after that the window manager is not waited for again until a late answer shows it is
    // alive, so a window manager that never answers costs one time-out, not one per request.
    bool syncWindowManager(int timeoutMs);
    // Waits for the window manager that ran out of time so far. For tests and diagnostics.
    std::uint64_t windowManagerTimeouts() const { return m_windowManagerTimeouts; }
    // The latest timestamp seen in an event; 0 before any.
    xcb_timestamp_t lastEventTime() const { return m_lastTime; }
    // The connection's own unmapped window (timestamps, selections).
    xcb_window_t ownWindow() const { return m_ownWindow; }

    // Round trips waited for so far (a batch of requests answered together counts once);
    // every code path that waits for replies reports here. For tests and benchmarks.
    std::uint64_t roundTrips() const { return m_roundTrips; }
    void countRoundTrip() { ++m_roundTrips; }

    // Reads the socket from the running Qt event loop (needs a QCoreApplication).
    void attachToEventLoop();

private:
    XcbConnection(xcb_connection_t *connection, int screenNumber);
    void deliver(xcb_generic_event_t *event);
    // Time stamps and answers to the connection's own requests, seen before any handler.
    void note(const xcb_generic_event_t &event);
    // True, once, when the connection broke: stops reading and tells the owner.
    bool checkLost();

    xcb_connection_t *m_connection = nullptr;
    QString m_displayName;
    int m_screenNumber = 0;
    xcb_screen_t *m_screen = nullptr;
    Atoms m_atoms;
    bool m_hasMonitors = false;
    bool m_hasClientIds = false;
    std::uint8_t m_randrEventBase = 0;
    xcb_window_t m_ownWindow = XCB_WINDOW_NONE;
    xcb_timestamp_t m_lastTime = 0;
    std::uint64_t m_roundTrips = 0;
    // Answers are counted, never matched by kind alone: a late answer to an earlier request that
    // timed out must not end the wait for a later one.
    std::uint64_t m_timeRequests = 0;
    std::uint64_t m_timeAnswers = 0;
    xcb_timestamp_t m_answeredTime = 0;
    std::uint64_t m_windowManagerRequests = 0;
    std::uint64_t m_windowManagerAnswers = 0;
    std::uint64_t m_windowManagerTimeouts = 0;
    bool m_windowManagerSilent = false;
    bool m_lost = false;
    std::map<int, EventHandler> m_handlers;
    int m_nextHandler = 1;
    bool m_dispatching = false;
    int m_catchUpDepth = 0;
    // On the event loop, the socket notifier reads whatever comes: a catch-up reads the socket
    // itself only once per turn of the loop, later ones that turn take only what xcb queued
    // (a reply's wait reads events too). Without the loop every catch-up reads it.
    bool m_socketReadThisTurn = false;
    void catchUp();
    std::deque<xcb_generic_event_t *> m_queued;
    QSocketNotifier *m_notifier = nullptr;
    std::unique_ptr<QObject> m_loopContext;
};

} // namespace vantrel::x11
