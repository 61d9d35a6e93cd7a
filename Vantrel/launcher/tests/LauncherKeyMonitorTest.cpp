// The launcher's key monitor: Qt key presses as the key table reads them, consumed or passed before the focused widget.
#include "Vantrel/launcher/coordinator/LauncherKeyMonitor.h"
#include "Vantrel/launcher/list/SearchField.h"
#include "tests/support/WidgetsTestApplication.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace vantrel;
using namespace vantrel::test;

namespace {

// Checks how LauncherKeyMonitor turns Qt key presses into LauncherKey values and offers them to a
// handler ahead of the focused widget. One test feeds a table of made-up events straight to
// launcherKey() and needs no window. The others build a FieldWindow, wait until it is active, and
// send events to it or its field, so that a consumed press shows up as a character missing from
// the field's text. Each test calls widgetsApplication() first, because Qt needs its application
// object before a widget is created.
QKeyEvent press(int key, Qt::KeyboardModifiers modifiers, const QString &text, bool repeat = false)
{
    return QKeyEvent(QEvent::KeyPress, key, modifiers, text, repeat);
}

TEST(LauncherKeyMonitorTest, ReadsPressesThroughTheKeyTable)
{
    widgetsApplication();
    struct Row {
        const char *name;
        QKeyEvent event;
        // The expected code follows Qt's key value: Key_1 gives 18 even with Shift, while
        // Key_Exclam gives 0xFFFF. 0 is a real code here, that of A, so it cannot be used to mean
        // "no code".
        quint16 code;
        // The expected flags add up one bit per modifier: Shift 0x20000, Ctrl 0x40000, Alt
        // 0x80000, Super 0x100000. Alt+Shift is therefore 0xA0000 and Ctrl+Super 0x140000; keypad
        // and AltGr add nothing.
        quint32 flags;
        const char *characters;
        bool repeat;
    };
    const Row rows[] = {
        {"Escape", press(Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b")), 53, 0, "\x1b", false},
        {"Return", press(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r")), 36, 0, "\r", false},
        {"keypad Enter", press(Qt::Key_Enter, Qt::KeypadModifier, QStringLiteral("\r")), 76, 0, "\r", false},
        {"held Left", press(Qt::Key_Left, Qt::NoModifier, {}, true), 123, 0, "", true},
        {"keypad Right", press(Qt::Key_Right, Qt::KeypadModifier, {}), 124, 0, "", false},
        {"Shift+Down", press(Qt::Key_Down, Qt::ShiftModifier, {}), 125, 0x20000, "", false},
        {"Up", press(Qt::Key_Up, Qt::NoModifier, {}), 126, 0, "", false},
        {"Super+[", press(Qt::Key_BracketLeft, Qt::MetaModifier, QStringLiteral("[")), 0xFFFF, 0x100000, "[", false},
        // Ctrl turns the text into a control character; the key's own character stands in.
        {"Ctrl+Super+[", press(Qt::Key_BracketLeft, Qt::MetaModifier | Qt::ControlModifier, QStringLiteral("\x1b")),
         0xFFFF, 0x140000, "[", false},
        {"Ctrl+A", press(Qt::Key_A, Qt::ControlModifier, QStringLiteral("\x01")), 0, 0x40000, "a", false},
        {"Alt+Shift+A", press(Qt::Key_A, Qt::AltModifier | Qt::ShiftModifier, QStringLiteral("A")), 0, 0xA0000, "A",
         false},
        {"1", press(Qt::Key_1, Qt::NoModifier, QStringLiteral("1")), 18, 0, "1", false},
        // AZERTY: the key of 1 types & alone and 1 with Shift.
        {"AZERTY Shift+&", press(Qt::Key_1, Qt::ShiftModifier, QStringLiteral("1")), 18, 0x20000, "1", false},
        {"US Shift+1", press(Qt::Key_Exclam, Qt::ShiftModifier, QStringLiteral("!")), 0xFFFF, 0x20000, "!", false},
        {"AltGr is no modifier", press(Qt::Key_BracketLeft, Qt::GroupSwitchModifier, QStringLiteral("[")), 0xFFFF, 0,
         "[", false},
    };
    for (const Row &row : rows) {
        const LauncherKey key = LauncherKeyMonitor::launcherKey(row.event);
        EXPECT_EQ(key.keyCode, row.code) << row.name;
        EXPECT_EQ(key.modifierFlags, row.flags) << row.name;
        EXPECT_EQ(key.characters, QString::fromLatin1(row.characters)) << row.name;
        EXPECT_EQ(key.isRepeat, row.repeat) << row.name;
    }
}

// Presses through the window, as the window system delivers them (QTest's widget overloads skip the window).
void type(QWidget &window, const char *text)
{
    for (const char *c = text; *c; ++c)
        QTest::keyClick(window.windowHandle(), *c);
}

// A window with a search field in focus, as the list panel has it.
struct FieldWindow {
    FieldWindow()
    {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(field);
        window.show();
        window.activateWindow();
        // Focus is asked for after show() and activateWindow(). Activation may still be pending
        // when the constructor returns, which is why the tests wait for the active window before
        // typing.
        field->setFocus();
        QCoreApplication::processEvents();
    }
    QWidget window;
    // Created without a parent; addWidget() in the constructor makes it a child of window, which
    // then deletes it.
    SearchField *field = new SearchField;
};

TEST(LauncherKeyMonitorTest, ConsumedPressesNeverReachTheFocusedField)
{
    widgetsApplication();
    FieldWindow list;
    ASSERT_TRUE(QTest::qWaitForWindowActive(&list.window));
    std::vector<LauncherKey> seen;
    auto monitor = std::make_unique<LauncherKeyMonitor>([&](const LauncherKey &key) {
        seen.push_back(key);
        // Consume the digits, pass the rest.
        return key.characters.size() == 1 && key.characters.front().isDigit();
    });

    type(list.window, "a1b2");
    EXPECT_EQ(list.field->text(), QStringLiteral("ab"));
    // A click reaches the window first and the field after it, so a monitor that counted both
    // stages would report more than four presses here.
    ASSERT_EQ(seen.size(), 4u) << "each press offered once, not again on its way to the field";
    EXPECT_EQ(seen[1].characters, QStringLiteral("1"));

    monitor.reset();
    type(list.window, "3");
    EXPECT_EQ(list.field->text(), QStringLiteral("ab3")) << "removed with its token";
    EXPECT_EQ(seen.size(), 4u);
}

TEST(LauncherKeyMonitorTest, TheHandlerMayDropTheMonitor)
{
    widgetsApplication();
    FieldWindow list;
    ASSERT_TRUE(QTest::qWaitForWindowActive(&list.window));
    int calls = 0;
    // Declared before the lambda exists, because the lambda captures this variable by reference
    // and resets it.
    std::unique_ptr<LauncherKeyMonitor> monitor;
    // As Escape closing the launcher removes the monitor from within it.
    monitor = std::make_unique<LauncherKeyMonitor>([&](const LauncherKey &key) {
        ++calls;
        // The monitor is destroyed while its own handler runs, and key is still read afterwards,
        // so both the call and its argument have to outlive the monitor.
        monitor.reset();
        return key.keyCode == LauncherKey::escape;
    });
    QTest::keyClick(list.window.windowHandle(), Qt::Key_Escape);
    type(list.window, "x");
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(list.field->text(), QStringLiteral("x"));
}

TEST(LauncherKeyMonitorTest, TellsWhenAnInputMethodIsComposingInTheFocusedField)
{
    widgetsApplication();
    FieldWindow list;
    ASSERT_TRUE(QTest::qWaitForWindowActive(&list.window));
    EXPECT_FALSE(LauncherKeyMonitor::isComposing());
    // Preedit text without a commit string is a composition in progress; the later event, with a
    // commit string and no preedit, ends it.
    QInputMethodEvent compose(QStringLiteral("か"), {});
    QCoreApplication::sendEvent(list.field, &compose);
    EXPECT_TRUE(LauncherKeyMonitor::isComposing());
    EXPECT_FALSE(LauncherKeyMonitor::isComposing(&list.window)) << "only a search field composes";
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("か"));
    QCoreApplication::sendEvent(list.field, &commit);
    EXPECT_FALSE(LauncherKeyMonitor::isComposing(list.field));
}

} // namespace
