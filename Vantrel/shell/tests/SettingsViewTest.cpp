// The Settings form offscreen: its size, the remembered display, the opacity, the language switch,
// pausing both shortcuts while recording, and the buttons that reach the owner.
#include "core/CursorDestination.h"
#include "Vantrel/services/DisplayKey.h"
#include "Vantrel/shell/settings/RecorderButton.h"
#include "Vantrel/shell/settings/SettingsView.h"
#include "Vantrel/shell/settings/ShortcutSettingsSection.h"
#include "Vantrel/shell/tests/SettingsTestDesktop.h"
#include "tests/support/QtPrinters.h"

#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

#include <memory>
#include <vector>

namespace vantrel {
namespace {

// Operates the Settings form through its widgets over a simulated desktop, and checks both what it
// shows and what reaches the settings and the key registrations. The base class is built first, so
// both shortcuts are already registered when the form appears. Applied bindings leave the form as
// signals, which the fixture passes to the shortcut commands; other requests are noted in a list.
// Display changes and simulated key presses are only posted, so a test calls settle() before it
// looks at their result.
struct SettingsViewTest : test::SettingsTestDesktop {
    SettingsViewTest()
    {
        BundleInfo bundle;
        bundle.version = QStringLiteral("1.4");
        bundle.build = QStringLiteral("27");
        view = std::make_unique<SettingsView>(
            SettingsView::Services{settings, launcher, display, AppReleaseInfo(bundle), desktop.displays(), keys});
        // The fixture acts as the owner of the form: this connection and the next hand a binding
        // on to be applied, each to the command for its own shortcut.
        QObject::connect(view.get(), &SettingsView::shortcutApplied,
                         [this](const ShortcutBinding &b) { commands.applyShortcut(b); });
        QObject::connect(view.get(), &SettingsView::selectionShortcutApplied,
                         [this](const ShortcutBinding &b) { commands.applySelectionShortcut(b); });
        QObject::connect(view.get(), &SettingsView::chooseDisplayRequested,
                         [this] { calls.push_back("chooseDisplay"); });
        QObject::connect(view.get(), &SettingsView::permissionsRequested,
                         [this] { calls.push_back("showPermissions"); });
        QObject::connect(view.get(), &SettingsView::aboutRequested, [this] { calls.push_back("showAbout"); });
        view->show();
        view->activateWindow();
        // Recording and the focus tests need an active window.
        EXPECT_TRUE(QTest::qWaitForWindowActive(view.get()));
    }

    // Looks a widget up by its object name and type. If there is none, the failure names it and
    // the result is null.
    template<typename W>
    W *find(const char *name)
    {
        W *widget = view->findChild<W *>(QString::fromLatin1(name));
        EXPECT_TRUE(widget) << name;
        return widget;
    }
    QString text(const char *name) { return find<QLabel>(name)->text(); }
    void click(const char *name) { QTest::mouseClick(find<QPushButton>(name), Qt::LeftButton); }
    // Both shortcuts use key 49 (Space): the launcher with Super+Shift, the display choice with
    // Alt added.
    bool bothRegistered() { return keys.isRegistered(49, commandShift) && keys.isRegistered(49, commandOptionShift); }

    std::vector<std::string> calls;
    // Declared last, so it is destroyed first: the connected lambdas use calls and commands, which
    // must outlive the form.
    std::unique_ptr<SettingsView> view;
};

// The expected height is the work area less 100, at most 700 and at least 1. So 600 gives 500, 800
// gives exactly 700, 1000 is capped at 700, and 50 would give -50 and becomes 1. A missing height
// and NaN both give the full 700.
TEST(SettingsViewSizeTest, HeightFollowsTheWorkArea)
{
    struct Row {
        std::optional<double> visibleHeight;
        int height;
    };
    // A 1080-high display at twice the size has 540 logical pixels: the window must fit them.
    for (const Row &row : {Row{1000, 700}, Row{600, 500}, Row{500, 400}, Row{std::nullopt, 700}, Row{540, 440},
                           Row{450, 350}, Row{300, 200}, Row{50, 1}, Row{800, 700}, Row{NAN, 700}})
        EXPECT_EQ(SettingsView::formHeight(row.visibleHeight), row.height) << row.visibleHeight.value_or(-1);
}

// The form starts at 700, since 1055 less 100 is above the cap.
TEST_F(SettingsViewTest, SizedForTheMainScreenAndTitled)
{
    // The primary display's work area is 1055 high.
    EXPECT_EQ(view->size(), QSize(610, 700));
    EXPECT_EQ(view->windowTitle(), "Vantrel — Settings");
    // The whole display is 600 high and its work area 570. The expected 470 is 570 less 100, so it
    // is the work area that counts.
    desktop.displays().setFrame(1, {0, 0, 1024, 600}, {0, 0, 1024, 570});
    settle();
    EXPECT_EQ(view->size(), QSize(610, 470));
    EXPECT_EQ(text("settings.version"), "Version 1.4 (build 27)");
    // Told the work area of the monitor it opens on (logical pixels), it follows that one.
    view->setWorkAreaHeight(540);
    // 540 less 100 is 440: the height given by the caller has replaced the main screen's 570.
    EXPECT_EQ(view->size(), QSize(610, 440));
}

TEST_F(SettingsViewTest, TheRememberedDisplayFollowsTheConnectedOnes)
{
    EXPECT_EQ(text("settings.rememberedDisplay"), "Not selected");

    const Screen side = desktop.displays().screens().at(1);
    // Display 2 of the simulation is the one called Side; the steps below remove it and bring it
    // back.
    settings.rememberDisplay(side);
    EXPECT_EQ(text("settings.rememberedDisplay"), "Side");

    // Unplugged while the window is open, then plugged back in.
    const sim::SimDisplay kept = *desktop.displays().find(2);
    // The copy taken above keeps the display's identity, so the same one can be plugged in again.
    desktop.displays().remove(2);
    settle();
    // The choice is not forgotten, only shown as absent. That is why the name returns below
    // without a new selection.
    EXPECT_EQ(text("settings.rememberedDisplay"), "Disconnected");
    desktop.displays().add(kept);
    settle();
    EXPECT_EQ(text("settings.rememberedDisplay"), "Side");

    // Two displays with the remembered key count as none.
    desktop.displays().setUUID(1, kept.uuid);
    settle();
    EXPECT_EQ(text("settings.rememberedDisplay"), "Disconnected");
}

TEST_F(SettingsViewTest, OpacitySliderAndItsPercentage)
{
    auto *slider = find<QSlider>("settings.opacitySlider");
    EXPECT_EQ(text("settings.opacityPercent"), "100%");
    // triggerAction() moves the slider as a key press would, so the new value also goes through to
    // the settings.
    slider->triggerAction(QAbstractSlider::SliderToMinimum);
    EXPECT_DOUBLE_EQ(settings.preferences().opacity, 0.4);
    EXPECT_EQ(text("settings.opacityPercent"), "40%");
    EXPECT_EQ(slider->accessibleName(), "Launcher icon opacity");
    EXPECT_EQ(slider->accessibleDescription(), "40 percent");

    // One step is 0.05, from 0.40 to 0.45.
    slider->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_DOUBLE_EQ(settings.preferences().opacity, 0.45);
    EXPECT_EQ(text("settings.opacityPercent"), "45%");

    // A stored value between the steps shows as it is, rounded half away from zero.
    settings.setOpacity(0.875);
    // 0.875 is 87.5 percent and shows as 88, although the slider's nearest steps are 85 and 90.
    EXPECT_EQ(text("settings.opacityPercent"), "88%");
    // Showing a value between two steps must not write a rounded one back to the settings.
    EXPECT_DOUBLE_EQ(settings.preferences().opacity, 0.875);

    click("settings.restoreOpacityButton");
    EXPECT_DOUBLE_EQ(settings.preferences().opacity, 1.0);
    EXPECT_EQ(text("settings.opacityPercent"), "100%");
    EXPECT_EQ(slider->value(), slider->maximum());
}

TEST_F(SettingsViewTest, TheOpacitySliderOffersEveryTwentiethFromFortyPercentToFull)
{
    auto *slider = find<QSlider>("settings.opacitySlider");
    slider->triggerAction(QAbstractSlider::SliderToMinimum);
    QList<double> offered{settings.preferences().opacity};
    // Arrow keys and Page Up each go one step.
    for (int i = 0; i < 20; ++i) {
        // Odd turns use the page step and even ones the single step, so a difference between the
        // two would show as a gap in the list.
        slider->triggerAction(i % 2 ? QAbstractSlider::SliderPageStepAdd : QAbstractSlider::SliderSingleStepAdd);
        // From 0.40 to 1.00 takes 12 steps. The remaining 8 of the 20 turns stay at the maximum
        // and add nothing.
        if (settings.preferences().opacity != offered.back())
            offered.append(settings.preferences().opacity);
    }
    // 12 steps of 0.05 and the starting value make 13.
    ASSERT_EQ(offered.size(), 13) << "0.40, 0.45, ... 1.00";
    for (int i = 0; i < offered.size(); ++i)
        EXPECT_DOUBLE_EQ(offered[i], 0.4 + 0.05 * i);
    slider->triggerAction(QAbstractSlider::SliderPageStepSub);
    EXPECT_DOUBLE_EQ(settings.preferences().opacity, 0.95);
}

TEST_F(SettingsViewTest, ResetPositionsForgetsEverySavedPlace)
{
    const Screen main = desktop.displays().screens().at(0);
    // One place is saved with each value of the last argument, so that both kinds have something
    // to forget.
    settings.savePosition({100, 100, 64, 64}, main, false);
    settings.savePosition({200, 200, 560, 640}, main, true);
    // Without a saved place the check for emptiness after the click would prove nothing.
    ASSERT_FALSE(settings.preferences().iconPositions.empty());
    click("settings.resetPositionsButton");
    EXPECT_TRUE(settings.preferences().iconPositions.empty());
    EXPECT_TRUE(settings.preferences().listPositions.empty());
}

// A wheel turned over a control while the form scrolls past it: the control keeps its value and
// leaves the event to its parents (the scroll area) until the user gives it the keyboard focus.
TEST_F(SettingsViewTest, TheWheelChangesOnlyAControlWithTheFocus)
{
    // Sends one notch downwards (Qt counts 120 to a notch) and returns whether the event was
    // accepted.
    const auto wheel = [](QWidget &control) {
        const QPointF at = control.rect().center();
        QWheelEvent event(at, control.mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&control, &event);
        return event.isAccepted();
    };
    auto *slider = find<QSlider>("settings.opacitySlider");
    auto *language = find<QComboBox>("settings.languagePicker");
    // Opens the key list first, so that its picker is tested in the state in which a user meets
    // it.
    view->launcherSection().findChild<QToolButton *>("shortcut.keyListDisclosure")->click();
    auto *key = view->launcherSection().findChild<QComboBox *>("shortcut.keyPicker");
    ASSERT_TRUE(key);
    const int keyIndex = key->currentIndex();
    const AppLanguagePreference chosen = settings.languagePreference();
    for (QWidget *control : std::initializer_list<QWidget *>{slider, language, key}) {
        SCOPED_TRACE(control->objectName().toStdString());
        // The refusal below means something only if the control does not have the focus yet.
        ASSERT_FALSE(control->hasFocus());
        EXPECT_FALSE(wheel(*control));
        // StrongFocus takes the focus by click and Tab but not by the wheel. With WheelFocus the
        // turning itself would give the control the focus and so defeat the rule.
        EXPECT_EQ(control->focusPolicy(), Qt::StrongFocus);
    }
    // One accepted notch would have left 0.95 here, as it does at the end of this test.
    EXPECT_DOUBLE_EQ(settings.preferences().opacity, 1.0);
    EXPECT_EQ(settings.languagePreference(), chosen);
    EXPECT_EQ(key->currentIndex(), keyIndex);

    // Picked with a click or Tab, the slider follows the wheel as before.
    slider->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(slider->hasFocus());
    EXPECT_TRUE(wheel(*slider));
    // The same notch now moves the slider one step, from 1.00 to 0.95.
    EXPECT_DOUBLE_EQ(settings.preferences().opacity, 0.95);
}

TEST_F(SettingsViewTest, TheButtonsReachTheOwner)
{
    click("settings.chooseDisplayButton");
    click("settings.permissionsButton");
    click("settings.versionButton");
    // One list for the three buttons also shows that none of them sends another's request or sends
    // its own twice.
    EXPECT_EQ(calls, (std::vector<std::string>{"chooseDisplay", "showPermissions", "showAbout"}));
}

TEST_F(SettingsViewTest, ChoosingJapaneseSwitchesEveryTextAtOnce)
{
    auto *picker = find<QComboBox>("settings.languagePicker");
    EXPECT_EQ(picker->currentText(), "English");
    EXPECT_EQ(picker->itemText(0), "Follow system language");
    EXPECT_EQ(picker->itemText(1), "日本語");
    EXPECT_EQ(find<QGroupBox>("settings.languageSection")->title(), "Language");

    picker->setCurrentIndex(1);
    // Qt emits activated only when a user picks an item, not on setCurrentIndex(), so the test
    // emits it to complete the choice.
    emit picker->activated(1);
    EXPECT_EQ(settings.languagePreference(), AppLanguagePreference::japanese);
    // Read without settle(): the texts have to change during the call itself.
    EXPECT_EQ(view->windowTitle(), "Vantrel — 設定");
    EXPECT_EQ(find<QGroupBox>("settings.languageSection")->title(), "言語");
    EXPECT_EQ(picker->itemText(0), "システムの言語に従う");
    EXPECT_EQ(picker->itemText(1), "日本語");
    EXPECT_EQ(view->launcherSection().title(), "ランチャーのショートカット");
    // Only the words around the combination are translated; the key names stay as they are.
    EXPECT_EQ(view->launcherSection().recorder().text(), "Super+Shift+Space を変更…");
    EXPECT_EQ(text("settings.rememberedDisplay"), "未選択");
    EXPECT_EQ(text("settings.version"), "バージョン 1.4（ビルド 27）");
    EXPECT_EQ(find<QPushButton>("settings.resetPositionsButton")->text(), "すべてのディスプレイの位置をリセット");
}

// A reader of a language finds it under its own name, whatever the language the window is in.
TEST_F(SettingsViewTest, EachLanguageIsNamedInItself)
{
    auto *picker = find<QComboBox>("settings.languagePicker");
    // Makes Japanese the system language, so that following the system and choosing English lead
    // to different languages in the loop.
    texts.defaults.setStringList(QStringLiteral("AppleLanguages"), {QStringLiteral("ja-JP")});
    for (const AppLanguagePreference language :
         {AppLanguagePreference::system, AppLanguagePreference::english, AppLanguagePreference::japanese}) {
        settings.setLanguagePreference(language);
        EXPECT_EQ(picker->itemText(1), "日本語");
        EXPECT_EQ(picker->itemText(2), "English");
    }
    // The loop ends on Japanese, so the first entry, which names no language, is translated while
    // the other two are not.
    EXPECT_EQ(picker->itemText(0), "システムの言語に従う");
}

TEST_F(SettingsViewTest, RecordingInEitherSectionPausesBothShortcuts)
{
    ASSERT_TRUE(bothRegistered());
    // Either section must release both combinations. One that stayed registered would be taken as
    // a shortcut and could not be recorded.
    for (ShortcutSettingsSection *section : {&view->launcherSection(), &view->displaySection()}) {
        SCOPED_TRACE(section->objectName().toStdString());
        QTest::mouseClick(&section->recorder(), Qt::LeftButton);
        EXPECT_TRUE(keys.registrations().empty());
        EXPECT_TRUE(launcher.isRecording());
        EXPECT_TRUE(display.isRecording());
        // A press meanwhile does nothing.
        int presses = 0;
        launcher.onPress = [&] { ++presses; };
        keys.press(49, commandShift);
        // The press is only posted. Without this call the count would be zero even if the shortcut
        // were still active.
        settle();
        EXPECT_EQ(presses, 0);

        // Esc submits nothing, so the two unchanged combinations have to come back.
        QTest::keyClick(&section->recorder(), Qt::Key_Escape);
        EXPECT_TRUE(bothRegistered());
        EXPECT_FALSE(launcher.isRecording());
        EXPECT_FALSE(display.isRecording());
    }

    // Closing the window while recording resumes both.
    QTest::mouseClick(&view->displaySection().recorder(), Qt::LeftButton);
    EXPECT_TRUE(keys.registrations().empty());
    // Closing hides the recorder, which ends its recording. Without that, both shortcuts would
    // stay released after the window has gone.
    view->close();
    EXPECT_FALSE(view->displaySection().recorder().isRecording());
    EXPECT_TRUE(bothRegistered());
}

TEST_F(SettingsViewTest, ARecordedDisplayShortcutIsAppliedAndShownEverywhere)
{
    QTest::mouseClick(&view->displaySection().recorder(), Qt::LeftButton);
    // D has the stored code 2, and Super+Alt becomes command and option, which gives the binding
    // below.
    QTest::keyClick(&view->displaySection().recorder(), Qt::Key_D, Qt::MetaModifier | Qt::AltModifier);
    const ShortcutBinding superAltD{2, {ShortcutModifiers::command, ShortcutModifiers::option}};
    EXPECT_EQ(settings.cursorDestination().selectionShortcut, superAltD);
    EXPECT_TRUE(keys.isRegistered(2, HotKeyModifier::command | HotKeyModifier::option));
    // Changing the display shortcut leaves the launcher's registered, although both were released
    // during the recording.
    EXPECT_TRUE(keys.isRegistered(49, commandShift));
    // This caption is outside the display section, so the new binding has to reach the rest of the
    // form too.
    EXPECT_EQ(text("settings.switchDisplayCaption"),
              "If you switch the display shown by your remote connection, press Super+Alt+D to choose the new "
              "destination.");
    EXPECT_EQ(view->displaySection().findChild<QLabel *>("shortcut.current")->text(), "Super+Alt+D");

    // The launcher's combination is refused there, and the display section keeps its own.
    QTest::mouseClick(&view->displaySection().recorder(), Qt::LeftButton);
    // The recorder can receive the launcher's own combination because that is released meanwhile.
    // The refusal comes after the recording, when the binding is applied.
    QTest::keyClick(&view->displaySection().recorder(), Qt::Key_Space, Qt::MetaModifier | Qt::ShiftModifier);
    EXPECT_EQ(settings.cursorDestination().selectionShortcut, superAltD);
    EXPECT_EQ(view->displaySection().findChild<QLabel *>("shortcut.status")->text(),
              "This combination is already used by the other Vantrel shortcut. Choose a different combination.");
    // The message belongs to the section in which the user recorded; the other one shows no
    // status.
    EXPECT_TRUE(view->launcherSection().findChild<QWidget *>("shortcut.statusRow")->isHidden());
}

TEST_F(SettingsViewTest, ThePressedKeyIsReadFromTheKeyboard)
{
    // On this keyboard the key numbered 10 is 1; Shift gives it "!".
    keys.systemKeys = {{10, 18}};
    RecorderButton &recorder = view->launcherSection().recorder();
    QTest::mouseClick(&recorder, Qt::LeftButton);
    // Number 10 travels as the native scan code. Key_Exclam alone would give no known key.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Exclam, Qt::MetaModifier | Qt::ShiftModifier, 10, 0x21, 0,
                    QStringLiteral("!"));
    QCoreApplication::sendEvent(&recorder, &press);
    EXPECT_EQ(settings.preferences().shortcut,
              (ShortcutBinding{18, {ShortcutModifiers::command, ShortcutModifiers::shift}}));
    // Code 18 was also registered with Super+Shift, so the binding went the whole way from the key
    // press to the hot keys.
    EXPECT_TRUE(keys.isRegistered(18, commandShift));
}

} // namespace
} // namespace vantrel
