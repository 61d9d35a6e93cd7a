/*
 * Exercises GlobalShortcut against simulated hot keys and a simulated clock. Registering a binding
 * passes through validity, conflict and system shortcut checks, then handler installation and the
 * platform's own answer; each outcome yields a status code, an error flag and an optional message,
 * announced through statusChanged. Presses travel from the simulated keys to a handler and reach
 * onPress only when the clock's loop runs. The tests also cover replacing a binding, releasing it
 * while a new one is recorded, changing the language and giving everything back.
 */
#include "core/LanguagePreference.h"
#include "core/MemoryUserDefaults.h"
#include "platform/sim/SimDesktop.h"
#include "Vantrel/services/GlobalShortcut.h"
#include "Vantrel/services/L10n.h"
#include "tests/support/EnglishTexts.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace vantrel;
using namespace vantrel::sim;

namespace {

// 0x100 | 0x200 = 0x300, the same bits that carbonFlags gives for the standard binding, so
// simulated presses can match it.
constexpr std::uint32_t commandShift = HotKeyModifier::command | HotKeyModifier::shift;
constexpr std::uint32_t commandOptionShift = commandShift | HotKeyModifier::option;

// A second valid combination, shown to the user as Super+K, for tests that change the binding.
const ShortcutBinding commandK{40, {ShortcutModifiers::command}};

// One shortcut with everything it reports written to a log, in order.
struct Observed {
    GlobalShortcut shortcut;
    std::vector<QString> log;
    int presses = 0;

    // The two callbacks below capture this, so an Observed has to stay where it was constructed.
    Observed(SimDesktop &desktop, std::uint32_t signature) : shortcut(desktop.hotKeys(), desktop.clock(), signature)
    {
        // Both values are in force when the status is announced.
        QObject::connect(&shortcut, &GlobalShortcut::statusChanged, [this] {
            // The entry is built inside the signal from the shortcut's current values, so a signal
            // sent before both are updated would log a wrong line. A quiet success reads "ok:
            // none".
            log.push_back(QString(shortcut.isError() ? "error: " : "ok: ") + shortcut.message().value_or("none"));
        });
        shortcut.onPress = [this] { ++presses; };
    }
};

struct GlobalShortcutTest : ::testing::Test {
    test::EnglishTexts texts;
    SimDesktop desktop;
    SimHotKeys &keys = desktop.hotKeys();
    // Both shortcuts share one desktop and differ in their signature. They are declared after the
    // desktop, so they are destroyed before the keys and clock they use.
    Observed launcher{desktop, GlobalShortcut::launcherSignature};
    Observed display{desktop, GlobalShortcut::displaySignature};

    GlobalShortcutTest() {}

    // Presses a combination and lets the loop turn; answers whether one of ours matched.
    bool press(std::uint32_t keyCode, std::uint32_t modifiers)
    {
        // The match is known at once, but onPress has not run yet; it needs the loop turn that
        // follows. Tests that look at the time in between call keys.press directly.
        const bool matched = keys.press(keyCode, modifiers);
        desktop.clock().runUntilIdle();
        return matched;
    }
};

} // namespace

TEST_F(GlobalShortcutTest, SignaturesAndModifierMasks)
{
    EXPECT_EQ(GlobalShortcut::launcherSignature, 0x444C5254u); // "DLRT"
    EXPECT_EQ(GlobalShortcut::displaySignature, 0x444C4653u);  // "DLFS"
    EXPECT_EQ(launcher.shortcut.signature(), GlobalShortcut::launcherSignature);

    EXPECT_EQ(carbonFlags(ShortcutModifiers::command), 0x100u);
    EXPECT_EQ(carbonFlags(ShortcutModifiers::shift), 0x200u);
    EXPECT_EQ(carbonFlags(ShortcutModifiers::option), 0x800u);
    EXPECT_EQ(carbonFlags(ShortcutModifiers::control), 0x1000u);
    EXPECT_EQ(carbonFlags(ShortcutModifiers::all), 0x1B00u);
    // 0x1F has five bits set and the result has four flags, so a bit without a platform
    // counterpart is dropped.
    EXPECT_EQ(carbonFlags(ShortcutModifiers(0x1Fu)), 0x1B00u);
}

TEST_F(GlobalShortcutTest, StatusAndTextOfEveryOutcome)
{
    // One attempt on a fresh desktop: what the platform is set up to do, the arguments of
    // registerBinding, and everything that can be observed afterwards.
    struct Row {
        const char *name;
        // Runs before the shortcut is created, so the condition already holds when the binding is
        // requested.
        std::function<void(SimHotKeys &)> script;
        ShortcutBinding binding;
        // The combination that the other shortcut uses; a binding equal to it is refused before a
        // handler is installed.
        std::optional<ShortcutBinding> excluding;
        // Affects successes only: with false the message stays empty, while failures carry their
        // text either way.
        bool announce;
        qint32 status;
        std::optional<QString> message;
        // Separates refusals made beforehand, or a failed installation, from those the platform
        // gives after the handler is in place.
        bool platformAsked; // a handler was installed
        bool registered;
    };
    const auto none = [](SimHotKeys &) {};
    // Key code 49 with command and shift, displayed as Super+Shift+Space.
    const ShortcutBinding standard = ShortcutBinding::standard;
    // clang-format off
    const std::vector<Row> rows = {
        {"registered, announced", none, standard, std::nullopt, true, 0, QString("Shortcut set to Super+Shift+Space."), true,
         true},
        {"registered quietly", none, standard, ShortcutBinding::displaySelection, false, 0, std::nullopt, true, true},
        {"shift alone is invalid", none, {49, {ShortcutModifiers::shift}}, std::nullopt, true, -50,
         QString("Combine Super, Ctrl, or Alt with a letter, number, Space, arrow key, function key, or another supported "
                 "key."),
         false, false},
        {"the other shortcut's combination", none, standard, standard, true, -9878,
         QString("This combination is already used by the other Vantrel shortcut. Choose a different combination."),
         false, false},
        {"a system combination",
         [](SimHotKeys &k) { k.symbolic = std::vector<SymbolicHotKey>{{true, 49u, commandShift}}; }, standard,
         std::nullopt, true, -9878, QString("Super+Shift+Space is assigned to a system shortcut. Choose another combination."),
         false, false},
        {"a disabled system combination",
         [](SimHotKeys &k) { k.symbolic = std::vector<SymbolicHotKey>{{false, 49u, commandShift}}; }, standard,
         std::nullopt, false, 0, std::nullopt, true, true},
        {"a system combination with other modifiers",
         [](SimHotKeys &k) { k.symbolic = std::vector<SymbolicHotKey>{{true, 49u, commandOptionShift}}; }, standard,
         std::nullopt, false, 0, std::nullopt, true, true},
        {"a system entry lacking its key code",
         [](SimHotKeys &k) { k.symbolic = std::vector<SymbolicHotKey>{{true, std::nullopt, commandShift}}; },
         standard, std::nullopt, false, 0, std::nullopt, true, true},
        {"system combinations unreadable", [](SimHotKeys &k) { k.symbolic.reset(); }, standard, std::nullopt, false, 0,
         std::nullopt, true, true},
        {"another client holds it", [](SimHotKeys &k) { k.heldElsewhere.insert({49, commandShift}); }, standard,
         std::nullopt, true, -9878,
         QString("Super+Shift+Space: Another app is using this key combination. Your setting has not changed."), true, false},
        {"the platform refuses", [](SimHotKeys &k) { k.failNextRegistration = -9870; }, standard, std::nullopt, true,
         -9870,
         QString("Super+Shift+Space: Could not register this shortcut with the X server (-9870). Check the shortcuts "
                 "of your window manager, desktop and other apps. Your setting has not changed."),
         true, false},
        {"the keyboard layout lacks the key", [](SimHotKeys &k) { k.failNextRegistration = HotKeyStatus::keyUnavailable; },
         standard, std::nullopt, true, HotKeyStatus::keyUnavailable,
         QString("Super+Shift+Space: The current keyboard layout has no key for this combination. Your setting has "
                 "not changed."),
         true, false},
        {"the handler cannot be installed", [](SimHotKeys &k) { k.failNextInstall = -108; }, standard, std::nullopt,
         true, -108, QString("Could not start shortcut registration (-108)."), false, false},
    };
    // clang-format on
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // A desktop of its own per row keeps handlers, held keys and scripted failures from
        // reaching the next row.
        SimDesktop d;
        row.script(d.hotKeys());
        Observed o(d, GlobalShortcut::launcherSignature);

        EXPECT_EQ(o.shortcut.registerBinding(row.binding, row.excluding, row.announce), row.status);
        EXPECT_EQ(o.shortcut.isError(), row.status != 0);
        EXPECT_EQ(o.shortcut.message(), row.message);
        const QString status = QString(row.status != 0 ? "error: " : "ok: ") + row.message.value_or("none");
        // Exactly one announcement per attempt, and a success without a message is announced too.
        EXPECT_EQ(o.log, (std::vector<QString>{status}));
        // A refused registration leaves the handler installed, so its presence alone does not mean
        // that a combination is held.
        EXPECT_EQ(d.hotKeys().handlerCount() == 1, row.platformAsked);
        EXPECT_EQ(d.hotKeys().isRegistered(row.binding.keyCode, carbonFlags(row.binding.modifiers)), row.registered);
        EXPECT_EQ(o.shortcut.isRegistered(), row.registered);
    }
}

TEST_F(GlobalShortcutTest, AFailedChangeKeepsTheOldCombinationWorking)
{
    ASSERT_EQ(launcher.shortcut.registerBinding(ShortcutBinding::standard, std::nullopt, false), 0);
    // Makes the platform refuse the new combination while the old one is still registered.
    keys.heldElsewhere.insert({40, HotKeyModifier::command});

    EXPECT_EQ(launcher.shortcut.registerBinding(commandK, std::nullopt, true), -9878);
    EXPECT_EQ(launcher.shortcut.message(),
              QString("Super+K: Another app is using this key combination. Your setting has not changed."));
    // The new combination is acquired before the old one is released, so a refusal leaves the
    // binding as it was. Releasing first would leave the user with no shortcut here.
    EXPECT_EQ(launcher.shortcut.binding(), ShortcutBinding::standard);
    EXPECT_TRUE(press(49, commandShift));
    EXPECT_EQ(launcher.presses, 1);

    keys.heldElsewhere.clear();
    EXPECT_EQ(launcher.shortcut.registerBinding(commandK, std::nullopt, false), 0);
    EXPECT_FALSE(keys.isRegistered(49, commandShift)); // the old one is given back after the change
    EXPECT_TRUE(press(40, HotKeyModifier::command));
    EXPECT_EQ(launcher.presses, 2);
}

TEST_F(GlobalShortcutTest, TheCombinationHeldAlreadyIsNotAskedForAgain)
{
    ASSERT_EQ(launcher.shortcut.registerBinding(ShortcutBinding::standard, std::nullopt, false), 0);
    // The system starts using it afterwards: the check is skipped for our own combination.
    keys.symbolic = std::vector<SymbolicHotKey>{{true, 49u, commandShift}};
    keys.failNextRegistration = -1; // would fail if the platform were asked again

    EXPECT_EQ(launcher.shortcut.registerBinding(ShortcutBinding::standard, std::nullopt, true), 0);
    EXPECT_EQ(launcher.shortcut.message(), QString("Shortcut set to Super+Shift+Space."));
    // Still the single registration and handler of the first call.
    EXPECT_EQ(keys.registrations().size(), 1u);
    EXPECT_EQ(keys.handlerCount(), 1u);
}

TEST_F(GlobalShortcutTest, IdentifiersGrowWithEveryAttempt)
{
    // The refused attempt uses up number 1, the retry gets 2 and the change to Super+K gets 3.
    // Numbers are not reused after a failure or a change.
    keys.failNextRegistration = -9870;
    EXPECT_EQ(launcher.shortcut.registerBinding(ShortcutBinding::standard, std::nullopt, false), -9870);
    EXPECT_EQ(launcher.shortcut.registerBinding(ShortcutBinding::standard, std::nullopt, false), 0);
    EXPECT_EQ(launcher.shortcut.registerBinding(commandK, std::nullopt, false), 0);

    // The first combination has been released by now. Without this check begin() could be
    // dereferenced on an empty container.
    ASSERT_EQ(keys.registrations().size(), 1u);
    const HotKeyId id = keys.registrations().begin()->second.id;
    EXPECT_EQ(id, (HotKeyId{GlobalShortcut::launcherSignature, 3}));
}

TEST_F(GlobalShortcutTest, PressesReachTheirOwnShortcutOnTheNextTurn)
{
    ASSERT_EQ(launcher.shortcut.registerBinding(ShortcutBinding::standard, std::nullopt, false), 0);
    // Same key code as the launcher's combination with option added, so the modifiers alone tell
    // the two apart.
    ASSERT_EQ(display.shortcut.registerBinding(ShortcutBinding::displaySelection, ShortcutBinding::standard, false), 0);

    // The display shortcut's handler was installed last and sees the launcher's event first.
    ASSERT_TRUE(keys.press(49, commandShift));
    EXPECT_EQ(launcher.presses, 0); // deferred, never inside the platform's callback
    desktop.clock().runUntilIdle();
    EXPECT_EQ(launcher.presses, 1);
    // The handler that saw the event first had to let it pass, because the identifier in it
    // carries the launcher's signature.
    EXPECT_EQ(display.presses, 0);

    EXPECT_TRUE(press(49, commandOptionShift));
    // Each press counts separately; a second one is not merged with the first.
    EXPECT_TRUE(press(49, commandOptionShift));
    EXPECT_EQ(display.presses, 2);
    EXPECT_EQ(launcher.presses, 1);

    // Key code 49 is in use by both shortcuts, but command alone matches neither, so nothing is
    // delivered.
    EXPECT_FALSE(press(49, HotKeyModifier::command));
    EXPECT_EQ(launcher.presses + display.presses, 3);
}

TEST_F(GlobalShortcutTest, RecordingIgnoresPresses)
{
    ASSERT_EQ(launcher.shortcut.registerBinding(ShortcutBinding::standard, std::nullopt, false), 0);

    // A press whose callback is still pending when recording starts does nothing.
    ASSERT_TRUE(keys.press(49, commandShift));
    // Recording releases the combination, so that the user can type it again, but keeps the
    // binding to return to.
    launcher.shortcut.beginRecording();
    desktop.clock().runUntilIdle();
    EXPECT_EQ(launcher.presses, 0);
    EXPECT_TRUE(launcher.shortcut.isRecording());
    EXPECT_FALSE(keys.isRegistered(49, commandShift));
    EXPECT_EQ(launcher.shortcut.binding(), ShortcutBinding::standard);
    // Nothing is registered during recording, so the press finds no match at all.
    EXPECT_FALSE(press(49, commandShift));

    launcher.log.clear();
    // Registers the remembered binding again, and the press below proves that it is live.
    launcher.shortcut.endRecording();
    EXPECT_TRUE(launcher.log.empty()); // a successful resume reports nothing
    EXPECT_FALSE(launcher.shortcut.isRecording());
    EXPECT_TRUE(press(49, commandShift));
    EXPECT_EQ(launcher.presses, 1);
}

TEST_F(GlobalShortcutTest, AFailedResumeIsReportedOnce)
{
    ASSERT_EQ(launcher.shortcut.registerBinding(ShortcutBinding::standard, std::nullopt, true), 0);
    launcher.shortcut.beginRecording();
    // Another client takes the combination while recording has it released, so the resume cannot
    // get it back.
    keys.heldElsewhere.insert({49, commandShift});
    launcher.log.clear();

    launcher.shortcut.endRecording();
    // Unlike a successful resume, a failed one sets the error and announces it, since the user is
    // now without a working shortcut.
    EXPECT_TRUE(launcher.shortcut.isError());
    EXPECT_EQ(launcher.shortcut.message(),
              QString("Could not restore the previous shortcut (-9878). Choose another combination in Settings."));
    EXPECT_EQ(launcher.log, (std::vector<QString>{"error: " + *launcher.shortcut.message()}));

    launcher.log.clear();
    // Recording has already ended, so this call neither tries again nor repeats the report.
    launcher.shortcut.endRecording();
    EXPECT_TRUE(launcher.log.empty());

    // Only a new registration acquires again, the kept combination included.
    keys.heldElsewhere.clear();
    // The binding equals the remembered one, yet it is no longer registered, so the shortcut must
    // not treat it as already held and has to ask the platform.
    EXPECT_EQ(launcher.shortcut.registerBinding(ShortcutBinding::standard, std::nullopt, false), 0);
    EXPECT_FALSE(launcher.shortcut.isError());
    EXPECT_TRUE(press(49, commandShift));
    EXPECT_EQ(launcher.presses, 1);
}

TEST_F(GlobalShortcutTest, RefreshLanguageKeepsOnlyTheFailure)
{
    keys.heldElsewhere.insert({49, commandShift});
    // One shortcut now holds a failure and the other a success message, both made in English.
    ASSERT_EQ(launcher.shortcut.registerBinding(ShortcutBinding::standard, std::nullopt, true), -9878);
    ASSERT_EQ(display.shortcut.registerBinding(ShortcutBinding::displaySelection, std::nullopt, true), 0);
    texts.setLanguage(AppLanguagePreference::japanese);
    launcher.log.clear();
    display.log.clear();

    launcher.shortcut.refreshLanguage();
    display.shortcut.refreshLanguage();
    EXPECT_TRUE(launcher.shortcut.isError());
    // The detailed text is replaced by a general one in the new language, which names neither the
    // combination nor the cause.
    EXPECT_EQ(launcher.shortcut.message(),
              QString("ショートカットを登録できませんでした。設定で別の組み合わせを選んでください。"));
    // A success message is dropped and not translated; the status stays free of errors.
    EXPECT_EQ(display.shortcut.message(), std::nullopt);
    EXPECT_FALSE(display.shortcut.isError());
    // Each refresh announces once, even where it only clears a message.
    EXPECT_EQ(launcher.log, (std::vector<QString>{"error: " + *launcher.shortcut.message()}));
    EXPECT_EQ(display.log, (std::vector<QString>{"ok: none"}));
}

TEST_F(GlobalShortcutTest, UnregisterGivesEverythingBack)
{
    ASSERT_EQ(launcher.shortcut.registerBinding(ShortcutBinding::standard, std::nullopt, false), 0);
    ASSERT_TRUE(keys.press(49, commandShift)); // pending when the shortcut goes
    // Has to cancel the press that is already queued, not just later ones.
    launcher.shortcut.unregister();
    desktop.clock().runUntilIdle();

    EXPECT_EQ(launcher.presses, 0);
    EXPECT_EQ(keys.handlerCount(), 0u);
    EXPECT_TRUE(keys.registrations().empty());
    // Unlike recording, which keeps the binding to resume, unregistering forgets it.
    EXPECT_EQ(launcher.shortcut.binding(), std::nullopt);

    // A shortcut dropped without unregister() leaves nothing behind either, pending presses included.
    auto dropped = std::make_unique<GlobalShortcut>(keys, desktop.clock(), GlobalShortcut::launcherSignature);
    int presses = 0;
    // The counter is a local that outlives the shortcut, so a late callback would show up in it.
    dropped->onPress = [&] { ++presses; };
    ASSERT_EQ(dropped->registerBinding(commandK, std::nullopt, false), 0);
    ASSERT_TRUE(keys.press(40, HotKeyModifier::command));
    // Destroyed with a callback still queued. When the loop runs, that callback must not reach the
    // destroyed object.
    dropped.reset();
    desktop.clock().runUntilIdle();
    EXPECT_EQ(presses, 0);
    EXPECT_EQ(keys.handlerCount(), 0u);
    EXPECT_TRUE(keys.registrations().empty());
}
