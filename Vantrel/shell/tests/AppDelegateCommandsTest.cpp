// The delegate's commands against an update session, a moving window and each other: what each
// refuses, what it hides first, and the update hooks, with a scripted updater and launcher.
#include "Vantrel/shell/app/AppActivity.h"
#include "Vantrel/shell/app/AppCommandHandlers.h"
#include "Vantrel/shell/app/AppCommands.h"
#include "Vantrel/shell/app/ApplicationMenuBar.h"
#include "Vantrel/shell/app/ShellWindows.h"
#include "Vantrel/shell/app/StatusMenu.h"
#include "Vantrel/shell/info/InfoWindow.h"
#include "Vantrel/shell/tests/ShellTestWorld.h"
#include "tests/support/QtPrinters.h"

#include <QAbstractButton>
#include <QAction>
#include <QGuiApplication>
#include <QMenu>

#include <string_view>

#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::test;

namespace {

// Runs the delegate's commands through handlers, menu actions, a hot key and window buttons, then
// judges by the launcher's recorded calls, the updater's check count and the windows' visibility
// whether each took effect. Two states decide most outcomes: a moving window, set as a flag on the
// scripted launcher, and an update session, set on the scripted updater. The table tests build a
// new world for each case, so no window or recorded call carries over. Launch comes before the
// commands, and where recorded calls are the evidence they are cleared before the step under test.
bool visible(const InfoWindow *window)
{
    // The window accessors can return null for a window that was not opened yet, so a refused
    // command reads as false here instead of crashing the test.
    return window && window->isVisible();
}

// A world whose updater is scripted and configured, launched.
std::unique_ptr<ShellTestWorld> launchedWithScriptedUpdates()
{
    auto world = std::make_unique<ShellTestWorld>([](ShellTestWorld &w) { w.scriptedUpdates = true; });
    // Configured before the launch, because the update command opens the version window when no
    // updater is configured.
    world->configureUpdates();
    world->delegate->launch();
    return world;
}

} // namespace

// Each command runs once without a session and once during one. The run without a session proves
// that the command works and that its check can see it, so the refusal in the other run means
// something.
TEST(AppDelegateCommandsTest, AnUpdateSessionRefusesTheCommandsItGuards)
{
    struct Row {
        const char *name;
        std::function<void(ShellTestWorld &)> command;
        std::function<bool(ShellTestWorld &)> happened;
    };
    // Builds a check for one exact recorded call. The pointer is captured by value and the calls
    // are string literals, so it stays valid for as long as the rows do.
    const auto launcherCalled = [](const char *call) {
        return [call](ShellTestWorld &w) { return w.launcher.calls.contains(call); };
    };
    const std::vector<Row> rows{
        {"the launcher shortcut",
         [](ShellTestWorld &w) {
             const ShortcutBinding &b = ShortcutBinding::standard;
             // The press must reach a registered hot key even during a session: the combination
             // stays registered and the refusal comes behind it.
             EXPECT_TRUE(w.desktop.hotKeys().press(b.keyCode, carbonFlags(b.modifiers)));
             // Work queued by the press has to finish before the row's check looks at the
             // launcher.
             w.desktop.clock().runUntilIdle();
         },
         launcherCalled("show(0,1)")},
        {"a second start", [](ShellTestWorld &w) { w.delegate->handlers().reopen(); }, launcherCalled("show(0,1)")},
        {"the display chooser", [](ShellTestWorld &w) { w.delegate->handlers().chooseDisplay(); },
         launcherCalled("show(1,1)")},
        {"the return", [](ShellTestWorld &w) { w.delegate->handlers().returnWindows(); },
         launcherCalled("returnWindows")},
        {"the help window", [](ShellTestWorld &w) { w.delegate->handlers().showHelp(); },
         [](ShellTestWorld &w) { return visible(w.delegate->windows().helpWindow()); }},
        {"Settings", [](ShellTestWorld &w) { w.delegate->handlers().showSettings(); },
         [](ShellTestWorld &w) { return visible(w.delegate->windows().settingsWindow()); }},
    };
    for (const Row &row : rows) {
        for (const bool session : {false, true}) {
            SCOPED_TRACE(std::string(row.name) + (session ? ", during a session" : ", without one"));
            const std::unique_ptr<ShellTestWorld> world = launchedWithScriptedUpdates();
            world->launcher.calls.clear();
            // Launch opens the help window when something is missing, so it is hidden here and
            // only the command can make it visible.
            world->delegate->windows().hideHelp();
            world->updater->setSessionInProgress(session);
            // Guards the test itself: if the service did not follow the scripted updater, the
            // session runs would prove nothing.
            ASSERT_EQ(world->services->updates.sessionInProgress(), session);
            row.command(*world);
            EXPECT_EQ(row.happened(*world), !session);
        }
    }
}

// Asked for directly (a shortcut, a second start, a window's button), each command refuses by its own
// rule: some also run during a move, some during an update session.
TEST(AppDelegateCommandsTest, EachHandlerRefusesByItsOwnRuleOfTheActivity)
{
    struct Row {
        const char *name;
        // A pointer to the handler, so that no hot key, menu action or enabled state stands
        // between the test and the rule.
        void (AppCommandHandlers::*command)();
        std::function<bool(ShellTestWorld &)> happened;
        // Says whether a direct call still gets through during a move. The menu items follow a
        // rule of their own: the return's item is disabled then, while its handler still passes
        // the call to the launcher.
        bool duringMove;
        bool duringSession;
    };
    const auto launcherCalled = [](const char *call) {
        return [call](ShellTestWorld &w) { return w.launcher.calls.contains(call); };
    };
    const std::vector<Row> rows{
        {"toggle the launcher", &AppCommandHandlers::toggleLauncher, launcherCalled("show(0,1)"), true, false},
        {"a second start", &AppCommandHandlers::reopen, launcherCalled("show(0,1)"), true, false},
        {"the display chooser", &AppCommandHandlers::chooseDisplay, launcherCalled("show(1,1)"), false, false},
        {"the return", &AppCommandHandlers::returnWindows, launcherCalled("returnWindows"), true, false},
        {"the help window", &AppCommandHandlers::showHelp,
         [](ShellTestWorld &w) { return visible(w.delegate->windows().helpWindow()); }, false, false},
        {"Settings", &AppCommandHandlers::showSettings,
         [](ShellTestWorld &w) { return visible(w.delegate->windows().settingsWindow()); }, false, false},
        {"version information", &AppCommandHandlers::showAbout,
         [](ShellTestWorld &w) { return visible(w.delegate->windows().aboutWindow()); }, false, true},
        {"quit", &AppCommandHandlers::quit, [](ShellTestWorld &w) { return w.delegate->hasTerminated(); }, false, true},
    };
    // Eight commands in four combinations of the two states, each in a world of its own, since
    // quitting or opening a window would spoil the next case.
    for (const Row &row : rows) {
        for (const bool moving : {false, true}) {
            for (const bool session : {false, true}) {
                SCOPED_TRACE(std::string(row.name) + (moving ? ", moving" : "") + (session ? ", in a session" : ""));
                const std::unique_ptr<ShellTestWorld> world = launchedWithScriptedUpdates();
                world->delegate->windows().hideHelp();
                world->launcher.calls.clear();
                world->launcher.moving = moving;
                world->updater->setSessionInProgress(session);
                (world->delegate->handlers().*row.command)();
                // Each state that holds must be permitted by its own flag. The launcher toggle
                // (true, false) runs when idle or moving and is refused in a session; version
                // information (false, true) runs when idle or in a session and is refused in a
                // move. No row has both flags, so with both states at once every command is
                // refused.
                EXPECT_EQ(row.happened(*world), (!moving || row.duringMove) && (!session || row.duringSession));
            }
        }
    }
}

// The button does two things with different rules: it closes the help window in either case, but
// opens the launcher only when no session runs.
TEST(AppDelegateCommandsTest, TheHelpWindowsStartButtonOpensTheLauncherOnlyWithoutAnUpdateSession)
{
    for (const bool session : {false, true}) {
        SCOPED_TRACE(session ? "during a session" : "without one");
        const std::unique_ptr<ShellTestWorld> world = launchedWithScriptedUpdates();
        // Opened before the session starts, because the handler refuses to show help during one.
        world->delegate->handlers().showHelp();
        InfoWindow *help = world->delegate->windows().helpWindow();
        ASSERT_TRUE(visible(help));
        // The session begins while the window is open.
        world->updater->setSessionInProgress(session);
        world->launcher.calls.clear();
        auto *start = help->findChild<QAbstractButton *>(QStringLiteral("permissions.showLauncherButton"));
        // The button is found by its object name, so renaming it in the view fails here and not in
        // a null click.
        ASSERT_NE(start, nullptr);
        start->click();
        EXPECT_FALSE(help->isVisible());
        EXPECT_EQ(world->launcher.calls.contains("show(0,1)"), !session);
    }
}

TEST(AppDelegateCommandsTest, AnUpdateMayBeginOnlyWhenIdleAndItsPreparationHidesTheLauncherThenTheHelpWindow)
{
    const std::unique_ptr<ShellTestWorld> world = launchedWithScriptedUpdates();
    // The services belong to the world and not to the delegate, so this reference is still good
    // after the delegate is reset at the end.
    UpdateService &updates = world->services->updates;
    EXPECT_TRUE(updates.mayBeginUpdate());
    world->launcher.shown = true;
    EXPECT_FALSE(updates.mayBeginUpdate()) << "a launcher panel is shown";
    world->launcher.shown = false;
    world->launcher.moving = true;
    EXPECT_FALSE(updates.mayBeginUpdate()) << "a window is being moved";
    world->launcher.moving = false;

    world->delegate->handlers().showHelp();
    InfoWindow *help = world->delegate->windows().helpWindow();
    ASSERT_TRUE(visible(help));
    // Drops what opening the help window may have recorded, so that the exact comparison below
    // sees the preparation alone.
    world->launcher.calls.clear();
    // Starts as false, so the test also fails if the launcher is never told to hide.
    bool helpShownWhenLauncherHid = false;
    // Runs inside the launcher's hide. If the help window is still visible at that moment, the
    // launcher was hidden first.
    world->launcher.onHide = [&] { helpShownWhenLauncherHid = help->isVisible(); };
    updates.prepareForUpdate();
    EXPECT_EQ(world->launcher.calls, QStringList{"hide"});
    EXPECT_TRUE(helpShownWhenLauncherHid) << "the launcher first";
    EXPECT_FALSE(help->isVisible());

    // The delegate gone, no update may begin.
    world->delegate.reset();
    EXPECT_FALSE(updates.mayBeginUpdate());
}

TEST(AppDelegateCommandsTest, AConfiguredUpdateCheckHidesTheLauncherFirst)
{
    const std::unique_ptr<ShellTestWorld> world = launchedWithScriptedUpdates();
    // The launcher is shown: the check may begin only once it is hidden.
    world->launcher.shown = true;
    // Minus one stands for a hide that never came, which keeps it apart from the expected 0, a
    // hide that came before any check.
    int checksWhenHidden = -1;
    // Notes how many checks had begun by the time of the hide, then clears the shown flag, because
    // a shown launcher panel keeps an update from beginning.
    world->launcher.onHide = [&] {
        checksWhenHidden = world->updater->userChecks;
        world->launcher.shown = false;
    };
    world->delegate->handlers().checkForUpdates();
    EXPECT_EQ(checksWhenHidden, 0);
    EXPECT_EQ(world->updater->userChecks, 1);
    EXPECT_EQ(world->delegate->windows().aboutWindow(), nullptr) << "the check, not the version window";

    // While a window moves the command does nothing.
    world->launcher.moving = true;
    world->delegate->handlers().checkForUpdates();
    // Still 1 from the check above: the refused command neither ran a check nor left one waiting.
    EXPECT_EQ(world->updater->userChecks, 1);
}

TEST(AppDelegateCommandsTest, WhileAWindowMovesVersionInformationIsRefused)
{
    for (const bool moving : {false, true}) {
        SCOPED_TRACE(moving ? "moving" : "idle");
        // A plain world without the scripted updater, so that the update command falls back to the
        // version window.
        ShellTestWorld world;
        world.delegate->launch();
        world.launcher.moving = moving;
        world.launcher.calls.clear();
        // The status menu's item, the menu bar's and the unconfigured update command all lead here.
        world.delegate->statusMenu().action(StatusMenu::Item::about)->trigger();
        EXPECT_EQ(visible(world.delegate->windows().aboutWindow()), !moving);
        // The launcher is hidden only when the command is accepted; a refused one must leave the
        // screen as it was.
        EXPECT_EQ(world.launcher.calls.contains("hide"), !moving);
        // Closed so that the second check cannot pass on the window left by the first. After a
        // refusal there is no window to close.
        if (InfoWindow *about = world.delegate->windows().aboutWindow())
            about->close();
        world.delegate->handlers().checkForUpdates();
        EXPECT_EQ(visible(world.delegate->windows().aboutWindow()), !moving);
    }
}

TEST(AppDelegateCommandsTest, SettingsHidesTheHelpWindowAndRegisteringAgainOpensSettings)
{
    ShellTestWorld world;
    world.delegate->launch();
    world.delegate->handlers().showHelp();
    InfoWindow *help = world.delegate->windows().helpWindow();
    ASSERT_TRUE(visible(help));
    world.delegate->handlers().showSettings();
    EXPECT_FALSE(help->isVisible());
    EXPECT_TRUE(visible(world.delegate->windows().settingsWindow()));

    // Closed first, so that a visible Settings window afterwards can only come from the retry
    // item.
    world.delegate->windows().settingsWindow()->close();
    world.delegate->statusMenu().action(StatusMenu::Item::retryShortcut)->trigger();
    EXPECT_TRUE(visible(world.delegate->windows().settingsWindow()));
    // Two before and two after: registering again replaces the launcher's and the display
    // chooser's hot keys and must not add to them.
    EXPECT_EQ(world.desktop.hotKeys().registrations().size(), 2u);
}

TEST(AppDelegateCommandsTest, TheHelpWindowIsCentredAgainWhenReopened)
{
    ShellTestWorld world;
    world.delegate->launch();
    world.delegate->handlers().showHelp();
    InfoWindow *help = world.delegate->windows().helpWindow();
    ASSERT_TRUE(visible(help));
    const QPoint centred = help->pos();
    // Moved off its place so that a reopening which merely kept the old position would fail.
    help->move(centred + QPoint(60, 40));
    help->close();
    world.delegate->handlers().showHelp();
    // The same window object, so the position below comes from centring it again and not from a
    // new window. Settings differs: it reopens where the user left it.
    EXPECT_EQ(world.delegate->windows().helpWindow(), help);
    EXPECT_EQ(help->pos(), centred);
}

TEST(AppDelegateCommandsTest, ActivatingTheProgramReadsThePermissionsAgain)
{
    ShellTestWorld world;
    world.delegate->launch();
    ASSERT_TRUE(world.services->permissions.accessibility());
    // Only the simulated system's answers change here; the permission service keeps the values it
    // last read until something makes it read again.
    world.desktop.permissions().accessibility = false;
    world.desktop.permissions().screenCapture = false;
    // The application's signal is emitted by hand, as no real change of focus happens in the test.
    // Becoming inactive must leave the old values alone.
    emit qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
    EXPECT_TRUE(world.services->permissions.accessibility()) << "only becoming active reads them";
    emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_FALSE(world.services->permissions.accessibility());
    EXPECT_FALSE(world.services->permissions.screenCapture());
}

TEST(AppDelegateCommandsTest, BothMenusEnableTheReturnAndUpdateItemsByOneRule)
{
    struct Row {
        const char *name;
        bool moving;
        bool updating;
        bool canCheck;
        bool recalled;
        bool returnEnabled;
        bool updateEnabled;
    };
    // The return needs a recalled window, no move and no session; whether a check is possible does
    // not matter to it. The update item needs a possible check and no move. The session row turns
    // canCheck off as well, which is what disables its update item: the shared table below keeps
    // that item enabled in a session with canCheck on.
    const Row rows[] = {
        {"idle", false, false, true, true, true, true},
        {"nothing recalled", false, false, true, false, false, true},
        {"a return runs", true, false, true, true, false, false},
        {"an update session", false, true, false, true, false, false},
        {"no check possible now", false, false, false, true, true, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const std::unique_ptr<ShellTestWorld> world = launchedWithScriptedUpdates();
        if (row.recalled)
            world->recallOneWindow();
        world->updater->setCanCheck(row.canCheck);
        world->updater->setSessionInProgress(row.updating);
        world->launcher.moving = row.moving;
        ApplicationMenuBar bar(world->services->settings, world->delegate->commands());
        // Emitting aboutToShow plays the opening of the menu. The move flag was set without
        // telling anyone, so the state has to be read again before the items are compared.
        emit bar.findChild<QMenu *>(QStringLiteral("appMenu.vantrel"))->aboutToShow();
        const StatusMenu &menu = world->delegate->statusMenu();
        emit menu.menu()->aboutToShow();

        EXPECT_EQ(menu.action(StatusMenu::Item::returnWindows)->isEnabled(), row.returnEnabled) << "status menu";
        EXPECT_EQ(bar.action(StatusMenu::Item::returnWindows)->isEnabled(), row.returnEnabled) << "menu bar";
        EXPECT_EQ(menu.action(StatusMenu::Item::updates)->isEnabled(), row.updateEnabled) << "status menu";
        EXPECT_EQ(bar.action(StatusMenu::Item::updates)->isEnabled(), row.updateEnabled) << "menu bar";
    }
}

// One action per command, held by the tray menu and every window's menu bar alike, so one change of
// the activity enables or disables the item in all of them without a menu being opened.
TEST(AppDelegateCommandsTest, TheTrayMenuAndTheMenuBarsShareOneActionPerCommandSetByOneStateChange)
{
    using Command = AppCommands::Command;
    struct Row {
        const char *name;
        std::function<void(ShellTestWorld &)> enter;
        // toggle, choose, return, settings, help, retry, about, updates, quit
        const char *enabled;
    };
    // A move tells no change of its own: it is read again once; the updater tells its changes.
    const auto moving = [](ShellTestWorld &w) {
        w.launcher.moving = true;
        // Without this the actions would keep the enabled state they had before the move.
        w.delegate->commands().activity().refresh();
    };
    // Each string has one digit per command, in the order given above. In a move, "000001101"
    // leaves only retry, version information and quit enabled. An enabled item can still be
    // refused: the handlers of version information and quit turn down a direct call during a move.
    const std::vector<Row> rows{
        {"idle", [](ShellTestWorld &) {}, "111111111"},
        {"a move", moving, "000001101"},
        {"an update session", [](ShellTestWorld &w) { w.updater->setSessionInProgress(true); }, "000001111"},
        {"an update session, no check possible",
         [](ShellTestWorld &w) {
             w.updater->setCanCheck(false);
             w.updater->setSessionInProgress(true);
         },
         "000001101"},
        {"a move during an update session",
         [&](ShellTestWorld &w) {
             w.updater->setSessionInProgress(true);
             moving(w);
         },
         "000001101"},
        {"no check possible", [](ShellTestWorld &w) { w.updater->setCanCheck(false); }, "111111101"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const std::unique_ptr<ShellTestWorld> world = launchedWithScriptedUpdates();
        // The return item is enabled only with a recalled window, so the idle row needs one for
        // its third digit.
        world->recallOneWindow();
        world->updater->setCanCheck(true);
        // Both windows are opened before the row's state is entered, because Settings is refused
        // in a move and in a session.
        world->delegate->handlers().showSettings();
        world->delegate->handlers().showAbout();
        const StatusMenu &tray = world->delegate->statusMenu();
        std::vector<const ApplicationMenuBar *> bars;
        for (const InfoWindow *window :
             {world->delegate->windows().settingsWindow(), world->delegate->windows().aboutWindow()}) {
            ASSERT_NE(window, nullptr);
            bars.push_back(window->findChild<ApplicationMenuBar *>());
            ASSERT_NE(bars.back(), nullptr);
        }
        // Entered after all the menus exist and with none of them opened afterwards, so the change
        // has to reach them through the shared actions.
        row.enter(*world);

        for (int i = 0; i < AppCommands::commandCount; ++i) {
            // The index picks both the command and its digit, so the order of the enum and of the
            // strings must stay the same, and a new command needs a new digit in every row.
            const auto command = Command(i);
            SCOPED_TRACE(i);
            QAction *shared = tray.action(command);
            ASSERT_NE(shared, nullptr);
            EXPECT_TRUE(tray.menu()->actions().contains(shared));
            EXPECT_EQ(shared->isEnabled(), row.enabled[i] == '1');
            // The menu bars leave out the launcher toggle and the retry, so looking these up in a
            // bar gives null; for the others it must be the very action the tray holds.
            const bool inBar = command != Command::toggleLauncher && command != Command::retryShortcut;
            for (const ApplicationMenuBar *bar : bars)
                EXPECT_EQ(bar->action(command), inBar ? shared : nullptr);
        }
    }
}

// The windows' buttons run the shared commands, so the commands' rules hold for them too.
TEST(AppDelegateCommandsTest, TheWindowsButtonsRunTheSharedCommandsByTheirRules)
{
    struct Row {
        const char *name;
        const char *window; // "settings" or "about"
        const char *button;
        // Looks for the effect of the button's command, not for the click. For version information
        // during a move the window was never made, so the result is false.
        std::function<bool(ShellTestWorld &)> happened;
    };
    const std::vector<Row> rows{
        {"choose display", "settings", "settings.chooseDisplayButton",
         [](ShellTestWorld &w) { return w.launcher.calls.contains("show(1,1)"); }},
        {"permissions and help", "settings", "settings.permissionsButton",
         [](ShellTestWorld &w) { return visible(w.delegate->windows().helpWindow()); }},
        {"version information", "settings", "settings.versionButton",
         [](ShellTestWorld &w) { return visible(w.delegate->windows().aboutWindow()); }},
        {"check for updates", "about", "about.checkButton",
         [](ShellTestWorld &w) { return w.updater->userChecks == 1; }},
    };
    for (const Row &row : rows) {
        for (const bool moving : {false, true}) {
            SCOPED_TRACE(std::string(row.name) + (moving ? ", during a move" : ""));
            const std::unique_ptr<ShellTestWorld> world = launchedWithScriptedUpdates();
            world->updater->setCanCheck(true);
            const bool settings = std::string_view(row.window) == "settings";
            // Opened while nothing moves, since both windows are refused during a move.
            settings ? world->delegate->handlers().showSettings() : world->delegate->handlers().showAbout();
            InfoWindow *window =
                settings ? world->delegate->windows().settingsWindow() : world->delegate->windows().aboutWindow();
            ASSERT_NE(window, nullptr);
            auto *button = window->findChild<QAbstractButton *>(QString::fromLatin1(row.button));
            ASSERT_NE(button, nullptr);
            world->launcher.calls.clear();
            // Set after the opening and without a refresh, so the command itself has to notice the
            // move when the click comes.
            world->launcher.moving = moving;
            button->click();
            EXPECT_EQ(row.happened(*world), !moving);
        }
    }
}
