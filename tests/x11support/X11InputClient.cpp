// Another X client on the test desktop: presses keys and clicks through XTest and takes key grabs
// of its own, as a user and a competing program would.
#include "tests/x11support/X11InputClient.h"

#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

#include <cstdlib>

namespace vantrel::test {

// Sends made-up input over its own X connection. Key codes come from code(); press(), click() and
// wheel() turn a gesture into a series of fake() calls and end with sync(), so the server has
// handled the gesture when they return. down() and up() only queue their event, which may stay in
// xcb's buffer until a later sync() or another call that waits for a reply.
X11InputClient::X11InputClient(const std::string &display)
{
    m_connection = xcb_connect(display.c_str(), nullptr);
    m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    m_symbols = xcb_key_symbols_alloc(m_connection);
}

X11InputClient::~X11InputClient()
{
    xcb_key_symbols_free(m_symbols);
    xcb_disconnect(m_connection);
}

xcb_keycode_t X11InputClient::code(xcb_keysym_t keysym)
{
    xcb_keycode_t *codes = xcb_key_symbols_get_keycode(m_symbols, keysym);
    const xcb_keycode_t first = codes ? codes[0] : 0;
    std::free(codes);
    return first;
}

void X11InputClient::down(xcb_keycode_t key)
{
    fake(XCB_KEY_PRESS, key);
}

void X11InputClient::up(xcb_keycode_t key)
{
    fake(XCB_KEY_RELEASE, key);
}

void X11InputClient::sync()
{
    // The reply's content is unused: the server handles a connection's requests in order, so its
    // arrival proves that the earlier ones are done.
    std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
}

void X11InputClient::press(const std::vector<xcb_keycode_t> &keys, int repeats)
{
    for (std::size_t i = 0; i < keys.size(); ++i) {
        // With two keys and `repeats` 3, the first goes down once and the second three times; then
        // the second is released before the first.
        const int times = i + 1 == keys.size() ? repeats : 1;
        for (int t = 0; t < times; ++t)
            down(keys[i]);
    }
    for (auto it = keys.rbegin(); it != keys.rend(); ++it)
        up(*it);
    sync();
}

void X11InputClient::click(int x, int y)
{
    fake(XCB_MOTION_NOTIFY, 0, x, y);
    fake(XCB_BUTTON_PRESS, 1);
    fake(XCB_BUTTON_RELEASE, 1);
    sync();
}

void X11InputClient::wheel(int x, int y, int notches)
{
    fake(XCB_MOTION_NOTIFY, 0, x, y);
    // -3 gives three press and release pairs of button 4; 0 only moves the pointer.
    const std::uint8_t button = notches > 0 ? 5 : 4;
    for (int i = 0; i < std::abs(notches); ++i) {
        fake(XCB_BUTTON_PRESS, button);
        fake(XCB_BUTTON_RELEASE, button);
    }
    sync();
}

int X11InputClient::grab(xcb_keycode_t key, std::uint16_t modifiers)
{
    // The checked request waits for the server's verdict, for example 10 (BadAccess) when another
    // client holds the same grab.
    xcb_generic_error_t *error =
        xcb_request_check(m_connection, xcb_grab_key_checked(m_connection, 1, m_root, modifiers, key,
                                                             XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    const int code = error ? error->error_code : 0;
    std::free(error);
    return code;
}

void X11InputClient::ungrab(xcb_keycode_t key, std::uint16_t modifiers)
{
    xcb_ungrab_key(m_connection, key, m_root, modifiers);
    sync();
}

void X11InputClient::fake(std::uint8_t type, std::uint8_t detail, int x, int y)
{
    // A motion's position is absolute on the root window.
    xcb_test_fake_input(m_connection, type, detail, XCB_CURRENT_TIME, type == XCB_MOTION_NOTIFY ? m_root : XCB_NONE,
                        std::int16_t(x), std::int16_t(y), 0);
}

} // namespace vantrel::test
