// The delegate's commands and guards, its launch and its ending, with a scripted launcher.
#include "Vantrel/shell/app/AppCommands.h"
#include "Vantrel/shell/app/ShellWindows.h"
#include "Vantrel/shell/app/StatusMenu.h"
#include "Vantrel/shell/info/InfoWindow.h"
#include "Vantrel/shell/tests/ShellTestWorld.h"
#include "tests/support/QtPrinters.h"

#include <QAction>
#include <QLabel>
#include <QMenuBar>
#include <QPointer>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::test;

// Takes the delegate through its launch, its shortcuts, its windows and its ending. The scripted
// launcher writes down the calls it gets as text, such as show(0,1), and the tests set its shown,
// moving and keyboard flags by hand to choose the situation. Every test launches first, after
// which both hot keys are registered. The simulated clock is run after a key press or a display
// change, so that queued work is done before the results are read.
TEST(AppDelegateTest, AQuitDuringAReturnIsRefusedAndALaterOneReleasesBothHotKeys)
{
    ShellTestWorld world;
    world.delegate->launch();
    sim::SimHotKeys &hotKeys = world.desktop.hotKeys();
    ASSERT_EQ(hotKeys.registrations().size(), 2u);
    // Made before the first attempt, so that it counts the signal over the refused quit, the
    // accepted one and the repeated ending together.
    QSignalSpy terminated(world.delegate.get(), &AppDelegate::terminated);
    QAction *quit = world.delegate->statusMenu().action(StatusMenu::Item::quit);

    world.launcher.moving = true;
    quit->trigger();
    EXPECT_EQ(terminated.count(), 0);
    // A refused quit must not take the ending halfway: the program goes on running and still needs
    // both shortcuts.
    EXPECT_EQ(hotKeys.registrations().size(), 2u);

    world.launcher.moving = false;
    quit->trigger();
    EXPECT_EQ(terminated.count(), 1);
    EXPECT_TRUE(hotKeys.registrations().empty());
    // The handlers have to go as well as the registrations, or a late press could still call into
    // a delegate that has ended.
    EXPECT_EQ(hotKeys.handlerCount(), 0u);
    EXPECT_TRUE(world.launcher.calls.contains("hide"));
    // The ending runs once, however it is asked for again.
    world.delegate->terminateNow();
    EXPECT_EQ(terminated.count(), 1);
}

TEST(AppDelegateTest, ASignalEndsTheProgramEvenDuringAMove)
{
    ShellTestWorld world;
    world.delegate->launch();
    world.launcher.moving = true;
    // Skips the rule that the quit command obeys: the move flag is still set, and the ending runs
    // all the same.
    world.delegate->terminateNow();
    EXPECT_TRUE(world.delegate->hasTerminated());
    EXPECT_TRUE(world.desktop.hotKeys().registrations().empty());
}

// The launcher shortcut has three outcomes: a hidden launcher is shown, a shown one is closed, and
// a shown one without the keyboard takes it back. The display shortcut either opens the chooser
// or, during a move, does nothing.
TEST(AppDelegateTest, TheLauncherShortcutTogglesAndTheDisplayShortcutWaitsForMoves)
{
    ShellTestWorld world;
    world.delegate->launch();
    sim::SimHotKeys &hotKeys = world.desktop.hotKeys();
    // Goes through the simulated hot keys, so the binding must be registered with just this key
    // and these modifiers for the press to count.
    const auto press = [&](const ShortcutBinding &binding) {
        EXPECT_TRUE(hotKeys.press(binding.keyCode, carbonFlags(binding.modifiers)));
        world.desktop.clock().runUntilIdle();
    };
    press(ShortcutBinding::standard);
    EXPECT_EQ(world.launcher.calls, QStringList{"show(0,1)"});
    // Set by hand, as the next press depends on whether the launcher says it is shown.
    world.launcher.shown = true;
    press(ShortcutBinding::standard);
    EXPECT_EQ(world.launcher.calls.last(), "closeLauncher");
    // Shown while another window holds the keyboard: the shortcut gives it back, nothing closes.
    world.launcher.calls.clear();
    world.launcher.lacksKeyboard = true;
    press(ShortcutBinding::standard);
    EXPECT_EQ(world.launcher.calls, QStringList{"takeKeyboard"});
    world.launcher.lacksKeyboard = false;

    world.launcher.calls.clear();
    world.launcher.moving = true;
    press(ShortcutBinding::displaySelection);
    EXPECT_TRUE(world.launcher.calls.isEmpty());
    world.launcher.moving = false;
    press(ShortcutBinding::displaySelection);
    // Exactly one call: the press refused during the move was dropped and not kept until the move
    // ended.
    EXPECT_EQ(world.launcher.calls, QStringList{"show(1,1)"});
}

TEST(AppDelegateTest, TheLauncherPreparesOnceShortlyAfterTheStartNotOnIt)
{
    ShellTestWorld world;
    world.delegate->launch();
    // Runs only what is due now and lets no time pass, so a preparation set for later must not
    // have happened yet.
    world.desktop.clock().runUntilIdle();
    EXPECT_EQ(world.launcher.prepared, 0) << "the start's own work comes first";
    world.desktop.clock().advanceBy(1);
    EXPECT_EQ(world.launcher.prepared, 1);
    world.desktop.clock().advanceBy(60);
    EXPECT_EQ(world.launcher.prepared, 1) << "once, not again and again";
}

TEST(AppDelegateTest, AnotherStartOpensTheLauncherAndDisplayChangesReachIt)
{
    ShellTestWorld world;
    world.delegate->launch();
    world.delegate->handlers().reopen();
    EXPECT_EQ(world.launcher.calls, QStringList{"show(0,1)"});
    world.desktop.displays().add({3, "Third", {3360, 0, 1280, 1024}, {3360, 0, 1280, 1000}, QUuid::createUuid()});
    // The change is delivered when the clock runs. The list still holds the earlier show call,
    // hence the search for one entry.
    world.desktop.clock().runUntilIdle();
    EXPECT_TRUE(world.launcher.calls.contains("displaysChanged"));
}

TEST(AppDelegateTest, CommandsAfterTheDelegateWentAwayDoNothing)
{
    ShellTestWorld world;
    world.delegate->launch();
    // The actions are the delegate's and go with it; the hooks it handed out hold it weakly.
    const QPointer<QAction> toggle = world.delegate->commands().action(AppCommands::Command::toggleLauncher);
    // A QPointer turns null when its object is deleted, which lets the test see that the actions
    // went with the delegate without touching them.
    const QPointer<QAction> quit = world.delegate->commands().action(AppCommands::Command::quit);
    world.delegate.reset();
    EXPECT_TRUE(toggle.isNull());
    EXPECT_TRUE(quit.isNull());
    // Calls the hooks directly, because the services outlive the delegate and still hold them. A
    // hook that held the delegate by a plain pointer would use freed memory here.
    world.services->launcherShortcut.onPress();
    world.services->displayShortcut.onPress();
    EXPECT_TRUE(world.launcher.calls.isEmpty());
}

TEST(AppDelegateWindowsTest, LaunchOpensTheHelpWindowOnlyWhenSomethingIsMissing)
{
    struct Row {
        const char *name;
        std::function<void(ShellTestWorld &)> setUp;
        bool helpOpens;
        const char *says;
    };
    const Row rows[] = {
        {"everything in place", [](ShellTestWorld &) {}, false, ""},
        {"no accessibility", [](ShellTestWorld &w) { w.desktop.permissions().accessibility = false; }, true, ""},
        {"no screen capture", [](ShellTestWorld &w) { w.desktop.permissions().screenCapture = false; }, true, ""},
        {"a display shortcut equal to the launcher's",
         [](ShellTestWorld &w) {
             // Gives the display chooser the launcher's own combination, so the two shortcuts
             // clash and the help window has something to report.
             CursorDestinationPreferences destination;
             destination.selectionShortcut = ShortcutBinding::standard;
             CursorDestinationStore(w.defaults).save(destination);
         },
         true, ""},
        {"no tray", [](ShellTestWorld &w) { w.hasTray = false; }, true, "No system tray was found"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // The row's set-up goes in through the constructor, so the permissions, the saved shortcut
        // and the missing tray are in place before the launch looks at them.
        ShellTestWorld world(row.setUp);
        world.delegate->launch();
        const InfoWindow *help = world.delegate->windows().helpWindow();
        EXPECT_EQ(help != nullptr && help->isVisible(), row.helpOpens);
        // The launch may open the help window but makes neither of the other two; they wait for
        // their commands.
        EXPECT_EQ(world.delegate->windows().settingsWindow(), nullptr);
        EXPECT_EQ(world.delegate->windows().aboutWindow(), nullptr);
        if (help && *row.says) {
            // The window holds several labels, so it is enough that one of them contains the row's
            // text.
            bool found = false;
            for (const QLabel *label : help->findChildren<QLabel *>())
                found = found || label->text().contains(row.says);
            EXPECT_TRUE(found);
        }
    }
}

TEST(AppDelegateWindowsTest, WindowsAreMadeOnceReusedAndCarryTheMenuBar)
{
    ShellTestWorld world;
    world.delegate->launch();
    world.delegate->handlers().showSettings();
    InfoWindow *settings = world.delegate->windows().settingsWindow();
    ASSERT_NE(settings, nullptr);
    EXPECT_TRUE(settings->isVisible());
    EXPECT_EQ(settings->windowTitle(), "Vantrel — Settings");
    EXPECT_NE(settings->findChild<QMenuBar *>("appMenu"), nullptr);
    settings->move(settings->pos() + QPoint(40, 30));
    // Read back from the window instead of computed, so the later comparison holds even if the
    // move was adjusted.
    const QPoint left = settings->pos();
    settings->close();
    world.delegate->handlers().showSettings();
    EXPECT_EQ(world.delegate->windows().settingsWindow(), settings) << "the same window";
    EXPECT_TRUE(settings->isVisible());
    EXPECT_EQ(settings->pos(), left) << "where the user left it";

    // The help window gets a new view every time; the launcher shortcut orders it out.
    world.delegate->handlers().showHelp();
    InfoWindow *help = world.delegate->windows().helpWindow();
    ASSERT_NE(help, nullptr);
    // Kept only to compare addresses. Showing help again replaces the view, so this pointer must
    // not be followed afterwards.
    const QWidget *firstView = help->view();
    world.delegate->handlers().showHelp();
    EXPECT_EQ(world.delegate->windows().helpWindow(), help);
    EXPECT_NE(help->view(), firstView);
    EXPECT_TRUE(help->isVisible());
    world.launcher.calls.clear();
    world.delegate->handlers().toggleLauncher();
    EXPECT_FALSE(help->isVisible());
    // The toggle hides the help window and then asks for the launcher alone, with no other call
    // recorded.
    EXPECT_EQ(world.launcher.calls, QStringList{"show(0,1)"});

    // Without a configured updater the update command opens the version window.
    world.delegate->handlers().checkForUpdates();
    ASSERT_NE(world.delegate->windows().aboutWindow(), nullptr);
    EXPECT_TRUE(world.delegate->windows().aboutWindow()->isVisible());
    EXPECT_EQ(world.delegate->windows().aboutWindow()->windowTitle(), "Vantrel — Version information");

    // Refused while a window is moved: nothing opens, nothing is hidden.
    settings->close();
    world.launcher.moving = true;
    world.delegate->handlers().showSettings();
    world.delegate->handlers().showHelp();
    EXPECT_FALSE(settings->isVisible());
    EXPECT_FALSE(help->isVisible());

    world.launcher.moving = false;
    // Settings is closed at this point, so its title must follow the language even while the
    // window is hidden.
    world.services->settings.setLanguagePreference(AppLanguagePreference::japanese);
    EXPECT_EQ(settings->windowTitle(), "Vantrel — 設定");
}
