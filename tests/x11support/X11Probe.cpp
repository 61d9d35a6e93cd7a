// An independent view of the test desktop through plain xcb: frames from the window tree, states,
// focus and pointer, and waiting for X events until a condition holds.
#include "tests/x11support/X11Probe.h"

#include <poll.h>
#include <xcb/composite.h>
#include <xcb/shape.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace vantrel::test {

namespace {

// Reads the desktop's state from the X server by round trips on a connection of its own, so
// answers are fresh and nothing is cached. Replies are held in Freed, which frees them on each way
// out of a method, and a missing reply becomes a value such as empty, zero or none. waitFor() ties
// these queries to events: the constructor and watch() choose what the server reports, and the
// condition is checked again when something arrives. request() and syncWindowManager() reach the
// window manager through the root window.
template<typename T>
struct Freed {
    T *p;
    ~Freed() { std::free(p); }
    T *operator->() const { return p; }
    explicit operator bool() const { return p != nullptr; }
};

} // namespace

X11Probe::X11Probe(const std::string &display)
{
    m_connection = xcb_connect(display.c_str(), nullptr);
    if (xcb_connection_has_error(m_connection)) {
        // The destructor does not run for a constructor that throws.
        xcb_disconnect(m_connection);
        throw std::runtime_error("probe cannot connect to " + display);
    }
    m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    // Property changes on the root cover the client list and the active window; substructure
    // events cover top-level windows being mapped, moved or destroyed. Without them waitFor()
    // would sleep through such changes.
    const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(m_connection);
}

X11Probe::~X11Probe()
{
    xcb_disconnect(m_connection);
}

xcb_atom_t X11Probe::atom(const char *name)
{
    // The 0 lets the server create a name it does not know yet, so none means that the request
    // failed, not that the name is new.
    Freed<xcb_intern_atom_reply_t> reply{
        xcb_intern_atom_reply(m_connection, xcb_intern_atom(m_connection, 0, std::strlen(name), name), nullptr)};
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

xcb_window_t X11Probe::topLevel(xcb_window_t client)
{
    // Climbs from parent to parent until the next one is the root. A client without a frame is its
    // own top level; an error on the way, such as a window destroyed meanwhile, gives none.
    xcb_window_t window = client;
    while (true) {
        Freed<xcb_query_tree_reply_t> tree{
            xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, window), nullptr)};
        if (!tree)
            return XCB_WINDOW_NONE;
        if (tree->parent == m_root || tree->parent == XCB_WINDOW_NONE)
            return window;
        window = tree->parent;
    }
}

std::optional<Rect> X11Probe::frame(xcb_window_t client)
{
    const xcb_window_t window = topLevel(client);
    if (window == XCB_WINDOW_NONE)
        return std::nullopt;
    Freed<xcb_get_geometry_reply_t> g{
        xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr)};
    if (!g)
        return std::nullopt;
    // The server's size leaves out the border on both sides: a width of 640 with a border of 1
    // makes 642. The position is relative to the root, as the window is its direct child.
    return Rect(g->x, g->y, g->width + 2.0 * g->border_width, g->height + 2.0 * g->border_width);
}

bool X11Probe::isRedirected(xcb_window_t client)
{
    const xcb_window_t window = topLevel(client);
    if (window == XCB_WINDOW_NONE)
        return false;
    // The extension answers only clients that told it their version.
    std::free(
        xcb_composite_query_version_reply(m_connection, xcb_composite_query_version(m_connection, 0, 4), nullptr));
    // The id is only a reserved number until the request succeeds. On an error no pixmap was made,
    // so there is nothing to free.
    const xcb_pixmap_t pixmap = xcb_generate_id(m_connection);
    Freed<xcb_generic_error_t> error{
        xcb_request_check(m_connection, xcb_composite_name_window_pixmap_checked(m_connection, window, pixmap))};
    if (error)
        return false;
    xcb_free_pixmap(m_connection, pixmap);
    xcb_flush(m_connection);
    return true;
}

bool X11Probe::hasBoundingMask(xcb_window_t window)
{
    Freed<xcb_shape_query_extents_reply_t> extents{
        xcb_shape_query_extents_reply(m_connection, xcb_shape_query_extents(m_connection, window), nullptr)};
    return extents && extents.p->bounding_shaped;
}

int X11Probe::depth(xcb_window_t window)
{
    Freed<xcb_get_geometry_reply_t> geometry{
        xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr)};
    return geometry ? geometry.p->depth : 0;
}

std::vector<Rect> X11Probe::titleButtons(xcb_window_t client)
{
    const xcb_window_t frameWindow = topLevel(client);
    Freed<xcb_translate_coordinates_reply_t> clientTop{xcb_translate_coordinates_reply(
        m_connection, xcb_translate_coordinates(m_connection, client, m_root, 0, 0), nullptr)};
    // Without a frame the top level is the client itself, and there is no title bar to search.
    if (frameWindow == XCB_WINDOW_NONE || frameWindow == client || !clientTop)
        return {};
    std::vector<Rect> buttons;
    // Windows still to be searched. The walk covers the frame's whole tree, so a button is found
    // at whatever depth it is nested.
    std::vector<xcb_window_t> pending{frameWindow};
    while (!pending.empty()) {
        const xcb_window_t window = pending.back();
        pending.pop_back();
        Freed<xcb_query_tree_reply_t> tree{
            xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, window), nullptr)};
        if (!tree)
            continue;
        const xcb_window_t *children = xcb_query_tree_children(tree.p);
        for (int i = 0; i < xcb_query_tree_children_length(tree.p); ++i) {
            const xcb_window_t child = children[i];
            Freed<xcb_get_window_attributes_reply_t> attributes{
                xcb_get_window_attributes_reply(m_connection, xcb_get_window_attributes(m_connection, child), nullptr)};
            Freed<xcb_get_geometry_reply_t> g{
                xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, child), nullptr)};
            Freed<xcb_translate_coordinates_reply_t> origin{xcb_translate_coordinates_reply(
                m_connection, xcb_translate_coordinates(m_connection, child, m_root, 0, 0), nullptr)};
            // Skipping the client keeps the walk out of its own contents. An unviewable window is
            // dropped with its subtree, since nothing below it can be viewable.
            if (child == client || !attributes || !g || !origin || attributes->map_state != XCB_MAP_STATE_VIEWABLE)
                continue;
            pending.push_back(child);
            // Buttons are small squares; the title, label and edges are not.
            const bool square = g->width == g->height && g->width >= 8 && g->width <= 48;
            // The square must end at or above the client's top: with the client at y 120, a 20
            // pixel square at y 98 ends at 118 and counts, one at y 110 does not.
            if (square && origin->dst_y + g->height <= clientTop->dst_y)
                buttons.emplace_back(origin->dst_x, origin->dst_y, g->width, g->height);
        }
    }
    // The walk follows stacking and nesting, not position, so the order from left to right is made
    // here.
    std::sort(buttons.begin(), buttons.end(), [](const Rect &a, const Rect &b) { return a.x < b.x; });
    return buttons;
}

std::vector<xcb_window_t> X11Probe::clientList()
{
    Freed<xcb_get_property_reply_t> reply{xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, m_root, atom("_NET_CLIENT_LIST"), XCB_ATOM_WINDOW, 0, 65536),
        nullptr)};
    if (!reply)
        return {};
    const auto *values = static_cast<const xcb_window_t *>(xcb_get_property_value(reply.p));
    // The length is in bytes and a window id takes four, so 12 bytes make three windows. An absent
    // property has length 0 and gives an empty list.
    return {values, values + xcb_get_property_value_length(reply.p) / 4};
}

std::vector<xcb_atom_t> X11Probe::states(xcb_window_t client)
{
    // The limit counts 32-bit units, so up to 64 states are read.
    Freed<xcb_get_property_reply_t> reply{xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, client, atom("_NET_WM_STATE"), XCB_ATOM_ATOM, 0, 64), nullptr)};
    if (!reply)
        return {};
    const auto *values = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply.p));
    return {values, values + xcb_get_property_value_length(reply.p) / 4};
}

bool X11Probe::hasState(xcb_window_t client, const char *state)
{
    const auto list = states(client);
    return std::find(list.begin(), list.end(), atom(state)) != list.end();
}

std::uint32_t X11Probe::wmState(xcb_window_t client)
{
    // The property's type has the same name as the property. With another type the server sends no
    // value, and the length check below gives 0.
    const xcb_atom_t wmState = atom("WM_STATE");
    Freed<xcb_get_property_reply_t> reply{xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, client, wmState, wmState, 0, 2), nullptr)};
    if (!reply || xcb_get_property_value_length(reply.p) < 4)
        return 0;
    return *static_cast<const std::uint32_t *>(xcb_get_property_value(reply.p));
}

xcb_window_t X11Probe::activeWindow()
{
    Freed<xcb_get_property_reply_t> reply{xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, m_root, atom("_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW, 0, 1),
        nullptr)};
    // An absent property still brings a reply, but without a value, so the length is checked
    // before the first item is read.
    if (!reply || xcb_get_property_value_length(reply.p) < 4)
        return XCB_WINDOW_NONE;
    return *static_cast<const xcb_window_t *>(xcb_get_property_value(reply.p));
}

xcb_window_t X11Probe::inputFocus()
{
    Freed<xcb_get_input_focus_reply_t> reply{
        xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr)};
    return reply ? reply.p->focus : xcb_window_t(XCB_WINDOW_NONE);
}

Point X11Probe::pointer()
{
    Freed<xcb_query_pointer_reply_t> reply{
        xcb_query_pointer_reply(m_connection, xcb_query_pointer(m_connection, m_root), nullptr)};
    // A real position on the root is not negative, so -1, -1 can only mean failure.
    return reply ? Point{double(reply->root_x), double(reply->root_y)} : Point{-1, -1};
}

std::vector<std::uint32_t> X11Probe::cardinals(xcb_window_t window, const char *property)
{
    Freed<xcb_get_property_reply_t> reply{xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, window, atom(property), XCB_ATOM_ANY, 0, 1024), nullptr)};
    // Only format 32 can be read as 32-bit values; an absent property has format 0 and ends here
    // too.
    if (!reply || reply->format != 32)
        return {};
    const auto *values = static_cast<const std::uint32_t *>(xcb_get_property_value(reply.p));
    return {values, values + xcb_get_property_value_length(reply.p) / 4};
}

void X11Probe::request(xcb_window_t window, const char *type, std::initializer_list<std::uint32_t> data)
{
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = atom(type);
    std::size_t i = 0;
    // The message has room for five values, so `data` must not hold more. Those not given stay 0
    // from the initialisation above.
    for (std::uint32_t value : data)
        event.data.data32[i++] = value;
    // The event goes to clients that selected one of these masks on the root; the window manager
    // holds the redirect one.
    xcb_send_event(m_connection, 0, m_root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&event));
    xcb_flush(m_connection);
}

std::string X11Probe::title(xcb_window_t client)
{
    Freed<xcb_get_property_reply_t> reply{xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, client, XCB_ATOM_WM_NAME, XCB_ATOM_ANY, 0, 1024), nullptr)};
    if (!reply)
        return {};
    // The value has no terminating null, so its length sets the string's size. The limit of 1024
    // units allows 4096 bytes.
    return {static_cast<const char *>(xcb_get_property_value(reply.p)),
            std::size_t(xcb_get_property_value_length(reply.p))};
}

bool X11Probe::syncWindowManager(std::chrono::milliseconds timeout)
{
    // The window manager passes on a ConfigureWindow of an unmapped window of ours in order, after
    // every request sent before (each one answers this; not all answer _NET_REQUEST_FRAME_EXTENTS).
    const xcb_window_t window = xcb_generate_id(m_connection);
    // Selects the window's own ConfigureNotify, the answer that the loop below waits for.
    const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, window, m_root, -1, -1, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
    // Differs from the -1 used at creation, since the server reports a configure only when it
    // changes something.
    const std::int32_t x = -2;
    xcb_configure_window(m_connection, window, XCB_CONFIG_WINDOW_X, &x);
    xcb_flush(m_connection);
    bool answered = false;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!answered) {
        xcb_generic_event_t *event = xcb_poll_for_event(m_connection);
        if (!event) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            // Sleeps only once xcb has no event left: those it has already read from the socket
            // would not make the descriptor readable.
            pollfd fd{xcb_get_file_descriptor(m_connection), POLLIN, 0};
            if (left.count() <= 0 || ::poll(&fd, 1, int(left.count())) <= 0)
                break;
            continue;
        }
        // The high bit marks an event sent by another client, so masking it accepts both kinds.
        // Configure events of other windows do not count, and all events read here are dropped.
        if ((event->response_type & ~0x80) == XCB_CONFIGURE_NOTIFY)
            answered = reinterpret_cast<const xcb_configure_notify_event_t *>(event)->window == window;
        std::free(event);
    }
    xcb_destroy_window(m_connection, window);
    xcb_flush(m_connection);
    return answered;
}

void X11Probe::watch(xcb_window_t client)
{
    // Each client has its own event mask on a window, so this leaves the selections of others
    // alone, but it replaces an earlier one made on this connection.
    const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(m_connection, client, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(m_connection);
}

bool X11Probe::waitFor(const std::function<bool()> &condition, std::chrono::milliseconds timeout,
                       const std::vector<int> &extraDescriptors)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (true) {
        // Drop the events read so far: the condition reads the state afresh.
        while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection))
            std::free(event);
        // Comes before the deadline test, so the condition is tried at least once even with a
        // time-out of 0.
        if (condition())
            return true;
        // Events that came in with the condition's replies mean a change: check again at once.
        bool changed = false;
        // Looks only at events xcb has already read. Those would not wake the poll() below, so
        // without this check a change could go unnoticed until the next event or the time-out.
        while (xcb_generic_event_t *event = xcb_poll_for_queued_event(m_connection)) {
            std::free(event);
            changed = true;
        }
        if (changed)
            continue;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        // Only the probe's own connection is read here. The condition must read what arrives on
        // the extra descriptors, or poll() would return at once each time and the loop would spin.
        std::vector<pollfd> fds{{xcb_get_file_descriptor(m_connection), POLLIN, 0}};
        for (int extra : extraDescriptors)
            fds.push_back({extra, POLLIN, 0});
        ::poll(fds.data(), fds.size(), int(left.count()));
    }
}

bool X11Probe::waitThrough(int clientDescriptor, const std::function<void()> &sync,
                           const std::function<bool()> &condition, std::chrono::milliseconds timeout)
{
    // Running `sync` inside the condition is what empties the client's descriptor between two
    // waits.
    return waitFor(
        [&] {
            sync();
            return condition();
        },
        timeout, {clientDescriptor});
}

} // namespace vantrel::test
