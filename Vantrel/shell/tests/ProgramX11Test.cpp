// The program itself on a private desktop with a tray: its icon, its menu, its ending, one copy.
#include "Vantrel/shell/tests/ProgramOnTrayDesktop.h"

#include <csignal>

using namespace vantrel;
using namespace vantrel::test;
using namespace std::chrono_literals;

namespace {

class ProgramX11Test : public ProgramOnTrayDesktop {};

} // namespace

TEST_F(ProgramX11Test, TheIconIsEmbeddedItsMenuOpensAndQuitEndsWithStatusZeroReleasingTheKeys)
{
    auto program = startProgram("quit");
    xcb_window_t icon = XCB_WINDOW_NONE;
    ASSERT_TRUE(probe->waitFor([&] { return (icon = trayIcon()) != XCB_WINDOW_NONE && isViewable(icon); }, 20s))
        << "no tray icon";
    EXPECT_FALSE(launcherKeysAreFree()) << "the running program holds its shortcut";

    ASSERT_TRUE(openTrayMenu()) << "the menu did not open";
    // The last item is Quit: Up from the top wraps to it.
    ASSERT_EQ(xdotool({"key", "Up", "Return"}), 0);
    EXPECT_EQ(exitCode(*program), 0);
    EXPECT_TRUE(launcherKeysAreFree());
}

TEST_F(ProgramX11Test, ASecondStartOpensTheLauncherInTheFirstAndEndsWithStatusZero)
{
    auto first = startProgram("first");
    ASSERT_TRUE(probe->waitFor([&] { return trayIcon() != XCB_WINDOW_NONE; }, 20s));
    EXPECT_EQ(clientsOf(first->pid()), 0);

    auto second = startProgram("second");
    EXPECT_EQ(exitCode(*second, 20s), 0);
    // The launcher opens in the first copy: its icon panels (and the chooser, with no display remembered).
    EXPECT_TRUE(probe->waitFor([&] { return clientsOf(first->pid()) >= 2; }));
    EXPECT_TRUE(first->isRunning());

    ::kill(first->pid(), SIGTERM);
    EXPECT_EQ(exitCode(*first), 0);
    EXPECT_TRUE(launcherKeysAreFree());
    EXPECT_TRUE(probe->waitFor([&] { return trayIcon() == XCB_WINDOW_NONE; }));
}

TEST_F(ProgramX11Test, AChosenDisplaySurvivesAKillAndARestart)
{
    auto program = startProgram("before-kill");
    ASSERT_TRUE(probe->waitFor([&] { return trayIcon() != XCB_WINDOW_NONE; }, 20s));
    // The launcher shortcut with no display remembered: the chooser on both displays; "1" picks M1.
    ASSERT_EQ(xdotool({"key", "super+shift+space"}), 0);
    ASSERT_TRUE(probe->waitFor([&] { return clientsOf(program->pid()) == 4; }))
        << clientsOf(program->pid()) << " windows";
    // The window manager gives the chooser the keyboard after mapping it: "1" waits for that.
    ASSERT_TRUE(probe->waitFor([&] { return holdsTheKeyboard(program->pid()); })) << "the chooser has no keyboard";
    ASSERT_EQ(xdotool({"key", "1"}), 0);
    ASSERT_TRUE(probe->waitFor([&] { return clientsOf(program->pid()) == 2; }));

    ::kill(program->pid(), SIGKILL);
    program->waitForExit(10s);
    ASSERT_TRUE(probe->waitFor([&] { return trayIcon() == XCB_WINDOW_NONE; }));

    // Started again, the shortcut opens the list on the remembered display at once: two panels.
    auto again = startProgram("after-kill");
    ASSERT_TRUE(probe->waitFor([&] { return trayIcon() != XCB_WINDOW_NONE; }, 20s));
    ASSERT_EQ(xdotool({"key", "super+shift+space"}), 0);
    EXPECT_TRUE(probe->waitFor([&] { return clientsOf(again->pid()) == 2; }));
    EXPECT_FALSE(probe->waitFor([&] { return clientsOf(again->pid()) > 2; }, 500ms)) << "no chooser";
    ::kill(again->pid(), SIGINT);
    EXPECT_EQ(exitCode(*again), 0);
}

TEST_F(ProgramX11Test, TheTrayMenuOpensTheHelpAndVersionWindows)
{
    auto program = startProgram("windows");
    xcb_window_t icon = XCB_WINDOW_NONE;
    ASSERT_TRUE(probe->waitFor([&] { return (icon = trayIcon()) != XCB_WINDOW_NONE && isViewable(icon); }, 20s));

    // From the bottom: Quit, About updates…, About Vantrel…
    ASSERT_TRUE(openTrayMenu());
    ASSERT_EQ(xdotool({"key", "Up", "Up", "Up", "Return"}), 0);
    xcb_window_t about = XCB_WINDOW_NONE;
    EXPECT_TRUE(
        probe->waitFor([&] { return (about = windowTitled("Vantrel — Version information")) != XCB_WINDOW_NONE; }));
    // Brought to the front and given the keyboard (a menu opened before that would close as it activates).
    EXPECT_TRUE(probe->waitFor([&] { return probe->activeWindow() == about; }));

    // ... then Register shortcut again, Permissions and help…
    ASSERT_TRUE(openTrayMenu());
    ASSERT_EQ(xdotool({"key", "Up", "Up", "Up", "Up", "Up", "Return"}), 0);
    xcb_window_t help = XCB_WINDOW_NONE;
    EXPECT_TRUE(
        probe->waitFor([&] { return (help = windowTitled("Vantrel — Permissions and help")) != XCB_WINDOW_NONE; }));
    EXPECT_TRUE(probe->waitFor([&] { return probe->activeWindow() == help; }));
    // On the monitor the pointer is on (M1, where the tray is).
    const auto frame = probe->frame(help);
    ASSERT_TRUE(frame.has_value());
    EXPECT_LT(frame->x + frame->width / 2, 1920);

    ::kill(program->pid(), SIGTERM);
    EXPECT_EQ(exitCode(*program), 0);
}
