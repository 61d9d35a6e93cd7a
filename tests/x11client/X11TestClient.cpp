// A small X client for the tests: opens windows with given titles, sizes, types and states on
// command, reports its pid and each window once the window manager manages it. It can also
// behave badly, as some real programs do.
//
// Commands (arguments first, then one per line on standard input; EOF ends the client):
//   open NAME [size=WxH] [pos=X,Y] [type=normal|dialog|utility|toolbar|splash|dock|desktop]
//             [state=maximized|fullscreen|minimized] [class=INSTANCE/CLASS] [claim-pid=N]
//             [strut=EDGE:WIDTH:START:END] [icon=W] [icon-first=WxH] [bad-icon] [unmanaged]
//             [colour=RRGGBB] [paint=RRGGBB|none] [blink=MS] [min-size=WxH] [max-size=WxH] [title-bytes=N] [bad-utf8]
//             [title=TEXT...]
//        answers "window NAME 0xID" once managed (at once with "unmanaged")
//        colour is the background the server paints; the client repaints what an Expose asks for
//        in the paint colour (the same unless given; none: never); blink redraws a 4x4 square at
//        the top left corner every MS milliseconds, as a blinking cursor does
//        icon-first puts a WxH entry before the icon=W one (too large ones included);
//        min-size and max-size set a minimum and maximum size in WM_NORMAL_HINTS; title-bytes makes the title N bytes
//        long; bad-utf8 puts invalid UTF-8 into _NET_WM_NAME
//   on-configure NAME destroy|unmap   from now on, the window's next ConfigureNotify makes the
//                client destroy it (answers "destroyed NAME") or withdraw it ("unmapped NAME");
//                answers "armed NAME"
//   strut NAME EDGE:WIDTH:START:END   gives the window another strut; answers "strut NAME"
//   redirect     takes the window manager's place (SubstructureRedirect on the root) and never
//                answers a request: a window manager that has hung. Answers "redirecting", or
//                "refused" when a window manager runs
//   close NAME   destroys the window, answers "closed NAME"
//   sync         answers "synced" after a round trip
//   exit         ends the client
#include <xcb/xcb.h>

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

xcb_connection_t *connection = nullptr;
xcb_screen_t *screen = nullptr;
std::map<std::string, xcb_window_t> windows;
std::map<xcb_window_t, std::string> waiting;     // opened, not yet managed
std::set<xcb_window_t> stateSet;                 // waiting windows that have WM_STATE
std::map<xcb_window_t, std::string> onConfigure; // what a ConfigureNotify does to the window
std::map<xcb_window_t, std::uint32_t> colours;   // what an Expose repaints
struct Blink {
    std::chrono::milliseconds period;
    std::chrono::steady_clock::time_point next;
};
std::map<xcb_window_t, Blink> blinking;
xcb_gcontext_t painter = XCB_NONE;

xcb_atom_t atom(const char *name)
{
    xcb_intern_atom_reply_t *reply =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr);
    const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return result;
}

void setProperty(xcb_window_t w, const char *name, xcb_atom_t type, int format, const void *data, std::size_t count)
{
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, w, atom(name), type, format, std::uint32_t(count), data);
}

void setAtoms(xcb_window_t w, const char *name, const std::vector<xcb_atom_t> &values)
{
    setProperty(w, name, XCB_ATOM_ATOM, 32, values.data(), values.size());
}

void reply(const std::string &line)
{
    std::cout << line << std::endl;
}

std::map<std::string, std::string> options(std::istringstream &in, std::string &title)
{
    std::map<std::string, std::string> result;
    std::string word;
    while (in >> word) {
        if (word.rfind("title=", 0) == 0) {
            std::string rest;
            std::getline(in, rest);
            title = word.substr(6) + rest;
            break;
        }
        const auto eq = word.find('=');
        result[word.substr(0, eq)] = eq == std::string::npos ? std::string() : word.substr(eq + 1);
    }
    return result;
}

// EDGE:WIDTH:START:END, e.g. bottom:30:1920:3839
void setStrut(xcb_window_t w, const std::string &edgeAndRange)
{
    char edge[16] = {};
    unsigned thickness = 0, start = 0, end = 0;
    std::sscanf(edgeAndRange.c_str(), "%15[a-z]:%u:%u:%u", edge, &thickness, &start, &end);
    std::uint32_t strut[12] = {};
    const std::string e = edge;
    const int index = e == "left" ? 0 : e == "right" ? 1 : e == "top" ? 2 : 3;
    strut[index] = thickness;
    strut[4 + 2 * index] = start;
    strut[5 + 2 * index] = end;
    setProperty(w, "_NET_WM_STRUT_PARTIAL", XCB_ATOM_CARDINAL, 32, strut, 12);
    // Panels set the older whole-edge form too: fluxbox reads only that one.
    setProperty(w, "_NET_WM_STRUT", XCB_ATOM_CARDINAL, 32, strut, 4);
}

void open(const std::string &name, std::istringstream &in)
{
    std::string title = name;
    auto opts = options(in, title);
    int width = 400, height = 300, x = 0, y = 0, minWidth = 0, minHeight = 0, maxWidth = 0, maxHeight = 0;
    const bool positioned = opts.count("pos") != 0;
    if (opts.count("min-size"))
        std::sscanf(opts["min-size"].c_str(), "%dx%d", &minWidth, &minHeight);
    if (opts.count("max-size"))
        std::sscanf(opts["max-size"].c_str(), "%dx%d", &maxWidth, &maxHeight);
    if (opts.count("title-bytes"))
        title = std::string(std::stoul(opts["title-bytes"]), 'T');
    if (opts.count("size"))
        std::sscanf(opts["size"].c_str(), "%dx%d", &width, &height);
    if (positioned)
        std::sscanf(opts["pos"].c_str(), "%d,%d", &x, &y);

    const xcb_window_t w = xcb_generate_id(connection);
    // A solid background the server itself paints; like any application the client also paints
    // what an Expose asks for (the same colour).
    std::uint32_t background = screen->white_pixel;
    if (opts.count("colour"))
        background = std::uint32_t(std::stoul(opts["colour"], nullptr, 16));
    const auto paint = opts.find("paint");
    if (paint == opts.end())
        colours[w] = background;
    else if (paint->second != "none")
        colours[w] = std::uint32_t(std::stoul(paint->second, nullptr, 16));
    if (opts.count("blink")) {
        const std::chrono::milliseconds period(std::max(1, std::stoi(opts["blink"])));
        blinking[w] = Blink{period, std::chrono::steady_clock::now() + period};
    }
    const std::uint32_t values[] = {background, XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_PROPERTY_CHANGE
                                                    | XCB_EVENT_MASK_STRUCTURE_NOTIFY};
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, w, screen->root, std::int16_t(x), std::int16_t(y),
                      std::uint16_t(width), std::uint16_t(height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);

    setProperty(w, "WM_NAME", XCB_ATOM_STRING, 8, title.data(), title.size());
    std::string netTitle = title;
    if (opts.count("bad-utf8"))
        netTitle = "bad \xff\xfe title \xc3\x28 \xe2\x82 end";
    setProperty(w, "_NET_WM_NAME", atom("UTF8_STRING"), 8, netTitle.data(), netTitle.size());
    std::string wmClass = "vantrel-x11client";
    wmClass.push_back('\0');
    wmClass += "VantrelTestClient";
    if (opts.count("class")) {
        const std::string given = opts["class"];
        const auto slash = given.find('/');
        wmClass = given.substr(0, slash);
        wmClass.push_back('\0');
        wmClass += slash == std::string::npos ? given : given.substr(slash + 1);
    }
    wmClass.push_back('\0');
    setProperty(w, "WM_CLASS", XCB_ATOM_STRING, 8, wmClass.data(), wmClass.size());
    const std::uint32_t pid =
        opts.count("claim-pid") ? std::uint32_t(std::stoul(opts["claim-pid"])) : std::uint32_t(::getpid());
    setProperty(w, "_NET_WM_PID", XCB_ATOM_CARDINAL, 32, &pid, 1);
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    setProperty(w, "WM_CLIENT_MACHINE", XCB_ATOM_STRING, 8, host, std::strlen(host));

    // WM_NORMAL_HINTS: a user-given position is honoured by the window manager's placement.
    std::uint32_t sizeHints[18] = {};
    sizeHints[0] = (positioned ? 1u : 0u) | 2u; // USPosition, USSize
    sizeHints[1] = std::uint32_t(x);
    sizeHints[2] = std::uint32_t(y);
    sizeHints[3] = std::uint32_t(width);
    sizeHints[4] = std::uint32_t(height);
    if (minWidth > 0 && minHeight > 0) {
        sizeHints[0] |= 16u; // PMinSize
        sizeHints[5] = std::uint32_t(minWidth);
        sizeHints[6] = std::uint32_t(minHeight);
    }
    if (maxWidth > 0 && maxHeight > 0) {
        sizeHints[0] |= 32u; // PMaxSize
        sizeHints[7] = std::uint32_t(maxWidth);
        sizeHints[8] = std::uint32_t(maxHeight);
    }
    setProperty(w, "WM_NORMAL_HINTS", XCB_ATOM_WM_SIZE_HINTS, 32, sizeHints, 18);

    const std::string state = opts.count("state") ? opts["state"] : "";
    std::uint32_t wmHints[9] = {};
    wmHints[0] = 1u | 2u; // InputHint, StateHint
    wmHints[1] = 1;
    wmHints[2] = state == "minimized" ? 3u : 1u;
    setProperty(w, "WM_HINTS", XCB_ATOM_WM_HINTS, 32, wmHints, 9);

    if (opts.count("type"))
        setAtoms(w, "_NET_WM_WINDOW_TYPE",
                 {atom(("_NET_WM_WINDOW_TYPE_" +
                        [&] {
                            std::string t = opts["type"];
                            for (char &c : t)
                                c = char(std::toupper(static_cast<unsigned char>(c)));
                            return t;
                        }())
                           .c_str())});
    if (state == "maximized")
        setAtoms(w, "_NET_WM_STATE", {atom("_NET_WM_STATE_MAXIMIZED_VERT"), atom("_NET_WM_STATE_MAXIMIZED_HORZ")});
    else if (state == "fullscreen")
        setAtoms(w, "_NET_WM_STATE", {atom("_NET_WM_STATE_FULLSCREEN")});

    if (opts.count("strut"))
        setStrut(w, opts["strut"]);
    if (opts.count("icon")) {
        std::vector<std::uint32_t> icon;
        if (opts.count("icon-first")) {
            unsigned firstWidth = 0, firstHeight = 0;
            std::sscanf(opts["icon-first"].c_str(), "%ux%u", &firstWidth, &firstHeight);
            icon = {firstWidth, firstHeight};
            icon.resize(2 + std::size_t(firstWidth) * firstHeight, 0xffcc3333u);
        }
        const std::uint32_t side = std::uint32_t(std::stoul(opts["icon"]));
        icon.push_back(side);
        icon.push_back(side);
        icon.resize(icon.size() + std::size_t(side) * side, 0xff3366ccu);
        setProperty(w, "_NET_WM_ICON", XCB_ATOM_CARDINAL, 32, icon.data(), icon.size());
    }
    if (opts.count("bad-icon")) {
        // Claims a 1000x1000 image but carries four pixels.
        const std::uint32_t icon[] = {1000, 1000, 1, 2, 3, 4};
        setProperty(w, "_NET_WM_ICON", XCB_ATOM_CARDINAL, 32, icon, 6);
    }
    if (opts.count("unmanaged")) {
        const std::uint32_t overrideRedirect = 1;
        xcb_change_window_attributes(connection, w, XCB_CW_OVERRIDE_REDIRECT, &overrideRedirect);
    }

    xcb_map_window(connection, w);
    xcb_flush(connection);
    windows[name] = w;
    char id[32];
    std::snprintf(id, sizeof id, "0x%x", w);
    if (opts.count("unmanaged"))
        reply("window " + name + " " + id);
    else
        waiting[w] = name;
}

bool command(const std::string &line)
{
    std::istringstream in(line);
    std::string verb, name;
    in >> verb;
    if (verb.empty())
        return true;
    if (verb == "exit")
        return false;
    if (verb == "sync") {
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
        reply("synced");
        return true;
    }
    in >> name;
    if (verb == "open") {
        open(name, in);
    } else if (verb == "on-configure" && windows.count(name)) {
        std::string action;
        in >> action;
        onConfigure[windows[name]] = action;
        reply("armed " + name);
    } else if (verb == "strut" && windows.count(name)) {
        std::string edgeAndRange;
        in >> edgeAndRange;
        setStrut(windows[name], edgeAndRange);
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
        reply("strut " + name);
    } else if (verb == "redirect") {
        const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT;
        xcb_generic_error_t *error = xcb_request_check(
            connection, xcb_change_window_attributes_checked(connection, screen->root, XCB_CW_EVENT_MASK, &mask));
        reply(error ? "refused" : "redirecting");
        std::free(error);
    } else if (verb == "close" && windows.count(name)) {
        xcb_destroy_window(connection, windows[name]);
        waiting.erase(windows[name]);
        stateSet.erase(windows[name]);
        onConfigure.erase(windows[name]);
        colours.erase(windows[name]);
        blinking.erase(windows[name]);
        windows.erase(name);
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
        reply("closed " + name);
    } else {
        reply("error " + line);
    }
    xcb_flush(connection);
    return true;
}

bool inClientList(xcb_window_t w, xcb_atom_t clientList)
{
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, screen->root, clientList, XCB_ATOM_WINDOW, 0, 65536), nullptr);
    bool found = false;
    if (reply) {
        const auto *ids = static_cast<const xcb_window_t *>(xcb_get_property_value(reply));
        const int count = xcb_get_property_value_length(reply) / 4;
        found = std::find(ids, ids + count, w) != ids + count;
    }
    std::free(reply);
    return found;
}

void fill(xcb_window_t window, const xcb_rectangle_t &area)
{
    const auto colour = colours.find(window);
    if (colour == colours.end())
        return;
    if (painter == XCB_NONE) {
        painter = xcb_generate_id(connection);
        xcb_create_gc(connection, painter, screen->root, 0, nullptr);
    }
    xcb_change_gc(connection, painter, XCB_GC_FOREGROUND, &colour->second);
    xcb_poly_fill_rectangle(connection, window, painter, 1, &area);
}

// Repaints the exposed area in the window's colour, as an application redraws what was covered.
void exposed(const xcb_expose_event_t &event)
{
    fill(event.window, xcb_rectangle_t{std::int16_t(event.x), std::int16_t(event.y), event.width, event.height});
}

// Draws the blinking windows' squares that are due; the time until the next one, or -1.
int blink()
{
    const auto now = std::chrono::steady_clock::now();
    auto next = std::chrono::steady_clock::time_point::max();
    for (auto &[window, blinker] : blinking) {
        if (blinker.next <= now) {
            fill(window, xcb_rectangle_t{0, 0, 4, 4});
            blinker.next = now + blinker.period;
        }
        next = std::min(next, blinker.next);
    }
    if (blinking.empty())
        return -1;
    return int(std::chrono::ceil<std::chrono::milliseconds>(next - now).count());
}

// A hostile window: it goes away while whoever moved it still waits for the window manager.
void configured(const xcb_configure_notify_event_t &event)
{
    const auto armed = onConfigure.find(event.window);
    if (armed == onConfigure.end() || event.event != event.window)
        return;
    const std::string action = armed->second;
    onConfigure.erase(armed);
    std::string name;
    for (const auto &[n, w] : windows)
        if (w == event.window)
            name = n;
    if (action == "destroy") {
        xcb_destroy_window(connection, event.window);
        colours.erase(event.window);
        blinking.erase(event.window);
        windows.erase(name);
        reply("destroyed " + name);
    } else {
        // ICCCM withdrawal: unmap, then a synthetic UnmapNotify to the root.
        xcb_unmap_window(connection, event.window);
        xcb_unmap_notify_event_t unmap{};
        unmap.response_type = XCB_UNMAP_NOTIFY;
        unmap.event = screen->root;
        unmap.window = event.window;
        xcb_send_event(connection, 0, screen->root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char *>(&unmap));
        reply("unmapped " + name);
    }
    xcb_flush(connection);
}

// A window counts as managed once it has WM_STATE and is in _NET_CLIENT_LIST: openbox sets
// the first slightly before the second.
void handleEvents(xcb_atom_t wmState, xcb_atom_t clientList)
{
    // The client-list reads below can pull further events into xcb's queue, where poll() would
    // not see them: go round until nothing new came in.
    bool check = true;
    while (check) {
        check = false;
        while (xcb_generic_event_t *event = xcb_poll_for_event(connection)) {
            if ((event->response_type & ~0x80) == XCB_CONFIGURE_NOTIFY)
                configured(*reinterpret_cast<xcb_configure_notify_event_t *>(event));
            if ((event->response_type & ~0x80) == XCB_EXPOSE)
                exposed(*reinterpret_cast<xcb_expose_event_t *>(event));
            if ((event->response_type & ~0x80) == XCB_PROPERTY_NOTIFY) {
                const auto *e = reinterpret_cast<xcb_property_notify_event_t *>(event);
                if (e->atom == wmState && e->state == XCB_PROPERTY_NEW_VALUE && waiting.count(e->window)) {
                    stateSet.insert(e->window);
                    check = true;
                }
                if (e->window == screen->root && e->atom == clientList)
                    check = true;
            }
            std::free(event);
        }
        if (!check)
            return;
        for (auto it = stateSet.begin(); it != stateSet.end();) {
            if (!inClientList(*it, clientList)) {
                ++it;
                continue;
            }
            char id[32];
            std::snprintf(id, sizeof id, "0x%x", *it);
            reply("window " + waiting[*it] + " " + id);
            waiting.erase(*it);
            it = stateSet.erase(it);
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        const char *display = std::getenv("DISPLAY");
        const char *wayland = std::getenv("WAYLAND_DISPLAY");
        std::cerr << ((!display || !*display) && wayland && *wayland
                          ? "vantrel-x11client needs an X11 session: this Wayland session offers no X display.\n"
                          : "vantrel-x11client needs an X11 session: no X display could be opened.\n");
        return 2;
    }
    screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_atom_t wmState = atom("WM_STATE");
    const xcb_atom_t clientList = atom("_NET_CLIENT_LIST");
    const std::uint32_t rootMask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(connection, screen->root, XCB_CW_EVENT_MASK, &rootMask);
    reply("pid " + std::to_string(::getpid()));
    for (int i = 1; i < argc; ++i)
        if (!command(argv[i]))
            return 0;

    std::string pendingInput;
    pollfd fds[2] = {{0, POLLIN, 0}, {xcb_get_file_descriptor(connection), POLLIN, 0}};
    while (true) {
        handleEvents(wmState, clientList);
        const int timeout = blink();
        xcb_flush(connection);
        if (::poll(fds, 2, timeout) < 0)
            continue;
        if (xcb_connection_has_error(connection))
            return 1;
        if (fds[0].revents & (POLLIN | POLLHUP)) {
            char buffer[4096];
            const ssize_t n = ::read(0, buffer, sizeof buffer);
            if (n <= 0)
                break;
            pendingInput.append(buffer, std::size_t(n));
            std::size_t newline;
            while ((newline = pendingInput.find('\n')) != std::string::npos) {
                const std::string line = pendingInput.substr(0, newline);
                pendingInput.erase(0, newline + 1);
                if (!command(line)) {
                    xcb_disconnect(connection);
                    return 0;
                }
            }
        }
    }
    xcb_disconnect(connection);
    return 0;
}
