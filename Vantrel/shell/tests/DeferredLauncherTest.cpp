// The program's launcher behind the delegate: made after the start's shortcuts and tray, or at the first need.
#include "Vantrel/shell/app/DeferredLauncher.h"
#include "Vantrel/shell/app/StatusMenu.h"
#include "Vantrel/shell/tests/ShellTestWorld.h"

#include <QSystemTrayIcon>

#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::test;

namespace {

// The shell's world with the real launcher in place of the scripted one.
struct DeferredLauncherTest : ::testing::Test {
    ShellTestWorld world;
    // Declared after the world, because it is built from the world's desktop and services.
    DeferredLauncher launcher{world.desktop.platform(), world.services->permissions, world.services->settings,
                              world.services->windows};

    DeferredLauncherTest()
    {
        // Replaces the world's own delegate with one that holds a plain pointer to the real
        // launcher and does not own it.
        world.delegate =
            std::make_unique<AppDelegate>(*world.services, world.desktop.platform(), &launcher, [] { return true; });
    }
    // Members are destroyed in reverse order, the launcher before the world, so the delegate has
    // to go first or it would be left pointing at a dead launcher.
    ~DeferredLauncherTest() override { world.delegate.reset(); }

    bool pressLauncherShortcut()
    {
        const ShortcutBinding binding = ShortcutBinding::standard;
        return world.desktop.hotKeys().press(binding.keyCode, carbonFlags(binding.modifiers));
    }
};

} // namespace

TEST_F(DeferredLauncherTest, TheStartTakesTheShortcutsAndShowsTheTrayBeforeTheLauncherIsMade)
{
    world.delegate->launch();
    launcher.makeSoon();
    EXPECT_EQ(world.desktop.hotKeys().registrations().size(), 2u);
    EXPECT_TRUE(world.delegate->statusMenu().trayIcon()->isVisible());
    EXPECT_FALSE(launcher.isMade());
    // Asking whether it is shown or moving must give false without making the launcher.
    EXPECT_FALSE(launcher.isShown());
    EXPECT_FALSE(launcher.isMoving());

    world.desktop.clock().runUntilIdle();
    EXPECT_TRUE(launcher.isMade()) << "made on the next turn, before anyone presses";
    EXPECT_FALSE(launcher.isShown());
}

TEST_F(DeferredLauncherTest, APressBeforeTheLauncherIsMadeShowsItAndHidingItBeforeMakesNothing)
{
    world.delegate->launch();
    // Hiding and taking the keyboard do nothing before the launcher exists; they must not make one
    // just to hide it.
    launcher.hide();
    EXPECT_FALSE(launcher.takeKeyboard());
    EXPECT_FALSE(launcher.isMade()) << "nothing to hide or focus yet";

    // makeSoon() is not called in this test, so it is the press itself that gets the launcher
    // made.
    ASSERT_TRUE(pressLauncherShortcut());
    world.desktop.clock().runUntilIdle();
    EXPECT_TRUE(launcher.isMade());
    EXPECT_TRUE(launcher.isShown());
    launcher.hide();
    EXPECT_FALSE(launcher.isShown());
}
