// Notes, on an X connection of its own, which windows' properties change while the window cache
// does not follow them, so that following them again reads only those windows.
#include "platform/x11/X11PropertyWatch.h"

#include "platform/x11/XcbReply.h"

#include <QCoreApplication>
#include <QObject>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include <chrono>

namespace vantrel::x11 {

namespace {

constexpr std::uint32_t propertyMask = XCB_EVENT_MASK_PROPERTY_CHANGE;
constexpr std::uint32_t noEvents = 0;
constexpr auto quietInterval = std::chrono::seconds(1);
// Beyond this many distinct changes reading them apart costs more than reading everything.
constexpr std::size_t keptChanges = 1 << 16;

} // namespace

std::unique_ptr<X11PropertyWatch> X11PropertyWatch::open(const QString &displayName)
{
    const QByteArray name = displayName.toLocal8Bit();
    xcb_connection_t *connection = xcb_connect(name.isEmpty() ? nullptr : name.constData(), nullptr);
    if (!connection || xcb_connection_has_error(connection)) {
        if (connection)
            xcb_disconnect(connection);
        return nullptr;
    }
    return std::unique_ptr<X11PropertyWatch>(new X11PropertyWatch(connection));
}

X11PropertyWatch::X11PropertyWatch(xcb_connection_t *connection) : m_connection(connection)
{
    // Without an event loop (tools, some tests) the socket is read only when changes are collected.
    if (!QCoreApplication::instance() || QThread::currentThread() != QCoreApplication::instance()->thread())
        return;
    m_context = std::make_unique<QObject>();
    m_notifier = new QSocketNotifier(xcb_get_file_descriptor(connection), QSocketNotifier::Read, m_context.get());
    m_notifier->setEnabled(false);
    QObject::connect(m_notifier, &QSocketNotifier::activated, m_context.get(), [this] { socketReadable(); });
    m_interval = new QTimer(m_context.get());
    m_interval->setSingleShot(true);
    m_interval->setInterval(quietInterval);
    QObject::connect(m_interval, &QTimer::timeout, m_context.get(), [this] { intervalEnded(); });
}

X11PropertyWatch::~X11PropertyWatch()
{
    m_context.reset();
    xcb_disconnect(m_connection);
}

bool X11PropertyWatch::watch(const std::vector<xcb_window_t> &windows)
{
    // What came after the last collect belongs to no spell.
    drain();
    m_changes.clear();
    m_overflow = false;
    for (xcb_window_t w : windows)
        xcb_change_window_attributes(m_connection, w, XCB_CW_EVENT_MASK, &propertyMask);
    // Answered only after the server selected them all.
    Reply<&xcb_get_input_focus_reply> answered(m_connection, xcb_get_input_focus(m_connection));
    if (!answered.get() || xcb_connection_has_error(m_connection))
        return false;
    m_watched = windows;
    if (m_notifier)
        m_notifier->setEnabled(true);
    return true;
}

std::optional<std::set<X11PropertyWatch::Change>> X11PropertyWatch::collect()
{
    if (m_notifier) {
        m_notifier->setEnabled(false);
        m_interval->stop();
    }
    // Every event the server sent before its answer is queued once the answer is read.
    Reply<&xcb_get_input_focus_reply> answered(m_connection, xcb_get_input_focus(m_connection));
    const bool complete = answered.get() && drain() && !m_overflow;
    for (xcb_window_t w : m_watched)
        xcb_change_window_attributes(m_connection, w, XCB_CW_EVENT_MASK, &noEvents);
    xcb_flush(m_connection);
    m_watched.clear();
    std::set<Change> changes = std::exchange(m_changes, {});
    if (!complete)
        return std::nullopt;
    return changes;
}

bool X11PropertyWatch::drain()
{
    while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
        ++m_eventsRead;
        if ((event->response_type & ~0x80) == XCB_PROPERTY_NOTIFY && !m_overflow) {
            const auto &e = *reinterpret_cast<const xcb_property_notify_event_t *>(event);
            m_changes.emplace(e.window, e.atom);
            if (m_changes.size() > keptChanges) {
                m_overflow = true;
                m_changes.clear();
            }
        }
        // Errors are windows destroyed before they were selected or unselected: nothing to note.
        std::free(event);
    }
    if (!xcb_connection_has_error(m_connection))
        return true;
    m_overflow = true;
    return false;
}

void X11PropertyWatch::socketReadable()
{
    m_notifier->setEnabled(false);
    const bool open = drain();
    // A broken connection stays readable: it is not read again, and collect() says so.
    if (open && isWatching())
        m_interval->start();
}

void X11PropertyWatch::intervalEnded()
{
    const std::uint64_t before = m_eventsRead;
    if (!drain() || !isWatching())
        return;
    // Still changing: read again after another interval; else wait for the next change.
    if (m_eventsRead != before)
        m_interval->start();
    else
        m_notifier->setEnabled(true);
}

} // namespace vantrel::x11
