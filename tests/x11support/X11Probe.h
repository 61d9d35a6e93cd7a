// An independent view of the test desktop through plain xcb: frames from the window tree, states,
// focus and pointer, and waiting for X events until a condition holds.
#pragma once

#include "core/Geometry.h"

#include <xcb/xcb.h>

#include <chrono>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace vantrel::test {

class X11Probe final {
public:
    explicit X11Probe(const std::string &display);
    ~X11Probe();
    X11Probe(const X11Probe &) = delete;
    X11Probe &operator=(const X11Probe &) = delete;

    xcb_connection_t *connection() const { return m_connection; }
    xcb_window_t root() const { return m_root; }
    xcb_atom_t atom(const char *name);

    // The window manager's frame around a client: its top-level ancestor's geometry. None when gone.
    std::optional<Rect> frame(xcb_window_t client);
    // The client's top-level ancestor (the window manager's frame); none when gone.
    xcb_window_t topLevel(xcb_window_t client);
    std::vector<xcb_window_t> clientList();
    // The mapped square windows of the client's frame above the client (the title bar's icon and
    // buttons), left to right, in root coordinates. Empty when gone or undecorated.
    std::vector<Rect> titleButtons(xcb_window_t client);
    // Whether some client keeps the client's frame redirected through Composite: only then does
    // the server name the frame's off-screen image.
    bool isRedirected(xcb_window_t client);
    // Whether the window's own shape is cut by a bounding mask (Shape extension); false when gone.
    bool hasBoundingMask(xcb_window_t window);
    // The window's depth in bits (32 for a window with an alpha channel); 0 when gone.
    int depth(xcb_window_t window);
    std::vector<xcb_atom_t> states(xcb_window_t client);
    bool hasState(xcb_window_t client, const char *state);
    // WM_STATE: 1 normal, 3 iconic; 0 when absent.
    std::uint32_t wmState(xcb_window_t client);
    xcb_window_t activeWindow();
    // The window the server gives key presses to (none, or the root's pointer-root focus, as well).
    xcb_window_t inputFocus();
    Point pointer();
    std::string title(xcb_window_t client);
    // A 32-bit property as it is (any type); empty when absent.
    std::vector<std::uint32_t> cardinals(xcb_window_t window, const char *property);
    // Sends a client message to the window manager, as pagers and tools such as wmctrl do.
    void request(xcb_window_t window, const char *type, std::initializer_list<std::uint32_t> data);

    // Re-checks the condition after every X event about the desktop (structure and properties),
    // and whenever one of the extra descriptors (another X connection) becomes readable, until it
    // holds or the time-out passes. Returns whether it held.
    bool waitFor(const std::function<bool()> &condition,
                 std::chrono::milliseconds timeout = std::chrono::milliseconds(5000),
                 const std::vector<int> &extraDescriptors = {});
    // waitFor as another client sees the desktop: `sync` (that client's round trip, which also reads
    // its events) runs before each check, and data on the client's descriptor wakes the wait.
    bool waitThrough(int clientDescriptor, const std::function<void()> &sync, const std::function<bool()> &condition,
                     std::chrono::milliseconds timeout = std::chrono::milliseconds(5000));
    // Returns once the window manager has handled every request sent before: it passes on a
    // ConfigureWindow of an unmapped window in order. False on time-out.
    bool syncWindowManager(std::chrono::milliseconds timeout = std::chrono::milliseconds(5000));
    // Also reports property and structure changes of this client window while waiting.
    void watch(xcb_window_t client);

private:
    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_root = XCB_WINDOW_NONE;
};

} // namespace vantrel::test
