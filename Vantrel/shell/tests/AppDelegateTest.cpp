// The delegate's commands and guards, its launch and its ending, with a scripted launcher.
#include "Vantrel/shell/StatusMenu.h"
#include "Vantrel/shell/tests/ShellTestWorld.h"
#include "tests/support/QtPrinters.h"

#include <QAction>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::test;

TEST(AppDelegateTest, AQuitDuringAReturnIsRefusedAndALaterOneReleasesBothHotKeys)
{
    ShellTestWorld world;
    world.delegate->launch();
    sim::SimHotKeys &hotKeys = world.desktop.hotKeys();
    ASSERT_EQ(hotKeys.registrations().size(), 2u);
    QSignalSpy terminated(world.delegate.get(), &AppDelegate::terminated);
    QAction *quit = world.delegate->statusMenu().action(StatusMenu::Item::quit);

    world.launcher.moving = true;
    quit->trigger();
    EXPECT_EQ(terminated.count(), 0);
    EXPECT_EQ(hotKeys.registrations().size(), 2u);

    world.launcher.moving = false;
    quit->trigger();
    EXPECT_EQ(terminated.count(), 1);
    EXPECT_TRUE(hotKeys.registrations().empty());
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
    world.delegate->terminateNow();
    EXPECT_TRUE(world.delegate->hasTerminated());
    EXPECT_TRUE(world.desktop.hotKeys().registrations().empty());
}

TEST(AppDelegateTest, TheLauncherShortcutTogglesAndTheDisplayShortcutWaitsForMoves)
{
    ShellTestWorld world;
    world.delegate->launch();
    sim::SimHotKeys &hotKeys = world.desktop.hotKeys();
    const auto press = [&](const ShortcutBinding &binding) {
        EXPECT_TRUE(hotKeys.press(binding.keyCode, carbonFlags(binding.modifiers)));
        world.desktop.clock().runUntilIdle();
    };
    press(ShortcutBinding::standard);
    EXPECT_EQ(world.launcher.calls, QStringList{"show(0,1)"});
    world.launcher.shown = true;
    press(ShortcutBinding::standard);
    EXPECT_EQ(world.launcher.calls.last(), "closeLauncher");

    world.launcher.calls.clear();
    world.launcher.moving = true;
    press(ShortcutBinding::displaySelection);
    EXPECT_TRUE(world.launcher.calls.isEmpty());
    world.launcher.moving = false;
    press(ShortcutBinding::displaySelection);
    EXPECT_EQ(world.launcher.calls, QStringList{"show(1,1)"});
}

TEST(AppDelegateTest, AnotherStartOpensTheLauncherAndDisplayChangesReachIt)
{
    ShellTestWorld world;
    world.delegate->launch();
    world.delegate->reopen();
    EXPECT_EQ(world.launcher.calls, QStringList{"show(0,1)"});
    world.desktop.displays().add({3, "Third", {3360, 0, 1280, 1024}, {3360, 0, 1280, 1000}, QUuid::createUuid()});
    world.desktop.clock().runUntilIdle();
    EXPECT_TRUE(world.launcher.calls.contains("displaysChanged"));
}

TEST(AppDelegateTest, CommandsAfterTheDelegateWentAwayDoNothing)
{
    ShellTestWorld world;
    world.delegate->launch();
    const MenuCommands commands = world.delegate->menuCommands();
    world.delegate.reset();
    MenuCommands::run(commands.toggleLauncher);
    MenuCommands::run(commands.quit);
    EXPECT_FALSE(MenuCommands::read(commands.isMoving));
    EXPECT_TRUE(world.launcher.calls.isEmpty());
}
