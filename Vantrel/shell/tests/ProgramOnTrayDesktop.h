// The program on a private desktop with a tray (trayer): started, found and driven from outside.
#pragma once

#include "tests/x11support/ChildProcess.h"
#include "tests/x11support/X11Probe.h"
#include "tests/x11support/X11TestDesktop.h"

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace vantrel::test {

using namespace std::chrono_literals;

template<class T>
struct Freed {
    T *reply;
    ~Freed() { std::free(reply); }
    T *operator->() const { return reply; }
    explicit operator bool() const { return reply != nullptr; }
};

class ProgramOnTrayDesktop : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_desktop = new X11TestDesktop();
        s_tray = s_desktop->startTray().release();
    }
    static void TearDownTestSuite()
    {
        delete s_tray;
        delete s_desktop;
    }

    void SetUp() override
    {
        probe = std::make_unique<X11Probe>(s_desktop->display());
        config = s_desktop->folder() + "/config-" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::create_directories(config);
    }
    void TearDown() override
    {
        if (HasFailure())
            s_desktop->keepLogs();
    }

    // The program (VANTREL_PROGRAM of the test's target) with its own configuration folder.
    std::unique_ptr<ChildProcess> startProgram(const std::string &log, const std::vector<std::string> &environment = {})
    {
        ChildProcess::Options options;
        options.environment = s_desktop->environment();
        options.environment.insert(options.environment.end(), environment.begin(), environment.end());
        options.environment.push_back("XDG_CONFIG_HOME=" + config);
        options.environment.push_back("LANG=C.UTF-8");
        options.logFile = s_desktop->folder() + "/" + log + ".log";
        return std::make_unique<ChildProcess>(VANTREL_PROGRAM, std::vector<std::string>{}, options);
    }

    std::string property(xcb_window_t window, xcb_atom_t atom, xcb_atom_t type)
    {
        xcb_connection_t *c = probe->connection();
        Freed<xcb_get_property_reply_t> reply{
            xcb_get_property_reply(c, xcb_get_property(c, 0, window, atom, type, 0, 256), nullptr)};
        if (!reply || reply->type == XCB_ATOM_NONE)
            return {};
        return std::string(static_cast<const char *>(xcb_get_property_value(reply.reply)),
                           std::size_t(xcb_get_property_value_length(reply.reply)));
    }

    std::vector<xcb_window_t> children(xcb_window_t window)
    {
        xcb_connection_t *c = probe->connection();
        Freed<xcb_query_tree_reply_t> tree{xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr)};
        if (!tree)
            return {};
        const xcb_window_t *first = xcb_query_tree_children(tree.reply);
        return {first, first + xcb_query_tree_children_length(tree.reply)};
    }

    bool isViewable(xcb_window_t window)
    {
        xcb_connection_t *c = probe->connection();
        Freed<xcb_get_window_attributes_reply_t> attributes{
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr)};
        return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    }

    // The first window below `top` (depth first) whose WM_CLASS class is "Vantrel".
    xcb_window_t vantrelWindowBelow(xcb_window_t top)
    {
        for (xcb_window_t child : children(top)) {
            const std::string wmClass = property(child, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING);
            if (wmClass.find(std::string("Vantrel\0", 8)) != std::string::npos)
                return child;
            if (const xcb_window_t below = vantrelWindowBelow(child))
                return below;
        }
        return XCB_WINDOW_NONE;
    }

    // The tray icon: Vantrel's window inside the tray's window (which the window manager framed).
    xcb_window_t trayIcon(xcb_window_t top = XCB_WINDOW_NONE)
    {
        for (xcb_window_t child : children(top == XCB_WINDOW_NONE ? probe->root() : top)) {
            // trayer's panel (class "trayer") holds the icons; its other windows hold none.
            if (property(child, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING).find(std::string("trayer\0", 7))
                != std::string::npos) {
                if (const xcb_window_t icon = vantrelWindowBelow(child))
                    return icon;
            } else if (const xcb_window_t icon = trayIcon(child))
                return icon;
        }
        return XCB_WINDOW_NONE;
    }

    // Vantrel's mapped top-level windows that are not managed (the open menu is one).
    std::vector<xcb_window_t> popups()
    {
        std::vector<xcb_window_t> result;
        xcb_connection_t *c = probe->connection();
        for (xcb_window_t top : children(probe->root())) {
            Freed<xcb_get_window_attributes_reply_t> attributes{
                xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, top), nullptr)};
            if (attributes && attributes->override_redirect && attributes->map_state == XCB_MAP_STATE_VIEWABLE
                && property(top, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING).find("Vantrel") != std::string::npos)
                result.push_back(top);
        }
        return result;
    }

    // Whether the window holding the X input focus is one of the process's (a panel that took the
    // keyboard); keys typed before that go to whatever had the focus.
    bool holdsTheKeyboard(pid_t pid)
    {
        xcb_connection_t *c = probe->connection();
        Freed<xcb_get_input_focus_reply_t> focus{xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)};
        if (!focus || focus->focus == XCB_WINDOW_NONE || focus->focus == probe->root())
            return false;
        const std::string value = property(focus->focus, probe->atom("_NET_WM_PID"), XCB_ATOM_CARDINAL);
        return value.size() == 4 && *reinterpret_cast<const std::uint32_t *>(value.data()) == std::uint32_t(pid);
    }

    // Managed windows of the process (the launcher's panels).
    int clientsOf(pid_t pid)
    {
        int count = 0;
        for (xcb_window_t client : probe->clientList()) {
            const std::string value = property(client, probe->atom("_NET_WM_PID"), XCB_ATOM_CARDINAL);
            if (value.size() == 4 && *reinterpret_cast<const std::uint32_t *>(value.data()) == std::uint32_t(pid))
                ++count;
        }
        return count;
    }

    // The managed window with this title (_NET_WM_NAME), or none.
    xcb_window_t windowTitled(const std::string &title)
    {
        for (xcb_window_t client : probe->clientList()) {
            if (property(client, probe->atom("_NET_WM_NAME"), probe->atom("UTF8_STRING")) == title)
                return client;
        }
        return XCB_WINDOW_NONE;
    }

    int xdotool(const std::vector<std::string> &arguments) { return s_desktop->run("xdotool", arguments); }

    void clickTrayIcon(xcb_window_t icon)
    {
        xcb_connection_t *c = probe->connection();
        Freed<xcb_get_geometry_reply_t> geometry{xcb_get_geometry_reply(c, xcb_get_geometry(c, icon), nullptr)};
        Freed<xcb_translate_coordinates_reply_t> place{
            xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, icon, probe->root(), 0, 0), nullptr)};
        ASSERT_TRUE(geometry && place);
        const int x = place->dst_x + geometry->width / 2, y = place->dst_y + geometry->height / 2;
        ASSERT_EQ(xdotool({"mousemove", std::to_string(x), std::to_string(y), "click", "3"}), 0);
    }

    // Opens the icon's menu with a right click where the icon is at that moment.
    // WORKAROUND: the tray lays its icons out again after the probe sees one (an icon that left,
    // an icon just embedded), and Qt closes a menu that opens while it still takes in a window's
    // activation; neither shows from outside, so a click that opened nothing is made again at the
    // icon's new place.
    bool openTrayMenu()
    {
        for (int attempt = 0; attempt < 5; ++attempt) {
            const xcb_window_t icon = trayIcon();
            if (icon == XCB_WINDOW_NONE)
                return false;
            clickTrayIcon(icon);
            if (probe->waitFor([&] { return !popups().empty(); }, 2s))
                return true;
        }
        return false;
    }

    // Whether another client can grab the launcher's combination (Super+Shift+Space) on the root.
    bool launcherKeysAreFree()
    {
        xcb_connection_t *c = xcb_connect(s_desktop->display().c_str(), nullptr);
        xcb_key_symbols_t *symbols = xcb_key_symbols_alloc(c);
        xcb_keycode_t *codes = xcb_key_symbols_get_keycode(symbols, 0x20 /* space */);
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        xcb_generic_error_t *error =
            xcb_request_check(c, xcb_grab_key_checked(c, 1, root, XCB_MOD_MASK_4 | XCB_MOD_MASK_SHIFT, codes[0],
                                                      XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        const bool free = error == nullptr;
        std::free(error);
        std::free(codes);
        xcb_key_symbols_free(symbols);
        xcb_disconnect(c);
        return free;
    }

    static std::optional<int> exitCode(ChildProcess &process, std::chrono::milliseconds timeout = 10s)
    {
        const auto status = process.waitForExit(timeout);
        if (!status || !WIFEXITED(*status))
            return std::nullopt;
        return WEXITSTATUS(*status);
    }

    static inline X11TestDesktop *s_desktop = nullptr;
    static inline ChildProcess *s_tray = nullptr;
    std::unique_ptr<X11Probe> probe;
    std::string config;
};

} // namespace vantrel::test
