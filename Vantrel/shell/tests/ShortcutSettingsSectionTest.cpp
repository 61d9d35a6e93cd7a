// One shortcut section offscreen: the composed combination, what goes to `apply`, the status row
// and the registration retry.
#include "Vantrel/shell/settings/RecorderButton.h"
#include "Vantrel/shell/settings/ShortcutSettingsSection.h"
#include "Vantrel/shell/tests/SettingsTestDesktop.h"
#include "tests/support/QtPrinters.h"
#include "Vantrel/ui/TextStyle.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <memory>
#include <vector>

namespace vantrel {
namespace {

// Key code 99 is shown as F3 in the texts below, and it is what the recorder must deliver for
// Qt::Key_F3 with Meta and Control.
const ShortcutBinding superCtrlF3{99, {ShortcutModifiers::command, ShortcutModifiers::control}};

// The launcher section alone in a window; `apply` is logged and then goes to the shell's command.
struct SectionTest : test::SettingsTestDesktop {
    // The constructor plays the part of the settings window. The section changes neither the
    // settings nor the launcher by itself: it sends a signal, the handlers here carry it out, and
    // the result is handed back through setCurrent() or refresh(). The section must be on screen
    // and active before a test clicks or types in it.
    SectionTest()
    {
        section = std::make_unique<ShortcutSettingsSection>(
            ShortcutSettingsSection::Fields{QStringLiteral("Launcher shortcut"),
                                            launcher,
                                            settings.preferences().shortcut,
                                            ShortcutBinding::standard,
                                            {}});
        QObject::connect(section.get(), &ShortcutSettingsSection::applyRequested, [this](const ShortcutBinding &b) {
            applied.push_back(b);
            commands.applyShortcut(b);
            // Read back from the settings instead of passing `b`: after a refusal this is still
            // the old combination, and the section has to cope with being told so.
            section->setCurrent(settings.preferences().shortcut);
        });
        QObject::connect(section.get(), &ShortcutSettingsSection::recordingChanged, [this](bool started) {
            recording.push_back(started);
            started ? launcher.beginRecording() : launcher.endRecording();
            // Refreshed after the launcher has changed state, because the retry button depends on
            // whether it is registered at that moment.
            section->refresh();
        });
        section->show();
        section->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(section.get()));
    }

    // EXPECT is used because ASSERT cannot stand in a function that returns a value. The printed
    // name tells which widget was missing.
    template<typename W>
    W *find(const char *name)
    {
        W *widget = section->findChild<W *>(QString::fromLatin1(name));
        EXPECT_TRUE(widget) << name;
        return widget;
    }
    // The combination the check boxes and the key picker show.
    ShortcutBinding shown()
    {
        // The key code is the picker's item data, not its text. Reading the widgets keeps this
        // independent of draft(), so tests can compare what is displayed with what the section
        // holds.
        ShortcutBinding binding{find<QComboBox>("shortcut.keyPicker")->currentData().toUInt(), {}};
        const std::pair<const char *, ShortcutModifiers> boxes[] = {{"shortcut.superBox", ShortcutModifiers::command},
                                                                    {"shortcut.ctrlBox", ShortcutModifiers::control},
                                                                    {"shortcut.altBox", ShortcutModifiers::option},
                                                                    {"shortcut.shiftBox", ShortcutModifiers::shift}};
        for (const auto &[name, flag] : boxes) {
            if (find<QCheckBox>(name)->isChecked())
                binding.modifiers.insert(flag);
        }
        return binding;
    }
    void expand()
    {
        // The click toggles the list, so it is sent only while the list is closed; calling
        // expand() twice leaves it open.
        if (find<QWidget>("shortcut.keyList")->isHidden())
            QTest::mouseClick(find<QToolButton>("shortcut.keyListDisclosure"), Qt::LeftButton);
        ASSERT_TRUE(find<QWidget>("shortcut.keyList")->isVisible());
    }
    void choose(quint32 keyCode)
    {
        auto *picker = find<QComboBox>("shortcut.keyPicker");
        // findData() gives -1 for a key the picker does not offer, which the check below turns
        // into a failure.
        const int index = picker->findData(keyCode);
        ASSERT_GE(index, 0);
        // As a choice in the list arrives: the index changes, then the choice is announced.
        picker->setCurrentIndex(index);
        // QComboBox sends activated() for a user's choice and not for setCurrentIndex(), so it has
        // to be sent by hand.
        emit picker->activated(index);
    }
    // isHidden() speaks of the widget itself, so the answer does not depend on whether its parents
    // are on screen.
    bool statusShown() { return !find<QWidget>("shortcut.statusRow")->isHidden(); }
    QString statusText() { return find<QLabel>("shortcut.status")->text(); }
    bool retryShown() { return !find<QPushButton>("shortcut.retryButton")->isHidden(); }

    std::vector<ShortcutBinding> applied;
    std::vector<bool> recording;
    std::unique_ptr<ShortcutSettingsSection> section; // last: it reports to the logs as it goes
};

TEST_F(SectionTest, TheListShowsTheSectionsOwnCombination)
{
    // The list starts closed, so the widgets that show() reads are not in view until expand().
    EXPECT_EQ(find<QWidget>("shortcut.keyList")->isVisible(), false);
    expand();
    EXPECT_EQ(shown(), ShortcutBinding::standard);
    EXPECT_EQ(find<QComboBox>("shortcut.keyPicker")->count(), 70);
    EXPECT_EQ(find<QComboBox>("shortcut.keyPicker")->itemText(0), "Space");
    EXPECT_EQ(find<QLabel>("shortcut.current")->text(), "Super+Shift+Space");
    // The button's text carries the combination, while its accessible name is built from the
    // section's title, "Launcher shortcut".
    EXPECT_EQ(section->recorder().text(), "Change Super+Shift+Space…");
    EXPECT_EQ(section->recorder().accessibleName(), "Record Launcher shortcut");
}

TEST_F(SectionTest, ReopeningForgetsKeysComposedButNotApplied)
{
    expand();
    QTest::mouseClick(find<QCheckBox>("shortcut.ctrlBox"), Qt::LeftButton);
    choose(99);
    // Without this the test could pass for nothing: a draft that never changed would also equal
    // the default after reopening.
    ASSERT_NE(section->draft(), ShortcutBinding::standard);

    // Closed and opened again: the list starts from the current combination.
    section->hide();
    section->show();
    // The draft and the widgets are checked separately, as either could be reset without the
    // other.
    EXPECT_EQ(section->draft(), ShortcutBinding::standard);
    EXPECT_EQ(shown(), ShortcutBinding::standard);
    EXPECT_TRUE(applied.empty());
}

TEST_F(SectionTest, NothingIsAppliedUntilApplyShortcut)
{
    expand();
    // Starting from Super+Shift+Space, Shift goes off, Ctrl goes on and the key becomes 99, which
    // makes superCtrlF3.
    QTest::mouseClick(find<QCheckBox>("shortcut.shiftBox"), Qt::LeftButton);
    QTest::mouseClick(find<QCheckBox>("shortcut.ctrlBox"), Qt::LeftButton);
    choose(99);
    // Composing moves only the draft; neither the signal nor the stored setting follows until the
    // button is clicked.
    EXPECT_TRUE(applied.empty());
    EXPECT_EQ(settings.preferences().shortcut, ShortcutBinding::standard);
    EXPECT_EQ(section->draft(), superCtrlF3);

    QTest::mouseClick(find<QPushButton>("shortcut.applyButton"), Qt::LeftButton);
    EXPECT_EQ(applied, std::vector<ShortcutBinding>{superCtrlF3});
    EXPECT_EQ(settings.preferences().shortcut, superCtrlF3);
    EXPECT_EQ(find<QLabel>("shortcut.current")->text(), "Super+Ctrl+F3");
    // The handler called setCurrent() with the newly stored combination, so draft, list and label
    // agree again.
    EXPECT_EQ(shown(), superCtrlF3);
    EXPECT_TRUE(statusShown());
    EXPECT_EQ(statusText(), "Shortcut set to Super+Ctrl+F3.");
    // The symbol carries its state in a dynamic property, so the test can tell a success from a
    // warning without comparing pictures.
    EXPECT_EQ(find<QLabel>("shortcut.statusSymbol")->property("isError"), false);
}

TEST_F(SectionTest, ARefusedCombinationStaysInTheListWithTheWarning)
{
    expand();
    // Super and Shift both come off the default, which leaves Space, key code 49, with no
    // modifiers.
    QTest::mouseClick(find<QCheckBox>("shortcut.superBox"), Qt::LeftButton);
    QTest::mouseClick(find<QCheckBox>("shortcut.shiftBox"), Qt::LeftButton);
    // An unusable combination brings no warning while it is being composed; that comes with the
    // attempt to apply it.
    EXPECT_FALSE(statusShown());
    QTest::mouseClick(find<QPushButton>("shortcut.applyButton"), Qt::LeftButton);

    // Shift alone is no shortcut: refused, the setting unchanged, the composed keys kept.
    ASSERT_EQ(applied.size(), 1u);
    // The section passes the unusable combination on. The refusal comes from the command, which is
    // why it appears in the log.
    EXPECT_EQ(applied[0], (ShortcutBinding{49, {}}));
    EXPECT_EQ(settings.preferences().shortcut, ShortcutBinding::standard);
    // The handler has just called setCurrent() with the old Super+Shift+Space. The section must
    // not let that overwrite the refused keys, so that they can be corrected.
    EXPECT_EQ(shown(), (ShortcutBinding{49, {}}));
    EXPECT_TRUE(statusShown());
    EXPECT_EQ(statusText(), "Combine Super, Ctrl, or Alt with a letter, number, Space, arrow key, function key, or "
                            "another supported key.");
    EXPECT_EQ(find<QLabel>("shortcut.statusSymbol")->property("isError"), true);
    // The expected colour is worked out from the section's own palette, so the check holds for a
    // dark or a light one.
    EXPECT_EQ(find<QLabel>("shortcut.status")->palette().color(QPalette::WindowText),
              TextStyle::colour(Tone::statusWarning, section->palette()));
    EXPECT_FALSE(find<QLabel>("shortcut.statusSymbol")->pixmap().isNull());
}

TEST_F(SectionTest, RestoreAppliesTheDefaultEvenWhenItIsCurrent)
{
    auto *restore = find<QPushButton>("shortcut.restoreButton");
    EXPECT_EQ(restore->text(), "Restore default Super+Shift+Space");
    // The default is already current here, yet the click must still go through `applied` and bring
    // the success message, not be dropped as no change.
    QTest::mouseClick(restore, Qt::LeftButton);
    EXPECT_EQ(applied, std::vector<ShortcutBinding>{ShortcutBinding::standard});
    EXPECT_EQ(statusText(), "Shortcut set to Super+Shift+Space.");

    // Applied past the section, so `applied` does not grow, and the section has to be told of the
    // new combination separately.
    commands.applyShortcut(superCtrlF3);
    section->setCurrent(superCtrlF3);
    expand();
    // This leaves a draft of Super+Ctrl+Alt+F3 that matches neither the current combination nor
    // the default. Restoring must replace both the setting and the draft.
    QTest::mouseClick(find<QCheckBox>("shortcut.altBox"), Qt::LeftButton);
    QTest::mouseClick(restore, Qt::LeftButton);
    EXPECT_EQ(applied.back(), ShortcutBinding::standard);
    EXPECT_EQ(settings.preferences().shortcut, ShortcutBinding::standard);
    EXPECT_EQ(shown(), ShortcutBinding::standard);
}

TEST_F(SectionTest, ARecordedCombinationIsApplied)
{
    // The click sends recordingChanged(true); the handler pauses the launcher and then refreshes
    // the section.
    QTest::mouseClick(&section->recorder(), Qt::LeftButton);
    EXPECT_EQ(recording, std::vector<bool>{true});
    // Paused for recording: not registered, so "Try again" is offered meanwhile.
    EXPECT_FALSE(launcher.isRegistered());
    EXPECT_TRUE(retryShown());

    // Meta stands for Super here. One key press both ends the recording and applies what was
    // pressed, without the apply button.
    QTest::keyClick(&section->recorder(), Qt::Key_F3, Qt::MetaModifier | Qt::ControlModifier);
    EXPECT_EQ(recording, (std::vector<bool>{true, false}));
    EXPECT_EQ(applied, std::vector<ShortcutBinding>{superCtrlF3});
    EXPECT_EQ(settings.preferences().shortcut, superCtrlF3);
    // Ending the recording and applying the result both touch the registration; what must remain
    // is the new combination.
    EXPECT_TRUE(keys.isRegistered(99, HotKeyModifier::command | HotKeyModifier::control));
    EXPECT_FALSE(retryShown());
    expand();
    EXPECT_EQ(shown(), superCtrlF3);
}

TEST_F(SectionTest, TryAgainRegistersTheCurrentCombinationWhileItIsNotRegistered)
{
    EXPECT_FALSE(retryShown());
    EXPECT_FALSE(statusShown());

    // Taken by another program at start-up: not registered, with its message.
    launcher.unregister();
    keys.heldElsewhere = {{49, commandShift}};
    commands.registerAtLaunch();
    // Nothing in this test refreshes the section after the failed launch, so it has to follow the
    // launcher's state by itself.
    EXPECT_TRUE(statusShown());
    EXPECT_EQ(statusText(),
              "Super+Shift+Space: Another app is using this key combination. Your setting has not changed.");
    EXPECT_TRUE(retryShown());

    keys.heldElsewhere.clear();
    expand();
    // The draft becomes Super+Alt+Shift+Space, so it differs from the current combination. That
    // shows which of the two the retry button sends.
    QTest::mouseClick(find<QCheckBox>("shortcut.altBox"), Qt::LeftButton);
    QTest::mouseClick(find<QPushButton>("shortcut.retryButton"), Qt::LeftButton);
    // The current combination was sent, not the draft, even though the draft would have been free
    // to register too.
    EXPECT_EQ(applied, std::vector<ShortcutBinding>{ShortcutBinding::standard});
    EXPECT_TRUE(launcher.isRegistered());
    EXPECT_FALSE(retryShown());
    // The draft was left as composed.
    EXPECT_EQ(section->draft().modifiers,
              (ShortcutModifiers{ShortcutModifiers::command, ShortcutModifiers::option, ShortcutModifiers::shift}));
}

} // namespace
} // namespace vantrel
