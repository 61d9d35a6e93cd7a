// Another X client on the test desktop: presses keys and clicks through XTest and takes key grabs
// of its own, as a user and a competing program would.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <string>
#include <vector>

struct _XCBKeySymbols;

namespace vantrel::test {

class X11InputClient final {
public:
    explicit X11InputClient(const std::string &display);
    ~X11InputClient();
    X11InputClient(const X11InputClient &) = delete;
    X11InputClient &operator=(const X11InputClient &) = delete;

    xcb_connection_t *connection() const { return m_connection; }
    // The first key code that gives the symbol; 0 when no key does.
    xcb_keycode_t code(xcb_keysym_t keysym);
    void down(xcb_keycode_t key);
    void up(xcb_keycode_t key);
    // Returns once the server has handled everything sent before.
    void sync();
    // Presses the keys in order, the last one `repeats` times without letting go, then releases
    // all of them in reverse order.
    void press(const std::vector<xcb_keycode_t> &keys, int repeats = 1);
    // Moves the pointer to the root position and clicks the left button there.
    void click(int x, int y);
    // Moves the pointer to the root position and turns the wheel there: `notches` towards the
    // user (button 5) when positive, away from the user (button 4) when negative.
    void wheel(int x, int y, int notches);
    // A passive grab on the root; 0 or the X error code.
    int grab(xcb_keycode_t key, std::uint16_t modifiers);
    void ungrab(xcb_keycode_t key, std::uint16_t modifiers);

private:
    void fake(std::uint8_t type, std::uint8_t detail, int x = 0, int y = 0);

    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_root = XCB_WINDOW_NONE;
    _XCBKeySymbols *m_symbols = nullptr;
};

} // namespace vantrel::test
