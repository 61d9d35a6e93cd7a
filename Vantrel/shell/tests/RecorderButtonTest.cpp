// The key recorder offscreen: which presses are recorded, which end recording, and every way a
// recording ends, each reported once.
#include "Vantrel/shell/settings/RecorderButton.h"
#include "Vantrel/shell/settings/ShortcutRecorder.h"
#include "tests/support/EnglishTexts.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/WidgetsTestApplication.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <memory>
#include <vector>

namespace vantrel {
namespace {

using KeyEventBinding::unknownKeyCode;

// A window with the recorder between a button before it and a text field after it.
struct RecorderButtonTest : ::testing::Test {
    // Both connections write to one log, so a test can check the order of the reports as well as
    // their number. The constructor waits until the window is active because the recorder works
    // with the keyboard focus, and Qt gives that only to a widget in an active window.
    RecorderButtonTest()
    {
        auto *layout = new QVBoxLayout(&window);
        before = new QPushButton(QStringLiteral("Before"), &window);
        button = ShortcutRecorder::makeButton(&window);
        after = new QLineEdit(&window);
        layout->addWidget(before);
        layout->addWidget(button);
        layout->addWidget(after);
        // This object lives only for the constructor. The button keeps what update() put on it,
        // and later tests read the shortcut and the purpose from its texts.
        ShortcutRecorder recorder{QStringLiteral("Super+Shift+Space"), QStringLiteral("Launcher shortcut"), {}};
        recorder.update(*button);
        QObject::connect(button, &RecorderButton::recordingChanged,
                         [this](bool recording) { log.push_back(recording ? "recording" : "idle"); });
        // The binding goes into submitted and a bare "submit" into the log, so one list shows what
        // was recorded and the other shows when.
        QObject::connect(button, &RecorderButton::submitted, [this](const ShortcutBinding &binding) {
            submitted.push_back(binding);
            log.push_back("submit");
        });
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // Starts recording as a click does, and forgets what that reported.
    void record()
    {
        // A failed ASSERT here leaves only this helper, not the test that called it.
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_TRUE(button->isRecording());
        // Only the log is emptied. submitted keeps earlier bindings, so a test that records more
        // than once clears it or looks at its last entry.
        log.clear();
    }

    // Members are built in the order they are declared, and Qt needs an application object before
    // the first QWidget, so this stays above the window.
    QApplication &application = test::widgetsApplication();
    test::EnglishTexts texts;
    // Before the window: the button reports to them while the window goes.
    std::vector<std::string> log;
    std::vector<ShortcutBinding> submitted;
    QWidget window;
    // The three widgets are children of the window, which deletes them; these pointers only
    // observe.
    QPushButton *before = nullptr;
    RecorderButton *button = nullptr;
    QLineEdit *after = nullptr;
};

// These short names keep the expected bindings in the tables readable. Meta is recorded as command
// and Alt as option.
constexpr ShortcutModifiers command = ShortcutModifiers::command, control = ShortcutModifiers::control,
                            option = ShortcutModifiers::option, shift = ShortcutModifiers::shift;

TEST_F(RecorderButtonTest, TitlesFollowTheState)
{
    // The visible text carries the current shortcut and the accessible name carries the purpose,
    // both given by the ShortcutRecorder in the constructor.
    EXPECT_EQ(button->text(), "Change Super+Shift+Space…");
    EXPECT_EQ(button->accessibleName(), "Record Launcher shortcut");
    EXPECT_EQ(button->toolTip(), "Click, then press a key combination. Press Esc to cancel.");
    EXPECT_EQ(button->accessibleDescription(), button->text());
    EXPECT_EQ(button->height(), 32);

    QTest::mouseClick(button, Qt::LeftButton);
    // The click is made directly rather than through record(), which would clear the very report
    // checked here.
    EXPECT_EQ(log, std::vector<std::string>{"recording"});
    EXPECT_TRUE(button->hasFocus());
    EXPECT_EQ(button->text(), "Press keys (Esc to cancel)");
    EXPECT_EQ(button->accessibleDescription(), "Press keys (Esc to cancel)");

    // Without a purpose the accessible name is the general one.
    button->purpose.reset();
    // The accessible name is worked out again by this call, after the purpose has been removed.
    button->updateTitle();
    EXPECT_EQ(button->accessibleName(), "Record shortcut");
}

TEST_F(RecorderButtonTest, WhatEachPressDoes)
{
    // A row without a binding expects "idle" alone. A binding with unknownKeyCode is still a
    // submission: the recorder hands on a key it cannot place and does not drop it.
    struct Row {
        const char *name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        std::optional<ShortcutBinding> submitted; // none: recording ends without a binding
        bool focusMovesOn = false;
    };
    // The expected numbers are stored key codes, not Qt's key values. Qt reports Shift+Tab as
    // Key_Backtab, yet with Super held it gives 48, the same code as Tab with Ctrl. Tab counts as
    // a shortcut only with a modifier other than Shift; with none, or Shift alone, it leaves the
    // button.
    const std::vector<Row> rows{
        {"Esc cancels", Qt::Key_Escape, Qt::NoModifier, std::nullopt},
        {"Esc cancels whatever is held", Qt::Key_Escape, Qt::ControlModifier | Qt::ShiftModifier | Qt::MetaModifier,
         std::nullopt},
        {"Tab moves on", Qt::Key_Tab, Qt::NoModifier, std::nullopt, true},
        {"Shift+Tab also moves on, forward", Qt::Key_Backtab, Qt::ShiftModifier, std::nullopt, true},
        {"Ctrl+Tab is a shortcut", Qt::Key_Tab, Qt::ControlModifier, ShortcutBinding{48, {control}}},
        {"Alt+Tab is a shortcut", Qt::Key_Tab, Qt::AltModifier, ShortcutBinding{48, {option}}},
        {"Super+Shift+Tab is a shortcut", Qt::Key_Backtab, Qt::MetaModifier | Qt::ShiftModifier,
         ShortcutBinding{48, {command, shift}}},
        {"a plain letter is handed on as it is", Qt::Key_K, Qt::NoModifier, ShortcutBinding{40, {}}},
        {"Super+Shift+Space", Qt::Key_Space, Qt::MetaModifier | Qt::ShiftModifier,
         ShortcutBinding{49, {command, shift}}},
        {"Super+Ctrl+Alt+Shift+F5", Qt::Key_F5,
         Qt::MetaModifier | Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier,
         ShortcutBinding{96, {command, control, option, shift}}},
        {"Ctrl+Left", Qt::Key_Left, Qt::ControlModifier, ShortcutBinding{123, {control}}},
        {"AltGr counts for nothing", Qt::Key_J, Qt::ControlModifier | Qt::GroupSwitchModifier,
         ShortcutBinding{38, {control}}},
        {"a key on the keypad is none of the table's", Qt::Key_1, Qt::ControlModifier | Qt::KeypadModifier,
         ShortcutBinding{unknownKeyCode, {control}}},
        {"a symbol the table lacks", Qt::Key_Exclam, Qt::MetaModifier | Qt::ShiftModifier,
         ShortcutBinding{unknownKeyCode, {command, shift}}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        record();
        submitted.clear();
        QTest::keyClick(button, row.key, row.modifiers);
        EXPECT_FALSE(button->isRecording());
        if (row.submitted) {
            // "idle" has to come first: the receiver of a binding finds the recording already
            // over.
            EXPECT_EQ(log, (std::vector<std::string>{"idle", "submit"}));
            ASSERT_EQ(submitted.size(), 1u);
            EXPECT_EQ(submitted[0], *row.submitted);
        } else {
            EXPECT_EQ(log, std::vector<std::string>{"idle"});
        }
        EXPECT_EQ(after->hasFocus(), row.focusMovesOn);
        // The old shortcut is still shown after a submission, because the button does not adopt
        // the new one itself; that takes another update from its owner.
        EXPECT_EQ(button->text(), "Change Super+Shift+Space…");
        // Takes the focus away again, so that a row which moved it cannot affect the focus check
        // of the next one.
        after->clearFocus();
    }
}

TEST_F(RecorderButtonTest, ModifiersAloneAndRepeatsKeepRecording)
{
    record();
    // Neither key is released, as when a user builds up a combination. Super and then Shift only
    // wait for a main key.
    QTest::keyPress(button, Qt::Key_Super_L, Qt::MetaModifier);
    QTest::keyPress(button, Qt::Key_Shift, Qt::MetaModifier | Qt::ShiftModifier);
    EXPECT_TRUE(button->isRecording());
    // The last argument marks the event as an auto-repeat, as sent for a key that was already down
    // when recording began.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_K, Qt::MetaModifier, QString(), true);
    QCoreApplication::sendEvent(button, &repeat);
    EXPECT_TRUE(button->isRecording());
    EXPECT_TRUE(log.empty());

    // The first press that is not a repeat is recorded; the key held down afterwards changes nothing.
    QKeyEvent first(QEvent::KeyPress, Qt::Key_K, Qt::MetaModifier | Qt::ShiftModifier);
    QCoreApplication::sendEvent(button, &first);
    // K is still held when the button is idle again. This repeat must neither start a recording
    // nor submit a second time.
    QCoreApplication::sendEvent(button, &repeat);
    EXPECT_EQ(log, (std::vector<std::string>{"idle", "submit"}));
    EXPECT_EQ(submitted, (std::vector<ShortcutBinding>{{40, {command, shift}}}));
}

TEST_F(RecorderButtonTest, ACombinationOfAnApplicationShortcutIsRecordedNotPerformed)
{
    QAction quit(&window);
    quit.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    // With this context the action fires wherever the focus is in the application, so the recorder
    // has to claim Ctrl+Q before Qt performs it.
    quit.setShortcutContext(Qt::ApplicationShortcut);
    window.addAction(&quit);
    int triggered = 0;
    QObject::connect(&quit, &QAction::triggered, [&] { ++triggered; });

    record();
    QTest::keyClick(button, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(triggered, 0);
    EXPECT_EQ(submitted, (std::vector<ShortcutBinding>{{12, {control}}}));

    // When idle the shortcut works as ever.
    QTest::keyClick(button, Qt::Key_Q, Qt::ControlModifier);
    // Proves that the action was really set up to fire, so the zero above was the recorder's
    // doing.
    EXPECT_EQ(triggered, 1);
}

TEST_F(RecorderButtonTest, ThePhysicalKeyWinsOverTheSymbolShiftGivesIt)
{
    // Shift+1 gives "!" on this layout; the keyboard says the key is 1 (stored code 18).
    button->systemKeyCode = [](std::uint32_t systemKey) -> std::optional<std::uint32_t> {
        // Only key 10 is known to this lookup. Any other number gives no value, which leads to the
        // fallback tested below.
        if (systemKey == 10)
            return 18;
        return std::nullopt;
    };
    record();
    // The 10 is the native scan code, which the lookup turns into 18. The table test sends the
    // same Key_Exclam without a scan code and gets unknownKeyCode, so the physical key is asked
    // first.
    QKeyEvent shifted(QEvent::KeyPress, Qt::Key_Exclam, Qt::MetaModifier | Qt::ShiftModifier, 10, 0x21, 0,
                      QStringLiteral("!"));
    QCoreApplication::sendEvent(button, &shifted);
    EXPECT_EQ(submitted, (std::vector<ShortcutBinding>{{18, {command, shift}}}));

    // A key the keyboard does not place in the table falls back to Qt's name for it.
    record();
    // Scan code 58 has no entry in the lookup, so Qt::Key_M decides and gives 46.
    QKeyEvent other(QEvent::KeyPress, Qt::Key_M, Qt::ControlModifier, 58, 'm', 0, QStringLiteral("m"));
    QCoreApplication::sendEvent(button, &other);
    EXPECT_EQ(submitted.back(), (ShortcutBinding{46, {control}}));
}

TEST_F(RecorderButtonTest, ClicksEndRecordingOnlyOutsideTheButton)
{
    record();
    // A second click on the button is neither an end nor a new start, so nothing is reported.
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(button->isRecording());
    EXPECT_TRUE(log.empty());

    // The other control still gets its click.
    int clicked = 0;
    QObject::connect(before, &QPushButton::clicked, [&] { ++clicked; });
    // One press does two things: it ends the recording and still reaches the button it was aimed
    // at.
    QTest::mouseClick(before, Qt::LeftButton);
    EXPECT_FALSE(button->isRecording());
    EXPECT_EQ(log, std::vector<std::string>{"idle"});
    EXPECT_EQ(clicked, 1);
}

TEST_F(RecorderButtonTest, AMenuOpeningEndsRecording)
{
    record();
    QMenu menu;
    menu.addAction(QStringLiteral("Item"));
    // popup() returns at once, unlike exec(), so the checks run while the menu is open.
    menu.popup(QPoint(10, 10));
    EXPECT_FALSE(button->isRecording());
    EXPECT_EQ(log, std::vector<std::string>{"idle"});
    menu.close();
}

TEST_F(RecorderButtonTest, LosingTheWindowOrTheFocusEndsRecording)
{
    record();
    QWidget other;
    other.resize(100, 100);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_FALSE(button->isRecording());
    EXPECT_EQ(log, std::vector<std::string>{"idle"});

    // The window becomes active again first, so that the remaining cases start from the same state
    // as the first.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    record();
    // The window stays active here; only the focus moves to another control inside it.
    after->setFocus();
    EXPECT_FALSE(button->isRecording());
    EXPECT_EQ(log, std::vector<std::string>{"idle"});

    record();
    window.hide();
    EXPECT_FALSE(button->isRecording());
    EXPECT_EQ(log, std::vector<std::string>{"idle"});
}

TEST_F(RecorderButtonTest, BeginningTwiceOrWithoutAPlaceReportsOnce)
{
    record();
    // Already recording, so this call changes nothing and gives no second "recording".
    button->beginRecording();
    EXPECT_TRUE(log.empty());

    // A button that is not shown cannot take the keys: started and ended at once.
    RecorderButton hidden;
    std::vector<bool> reports;
    QObject::connect(&hidden, &RecorderButton::recordingChanged, [&](bool recording) { reports.push_back(recording); });
    // The start is reported although it cannot last, and its end follows. An owner that pauses
    // something on true can therefore rely on a matching false.
    hidden.beginRecording();
    EXPECT_FALSE(hidden.isRecording());
    EXPECT_EQ(reports, (std::vector<bool>{true, false}));

    // Destroyed while recording: the end is reported once.
    auto gone = std::make_unique<RecorderButton>(&window);
    // Qt leaves a child hidden when it is added to a window already on screen, and a hidden button
    // would end its recording at once, as above.
    gone->show();
    std::vector<bool> goneReports;
    QObject::connect(gone.get(), &RecorderButton::recordingChanged,
                     [&](bool recording) { goneReports.push_back(recording); });
    gone->beginRecording();
    ASSERT_TRUE(gone->isRecording());
    // Destroyed here by hand, while goneReports still exists to take the last report. At the end
    // of the scope the list would go first, as it was declared later.
    gone.reset();
    EXPECT_EQ(goneReports, (std::vector<bool>{true, false}));
}

} // namespace
} // namespace vantrel
