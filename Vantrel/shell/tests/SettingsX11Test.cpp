// The Settings window on a real X11 desktop (Xvfb, openbox): a launcher shortcut recorded from XTest
// key presses, applied and pressed; a combination another X client holds is refused and the old one
// keeps working.
#include "platform/desktop/DesktopEntries.h"
#include "platform/x11/X11Backend.h"
#include "Vantrel/services/AppSettings.h"
#include "Vantrel/services/GlobalShortcut.h"
#include "Vantrel/shell/assembly/ShortcutCommands.h"
#include "Vantrel/shell/settings/RecorderButton.h"
#include "Vantrel/shell/settings/SettingsView.h"
#include "Vantrel/shell/settings/ShortcutSettingsSection.h"
#include "tests/support/EnglishTexts.h"
#include "tests/support/QtPrinters.h"
#include "tests/x11support/X11InputClient.h"
#include "tests/x11support/X11WidgetsTest.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

#include <xcb/xcb.h>

#include <memory>

namespace vantrel {
namespace {

using test::X11InputClient;

constexpr xcb_keysym_t superL = 0xffeb, shiftL = 0xffe1, controlL = 0xffe3, space = ' ';

// One desktop and one QApplication on it for the whole suite (X11WidgetsTest); each test has its own
// backend, settings, shortcuts and Settings window.
class SettingsX11Test : public test::X11WidgetsTest {
protected:
    void SetUp() override
    {
        X11WidgetsTest::SetUp();
        input = std::make_unique<X11InputClient>(s_desktop->display());
        backend = std::make_unique<x11::X11Backend>(
            x11::XcbConnection::open(QString::fromStdString(s_desktop->display())), desktop::DesktopEntries{});
        settings = std::make_unique<AppSettings>(texts.defaults, backend->displays());
        launcher = std::make_unique<GlobalShortcut>(backend->hotKeys(), backend->executor(),
                                                    GlobalShortcut::launcherSignature);
        display =
            std::make_unique<GlobalShortcut>(backend->hotKeys(), backend->executor(), GlobalShortcut::displaySignature);
        launcher->onPress = [this] { ++launcherPresses; };
        display->onPress = [this] { ++displayPresses; };
        commands = std::make_unique<ShortcutCommands>(*settings, *launcher, *display);
        commands->registerAtLaunch();
        ASSERT_EQ(commands->shortcutStatus(), "");

        view = std::make_unique<SettingsView>(SettingsView::Services{
            *settings, *launcher, *display, AppReleaseInfo(BundleInfo{}), backend->displays(), backend->hotKeys()});
        QObject::connect(view.get(), &SettingsView::shortcutApplied,
                         [this](const ShortcutBinding &b) { commands->applyShortcut(b); });
        QObject::connect(view.get(), &SettingsView::selectionShortcutApplied,
                         [this](const ShortcutBinding &b) { commands->applySelectionShortcut(b); });
        view->show();
        view->activateWindow();
        ASSERT_TRUE(waitFor([&] { return QGuiApplication::focusWindow() == view->windowHandle(); }));
    }
    void TearDown() override
    {
        view.reset();
        commands.reset();
        launcher->unregister();
        display->unregister();
        waitFor([&] { return probe->clientList().empty(); });
        X11WidgetsTest::TearDown();
    }

    // Also wakes for the backend's connection, which the shortcuts' presses arrive on.
    bool waitFor(const std::function<bool()> &condition)
    {
        return X11WidgetsTest::waitFor(condition, {xcb_get_file_descriptor(backend->connection().get())},
                                       [&] { backend->connection().dispatchPending(); });
    }

    // The middle of a widget on the root window. The place is asked of the server: Qt learns
    // where fluxbox put the window only some time later.
    QPoint rootCentre(QWidget &widget)
    {
        const QPoint inWindow = widget.mapTo(widget.window(), widget.rect().center());
        xcb_connection_t *c = probe->connection();
        xcb_translate_coordinates_reply_t *place = xcb_translate_coordinates_reply(
            c,
            xcb_translate_coordinates(c, xcb_window_t(widget.window()->winId()), probe->root(),
                                      std::int16_t(inWindow.x()), std::int16_t(inWindow.y())),
            nullptr);
        EXPECT_TRUE(place);
        const QPoint root = place ? QPoint(place->dst_x, place->dst_y) : QPoint();
        std::free(place);
        return root;
    }
    // Clicks the middle of a widget as the user would, at its place on the root window.
    void click(QWidget &widget)
    {
        const QPoint root = rootCentre(widget);
        input->click(root.x(), root.y());
    }
    xcb_keycode_t key(xcb_keysym_t keysym) { return input->code(keysym); }

    test::EnglishTexts texts;
    std::unique_ptr<X11InputClient> input;
    std::unique_ptr<x11::X11Backend> backend;
    std::unique_ptr<AppSettings> settings;
    std::unique_ptr<GlobalShortcut> launcher;
    std::unique_ptr<GlobalShortcut> display;
    std::unique_ptr<ShortcutCommands> commands;
    std::unique_ptr<SettingsView> view;
    int launcherPresses = 0;
    int displayPresses = 0;
};

TEST_F(SettingsX11Test, ARecordedLauncherShortcutIsAppliedAndFires)
{
    RecorderButton &recorder = view->launcherSection().recorder();
    click(recorder);
    ASSERT_TRUE(waitFor([&] { return recorder.isRecording(); }));
    // Both hot keys are given back to the server while recording: nobody holds them now.
    EXPECT_FALSE(launcher->isRegistered());
    EXPECT_FALSE(display->isRegistered());

    input->press({key(superL), key(controlL), key('k')});
    const ShortcutBinding superCtrlK{40, {ShortcutModifiers::command, ShortcutModifiers::control}};
    ASSERT_TRUE(waitFor([&] { return settings->preferences().shortcut == superCtrlK; }));
    EXPECT_FALSE(recorder.isRecording());
    EXPECT_EQ(launcher->message(), QString("Shortcut set to Super+Ctrl+K."));
    EXPECT_EQ(recorder.text(), "Change Super+Ctrl+K…");
    EXPECT_TRUE(display->isRegistered());

    input->press({key(superL), key(controlL), key('k')});
    ASSERT_TRUE(waitFor([&] { return launcherPresses == 1; }));
    EXPECT_EQ(displayPresses, 0);

    // The old combination was let go: another client may take it now.
    const std::uint16_t superShift = XCB_MOD_MASK_4 | XCB_MOD_MASK_SHIFT;
    EXPECT_EQ(input->grab(key(space), superShift), 0);
    input->ungrab(key(space), superShift);
}

// The real wheel, turned over the opacity slider and the language picker while the form scrolls
// past them: the form scrolls and neither setting changes.
TEST_F(SettingsX11Test, TheWheelScrollsTheFormPastItsControls)
{
    auto *scroll = view->findChild<QScrollArea *>("settings.scroll");
    ASSERT_TRUE(scroll);
    QScrollBar *bar = scroll->verticalScrollBar();
    const AppLanguagePreference language = settings->languagePreference();
    for (const char *name : {"settings.languagePicker", "settings.opacitySlider"}) {
        SCOPED_TRACE(name);
        auto *control = view->findChild<QWidget *>(name);
        ASSERT_TRUE(control);
        bar->setValue(0);
        scroll->ensureWidgetVisible(control, 0, 60);
        ASSERT_TRUE(
            waitFor([&] { return control->visibleRegion().boundingRect().contains(control->rect().center()); }));
        const int before = bar->value();
        ASSERT_LT(before, bar->maximum());
        const QPoint at = rootCentre(*control);
        input->wheel(at.x(), at.y(), 1);
        ASSERT_TRUE(waitFor([&] { return bar->value() > before; }));
        EXPECT_FALSE(control->hasFocus());
    }
    EXPECT_DOUBLE_EQ(settings->preferences().opacity, 1.0);
    EXPECT_EQ(settings->languagePreference(), language);
}

TEST_F(SettingsX11Test, EscapeEndsRecordingAndBothShortcutsAreGrabbedAgain)
{
    const std::uint16_t superShift = XCB_MOD_MASK_4 | XCB_MOD_MASK_SHIFT;
    RecorderButton &recorder = view->displaySection().recorder();
    click(recorder);
    ASSERT_TRUE(waitFor([&] { return recorder.isRecording(); }));
    // Paused at the server: another client may take the launcher's combination meanwhile.
    ASSERT_EQ(input->grab(key(space), superShift), 0);
    input->ungrab(key(space), superShift);

    input->press({key(0xff1b)}); // Escape
    ASSERT_TRUE(waitFor([&] { return !recorder.isRecording(); }));
    EXPECT_TRUE(launcher->isRegistered());
    EXPECT_TRUE(display->isRegistered());
    EXPECT_EQ(settings->cursorDestination().selectionShortcut, ShortcutBinding::displaySelection);
    EXPECT_NE(input->grab(key(space), superShift), 0);

    input->press({key(superL), key(shiftL), key(space)});
    ASSERT_TRUE(waitFor([&] { return launcherPresses == 1; }));
    EXPECT_EQ(displayPresses, 0);
}

TEST_F(SettingsX11Test, ShiftWithADigitIsRecordedAsTheDigit)
{
    RecorderButton &recorder = view->displaySection().recorder();
    click(recorder);
    ASSERT_TRUE(waitFor([&] { return recorder.isRecording(); }));
    input->press({key(superL), key(shiftL), key('1')});
    const ShortcutBinding superShift1{18, {ShortcutModifiers::command, ShortcutModifiers::shift}};
    ASSERT_TRUE(waitFor([&] { return settings->cursorDestination().selectionShortcut == superShift1; }));

    input->press({key(superL), key(shiftL), key('1')});
    ASSERT_TRUE(waitFor([&] { return displayPresses == 1; }));
    EXPECT_EQ(launcherPresses, 0);
}

TEST_F(SettingsX11Test, ACombinationAnotherClientHoldsIsRefusedAndTheOldOneStillWorks)
{
    const std::uint16_t superAlt = XCB_MOD_MASK_4 | XCB_MOD_MASK_1;
    ASSERT_EQ(input->grab(key('j'), superAlt), 0);

    // A held combination never reaches the recorder; the key list composes it.
    ShortcutSettingsSection &section = view->launcherSection();
    section.findChild<QToolButton *>("shortcut.keyListDisclosure")->click();
    section.findChild<QCheckBox *>("shortcut.shiftBox")->click();
    section.findChild<QCheckBox *>("shortcut.altBox")->click();
    auto *picker = section.findChild<QComboBox *>("shortcut.keyPicker");
    const int j = picker->findData(38u);
    picker->setCurrentIndex(j);
    emit picker->activated(j);
    section.findChild<QPushButton *>("shortcut.applyButton")->click();

    EXPECT_EQ(section.findChild<QLabel *>("shortcut.status")->text(),
              "Super+Alt+J: Another app is using this key combination. Your setting has not changed.");
    EXPECT_FALSE(section.findChild<QWidget *>("shortcut.statusRow")->isHidden());
    EXPECT_EQ(settings->preferences().shortcut, ShortcutBinding::standard);
    EXPECT_EQ(commands->shortcutStatus(),
              "Super+Alt+J: Another app is using this key combination. Your setting has not changed.");

    input->press({key(superL), key(shiftL), key(space)});
    ASSERT_TRUE(waitFor([&] { return launcherPresses == 1; }));
    input->ungrab(key('j'), superAlt);
}

} // namespace
} // namespace vantrel
