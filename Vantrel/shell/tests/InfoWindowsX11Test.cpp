// The program's fixed-size windows on a real X11 desktop (Xvfb and a window manager): the window
// manager offers no maximising for them, as read back from _NET_WM_ALLOWED_ACTIONS, and the
// maximise button openbox still draws in their title bars does nothing.
#include "Vantrel/shell/app/ShellWindows.h"
#include "Vantrel/shell/info/AboutView.h"
#include "Vantrel/shell/info/InfoWindow.h"
#include "Vantrel/shell/tests/ShellTestWorld.h"
#include "tests/x11support/X11InputClient.h"
#include "tests/x11support/X11WidgetsTest.h"

#include <gtest/gtest.h>

#include <QDialog>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vantrel::test {
namespace {

// One desktop and one QApplication on it for the whole suite; the program's services are the
// simulated desktop's, the windows are real X windows.
class InfoWindowsX11Test : public X11WidgetsTest {
protected:
    // The actions once the window manager has set them for the mapped window.
    std::vector<std::uint32_t> allowedActions(QWidget &window)
    {
        const auto id = xcb_window_t(window.winId());
        probe->watch(id);
        std::vector<std::uint32_t> actions;
        waitFor([&] {
            actions = probe->cardinals(id, "_NET_WM_ALLOWED_ACTIONS");
            return probe->wmState(id) == 1 && !actions.empty();
        });
        return actions;
    }
    bool allows(const std::vector<std::uint32_t> &actions, const char *action)
    {
        return std::find(actions.begin(), actions.end(), probe->atom(action)) != actions.end();
    }
    // Settings, Permissions and help, Version information and its licences, all shown.
    static std::vector<QWidget *> showFixedSizeWindows(ShellTestWorld &world)
    {
        world.delegate->launch();
        world.delegate->handlers().showSettings();
        world.delegate->handlers().showHelp();
        world.delegate->handlers().showAbout();
        const ShellWindows &windows = world.delegate->windows();
        std::vector<QWidget *> shown{windows.settingsWindow(), windows.helpWindow(), windows.aboutWindow()};
        if (auto *about = qobject_cast<AboutView *>(windows.aboutWindow()->view())) {
            about->showNotices();
            shown.push_back(about->findChild<QDialog *>(QStringLiteral("about.notices")));
        }
        return shown;
    }
    // Clicks the maximise button in the window's title bar and returns once openbox has handled
    // the click; `maximised` tells whether it maximised the window.
    void clickMaximise(X11InputClient &input, QWidget &window, bool &maximised)
    {
        ASSERT_FALSE(allowedActions(window).empty());
        const auto id = xcb_window_t(window.winId());
        const std::optional<Rect> before = probe->frame(id);
        ASSERT_TRUE(before.has_value());
        // The desktop's title layout ends in minimise, maximise, close.
        const std::vector<Rect> buttons = probe->titleButtons(id);
        ASSERT_GE(buttons.size(), 3u);
        const Rect button = buttons[buttons.size() - 2];
        const int x = int(button.x + button.width / 2), y = int(button.y + button.height / 2);
        // Nothing of another window covers the button.
        std::unique_ptr<xcb_translate_coordinates_reply_t, decltype(&std::free)> under{
            xcb_translate_coordinates_reply(
                probe->connection(), xcb_translate_coordinates(probe->connection(), probe->root(), probe->root(), x, y),
                nullptr),
            &std::free};
        ASSERT_TRUE(under);
        ASSERT_EQ(under->child, probe->topLevel(id));
        input.click(x, y);
        ASSERT_TRUE(probe->syncWindowManager());
        maximised = probe->hasState(id, "_NET_WM_STATE_MAXIMIZED_VERT")
                    || probe->hasState(id, "_NET_WM_STATE_MAXIMIZED_HORZ") || probe->frame(id) != before;
    }
};

TEST_F(InfoWindowsX11Test, FixedSizeWindowsOfferNoMaximising)
{
    ShellTestWorld world;
    const std::vector<QWidget *> windows = showFixedSizeWindows(world);
    ASSERT_EQ(windows.size(), 4u);

    for (QWidget *window : windows) {
        ASSERT_NE(window, nullptr);
        SCOPED_TRACE(window->objectName().toStdString());
        const std::vector<std::uint32_t> actions = allowedActions(*window);
        ASSERT_FALSE(actions.empty());
        // What window managers go by: a minimum size equal to the maximum (openbox, which ignores the
        // Motif hints' maximise function), and no maximise function in the Motif hints (icewm).
        const auto id = xcb_window_t(window->winId());
        const std::vector<std::uint32_t> size = probe->cardinals(id, "WM_NORMAL_HINTS");
        constexpr std::uint32_t minimumGiven = 16, maximumGiven = 32;
        ASSERT_GE(size.size(), 9u);
        EXPECT_EQ(size[0] & (minimumGiven | maximumGiven), minimumGiven | maximumGiven);
        EXPECT_EQ(size[5], size[7]);
        EXPECT_EQ(size[6], size[8]);
        const std::vector<std::uint32_t> motif = probe->cardinals(id, "_MOTIF_WM_HINTS");
        constexpr std::uint32_t functionsGiven = 1, maximiseFunction = 16;
        ASSERT_GE(motif.size(), 2u);
        EXPECT_TRUE(motif[0] & functionsGiven);
        EXPECT_FALSE(motif[1] & maximiseFunction);
        // Still a window the user can move and close.
        EXPECT_TRUE(allows(actions, "_NET_WM_ACTION_CLOSE"));
        EXPECT_TRUE(allows(actions, "_NET_WM_ACTION_MOVE"));
        EXPECT_FALSE(allows(actions, "_NET_WM_ACTION_MAXIMIZE_HORZ"));
        EXPECT_FALSE(allows(actions, "_NET_WM_ACTION_MAXIMIZE_VERT"));
    }
}

// openbox 3.6 keeps the maximise button in the title bar of a window that cannot be maximised as
// long as a button between it and the title (minimise) is shown, and the Motif hints cannot take
// minimising away. A click on it must leave the window as it is; a resizable window shows that the
// same click on the same button does maximise.
TEST_F(InfoWindowsX11Test, MaximiseButtonOfFixedSizeWindowsDoesNothing)
{
    if (s_desktop->windowManager() != "openbox")
        GTEST_SKIP() << "the button and the title layout are openbox's";
    X11InputClient input(s_desktop->display());
    bool maximised = false;
    {
        QWidget resizable;
        resizable.resize(400, 300);
        resizable.show();
        ASSERT_NO_FATAL_FAILURE(clickMaximise(input, resizable, maximised));
        EXPECT_TRUE(maximised);
    }

    // One window at a time (the licences over Version information, whose modal sheet they are),
    // so that no other window covers the title bar.
    ShellTestWorld world;
    world.delegate->launch();
    const ShellWindows &windows = world.delegate->windows();
    const std::function<QWidget *()> openings[] = {
        [&]() -> QWidget * {
            world.delegate->handlers().showSettings();
            return windows.settingsWindow();
        },
        [&]() -> QWidget * {
            world.delegate->handlers().showHelp();
            return windows.helpWindow();
        },
        [&]() -> QWidget * {
            world.delegate->handlers().showAbout();
            return windows.aboutWindow();
        },
        [&]() -> QWidget * {
            auto *about = qobject_cast<AboutView *>(windows.aboutWindow()->view());
            if (!about)
                return nullptr;
            about->showNotices();
            return about->findChild<QDialog *>(QStringLiteral("about.notices"));
        },
    };
    for (const auto &open : openings) {
        QWidget *window = open();
        ASSERT_NE(window, nullptr);
        SCOPED_TRACE(window->objectName().toStdString());
        maximised = true;
        ASSERT_NO_FATAL_FAILURE(clickMaximise(input, *window, maximised));
        EXPECT_FALSE(maximised);
        if (window != windows.aboutWindow())
            window->close();
    }
}

} // namespace
} // namespace vantrel::test
