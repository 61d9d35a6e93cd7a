// Notes, on an X connection of its own, which windows' properties change while the window cache
// does not follow them, so that following them again reads only those windows.
#pragma once

#include <xcb/xcb.h>

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

class QObject;
class QSocketNotifier;
class QTimer;

namespace vantrel::x11 {

class X11PropertyWatch final {
public:
    // A window and one of its properties that changed.
    using Change = std::pair<xcb_window_t, xcb_atom_t>;

    // Null when the display cannot be opened (the caller reads everything again instead).
    static std::unique_ptr<X11PropertyWatch> open(const QString &displayName);
    ~X11PropertyWatch();
    X11PropertyWatch(const X11PropertyWatch &) = delete;
    X11PropertyWatch &operator=(const X11PropertyWatch &) = delete;

    // Starts noting the property changes of these windows; every change made after it returns is
    // noted (one round trip). False when the connection broke: nothing is noted.
    bool watch(const std::vector<xcb_window_t> &windows);
    bool isWatching() const { return !m_watched.empty(); }
    // Every change noted since watch() and until the server answered this call (one round trip),
    // then watches nothing. None when changes may have been missed (a broken connection, or more
    // changes than are worth keeping apart): then everything must be read again.
    std::optional<std::set<Change>> collect();

private:
    explicit X11PropertyWatch(xcb_connection_t *connection);
    // Takes in whatever the server sent; false when the connection broke.
    bool drain();
    // While watching, the socket is read at most once per quiet interval: a window that renames
    // itself many times a second wakes the program once per interval, and a closed launcher never
    // lets the server queue changes without bound.
    void socketReadable();
    void intervalEnded();

    xcb_connection_t *m_connection;
    std::vector<xcb_window_t> m_watched;
    std::set<Change> m_changes;
    bool m_overflow = false;
    std::uint64_t m_eventsRead = 0;
    std::unique_ptr<QObject> m_context; // owns the notifier and the timer
    QSocketNotifier *m_notifier = nullptr;
    QTimer *m_interval = nullptr;
};

} // namespace vantrel::x11
