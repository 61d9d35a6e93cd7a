// The shell's shortcut commands on the simulated desktop: what is registered, stored and reported
// at start-up, after "Register shortcut again" and after a combination is applied from Settings.
#include "platform/sim/SimDesktop.h"
#include "Vantrel/services/AppSettings.h"
#include "Vantrel/services/GlobalShortcut.h"
#include "Vantrel/shell/assembly/ShortcutCommands.h"
#include "tests/support/EnglishTexts.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::sim;

namespace {

// The simulated hot keys take a combination as a key code and a mask of these flags. The settings
// and the commands take it as a ShortcutBinding instead, so the tests below apply one form and
// look up the other.
constexpr std::uint32_t commandShift = HotKeyModifier::command | HotKeyModifier::shift;
constexpr std::uint32_t commandOptionShift = commandShift | HotKeyModifier::option;
constexpr std::uint32_t commandControl = HotKeyModifier::command | HotKeyModifier::control;
constexpr quint32 space = 49, letterK = 40, letterJ = 38;

// These must name the same keys as letterK and letterJ with commandControl above: a test applies
// the binding and then asks the simulated desktop for the mask.
const ShortcutBinding commandControlK{letterK, {ShortcutModifiers::command, ShortcutModifiers::control}};
const ShortcutBinding commandControlJ{letterJ, {ShortcutModifiers::command, ShortcutModifiers::control}};

// Members are built in the order they stand here: the desktop before `keys` and the shortcuts that
// use it, and both shortcuts before the commands that tie them to the settings.
struct ShortcutCommandsTest : ::testing::Test {
    test::EnglishTexts texts;
    SimDesktop desktop;
    SimHotKeys &keys = desktop.hotKeys();
    AppSettings settings{texts.defaults, desktop.displays()};
    // Both shortcuts register with the same `keys` and run on the same clock, so a combination
    // taken by one is seen by the other. Their signatures differ.
    GlobalShortcut launcher{keys, desktop.clock(), GlobalShortcut::launcherSignature};
    GlobalShortcut display{keys, desktop.clock(), GlobalShortcut::displaySignature};
    ShortcutCommands commands{settings, launcher, display};
    int statusChanges = 0;
    int launcherPresses = 0;
    int displayPresses = 0;

    // The counters are connected before a test registers anything, so changes reported during
    // registerAtLaunch() count too. A test interested in later changes has to remember the count
    // first.
    ShortcutCommandsTest()
    {
        QObject::connect(&commands, &ShortcutCommands::statusChanged, [this] { ++statusChanges; });
        launcher.onPress = [this] { ++launcherPresses; };
        display.onPress = [this] { ++displayPresses; };
    }

    // The simulated clock is run until nothing is left to do, so the effects of a press have
    // arrived before a test reads the counters.
    void press(std::uint32_t keyCode, std::uint32_t modifiers)
    {
        keys.press(keyCode, modifiers);
        desktop.clock().runUntilIdle();
    }
};

} // namespace

TEST_F(ShortcutCommandsTest, AtLaunchBothDefaultsAreRegisteredSilently)
{
    commands.registerAtLaunch();
    EXPECT_TRUE(keys.isRegistered(space, commandShift));
    EXPECT_TRUE(keys.isRegistered(space, commandOptionShift));
    // Silence means no message at all, not even a success one; registerAgain(), by contrast,
    // announces the combinations it sets.
    EXPECT_EQ(launcher.message(), std::nullopt);
    EXPECT_EQ(display.message(), std::nullopt);
    EXPECT_EQ(commands.shortcutStatus(), "");
    // The two combinations share Space, Command and Shift and differ by Option alone. One press of
    // each must give one and one; a match that overlooked Option could give two and none.
    press(space, commandShift);
    press(space, commandOptionShift);
    EXPECT_EQ(launcherPresses, 1);
    EXPECT_EQ(displayPresses, 1);
}

TEST_F(ShortcutCommandsTest, AStoredDisplayShortcutEqualToTheLauncherOneIsRefusedAtLaunch)
{
    // Written straight into the settings, since applySelectionShortcut() would refuse it. The
    // clash is therefore first met while registering at launch.
    settings.setSelectionShortcut(ShortcutBinding::standard);
    commands.registerAtLaunch();
    EXPECT_TRUE(keys.isRegistered(space, commandShift));
    // The lookup above cannot tell whose registration it found, as both bindings are equal. The
    // count shows that there is one and not two.
    EXPECT_EQ(keys.registrations().size(), 1u);
    EXPECT_TRUE(display.isError());
    EXPECT_EQ(commands.shortcutStatus(),
              "This combination is already used by the other Vantrel shortcut. Choose a different combination.");
}

TEST_F(ShortcutCommandsTest, BothInErrorGiveTwoLinesTheLauncherFirst)
{
    keys.heldElsewhere = {{space, commandShift}, {space, commandOptionShift}};
    commands.registerAtLaunch();
    EXPECT_EQ(commands.shortcutStatus(),
              "Super+Shift+Space: Another app is using this key combination. Your setting has not changed.\n"
              "Super+Alt+Shift+Space: Another app is using this key combination. Your setting has not changed.");

    // Once the other program lets go, registering again clears the status and announces both.
    keys.heldElsewhere.clear();
    // Success leaves a message on each shortcut, yet the joined status stays empty, because that
    // collects errors and not announcements.
    commands.registerAgain();
    EXPECT_EQ(commands.shortcutStatus(), "");
    EXPECT_EQ(launcher.message(), QString("Shortcut set to Super+Shift+Space."));
    EXPECT_EQ(display.message(), QString("Shortcut set to Super+Alt+Shift+Space."));
}

TEST_F(ShortcutCommandsTest, AnAcceptedCombinationIsStoredAndTheOldOneReleased)
{
    commands.registerAtLaunch();
    // Launching may report changes of its own, so the check below asks for more than this number
    // and not for an exact total.
    const int before = statusChanges;
    // Zero means accepted; the refusals tested further down return -9878 or -50.
    EXPECT_EQ(commands.applyShortcut(commandControlK), 0);
    EXPECT_EQ(settings.preferences().shortcut, commandControlK);
    EXPECT_TRUE(keys.isRegistered(letterK, commandControl));
    EXPECT_FALSE(keys.isRegistered(space, commandShift));
    EXPECT_EQ(launcher.message(), QString("Shortcut set to Super+Ctrl+K."));
    EXPECT_GT(statusChanges, before);
    // The press handler was attached before the change and must still be reached through the new
    // combination.
    press(letterK, commandControl);
    EXPECT_EQ(launcherPresses, 1);

    // The display shortcut has its own command and is stored with the cursor destination, not in
    // the preferences.
    EXPECT_EQ(commands.applySelectionShortcut(commandControlJ), 0);
    EXPECT_EQ(settings.cursorDestination().selectionShortcut, commandControlJ);
    EXPECT_FALSE(keys.isRegistered(space, commandOptionShift));
}

TEST_F(ShortcutCommandsTest, ARefusedCombinationLeavesTheStoredOneWorking)
{
    commands.registerAtLaunch();
    struct Row {
        const char *name;
        bool launcherSection;
        ShortcutBinding binding;
        qint32 status;
        QString message;
    };
    // Only this combination is held, so both defaults can still be registered at the start of each
    // row.
    keys.heldElsewhere = {{letterJ, commandControl}};
    // The first two rows try the clash in both directions. A clash and a combination held by
    // another program share status -9878, so the message is what tells them apart; Shift without
    // another modifier gives -50.
    const std::vector<Row> rows{
        {"the display shortcut's combination", true, ShortcutBinding::displaySelection, -9878,
         "This combination is already used by the other Vantrel shortcut. Choose a different combination."},
        {"the launcher shortcut's combination", false, ShortcutBinding::standard, -9878,
         "This combination is already used by the other Vantrel shortcut. Choose a different combination."},
        {"held by another program", true, commandControlJ, -9878,
         "Super+Ctrl+J: Another app is using this key combination. Your setting has not changed."},
        {"no Super, Ctrl or Alt",
         false,
         {letterK, {ShortcutModifiers::shift}},
         -50,
         "Combine Super, Ctrl, or Alt with a letter, number, Space, arrow key, function key, or another supported "
         "key."},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Both start registered and without an error; a refusal of one leaves the other as it was.
        commands.registerAgain();
        // An error left over from the row before would make the checks on this row's refusal
        // meaningless, so the test stops here.
        ASSERT_EQ(commands.shortcutStatus(), "");
        GlobalShortcut &shortcut = row.launcherSection ? launcher : display;
        const qint32 status =
            row.launcherSection ? commands.applyShortcut(row.binding) : commands.applySelectionShortcut(row.binding);
        EXPECT_EQ(status, row.status);
        EXPECT_TRUE(shortcut.isError());
        EXPECT_EQ(shortcut.message(), row.message);
        // The untouched shortcut has no error, so the joined status is this one message without a
        // second line.
        EXPECT_EQ(commands.shortcutStatus(), row.message);
        // Both stored bindings are checked whichever section was refused, so a value written to
        // the wrong place is noticed too.
        EXPECT_EQ(settings.preferences().shortcut, ShortcutBinding::standard);
        EXPECT_EQ(settings.cursorDestination().selectionShortcut, ShortcutBinding::displaySelection);
        EXPECT_TRUE(keys.isRegistered(space, commandShift));
        EXPECT_TRUE(keys.isRegistered(space, commandOptionShift));
    }
    // After four refusals the old launcher combination must still work and call its handler once,
    // not once for each time it was registered again.
    press(space, commandShift);
    EXPECT_EQ(launcherPresses, 1);
}

TEST_F(ShortcutCommandsTest, ApplyingEndsARecordingOnBothShortcuts)
{
    commands.registerAtLaunch();
    // Recording suspends a shortcut's registration, so with both recording the desktop holds none.
    launcher.beginRecording();
    display.beginRecording();
    EXPECT_TRUE(keys.registrations().empty());

    // Only the display shortcut gets a new combination, but the launcher's recording ends as well
    // and its stored combination must come back. The count of two below rules out a leftover
    // Super+Alt+Shift+Space.
    EXPECT_EQ(commands.applySelectionShortcut(commandControlJ), 0);
    EXPECT_FALSE(launcher.isRecording());
    EXPECT_FALSE(display.isRecording());
    EXPECT_TRUE(keys.isRegistered(space, commandShift));
    EXPECT_TRUE(keys.isRegistered(letterJ, commandControl));
    EXPECT_EQ(keys.registrations().size(), 2u);
}
