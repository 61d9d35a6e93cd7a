// The managed windows as the window manager publishes them, re-read in pipelined batches only
// where X events said something changed.
#include "platform/x11/X11WindowCache.h"

#include "platform/x11/X11PropertyWatch.h"
#include "platform/x11/XcbConnection.h"
#include "platform/x11/XcbReply.h"

#include <xcb/res.h>

#include <QSysInfo>

#include <algorithm>
#include <array>
#include <unordered_set>

namespace vantrel::x11 {

namespace {

constexpr std::uint32_t watchMask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
constexpr std::uint32_t quietMask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
// What a property change of another program's window tells and a listing shows: read again when
// properties are followed again. Types and frame extents rarely change after a window is managed
// (a request of this program invalidates what it changed); struts are followed throughout.
constexpr unsigned propertyParts =
    WindowReading::state | WindowReading::name | WindowReading::managed | WindowReading::desktop;
constexpr std::uint32_t iconicState = 3;
constexpr std::uint32_t textLongs = maxTextBytes / 4;
constexpr std::uint32_t allDesktops = 0xffffffffu;

using Part = WindowReading::Part;

// The requests for the parts of a window that changed, sent together for every such window; the
// replies are read after the whole batch. What only some windows lack (a title in _NET_WM_NAME, a
// known window type, a pid the server knows) is asked in one second batch, only of them; what only
// moves and the desktop file need is read when they ask.
struct WindowBatch {
    unsigned parts;
    Reply<&xcb_get_geometry_reply> geometry;
    Reply<&xcb_translate_coordinates_reply> translate;
    Reply<&xcb_res_query_client_ids_reply> clientIds;
    PropertyReply pid, machine, frameExtents, gtkExtents, state, type, netName, visibleName, wmName, wmState, transient,
        desktop, strutPartial, strut;
    bool needsTitle = false, needsTransient = false, needsClaim = false;

    WindowBatch(XcbConnection &connection, xcb_window_t w, unsigned dirty) : parts(dirty)
    {
        xcb_connection_t *c = connection.get();
        const Atoms &a = connection.atoms();
        if (parts & Part::geometry) {
            geometry = {c, xcb_get_geometry(c, w)};
            translate = {c, xcb_translate_coordinates(c, w, connection.root(), 0, 0)};
        }
        if (parts & Part::owner) {
            // A window's creator never changes: the server names it once. The client's own claim
            // is needed only where the server cannot.
            if (connection.hasClientIds()) {
                xcb_res_client_id_spec_t query{w, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
                clientIds = {c, xcb_res_query_client_ids(c, 1, &query)};
            } else {
                requestClaim(connection, w);
            }
        }
        if (parts & Part::frameExtents)
            frameExtents = requestProperty(c, w, a._NET_FRAME_EXTENTS, XCB_ATOM_CARDINAL, 4);
        if (parts & Part::gtkExtents)
            gtkExtents = requestProperty(c, w, a._GTK_FRAME_EXTENTS, XCB_ATOM_CARDINAL, 4);
        if (parts & Part::state)
            state = requestProperty(c, w, a._NET_WM_STATE, XCB_ATOM_ATOM, 64);
        if (parts & Part::type)
            type = requestProperty(c, w, a._NET_WM_WINDOW_TYPE, XCB_ATOM_ATOM, 32);
        if (parts & Part::name)
            netName = requestProperty(c, w, a._NET_WM_NAME, a.UTF8_STRING, textLongs);
        if (parts & Part::managed)
            wmState = requestProperty(c, w, a.WM_STATE, a.WM_STATE, 2);
        if (parts & Part::desktop)
            desktop = requestProperty(c, w, a._NET_WM_DESKTOP, XCB_ATOM_CARDINAL, 1);
        if (parts & Part::strut) {
            // Any new window may be a panel: its struts ride along with its first read.
            strutPartial = requestProperty(c, w, a._NET_WM_STRUT_PARTIAL, XCB_ATOM_CARDINAL, 12);
            strut = requestProperty(c, w, a._NET_WM_STRUT, XCB_ATOM_CARDINAL, 4);
        }
    }

    void requestClaim(XcbConnection &connection, xcb_window_t w)
    {
        xcb_connection_t *c = connection.get();
        pid = requestProperty(c, w, connection.atoms()._NET_WM_PID, XCB_ATOM_CARDINAL, 1);
        machine = requestProperty(c, w, XCB_ATOM_WM_CLIENT_MACHINE, XCB_ATOM_STRING, 64);
    }

    // The pid a local client claims for itself (_NET_WM_PID on this machine's WM_CLIENT_MACHINE).
    std::int32_t claimedPid(XcbConnection &connection, const QString &hostName)
    {
        const auto claimed = readCardinal(pid.get(), XCB_ATOM_CARDINAL);
        const auto host = readText(machine.get(), connection.atoms().UTF8_STRING);
        if (claimed && *claimed > 0 && *claimed < 0x7fffffff && (!host || *host == hostName))
            return std::int32_t(*claimed);
        return 0;
    }

    // Takes in the parts read; false when the window is gone or no longer managed.
    bool collect(XcbConnection &connection, const QString &hostName, const xcb_screen_t &screen, WindowReading &r)
    {
        const Atoms &a = connection.atoms();
        WindowInfo &info = r.info;
        if (parts & Part::geometry) {
            const auto *geo = geometry.get();
            const auto *origin = translate.get();
            if (!geo || !origin)
                return false;
            const double border = geo->border_width;
            info.client =
                Rect(origin->dst_x - border, origin->dst_y - border, geo->width + 2 * border, geo->height + 2 * border);
            info.clientSize = Size{double(geo->width), double(geo->height)};
        }
        if (parts & Part::managed) {
            const auto managed = readCardinals(wmState.get(), a.WM_STATE, 1);
            if (!managed || managed->front() == 0)
                return false;
            r.wmState = managed->front();
        }
        if (parts & Part::owner) {
            info.pid = 0;
            info.pidFromServer = false;
            if (const auto *ids = clientIds.get()) {
                for (auto it = xcb_res_query_client_ids_ids_iterator(ids); it.rem; xcb_res_client_id_value_next(&it)) {
                    const auto &[client, length] = *it.data; // length in bytes: one pid is 4
                    if (client.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID && length >= 4) {
                        info.pid = std::int32_t(xcb_res_client_id_value_value(it.data)[0]);
                        info.pidFromServer = info.pid > 0;
                    }
                }
            }
            if (!connection.hasClientIds())
                info.pid = claimedPid(connection, hostName);
            // Remote clients: the server knows no pid for them, their claim is all there is.
            needsClaim = !info.pidFromServer && connection.hasClientIds();
        }
        if (parts & Part::frameExtents) {
            const auto extents = readCardinals(frameExtents.get(), XCB_ATOM_CARDINAL, 4);
            info.frameExtents = extents ? Extents{double((*extents)[0]), double((*extents)[1]), double((*extents)[2]),
                                                  double((*extents)[3])}
                                        : Extents{};
        }
        if (parts & Part::gtkExtents) {
            const auto csd = readCardinals(gtkExtents.get(), XCB_ATOM_CARDINAL, 4);
            info.clientSideExtents =
                csd ? Extents{double((*csd)[0]), double((*csd)[1]), double((*csd)[2]), double((*csd)[3])} : Extents{};
        }
        if (parts & Part::state)
            info.states = readCardinals(state.get(), XCB_ATOM_ATOM).value_or(std::vector<std::uint32_t>{});
        if (parts & Part::type) {
            r.typedKind = kindOf(a, readCardinals(type.get(), XCB_ATOM_ATOM));
            // Without a type a transient window is a dialog: asked in the second batch.
            r.transient = false;
            needsTransient = !r.typedKind;
        }
        if (parts & Part::name) {
            const auto title = readText(netName.get(), a.UTF8_STRING);
            info.title = title.value_or(QString());
            needsTitle = !title;
        }
        if (parts & Part::desktop)
            info.desktop = readCardinal(desktop.get(), XCB_ATOM_CARDINAL);
        if (parts & Part::strut)
            info.strut = readStrut(strutPartial.get(), strut.get(), screen);
        return true;
    }

    // The second batch for what collect() found lacking; false when nothing is lacking.
    bool requestMissing(XcbConnection &connection, xcb_window_t w)
    {
        xcb_connection_t *c = connection.get();
        if (needsTitle) {
            visibleName = requestProperty(c, w, connection.atoms()._NET_WM_VISIBLE_NAME, connection.atoms().UTF8_STRING,
                                          textLongs);
            wmName = requestProperty(c, w, XCB_ATOM_WM_NAME, XCB_ATOM_ANY, textLongs);
        }
        if (needsTransient)
            transient = requestProperty(c, w, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 1);
        if (needsClaim)
            requestClaim(connection, w);
        return needsTitle || needsTransient || needsClaim;
    }

    void collectMissing(XcbConnection &connection, const QString &hostName, WindowReading &r)
    {
        const Atoms &a = connection.atoms();
        if (needsTitle)
            r.info.title = readText(visibleName.get(), a.UTF8_STRING)
                               .value_or(readText(wmName.get(), a.UTF8_STRING).value_or(QString()));
        if (needsTransient) {
            const auto transientFor = readCardinal(transient.get(), XCB_ATOM_WINDOW);
            r.transient = transientFor && *transientFor != XCB_WINDOW_NONE;
        }
        if (needsClaim)
            r.info.pid = claimedPid(connection, hostName);
    }

    // The first type the list names that we know (the list is in preference order); none when
    // the window names no type we know.
    static std::optional<WindowKind> kindOf(const Atoms &a, const std::optional<std::vector<std::uint32_t>> &types)
    {
        if (!types)
            return std::nullopt;
        const std::pair<xcb_atom_t, WindowKind> known[] = {
            {a._NET_WM_WINDOW_TYPE_NORMAL, WindowKind::normal},
            {a._NET_WM_WINDOW_TYPE_DIALOG, WindowKind::dialog},
            {a._NET_WM_WINDOW_TYPE_UTILITY, WindowKind::utility},
            {a._NET_WM_WINDOW_TYPE_TOOLBAR, WindowKind::toolbar},
            {a._NET_WM_WINDOW_TYPE_SPLASH, WindowKind::splash},
            {a._NET_WM_WINDOW_TYPE_MENU, WindowKind::menu},
            {a._NET_WM_WINDOW_TYPE_DOCK, WindowKind::dock},
            {a._NET_WM_WINDOW_TYPE_DESKTOP, WindowKind::desktop},
            {a._NET_WM_WINDOW_TYPE_NOTIFICATION, WindowKind::notification},
        };
        for (xcb_atom_t t : *types)
            for (const auto &[atom, kind] : known)
                if (t == atom)
                    return kind;
        return std::nullopt;
    }

    static std::optional<Strut> readStrut(const xcb_get_property_reply_t *partial, const xcb_get_property_reply_t *full,
                                          const xcb_screen_t &screen)
    {
        if (const auto values = readCardinals(partial, XCB_ATOM_CARDINAL, 12))
            return Strut::fromPartial(*values);
        if (const auto values = readCardinals(full, XCB_ATOM_CARDINAL, 4))
            return Strut::fromFull(*values, screen.width_in_pixels, screen.height_in_pixels);
        return std::nullopt;
    }
};

// Which part of a window a change of this property changes; 0 for properties not read.
unsigned partOf(const Atoms &a, xcb_atom_t atom)
{
    const std::pair<xcb_atom_t, unsigned> parts[] = {
        {a._NET_FRAME_EXTENTS, Part::frameExtents},
        {a._GTK_FRAME_EXTENTS, Part::gtkExtents},
        {a._NET_WM_STATE, Part::state},
        {a._NET_WM_WINDOW_TYPE, Part::type},
        {XCB_ATOM_WM_TRANSIENT_FOR, Part::type},
        {a._NET_WM_NAME, Part::name},
        {a._NET_WM_VISIBLE_NAME, Part::name},
        {XCB_ATOM_WM_NAME, Part::name},
        {a.WM_STATE, Part::managed},
        {a._NET_WM_DESKTOP, Part::desktop},
        {a._NET_WM_STRUT_PARTIAL, Part::strut},
        {a._NET_WM_STRUT, Part::strut},
        {a._NET_WM_PID, Part::owner},
        {XCB_ATOM_WM_CLIENT_MACHINE, Part::owner},
    };
    for (const auto &[property, part] : parts)
        if (property == atom)
            return part;
    return 0;
}

} // namespace

bool WindowInfo::hasState(xcb_atom_t atom) const
{
    return std::find(states.begin(), states.end(), atom) != states.end();
}

bool WindowInfo::allows(xcb_atom_t action) const
{
    return !allowedActions
           || std::find(allowedActions->begin(), allowedActions->end(), action) != allowedActions->end();
}

X11WindowCache::X11WindowCache(XcbConnection &connection) : m_connection(connection)
{
    m_hostName = QSysInfo::machineHostName();
    // Structure changes of the root tell X11Displays that the monitors changed (RandR 1.5
    // monitors set or deleted come only as a root ConfigureNotify).
    const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection.get(), connection.root(), XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection.get());
    m_subscription = connection.subscribe([this](const xcb_generic_event_t &event) { handleEvent(event); });
}

X11WindowCache::~X11WindowCache()
{
    m_connection.unsubscribe(m_subscription);
}

void X11WindowCache::handleEvent(const xcb_generic_event_t &event)
{
    const Atoms &a = m_connection.atoms();
    // The frame moving sends the client a (synthetic) ConfigureNotify: its position is re-read.
    const auto markStale = [this](xcb_window_t w) {
        const auto it = m_entries.find(w);
        if (it != m_entries.end()) {
            it->second.dirty |= Part::geometry;
            m_someStale = true;
        }
    };
    switch (event.response_type & ~0x80) {
    case XCB_PROPERTY_NOTIFY: {
        const auto &e = reinterpret_cast<const xcb_property_notify_event_t &>(event);
        if (e.window == m_connection.root()) {
            if (e.atom == a._NET_CLIENT_LIST || e.atom == a._NET_CLIENT_LIST_STACKING) {
                m_listStale = true;
                if (onClientListChanged)
                    onClientListChanged();
            } else if (e.atom == a._NET_ACTIVE_WINDOW) {
                m_listStale = true;
                if (onActiveWindowChanged)
                    onActiveWindowChanged();
            } else if (e.atom == a._NET_SUPPORTED) {
                m_supportedStale = true;
            } else if (e.atom == a._NET_SUPPORTING_WM_CHECK) {
                m_windowManagerStale = true;
            } else if (e.atom == a._NET_CURRENT_DESKTOP) {
                // Which windows are on another desktop changes with it: worked out again, not read.
                m_listStale = true;
                m_desktopStale = true;
            } else if (e.atom == a._NET_WORKAREA) {
                m_listStale = true;
                if (onWorkAreaChanged)
                    onWorkAreaChanged();
            }
            break;
        }
        if (const auto it = m_entries.find(e.window); it != m_entries.end())
            propertyChanged(it->second, e.atom);
        break;
    }
    case XCB_CONFIGURE_NOTIFY:
        markStale(reinterpret_cast<const xcb_configure_notify_event_t &>(event).window);
        break;
    case XCB_MAP_NOTIFY:
        markStale(reinterpret_cast<const xcb_map_notify_event_t &>(event).window);
        break;
    case XCB_UNMAP_NOTIFY:
        markStale(reinterpret_cast<const xcb_unmap_notify_event_t &>(event).window);
        break;
    case XCB_REPARENT_NOTIFY:
        markStale(reinterpret_cast<const xcb_reparent_notify_event_t &>(event).window);
        break;
    case XCB_GRAVITY_NOTIFY:
        markStale(reinterpret_cast<const xcb_gravity_notify_event_t &>(event).window);
        break;
    case XCB_DESTROY_NOTIFY: {
        const xcb_window_t w = reinterpret_cast<const xcb_destroy_notify_event_t &>(event).window;
        const auto it = m_entries.find(w);
        if (it != m_entries.end() && !it->second.destroyed) {
            // Kept until the next read: a caller may still hold its WindowInfo.
            const bool hadStrut = it->second.info.strut.has_value();
            it->second.destroyed = true;
            m_listStale = true;
            if (hadStrut && onWorkAreaChanged)
                onWorkAreaChanged();
        }
        break;
    }
    default:
        break;
    }
}

void X11WindowCache::propertyChanged(Entry &entry, xcb_atom_t atom)
{
    const Atoms &a = m_connection.atoms();
    if (atom == a._NET_WM_ICON) {
        entry.icon.reset();
    } else if (atom == XCB_ATOM_WM_CLASS || atom == a._GTK_APPLICATION_ID || atom == a._KDE_NET_WM_DESKTOP_FILE) {
        entry.identityRead = false;
    } else if (atom == a._NET_WM_ALLOWED_ACTIONS) {
        entry.allowedRead = false;
    } else if (const unsigned part = partOf(a, atom) & ~entry.settled()) {
        // Only what changed is read again.
        entry.dirty |= part;
        m_someStale = true;
        if (part == Part::strut && onWorkAreaChanged)
            onWorkAreaChanged();
    }
    // Anything else (user times, opacity, ...) is not read: not worth a re-read.
}

void X11WindowCache::refreshRoot()
{
    xcb_connection_t *c = m_connection.get();
    const Atoms &a = m_connection.atoms();
    const xcb_window_t root = m_connection.root();
    // Enough for 16,384 windows; a longer list is cut to its first ones.
    constexpr std::uint32_t listLongs = 16384;
    constexpr std::uint32_t workAreaLongs = 4 * 64; // one rectangle per desktop
    PropertyReply list = requestProperty(c, root, a._NET_CLIENT_LIST, XCB_ATOM_WINDOW, listLongs);
    PropertyReply stacking = requestProperty(c, root, a._NET_CLIENT_LIST_STACKING, XCB_ATOM_WINDOW, listLongs);
    PropertyReply active = requestProperty(c, root, a._NET_ACTIVE_WINDOW, XCB_ATOM_WINDOW, 1);
    PropertyReply current = requestProperty(c, root, a._NET_CURRENT_DESKTOP, XCB_ATOM_CARDINAL, 1);
    PropertyReply workArea = requestProperty(c, root, a._NET_WORKAREA, XCB_ATOM_CARDINAL, workAreaLongs);
    PropertyReply supported;
    if (m_supportedStale)
        supported = requestProperty(c, root, a._NET_SUPPORTED, XCB_ATOM_ATOM, 1024);

    const auto clients = readCardinals(list.get(), XCB_ATOM_WINDOW).value_or(std::vector<std::uint32_t>{});
    const auto stack = readCardinals(stacking.get(), XCB_ATOM_WINDOW).value_or(std::vector<std::uint32_t>{});
    m_active = readCardinal(active.get(), XCB_ATOM_WINDOW).value_or(XCB_WINDOW_NONE);
    const auto shownDesktop = readCardinal(current.get(), XCB_ATOM_CARDINAL);
    if (shownDesktop != m_currentDesktop) {
        m_currentDesktop = shownDesktop;
        for (auto &[id, entry] : m_entries)
            derive(entry);
    }
    m_desktopStale = false;
    m_reportedWorkArea.reset();
    if (const auto areas = readCardinals(workArea.get(), XCB_ATOM_CARDINAL)) {
        const std::size_t at = 4 * std::size_t(m_currentDesktop.value_or(0));
        if (at + 4 <= areas->size() && (*areas)[at + 2] > 0 && (*areas)[at + 3] > 0)
            m_reportedWorkArea = Rect((*areas)[at], (*areas)[at + 1], (*areas)[at + 2], (*areas)[at + 3]);
    }
    if (m_supportedStale) {
        m_supported = readCardinals(supported.get(), XCB_ATOM_ATOM).value_or(std::vector<std::uint32_t>{});
        m_supportedStale = false;
    }
    m_connection.countRoundTrip();

    // Sets, not searches: the list is read whole at every change of it.
    const std::unordered_set<xcb_window_t> managed(clients.begin(), clients.end());
    std::unordered_set<xcb_window_t> ordered;
    std::vector<xcb_window_t> order;
    order.reserve(clients.size());
    // Only windows in the client list are managed; the stacking list may lag behind it.
    for (auto w = stack.rbegin(); w != stack.rend(); ++w)
        if (managed.count(*w) && ordered.insert(*w).second)
            order.push_back(*w);
    for (xcb_window_t w : clients)
        if (ordered.insert(w).second)
            order.push_back(w);
    for (auto &[id, entry] : m_entries)
        if (!ordered.count(id))
            entry.destroyed = true;
    for (xcb_window_t w : order) {
        const auto [it, added] = m_entries.try_emplace(w);
        if (added)
            m_someStale = true;
        if (!added && it->second.destroyed) {
            // Listed again after it seemed gone (a reused id): read it afresh.
            it->second = Entry{};
            m_someStale = true;
        }
    }
    m_order = std::move(order);
    m_listStale = false;
    m_byPidStale = true;
}

void X11WindowCache::followProperties(bool follow)
{
    if (follow == m_followingProperties)
        return;
    if (!follow) {
        // Notes of an earlier spell are taken over first: the watch notes one spell at a time.
        applyNotedChanges();
        m_followingProperties = false;
        std::vector<xcb_window_t> quietened;
        for (auto &[w, entry] : m_entries)
            if (mayQuieten(entry))
                quietened.push_back(w);
        if (!quietened.empty() && !std::exchange(m_watchTried, true))
            m_watch = X11PropertyWatch::open(m_connection.displayName());
        // Noted there before they are quiet here: no change falls in between.
        const bool noted = !quietened.empty() && m_watch && m_watch->watch(quietened);
        for (xcb_window_t w : quietened) {
            Entry &entry = m_entries.find(w)->second;
            quieten(w, entry);
            entry.noted = noted;
        }
        xcb_flush(m_connection.get());
        return;
    }
    m_followingProperties = true;
    for (auto &[w, entry] : m_entries) {
        if (!entry.quiet)
            continue;
        // Selected again by the next read, before its requests: no change falls in between.
        entry.quiet = false;
        entry.watched = false;
        m_someStale = true;
        if (!entry.noted) {
            entry.dirty |= propertyParts;
            entry.allowedRead = false;
        }
    }
}

void X11WindowCache::applyNotedChanges()
{
    // Followed again while the watch still notes: what it noted is not taken over yet.
    if (!m_followingProperties || !m_watch || !m_watch->isWatching())
        return;
    xcb_connection_t *c = m_connection.get();
    for (auto &[w, entry] : m_entries) {
        if (!entry.watched && !entry.quiet && !entry.destroyed) {
            xcb_change_window_attributes(c, w, XCB_CW_EVENT_MASK, &watchMask);
            entry.watched = true;
        }
    }
    // Followed here before the notes end: a change in between is seen by one or both.
    Reply<&xcb_get_input_focus_reply> followed(c, xcb_get_input_focus(c));
    followed.get();
    m_connection.countRoundTrip();
    const std::optional<std::set<X11PropertyWatch::Change>> changes = m_watch->collect();
    m_connection.countRoundTrip();
    for (auto &[w, entry] : m_entries) {
        if (!std::exchange(entry.noted, false) || changes)
            continue;
        entry.dirty |= propertyParts;
        entry.allowedRead = false;
        m_someStale = true;
    }
    if (!changes)
        return;
    for (const auto &[w, atom] : *changes)
        if (const auto it = m_entries.find(w); it != m_entries.end() && !it->second.destroyed)
            propertyChanged(it->second, atom);
}

bool X11WindowCache::mayQuieten(const Entry &entry) const
{
    return !m_followingProperties && !entry.quiet && entry.watched && !entry.destroyed && !entry.info.strut
           && entry.info.kind != WindowKind::dock;
}

void X11WindowCache::quieten(xcb_window_t w, Entry &entry)
{
    if (!mayQuieten(entry))
        return;
    xcb_change_window_attributes(m_connection.get(), w, XCB_CW_EVENT_MASK, &quietMask);
    entry.quiet = true;
}

void X11WindowCache::refreshStale(const std::vector<xcb_window_t> &ids)
{
    xcb_connection_t *c = m_connection.get();
    std::vector<std::pair<xcb_window_t, WindowBatch>> batches;
    for (xcb_window_t w : ids) {
        auto it = m_entries.find(w);
        if (it == m_entries.end() || it->second.destroyed || !it->second.dirty)
            continue;
        if (!it->second.watched) {
            // Selected before the reads: a change after them is sure to come as an event.
            xcb_change_window_attributes(c, w, XCB_CW_EVENT_MASK, &watchMask);
            it->second.watched = true;
        }
        it->second.info.id = w;
        m_titlesRead += (it->second.dirty & Part::name) != 0;
        batches.emplace_back(w, WindowBatch(m_connection, w, it->second.dirty));
        it->second.dirty = 0;
    }
    if (batches.empty())
        return;
    std::vector<std::pair<xcb_window_t, WindowBatch *>> lacking;
    for (auto &[w, batch] : batches) {
        Entry &entry = m_entries.find(w)->second;
        if (batch.collect(m_connection, m_hostName, *m_connection.screen(), entry)) {
            if (batch.parts & Part::owner)
                m_byPidStale = true;
            if (batch.requestMissing(m_connection, w))
                lacking.emplace_back(w, &batch);
            else
                derive(entry);
        } else {
            entry.destroyed = true;
        }
    }
    m_connection.countRoundTrip();
    if (!lacking.empty()) {
        for (auto &[w, batch] : lacking)
            if (auto it = m_entries.find(w); it != m_entries.end()) {
                batch->collectMissing(m_connection, m_hostName, it->second);
                derive(it->second);
            }
        m_connection.countRoundTrip();
    }
    // A window first read while properties are not followed: read whole, then followed no more.
    if (!m_followingProperties) {
        for (const auto &[w, batch] : batches)
            if (auto it = m_entries.find(w); it != m_entries.end())
                quieten(w, it->second);
        xcb_flush(m_connection.get());
    }
}

void X11WindowCache::derive(Entry &entry) const
{
    const Atoms &a = m_connection.atoms();
    WindowInfo &info = entry.info;
    const Extents &f = info.frameExtents;
    const Extents &g = info.clientSideExtents;
    Rect frame(info.client.x - f.left + g.left, info.client.y - f.top + g.top,
               info.client.width + f.left + f.right - g.left - g.right,
               info.client.height + f.top + f.bottom - g.top - g.bottom);
    // Client-side extents larger than the window would leave nothing: ignore them then.
    if (frame.width <= 0 || frame.height <= 0)
        frame = Rect(info.client.x - f.left, info.client.y - f.top, info.client.width + f.left + f.right,
                     info.client.height + f.top + f.bottom);
    info.frame = frame;
    // WORKAROUND: openbox and fluxbox make a window on another desktop iconic without hiding it: only
    // _NET_WM_STATE_HIDDEN, or an iconic window on the current desktop, is minimized.
    info.onOtherDesktop =
        info.desktop && *info.desktop != allDesktops && m_currentDesktop && *info.desktop != *m_currentDesktop;
    info.minimized = info.hasState(a._NET_WM_STATE_HIDDEN) || (entry.wmState == iconicState && !info.onOtherDesktop);
    info.fullscreen = info.hasState(a._NET_WM_STATE_FULLSCREEN);
    info.maximized = info.hasState(a._NET_WM_STATE_MAXIMIZED_VERT) && info.hasState(a._NET_WM_STATE_MAXIMIZED_HORZ);
    info.skipTaskbar = info.hasState(a._NET_WM_STATE_SKIP_TASKBAR);
    info.kind = entry.typedKind.value_or(entry.transient ? WindowKind::dialog : WindowKind::normal);
    if (info.kind == WindowKind::normal && info.hasState(a._NET_WM_STATE_MODAL))
        info.kind = WindowKind::dialog;
}

template<typename Request, typename Apply>
void X11WindowCache::readDetail(const std::vector<xcb_window_t> &ids, bool Entry::*read, Request request, Apply apply)
{
    applyNotedChanges();
    std::vector<std::pair<xcb_window_t, decltype(request(xcb_window_t{}))>> pending;
    for (xcb_window_t w : ids) {
        const auto it = m_entries.find(w);
        if (it == m_entries.end() || it->second.destroyed || it->second.*read)
            continue;
        pending.emplace_back(w, request(w));
    }
    if (pending.empty())
        return;
    for (auto &[w, replies] : pending)
        if (const auto it = m_entries.find(w); it != m_entries.end()) {
            apply(it->second.info, replies);
            it->second.*read = true;
        }
    m_connection.countRoundTrip();
}

void X11WindowCache::prefetchIdentities(const std::vector<xcb_window_t> &ids)
{
    const XcbConnection::CatchUp catchUp(m_connection);
    xcb_connection_t *c = m_connection.get();
    const Atoms &a = m_connection.atoms();
    readDetail(
        ids, &Entry::identityRead,
        [&](xcb_window_t w) {
            return std::array<PropertyReply, 3>{
                requestProperty(c, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, textLongs),
                requestProperty(c, w, a._GTK_APPLICATION_ID, a.UTF8_STRING, textLongs),
                requestProperty(c, w, a._KDE_NET_WM_DESKTOP_FILE, XCB_ATOM_ANY, textLongs)};
        },
        [&](WindowInfo &info, std::array<PropertyReply, 3> &r) {
            info.wmClass = readWmClass(r[0].get()).value_or(WmClass{});
            info.gtkApplicationId = readText(r[1].get(), a.UTF8_STRING).value_or(QString());
            info.kdeDesktopFile = readText(r[2].get(), a.UTF8_STRING).value_or(QString());
        });
}

bool X11WindowCache::allows(const WindowInfo &info, xcb_atom_t action)
{
    const XcbConnection::CatchUp catchUp(m_connection);
    xcb_connection_t *c = m_connection.get();
    const xcb_atom_t property = m_connection.atoms()._NET_WM_ALLOWED_ACTIONS;
    readDetail(
        {info.id}, &Entry::allowedRead,
        [&](xcb_window_t w) { return requestProperty(c, w, property, XCB_ATOM_ATOM, 64); },
        [&](WindowInfo &read, PropertyReply &r) { read.allowedActions = readCardinals(r.get(), XCB_ATOM_ATOM); });
    // The entry is the one read into, however the caller came by its info.
    const auto it = m_entries.find(info.id);
    return it == m_entries.end() ? info.allows(action) : it->second.info.allows(action);
}

void X11WindowCache::purge()
{
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (it->second.destroyed) {
            m_order.erase(std::remove(m_order.begin(), m_order.end(), it->first), m_order.end());
            it = m_entries.erase(it);
            m_byPidStale = true;
        } else {
            ++it;
        }
    }
}

void X11WindowCache::refreshAll()
{
    applyNotedChanges();
    if (m_listStale)
        refreshRoot();
    if (!m_someStale)
        return;
    // Events that arrive with the replies make entries stale again; they are re-read at their
    // next use, this answer stays as read.
    m_someStale = false;
    refreshStale(m_order);
}

std::vector<const WindowInfo *> X11WindowCache::windowsOf(std::int32_t pid)
{
    const XcbConnection::CatchUp catchUp(m_connection);
    if (catchUp.outermost())
        purge();
    refreshAll();
    if (m_byPidStale) {
        m_byPid.clear();
        for (xcb_window_t w : m_order)
            if (const auto it = m_entries.find(w); it != m_entries.end() && it->second.info.pid > 0)
                m_byPid[it->second.info.pid].push_back(w);
        m_byPidStale = false;
    }
    std::vector<const WindowInfo *> result;
    const auto owned = m_byPid.find(pid);
    if (owned == m_byPid.end())
        return result;
    for (xcb_window_t w : owned->second)
        if (const auto it = m_entries.find(w); it != m_entries.end() && !it->second.destroyed)
            result.push_back(&it->second.info);
    return result;
}

std::vector<const WindowInfo *> X11WindowCache::windows()
{
    const XcbConnection::CatchUp catchUp(m_connection);
    if (catchUp.outermost())
        purge();
    refreshAll();
    std::vector<const WindowInfo *> result;
    result.reserve(m_order.size());
    for (xcb_window_t w : m_order)
        if (const auto it = m_entries.find(w); it != m_entries.end() && !it->second.destroyed)
            result.push_back(&it->second.info);
    return result;
}

const WindowInfo *X11WindowCache::window(xcb_window_t id)
{
    const XcbConnection::CatchUp catchUp(m_connection);
    applyNotedChanges();
    if (catchUp.outermost())
        purge();
    const auto known = m_entries.find(id);
    if ((m_listStale && (known == m_entries.end() || known->second.destroyed)) || m_desktopStale)
        refreshRoot();
    const auto it = m_entries.find(id);
    if (it == m_entries.end() || it->second.destroyed)
        return nullptr;
    if (it->second.dirty)
        refreshStale({id});
    const auto fresh = m_entries.find(id);
    return fresh == m_entries.end() || fresh->second.destroyed ? nullptr : &fresh->second.info;
}

xcb_window_t X11WindowCache::activeWindow()
{
    const XcbConnection::CatchUp catchUp(m_connection);
    if (m_listStale)
        refreshRoot();
    return m_active;
}

std::optional<std::uint32_t> X11WindowCache::currentDesktop()
{
    const XcbConnection::CatchUp catchUp(m_connection);
    if (m_listStale)
        refreshRoot();
    return m_currentDesktop;
}

std::optional<Rect> X11WindowCache::reportedWorkArea()
{
    const XcbConnection::CatchUp catchUp(m_connection);
    if (m_listStale)
        refreshRoot();
    return m_reportedWorkArea;
}

bool X11WindowCache::hasWindowManager()
{
    const XcbConnection::CatchUp catchUp(m_connection);
    if (!m_windowManagerStale)
        return m_hasWindowManager;
    // Read once and again only when the root's check property changes. A window manager that left
    // may leave its root properties behind: only a check window that names itself is a running one.
    xcb_connection_t *c = m_connection.get();
    const Atoms &a = m_connection.atoms();
    PropertyReply check = requestProperty(c, m_connection.root(), a._NET_SUPPORTING_WM_CHECK, XCB_ATOM_WINDOW, 1);
    const std::optional<std::uint32_t> checkWindow = readCardinal(check.get(), XCB_ATOM_WINDOW);
    m_connection.countRoundTrip();
    m_hasWindowManager = false;
    if (checkWindow && *checkWindow != XCB_WINDOW_NONE) {
        PropertyReply own = requestProperty(c, *checkWindow, a._NET_SUPPORTING_WM_CHECK, XCB_ATOM_WINDOW, 1);
        m_hasWindowManager = readCardinal(own.get(), XCB_ATOM_WINDOW) == checkWindow;
        m_connection.countRoundTrip();
    }
    m_windowManagerStale = false;
    return m_hasWindowManager;
}

bool X11WindowCache::supports(xcb_atom_t atom)
{
    const XcbConnection::CatchUp catchUp(m_connection);
    if (m_supportedStale)
        refreshRoot();
    return std::find(m_supported.begin(), m_supported.end(), atom) != m_supported.end();
}

std::vector<Strut> X11WindowCache::struts()
{
    // Read with each window's first read and again when its struts change; what else changed of
    // the other windows (titles, moves) waits for the next listing.
    const XcbConnection::CatchUp catchUp(m_connection);
    if (catchUp.outermost())
        purge();
    if (m_listStale)
        refreshRoot();
    std::vector<xcb_window_t> unread;
    for (xcb_window_t w : m_order)
        if (const auto it = m_entries.find(w);
            it != m_entries.end() && !it->second.destroyed && (it->second.dirty & Part::strut))
            unread.push_back(w);
    refreshStale(unread);
    std::vector<Strut> result;
    for (xcb_window_t w : m_order)
        if (const auto it = m_entries.find(w); it != m_entries.end() && !it->second.destroyed && it->second.info.strut)
            result.push_back(*it->second.info.strut);
    return result;
}

void X11WindowCache::invalidate(xcb_window_t id)
{
    const auto it = m_entries.find(id);
    if (it != m_entries.end()) {
        // Allowed actions are kept: any change of them comes as a PropertyNotify.
        it->second.dirty = Part::all & ~it->second.settled();
        m_someStale = true;
    }
}

void X11WindowCache::invalidateAll()
{
    m_listStale = true;
    m_supportedStale = true;
    m_windowManagerStale = true;
    for (auto &[id, entry] : m_entries) {
        entry.dirty = Part::all;
        entry.identityRead = entry.allowedRead = false;
        m_someStale = true;
        entry.icon.reset();
    }
}

void X11WindowCache::prefetchIcons(const std::vector<xcb_window_t> &ids, std::uint32_t preferred)
{
    applyNotedChanges();
    xcb_connection_t *c = m_connection.get();
    const xcb_atom_t property = m_connection.atoms()._NET_WM_ICON;
    struct Pending {
        xcb_window_t window;
        IconReader reader;
        PropertyReply reply;
    };
    std::vector<Pending> pending;
    for (xcb_window_t w : ids) {
        const auto it = m_entries.find(w);
        if (it == m_entries.end() || it->second.destroyed || it->second.icon)
            continue;
        IconReader reader(preferred);
        pending.push_back({w, reader, requestProperty(c, w, property, XCB_ATOM_CARDINAL, maxIconLongs)});
    }
    // A few pieces at most, each a batch for every window still reading: an oversized entry is
    // skipped by reading on after it.
    constexpr int maxPieces = 4;
    for (int piece = 0; piece < maxPieces && !pending.empty(); ++piece) {
        std::vector<Pending> more;
        for (Pending &p : pending) {
            const bool again = p.reader.take(p.reply.get());
            if (again && piece + 1 < maxPieces) {
                const std::uint32_t next = p.reader.next();
                more.push_back({p.window, p.reader,
                                requestProperty(c, p.window, property, XCB_ATOM_CARDINAL, maxIconLongs, next)});
            } else if (const auto it = m_entries.find(p.window); it != m_entries.end()) {
                it->second.icon = p.reader.result();
            }
        }
        m_connection.countRoundTrip();
        pending = std::move(more);
    }
}

std::optional<IconPixels> X11WindowCache::icon(xcb_window_t id, std::uint32_t preferred)
{
    prefetchIcons({id}, preferred);
    const auto it = m_entries.find(id);
    if (it == m_entries.end() || it->second.destroyed || !it->second.icon)
        return std::nullopt;
    return *it->second.icon;
}

} // namespace vantrel::x11
