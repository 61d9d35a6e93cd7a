// The managed windows as the window manager publishes them, re-read in pipelined batches only
// where X events said something changed.
#pragma once

#include "core/Geometry.h"
#include "platform/x11/X11Monitors.h"
#include "platform/x11/XcbProperties.h"

#include <xcb/xcb.h>

#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace vantrel::x11 {

class X11PropertyWatch;
class XcbConnection;

enum class WindowKind { normal, dialog, utility, toolbar, splash, menu, dock, desktop, notification };

struct Extents {
    double left = 0, right = 0, top = 0, bottom = 0;
};

struct WindowInfo {
    xcb_window_t id = XCB_WINDOW_NONE;
    std::int32_t pid = 0;       // owning process; 0 when unknown
    bool pidFromServer = false; // from the X server (XRes), not from the client's own claim
    Rect client;                // the client window in root coordinates, border included
    Size clientSize;            // the client window's own size, as configure requests give it
    Extents frameExtents;       // _NET_FRAME_EXTENTS
    Extents clientSideExtents;  // _GTK_FRAME_EXTENTS (shadows drawn by the client)
    Rect frame;                 // the outer frame in root coordinates
    QString title;
    // The identity, read on demand (X11WindowCache::prefetchIdentities).
    WmClass wmClass;
    QString gtkApplicationId;
    QString kdeDesktopFile;
    WindowKind kind = WindowKind::normal;
    std::vector<xcb_atom_t> states;
    // Read on demand (X11WindowCache::allows): none when the WM publishes none.
    std::optional<std::vector<xcb_atom_t>> allowedActions;
    bool minimized = false;               // iconified (hidden), not merely on another desktop
    bool onOtherDesktop = false;          // on a desktop (workspace) other than the current one
    std::optional<std::uint32_t> desktop; // _NET_WM_DESKTOP; 0xFFFFFFFF is every desktop
    bool fullscreen = false;
    bool maximized = false; // both directions
    bool skipTaskbar = false;
    std::optional<Strut> strut;

    bool hasState(xcb_atom_t atom) const;
    // True when the WM allows the action, or publishes no allowed actions at all.
    bool allows(xcb_atom_t action) const;
};

// What the cache keeps of one window: its WindowInfo and what the derived fields of it (kind,
// minimized, frame) are worked out from. Each part is read again only when an event changed it.
struct WindowReading {
    enum Part : unsigned {
        geometry = 1 << 0, // position and size (GetGeometry, TranslateCoordinates)
        owner = 1 << 1,    // the pid (XRes, else the client's claim)
        frameExtents = 1 << 2,
        gtkExtents = 1 << 3,
        state = 1 << 4,   // _NET_WM_STATE
        type = 1 << 5,    // _NET_WM_WINDOW_TYPE, WM_TRANSIENT_FOR
        name = 1 << 6,    // the title
        managed = 1 << 7, // WM_STATE: managed, iconic
        desktop = 1 << 8,
        strut = 1 << 9,
        all = (1 << 10) - 1,
    };
    WindowInfo info;
    std::optional<WindowKind> typedKind; // the known type the window names
    bool transient = false;              // WM_TRANSIENT_FOR, read only for windows without a type
    std::uint32_t wmState = 0;
};

class X11WindowCache final {
public:
    explicit X11WindowCache(XcbConnection &connection);
    ~X11WindowCache();
    X11WindowCache(const X11WindowCache &) = delete;
    X11WindowCache &operator=(const X11WindowCache &) = delete;

    // Every managed window, topmost first, each fresh. At most two round trips, whatever the count.
    std::vector<const WindowInfo *> windows();
    // The managed windows of one process, topmost first, each fresh: the same reads as windows(),
    // then only that process's windows are visited.
    std::vector<const WindowInfo *> windowsOf(std::int32_t pid);
    // One managed window, fresh (at most one round trip); null once it is gone or unmanaged.
    const WindowInfo *window(xcb_window_t id);
    xcb_window_t activeWindow();
    // The desktop (workspace) shown now; none when the window manager does not say.
    std::optional<std::uint32_t> currentDesktop();
    // The work area the window manager reports for the current desktop (_NET_WORKAREA): one
    // rectangle for the whole screen, which also leaves out panels the window manager draws.
    std::optional<Rect> reportedWorkArea();
    // Whether the window manager announces this hint (_NET_SUPPORTED).
    bool supports(xcb_atom_t atom);
    // Whether a window manager that follows EWMH runs (its _NET_SUPPORTING_WM_CHECK window names
    // itself); without one there is no client list and nobody to ask for the keyboard.
    bool hasWindowManager();
    // Struts of every managed window (panels that are clients). Reads only the client list and
    // the windows whose struts are not read yet or changed.
    std::vector<Strut> struts();
    // Reads WM_CLASS, _GTK_APPLICATION_ID and _KDE_NET_WM_DESKTOP_FILE of those windows whose
    // identity is not read yet, in one batch: the listing itself does not read them.
    void prefetchIdentities(const std::vector<xcb_window_t> &ids);
    // Whether the window manager allows the action on this window, its allowed actions read on
    // the first ask (at most one round trip) and kept until they change.
    bool allows(const WindowInfo &info, xcb_atom_t action);
    // ARGB icons read in one batch for windows whose icon is not cached yet.
    void prefetchIcons(const std::vector<xcb_window_t> &ids, std::uint32_t preferred);
    std::optional<IconPixels> icon(xcb_window_t id, std::uint32_t preferred);

    // Titles read so far, counted per window and batch. For tests and benchmarks.
    std::uint64_t titlesRead() const { return m_titlesRead; }

    // Marks a window to be re-read on its next use (after a request changed it).
    void invalidate(xcb_window_t id);
    // Forgets everything read: the next use reads the whole desktop again.
    void invalidateAll();
    // While false, other programs' property changes (titles, states, ...) are not followed: their
    // windows are watched for moves, maps and ends only, and a second connection notes which of
    // them changed, read at most once a second. Once properties are followed again, the next use
    // reads again only what changed meanwhile (everything of what a listing shows when the notes
    // may be incomplete, and of windows first seen meanwhile). Windows with a strut and docks stay
    // followed (the work area depends on them). True at first.
    void followProperties(bool follow);

    // Notices, called from event dispatch.
    std::function<void()> onClientListChanged;
    std::function<void()> onActiveWindowChanged;
    std::function<void()> onWorkAreaChanged;

private:
    struct Entry : WindowReading {
        unsigned dirty = Part::all; // parts to read again
        bool watched = false;
        bool quiet = false;        // watched for its structure only, while properties are not followed
        bool noted = false;        // quiet, its property changes noted by the watch
        bool identityRead = false; // wmClass, gtkApplicationId, kdeDesktopFile
        bool allowedRead = false;  // allowedActions
        bool destroyed = false;    // erased at the next read, not under a caller's feet
        std::optional<std::optional<IconPixels>> icon; // outer: read at all; inner: present

        // Parts nothing the client does can change: the pid the server named (its creator).
        unsigned settled() const { return info.pidFromServer ? unsigned(Part::owner) : 0u; }
    };

    void handleEvent(const xcb_generic_event_t &event);
    // What a change of one of the window's properties makes stale.
    void propertyChanged(Entry &entry, xcb_atom_t atom);
    // Once properties are followed again: follows them on this connection, then takes over what
    // the watch noted meanwhile. Called by every read of the windows before it reads.
    void applyNotedChanges();
    void refreshRoot();
    // The client list if it changed, then every window marked stale.
    void refreshAll();
    void refreshStale(const std::vector<xcb_window_t> &ids);
    // Works out the entry's derived fields from what was read.
    void derive(Entry &entry) const;
    // One batch for a detail of those windows whose `read` flag is down: `request` sends a
    // window's requests, `apply` reads their replies into its info.
    template<typename Request, typename Apply>
    void readDetail(const std::vector<xcb_window_t> &ids, bool Entry::*read, Request request, Apply apply);
    // Drops windows found gone; only the outermost read does, so a WindowInfo a caller holds
    // stays readable while it waits for the window manager.
    void purge();
    // Whether the entry's properties may go without following (not while followed).
    bool mayQuieten(const Entry &entry) const;
    // Stops following the entry's properties when it may go without.
    void quieten(xcb_window_t w, Entry &entry);

    XcbConnection &m_connection;
    int m_subscription = 0;
    bool m_listStale = true;
    bool m_supportedStale = true;
    bool m_desktopStale = true;
    std::vector<xcb_window_t> m_order; // topmost first
    std::unordered_map<xcb_window_t, Entry> m_entries;
    bool m_followingProperties = true;
    std::unique_ptr<X11PropertyWatch> m_watch; // opened at the first quiet spell
    bool m_watchTried = false;
    std::uint64_t m_titlesRead = 0;
    bool m_someStale = true;                                             // some entry waits to be re-read
    std::unordered_map<std::int32_t, std::vector<xcb_window_t>> m_byPid; // topmost first
    bool m_byPidStale = true;
    std::vector<xcb_atom_t> m_supported;
    bool m_hasWindowManager = false;
    bool m_windowManagerStale = true;
    xcb_window_t m_active = XCB_WINDOW_NONE;
    std::optional<std::uint32_t> m_currentDesktop;
    std::optional<Rect> m_reportedWorkArea;
    QString m_hostName;
};

} // namespace vantrel::x11
