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
    xcb_screen_t *screen() const { return m_screen; }
    xcb_window_t root() const { return m_screen->root; }
    const Atoms &atoms() const { return m_atoms; }
    bool hasError() const { return xcb_connection_has_error(m_connection) != 0; }

    // RandR 1.5 monitors and XRes 1.2 client ids, when the server has them.
    bool hasMonitors() const { return m_hasMonitors; }
    bool hasClientIds() const { return m_hasClientIds; }
    std::uint8_t randrEventBase() const { return m_randrEventBase; }

    void flush() { xcb_flush(m_connection); }

    // Handlers see every event and error in arrival order. Returns an id for unsubscribe().
    int subscribe(EventHandler handler);
    void unsubscribe(int id);

    // Reads whatever the server has sent and hands it to the handlers; never blocks.
    void dispatchPending();

    // Held by every read of cached state for the length of one synchronous call (never across a
    // co_await or a turn of the event loop): the outermost one dispatches whatever the server has
    // sent, so the answer holds every event the server sent before the call (a window destroyed
    // before it is gone) for one non-blocking read and no round trip; nested ones read nothing.
    class CatchUp final {
    public:
        explicit CatchUp(XcbConnection &connection);
        ~CatchUp() { --m_connection.m_catchUpDepth; }
        CatchUp(const CatchUp &) = delete;
        CatchUp &operator=(const CatchUp &) = delete;

    private:
        XcbConnection &m_connection;
    };

    // Waits up to timeoutMs for at least one event, then dispatches everything read.
    // Returns false on time-out or a broken connection.
    bool waitAndDispatch(int timeoutMs);
    // One round trip: every event the server sent before it is dispatched afterwards.
    void sync();
    // A current server timestamp, from a property change on the connection's own window.
    xcb_timestamp_t serverTime(int timeoutMs = 1000);
    // Returns once the window manager has handled every request sent before: it answers a
    // _NET_REQUEST_FRAME_EXTENTS about the connection's own window in order. False when it did
    // not answer within timeoutMs.
    bool syncWindowManager(int timeoutMs);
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
    void noteTime(const xcb_generic_event_t &event);
    // Flushes, then waits for a PropertyNotify of the property on the own window; its time.
    std::optional<xcb_timestamp_t> awaitOwnPropertyChange(xcb_atom_t property, int timeoutMs);

    xcb_connection_t *m_connection = nullptr;
    xcb_screen_t *m_screen = nullptr;
    Atoms m_atoms;
    bool m_hasMonitors = false;
    bool m_hasClientIds = false;
    std::uint8_t m_randrEventBase = 0;
    xcb_window_t m_ownWindow = XCB_WINDOW_NONE;
    xcb_timestamp_t m_lastTime = 0;
    std::uint64_t m_roundTrips = 0;
    std::map<int, EventHandler> m_handlers;
    int m_nextHandler = 1;
    bool m_dispatching = false;
    int m_catchUpDepth = 0;
    std::deque<xcb_generic_event_t *> m_queued;
    QSocketNotifier *m_notifier = nullptr;
    std::unique_ptr<QObject> m_loopContext;
};

} // namespace vantrel::x11
