// The program's fixed-size windows on a real X11 desktop (Xvfb and a window manager): the window
// manager offers no maximising for them, as read back from _NET_WM_ALLOWED_ACTIONS.
#include "Vantrel/shell/app/ShellWindows.h"
#include "Vantrel/shell/info/AboutView.h"
#include "Vantrel/shell/info/InfoWindow.h"
#include "Vantrel/shell/tests/ShellTestWorld.h"
#include "tests/x11support/X11WidgetsTest.h"

#include <gtest/gtest.h>

#include <QDialog>

#include <xcb/xcb.h>

#include <algorithm>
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
};

TEST_F(InfoWindowsX11Test, FixedSizeWindowsOfferNoMaximising)
{
    ShellTestWorld world;
    world.delegate->launch();
    world.delegate->handlers().showSettings();
    world.delegate->handlers().showHelp();
    world.delegate->handlers().showAbout();
    const ShellWindows &windows = world.delegate->windows();
    auto *about = qobject_cast<AboutView *>(windows.aboutWindow()->view());
    ASSERT_NE(about, nullptr);
    about->showNotices();
    auto *notices = about->findChild<QDialog *>(QStringLiteral("about.notices"));
    ASSERT_NE(notices, nullptr);

    for (QWidget *window : std::initializer_list<QWidget *>{windows.settingsWindow(), windows.helpWindow(),
                                                            windows.aboutWindow(), notices}) {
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

} // namespace
} // namespace vantrel::test
