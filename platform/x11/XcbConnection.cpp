// The one xcb connection: atoms, extensions, event dispatch on the main loop, server time.
#include "platform/x11/XcbConnection.h"

#include "platform/x11/XcbReply.h"

#include <xcb/randr.h>
#include <xcb/res.h>

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QScopeGuard>
#include <QSocketNotifier>

#include <poll.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <vector>

namespace vantrel::x11 {

// Opens an X display, creates a private window on it and passes events through one queue,
// m_queued, to the subscribed handlers. dispatchPending() fills the queue and deliver() empties
// it, with note() recording timestamps and answer counts before a handler runs. serverTime() and
// syncWindowManager() build on this: they send a request on the private window and let
// dispatchUntil() dispatch events until note() has counted the matching answer, so handlers run
// inside those calls. Once checkLost() has set m_lost, no more events are read.
QString x11RequiredMessage()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return QStringLiteral("Vantrel needs an X11 session: this Wayland session offers no X display.");
    return QStringLiteral("Vantrel needs an X11 session: no X display could be opened.");
}

std::unique_ptr<XcbConnection> XcbConnection::open(const QString &displayName)
{
    const QByteArray name = displayName.toLocal8Bit();
    int screenNumber = 0;
    // A null name makes xcb use $DISPLAY. xcb also fills in the screen number from the name:
    // ":0.1" gives 1.
    xcb_connection_t *connection = xcb_connect(name.isEmpty() ? nullptr : name.constData(), &screenNumber);
    if (!connection || xcb_connection_has_error(connection)) {
        // A failed xcb_connect() still returns an object, which has to be released before the
        // throw.
        if (connection)
            xcb_disconnect(connection);
        throw X11Unavailable(x11RequiredMessage().toStdString());
    }
    std::unique_ptr<XcbConnection> opened(new XcbConnection(connection, screenNumber));
    opened->m_displayName = displayName;
    return opened;
}

XcbConnection::XcbConnection(xcb_connection_t *connection, int screenNumber)
    : m_connection(connection), m_screenNumber(screenNumber)
{
    // The roots form a list that can only be walked: screen 1 is one step from the start. m_screen
    // points into xcb's setup data, so it is valid only until the disconnect.
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber && it.rem; ++i)
        xcb_screen_next(&it);
    m_screen = it.data;

    // Both extension lookups are sent before xcb_get_extension_data() waits for either, so they do
    // not cost one wait each.
    xcb_prefetch_extension_data(connection, &xcb_randr_id);
    xcb_prefetch_extension_data(connection, &xcb_res_id);
    m_atoms.intern(connection);

    const auto *randr = xcb_get_extension_data(connection, &xcb_randr_id);
    const auto *res = xcb_get_extension_data(connection, &xcb_res_id);
    // These stay empty when the extension is absent. get() on an empty Reply returns null, so the
    // checks further down cover a missing extension and a failed query alike.
    Reply<&xcb_randr_query_version_reply> randrVersion;
    Reply<&xcb_res_query_version_reply> resVersion;
    if (randr && randr->present)
        randrVersion = {connection, xcb_randr_query_version(connection, 1, 5)};
    if (res && res->present)
        resVersion = {connection, xcb_res_query_version(connection, 1, 2)};

    m_ownWindow = xcb_generate_id(connection);
    // Property changes carry the answers for serverTime(), structure events the ConfigureNotify
    // that syncWindowManager() waits for.
    const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, m_ownWindow, m_screen->root, -1, -1, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);

    if (const auto *v = randrVersion.get()) {
        // Compares major before minor: 1.4 fails, 1.5 and 2.0 pass. The event base and the
        // selection below apply to older versions too.
        m_hasMonitors = v->major_version > 1 || (v->major_version == 1 && v->minor_version >= 5);
        m_randrEventBase = randr->first_event;
        xcb_randr_select_input(connection, m_screen->root,
                               XCB_RANDR_NOTIFY_MASK_SCREEN_CHANGE | XCB_RANDR_NOTIFY_MASK_OUTPUT_CHANGE
                                   | XCB_RANDR_NOTIFY_MASK_CRTC_CHANGE | XCB_RANDR_NOTIFY_MASK_OUTPUT_PROPERTY);
    }
    if (const auto *v = resVersion.get())
        m_hasClientIds = v->server_major > 1 || (v->server_major == 1 && v->server_minor >= 2);
    // The event selection has no reply to wait for, so without a flush it could sit in xcb's
    // output buffer.
    xcb_flush(connection);
}

// The notifier and the loop context go first: one watches the connection's descriptor, the other
// keeps alive lambdas that capture this. Events still queued were never handed to deliver(), which
// would have freed them.
XcbConnection::~XcbConnection()
{
    delete m_notifier;
    m_loopContext.reset();
    for (auto *event : m_queued)
        std::free(event);
    xcb_disconnect(m_connection);
}

// Ids only grow and the map is ordered by id, so handlers run in the order they subscribed.
int XcbConnection::subscribe(EventHandler handler)
{
    const int id = m_nextHandler++;
    m_handlers.emplace(id, std::move(handler));
    return id;
}

void XcbConnection::unsubscribe(int id)
{
    m_handlers.erase(id);
}

void XcbConnection::note(const xcb_generic_event_t &event)
{
    // The top bit marks an event sent by another client with SendEvent. Masking it treats both
    // kinds alike: 150 becomes 22, ConfigureNotify.
    switch (event.response_type & ~0x80) {
    case XCB_PROPERTY_NOTIFY: {
        const auto &notify = reinterpret_cast<const xcb_property_notify_event_t &>(event);
        // Any property change moves the latest time on, but only one of this atom on the own
        // window counts as an answer.
        m_lastTime = notify.time;
        if (notify.window == m_ownWindow && notify.atom == m_atoms._VANTREL_TIME) {
            ++m_timeAnswers;
            m_answeredTime = notify.time;
        }
        break;
    }
    case XCB_CONFIGURE_NOTIFY: {
        const auto &notify = reinterpret_cast<const xcb_configure_notify_event_t &>(event);
        // The event field names the window the selection was made on. A copy of the same move
        // reported through the root has the root there and must not count as a second answer.
        if (notify.window == m_ownWindow && notify.event == m_ownWindow) {
            // The window manager answered, if late: it is waited for again.
            ++m_windowManagerAnswers;
            m_windowManagerSilent = false;
        }
        break;
    }
    case XCB_KEY_PRESS:
    case XCB_KEY_RELEASE:
    case XCB_BUTTON_PRESS:
    case XCB_BUTTON_RELEASE:
        // Key and button events share one layout, so the key cast reads the time of all four.
        m_lastTime = reinterpret_cast<const xcb_key_press_event_t &>(event).time;
        break;
    default:
        break;
    }
}

// Takes ownership of the event, which is freed even when a handler throws.
void XcbConnection::deliver(xcb_generic_event_t *event)
{
    MallocPtr<xcb_generic_event_t> owned(event);
    note(*event);
    // Handlers may subscribe or unsubscribe while running: iterate over a copy of the ids.
    std::vector<int> ids;
    ids.reserve(m_handlers.size());
    for (const auto &[id, handler] : m_handlers)
        ids.push_back(id);
    for (int id : ids) {
        // Looked up again for each id: a handler removed by an earlier one is skipped, and one
        // added meanwhile first sees the next event.
        const auto it = m_handlers.find(id);
        if (it != m_handlers.end())
            it->second(*event);
    }
}

XcbConnection::CatchUp::CatchUp(XcbConnection &connection) : m_connection(connection)
{
    if (m_connection.m_catchUpDepth == 0)
        m_connection.catchUp();
    // Raised only after the read. If a handler throws there, the destructor does not run, and the
    // depth is still right.
    ++m_connection.m_catchUpDepth;
}

bool XcbConnection::checkLost()
{
    // The flag is set before onLost runs, so a callback that comes back here returns at once and
    // the owner is told a single time.
    if (m_lost)
        return true;
    if (!hasError())
        return false;
    // A broken connection stays readable for ever: stop reading it, or the loop spins.
    m_lost = true;
    if (m_notifier)
        m_notifier->setEnabled(false);
    if (onLost)
        onLost();
    return true;
}

void XcbConnection::catchUp()
{
    if (m_notifier && m_socketReadThisTurn && !m_dispatching && !m_lost) {
        // What a reply's wait read since is in xcb's queue; the notifier reads the rest.
        while (xcb_generic_event_t *event = xcb_poll_for_queued_event(m_connection))
            m_queued.push_back(event);
        if (m_queued.empty())
            return;
    }
    dispatchPending();
    // Stays false without a notifier, so the shortcut above is not taken and each outermost
    // catch-up reads the socket.
    m_socketReadThisTurn = m_notifier != nullptr;
}

void XcbConnection::dispatchPending()
{
    if (m_dispatching || m_lost)
        return; // a handler reading the connection must not re-enter the handlers
    m_dispatching = true;
    // A handler that throws must not leave the connection refusing to dispatch for ever.
    const auto done = qScopeGuard([this] { m_dispatching = false; });
    while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection))
        m_queued.push_back(event);
    while (!m_queued.empty()) {
        xcb_generic_event_t *event = m_queued.front();
        // Removed before delivery, because deliver() frees the event even on an exception and the
        // queue must not keep the pointer.
        m_queued.pop_front();
        deliver(event);
        // A handler that waits for a reply can make xcb read further events. They join the end of
        // the queue, which keeps arrival order.
        while (xcb_generic_event_t *more = xcb_poll_for_queued_event(m_connection))
            m_queued.push_back(more);
    }
    // Checked last, so events that arrived before the connection broke are still delivered.
    checkLost();
}

bool XcbConnection::waitAndDispatch(int timeoutMs)
{
    if (m_lost)
        return false;
    xcb_flush(m_connection);
    // Events xcb has already read no longer make the socket readable, so poll() could sleep
    // although one is waiting.
    if (xcb_generic_event_t *event = xcb_poll_for_queued_event(m_connection)) {
        m_queued.push_back(event);
        dispatchPending();
        return true;
    }
    pollfd fd{xcb_get_file_descriptor(m_connection), POLLIN, 0};
    const int ready = ::poll(&fd, 1, timeoutMs);
    if (ready <= 0 || checkLost())
        return false;
    // The readable data may have been a reply, so true does not promise that an event was
    // delivered. dispatchUntil() tests its condition again for this reason.
    dispatchPending();
    return !m_lost;
}

void XcbConnection::sync()
{
    if (m_lost)
        return;
    // The focus itself is not used. The server sends earlier events ahead of this reply, so once
    // it is read they are in xcb's queue.
    Reply<&xcb_get_input_focus_reply> focus(m_connection, xcb_get_input_focus(m_connection));
    focus.get();
    countRoundTrip();
    dispatchPending();
}

bool XcbConnection::dispatchUntil(const std::function<bool()> &condition, int timeoutMs)
{
    xcb_flush(m_connection);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    dispatchPending();
    while (!condition()) {
        // Each wait gets only the time left: with 1000 ms and an event after 300, the next wait is
        // at most 700.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || !waitAndDispatch(int(left.count())))
            break;
    }
    // Tested once more because the last dispatch may have met the condition just as the connection
    // was lost.
    return condition();
}

xcb_timestamp_t XcbConnection::serverTime(int timeoutMs)
{
    // A zero-length append changes nothing but makes the server stamp a PropertyNotify.
    xcb_change_property(m_connection, XCB_PROP_MODE_APPEND, m_ownWindow, m_atoms._VANTREL_TIME, XCB_ATOM_INTEGER, 32, 0,
                        nullptr);
    // If request 1 timed out, request 2 holds ticket 2: the late first answer brings the count to
    // 1 and the wait goes on.
    const std::uint64_t ticket = ++m_timeRequests;
    const bool answered = dispatchUntil([&] { return m_timeAnswers >= ticket; }, timeoutMs);
    countRoundTrip();
    // Without an answer in time, the latest event time stands in, which is 0 if no event carried
    // one.
    return answered ? m_answeredTime : m_lastTime;
}

bool XcbConnection::syncWindowManager(int timeoutMs)
{
    // Each request moves the window between two places, so each one is answered by a
    // ConfigureNotify (an unchanged geometry might not be). The window is never mapped.
    const std::uint64_t ticket = ++m_windowManagerRequests;
    // Odd tickets give -2, even ones -3. The window is created at -1, so the first request moves
    // it too.
    const std::int32_t x = ticket % 2 ? -2 : -3;
    xcb_configure_window(m_connection, m_ownWindow, XCB_CONFIG_WINDOW_X, &x);
    // The request is still sent while the window manager is silent, since its late answer is what
    // makes note() clear the flag.
    if (m_windowManagerSilent || m_lost) {
        xcb_flush(m_connection);
        return false;
    }
    countRoundTrip();
    if (dispatchUntil([&] { return m_windowManagerAnswers >= ticket; }, timeoutMs))
        return true;
    // A lost connection says nothing about the window manager, so it is not counted as a time-out.
    if (!m_lost) {
        ++m_windowManagerTimeouts;
        m_windowManagerSilent = true;
    }
    return false;
}

void XcbConnection::attachToEventLoop()
{
    if (m_notifier || !QCoreApplication::instance())
        return;
    m_loopContext = std::make_unique<QObject>();
    m_notifier = new QSocketNotifier(xcb_get_file_descriptor(m_connection), QSocketNotifier::Read);
    QObject::connect(m_notifier, &QSocketNotifier::activated, m_loopContext.get(), [this] { dispatchPending(); });
    // Replies read by a request can carry events into xcb's queue without the socket becoming
    // readable again: drain before the loop sleeps.
    if (auto *dispatcher = QAbstractEventDispatcher::instance())
        QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, m_loopContext.get(), [this] {
            // The loop is about to sleep, which ends the turn: the next catch-up reads the socket
            // again.
            m_socketReadThisTurn = false;
            dispatchPending();
        });
}

} // namespace vantrel::x11
