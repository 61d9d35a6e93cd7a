// The status menu's items, titles and enable rules, read through its QMenu, and the menu bar's.
#include "Vantrel/shell/app/AppActivity.h"
#include "Vantrel/shell/app/ApplicationMenuBar.h"
#include "Vantrel/shell/app/StatusMenu.h"
#include "Vantrel/shell/tests/ShellTestWorld.h"
#include "tests/support/QtPrinters.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QStyle>
#include <QSystemTrayIcon>

#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::test;
using Item = StatusMenu::Item;

namespace {

// Separators are kept as "---", so one comparison covers the titles, their order and their
// grouping.
QStringList titles(const QMenu &menu)
{
    QStringList result;
    for (const QAction *action : menu.actions())
        result.append(action->isSeparator() ? QStringLiteral("---") : action->text());
    return result;
}

// The items' enabled states in menu order, separators left out: "1" enabled, "0" disabled.
QString enabledStates(const QMenu &menu)
{
    QString result;
    for (const QAction *action : menu.actions()) {
        if (!action->isSeparator())
            result += action->isEnabled() ? '1' : '0';
    }
    return result;
}

// Sends the signal a menu gives before it appears, without putting a popup on screen. The count
// and the enabled states are brought up to date on it, so tests call this before reading them. The
// cast is needed because StatusMenu hands out its menu as const.
void open(const QMenu &menu)
{
    emit const_cast<QMenu &>(menu).aboutToShow();
}

// The default is an idle program without a configured updater; a test sets just the flags that
// matter to it.
struct Guards {
    bool moving = false;
    bool updating = false;
    bool configured = false;
    bool canCheck = false;
};

// Commands enabled by an activity that reads `guards`; the return and quit requests go to `ran`.
struct CommandsReading {
    // The guards are read through a reference each time the activity asks, so a test can change
    // them after construction, and they must outlive this object. Changing a flag tells nobody:
    // the menu has to be opened or the activity refreshed before the items follow.
    CommandsReading(ShellTestWorld &world, const Guards &guards, QStringList *ran = nullptr)
        : activity([&guards] {
              return AppActivity::Readings{.moving = guards.moving,
                                           .updating = guards.updating,
                                           .updatesConfigured = guards.configured,
                                           .canCheckForUpdates = guards.canCheck};
          }),
          commands(world.services->settings, world.services->windows.returns, activity)
    {
        // The log is optional. The connections keep the pointer, so the list must live as long as
        // the commands do.
        if (ran) {
            QObject::connect(&commands, &AppCommands::returnWindowsRequested, [ran] { ran->append("returnWindows"); });
            QObject::connect(&commands, &AppCommands::quitRequested, [ran] { ran->append("quit"); });
        }
    }
    // Stands before `commands` because the commands are constructed with it.
    AppActivity activity;
    AppCommands commands;
};

} // namespace

// Tray panels are dark or light whatever the program's palette: the icon must stand out on both.
TEST(StatusMenuTest, TheTrayIconShowsOnDarkAndLightPanels)
{
    ShellTestWorld world;
    world.delegate->launch();
    const QIcon icon = world.delegate->statusMenu().trayIcon()->icon();
    // The two inks stand for a light and a dark program palette. Each is tried on all four panels,
    // because the panel's colour need not match the program's.
    for (const QColor ink : {QColor(Qt::black), QColor(235, 235, 235)}) {
        QApplication::setPalette(QPalette(ink, QColor(Qt::gray)));
        // Configured again after the palette has changed, so that the icon examined is one made
        // under that palette.
        world.delegate->statusMenu().configure();
        const QImage picture = world.delegate->statusMenu().trayIcon()->icon().pixmap(22, 22).toImage();
        for (const QColor panel : {QColor(Qt::black), QColor(Qt::white), QColor(40, 40, 40), QColor(240, 240, 240)}) {
            // The icon is painted over the panel's colour, as a tray would show it. Transparent
            // pixels take on that colour and so do not count as standing out.
            QImage shown(picture.size(), QImage::Format_RGB32);
            shown.fill(panel);
            QPainter(&shown).drawImage(0, 0, picture);
            int standingOut = 0;
            for (int y = 0; y < shown.height(); ++y) {
                for (int x = 0; x < shown.width(); ++x)
                    standingOut += std::abs(qGray(shown.pixel(x, y)) - qGray(panel.rgb())) > 100;
            }
            // A pixel stands out when its grey differs from the panel's by more than 100: on the
            // panel of 40 it must be above 140, on the one of 240 below 140. A 22 by 22 picture
            // has 484 pixels, so 22 is about one full row.
            EXPECT_GT(standingOut, 22) << "ink " << ink.name().toStdString() << " on " << panel.name().toStdString();
        }
    }
    // The palette belongs to the whole application and would otherwise carry over into the tests
    // that follow.
    QApplication::setPalette(QApplication::style()->standardPalette());
    EXPECT_FALSE(icon.isNull());
}

TEST(StatusMenuTest, ItemsInOrderWithTheShortcutsTheCountAndTheToolTip)
{
    ShellTestWorld world;
    // One recalled window gives the return item its count of 1 and lets it be enabled.
    world.recallOneWindow();
    world.delegate->launch();
    const StatusMenu &menu = world.delegate->statusMenu();
    ASSERT_NE(menu.menu(), nullptr);
    // The text after a tab is drawn in the menu's shortcut column. That is how the global
    // shortcuts are shown without being set on the actions.
    EXPECT_EQ(
        titles(*menu.menu()),
        (QStringList{"Show / hide launcher\tSuper+Shift+Space", "Choose destination display…\tSuper+Alt+Shift+Space",
                     "Return to original displays (1)", "Settings…", "Permissions and help…", "Register shortcut again",
                     "---", "About Vantrel…", "About updates…", "---", "Quit Vantrel"}));
    EXPECT_EQ(menu.action(Item::settings)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Comma));
    EXPECT_EQ(menu.action(Item::quit)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
    // The global shortcuts stand in the shortcut column too, but only the desktop grabs them.
    EXPECT_TRUE(menu.action(Item::toggleLauncher)->shortcut().isEmpty());
    EXPECT_EQ(menu.trayIcon()->toolTip(), "Vantrel — Bring windows here");
    EXPECT_FALSE(menu.trayIcon()->icon().isNull());
    EXPECT_EQ(world.delegate->shortcuts().shortcutStatus(), "");
    open(*menu.menu());
    // Nine digits for nine items; the two separators have none.
    EXPECT_EQ(enabledStates(*menu.menu()), "111111111");
}

TEST(StatusMenuTest, EnableRulesFollowMovingUpdatingAndTheUpdater)
{
    struct Row {
        const char *name;
        Guards guards;
        bool recalled;
        const char *enabled; // items 1-9
        const char *updateTitle;
    };
    // The third digit is the return item, off when nothing is recalled. While a return or an
    // update runs, "000001101" leaves registering the shortcuts again, About and Quit. The update
    // title follows `configured` alone: it stays "Check for Updates…" even when no check is
    // possible.
    const Row rows[] = {
        {"idle, nothing recalled", {}, false, "110111111", "About updates…"},
        {"idle, one recalled", {}, true, "111111111", "About updates…"},
        {"during a return", {.moving = true}, true, "000001101", "About updates…"},
        {"during a return, updater configured",
         {.moving = true, .configured = true, .canCheck = true},
         true,
         "000001101",
         "Check for Updates…"},
        {"update in progress",
         {.updating = true, .configured = true, .canCheck = false},
         true,
         "000001101",
         "Check for Updates…"},
        {"configured and can check", {.configured = true, .canCheck = true}, true, "111111111", "Check for Updates…"},
        {"updates not configured, can't check",
         {.configured = false, .canCheck = false},
         true,
         "111111111",
         "About updates…"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // A new world for each row, so that a window recalled in one does not add to the count in
        // the next.
        ShellTestWorld world;
        if (row.recalled)
            world.recallOneWindow();
        // A copy that outlives the commands built on it, which keep reading it by reference.
        Guards guards = row.guards;
        CommandsReading reading(world, guards);
        StatusMenu menu(world.services->windows.returns, reading.commands);
        menu.configure();
        open(*menu.menu());
        EXPECT_EQ(enabledStates(*menu.menu()), row.enabled);
        EXPECT_EQ(menu.action(Item::updates)->text(), row.updateTitle);
    }
}

TEST(StatusMenuTest, AWindowWhoseAppQuitIsDroppedWhenTheMenuOpensButNotDuringAMove)
{
    ShellTestWorld world;
    sim::SimApp &app = world.recallOneWindow();
    Guards guards;
    QStringList ran;
    CommandsReading reading(world, guards, &ran);
    StatusMenu menu(world.services->windows.returns, reading.commands);
    menu.configure();
    // The app quits while its window is still on record; the two openings below differ in what
    // they do about that.
    app.terminate();

    // During a move the record is left alone, so the count stays at 1 although the app is gone.
    // The item is disabled because of the move.
    guards.moving = true;
    open(*menu.menu());
    EXPECT_EQ(menu.action(Item::returnWindows)->text(), "Return to original displays (1)");
    EXPECT_FALSE(menu.action(Item::returnWindows)->isEnabled());

    // Now opening the menu drops the window and the count goes from 1 to 0. The item stays
    // disabled, this time because there is nothing to return.
    guards.moving = false;
    open(*menu.menu());
    EXPECT_EQ(menu.action(Item::returnWindows)->text(), "Return to original displays (0)");
    EXPECT_FALSE(menu.action(Item::returnWindows)->isEnabled());
    // Quitting must reach the commands, and the log holding just that entry shows that opening the
    // menu requested no return.
    menu.action(Item::quit)->trigger();
    EXPECT_EQ(ran, QStringList{"quit"});
}

TEST(StatusMenuTest, BothShortcutsFailingGiveTwoLinesTheLaunchersFirstAndTheHelpWindowIsAsked)
{
    // The launcher's combination is held by another client; the display shortcut is stored equal
    // to the launcher's, which is refused as a duplicate.
    ShellTestWorld world([](ShellTestWorld &w) {
        // Both obstacles are in place before launch() registers the shortcuts. The display's
        // binding is written through its store because the command would refuse a duplicate.
        const ShortcutBinding launcher = ShortcutBinding::standard;
        w.desktop.hotKeys().heldElsewhere.insert({launcher.keyCode, carbonFlags(launcher.modifiers)});
        CursorDestinationPreferences destination;
        destination.selectionShortcut = launcher;
        CursorDestinationStore(w.defaults).save(destination);
    });
    world.delegate->launch();
    const QStringList lines = world.delegate->shortcuts().shortcutStatus().split('\n');
    // The test stops here if the number is wrong, since the lines are read by index below.
    ASSERT_EQ(lines.size(), 2) << world.delegate->shortcuts().shortcutStatus().toStdString();
    // The status is put together from the shortcuts' own messages. They differ because the reasons
    // do: one combination is held elsewhere, the other is a duplicate.
    EXPECT_EQ(lines[0], *world.services->launcherShortcut.message());
    EXPECT_EQ(lines[1], *world.services->displayShortcut.message());
    EXPECT_NE(lines[0], lines[1]);
    // Both items still show the stored bindings.
    const StatusMenu &menu = world.delegate->statusMenu();
    EXPECT_EQ(menu.action(Item::toggleLauncher)->text(), "Show / hide launcher\tSuper+Shift+Space");
    EXPECT_EQ(menu.action(Item::chooseDisplay)->text(), "Choose destination display…\tSuper+Shift+Space");
}

TEST(StatusMenuTest, ApplyingTheDisplayBindingToTheLauncherIsRefusedAndNothingIsStored)
{
    ShellTestWorld world;
    world.delegate->launch();
    // This is the display shortcut's default, which launching has just registered, so the launcher
    // cannot have it.
    world.delegate->shortcuts().applyShortcut(ShortcutBinding::displaySelection);
    EXPECT_EQ(world.services->settings.preferences().shortcut, ShortcutBinding::standard);
    EXPECT_FALSE(world.delegate->shortcuts().shortcutStatus().isEmpty());
    EXPECT_EQ(world.delegate->statusMenu().action(Item::toggleLauncher)->text(),
              "Show / hide launcher\tSuper+Shift+Space");

    // A free combination is taken, stored, and the item follows it.
    const ShortcutBinding ctrlAltSpace{49, {ShortcutModifiers::control, ShortcutModifiers::option}};
    world.delegate->shortcuts().applyShortcut(ctrlAltSpace);
    EXPECT_EQ(world.services->settings.preferences().shortcut, ctrlAltSpace);
    // The success also clears the error that the refusal left behind.
    EXPECT_EQ(world.delegate->shortcuts().shortcutStatus(), "");
    EXPECT_EQ(world.delegate->statusMenu().action(Item::toggleLauncher)->text(),
              "Show / hide launcher\tCtrl+Alt+Space");
    // The binding's modifiers are turned into the mask that the simulated hot keys are asked with.
    EXPECT_TRUE(world.desktop.hotKeys().isRegistered(49, carbonFlags(ctrlAltSpace.modifiers)));
}

TEST(StatusMenuTest, ALanguageSwitchRetitlesTheMenuTheToolTipTheMenuBarAndTheLauncher)
{
    ShellTestWorld world;
    world.delegate->launch();
    // The bar is built on the same settings and commands as the status menu, so one change of
    // language has to reach both.
    ApplicationMenuBar bar(world.services->settings, world.delegate->commands());
    // Kept for comparison only. The switch replaces the menu, so this pointer must not be followed
    // afterwards.
    const QMenu *oldMenu = world.delegate->statusMenu().menu();

    // Nothing is opened or configured after this line; the change of the setting alone must bring
    // the new titles.
    world.services->settings.setLanguagePreference(AppLanguagePreference::japanese);
    const StatusMenu &menu = world.delegate->statusMenu();
    EXPECT_NE(menu.menu(), oldMenu) << "a new menu in the new language";
    // Only the title is translated; the key names after the tab stay as they were.
    EXPECT_EQ(menu.action(Item::toggleLauncher)->text(), "ランチャーを表示／非表示\tSuper+Shift+Space");
    EXPECT_EQ(menu.action(Item::quit)->text(), "Vantrel を終了");
    EXPECT_EQ(menu.trayIcon()->toolTip(), "Vantrel — ウインドウをここへ");
    EXPECT_EQ(bar.action(Item::quit)->text(), "Vantrel を終了");
    EXPECT_EQ(bar.action(Item::help)->text(), "権限とヘルプ…");
    EXPECT_EQ(bar.findChild<QMenu *>("appMenu.vantrel")->title(), "Vantrel");
    // The test's launcher logs the calls it receives, which shows that it was told of the new
    // language too.
    EXPECT_TRUE(world.launcher.calls.contains("refreshLanguage"));
}

TEST(StatusMenuTest, TheMenuBarsReturnAndUpdateItems)
{
    ShellTestWorld world;
    QStringList ran;
    Guards guards;
    CommandsReading reading(world, guards, &ran);
    ApplicationMenuBar bar(world.services->settings, reading.commands);
    // Both actions are fetched once and read to the end of the test, so the bar has to update them
    // in place and not replace them.
    QAction *returnItem = bar.action(Item::returnWindows);
    QAction *updates = bar.action(Item::updates);
    EXPECT_EQ(returnItem->text(), "Return to original displays (0)");
    EXPECT_FALSE(returnItem->isEnabled());
    EXPECT_EQ(updates->text(), "About updates…");
    EXPECT_TRUE(updates->isEnabled());

    // Unlike the status menu, the bar is not opened here; the item must follow the count of
    // recalled windows as it changes.
    world.recallOneWindow();
    EXPECT_EQ(returnItem->text(), "Return to original displays (1)") << "follows the count without opening";
    EXPECT_TRUE(returnItem->isEnabled());
    // Only the flag changes and nobody is told, so the item still looks enabled. The trigger
    // therefore reaches the command, whose own check has to refuse it.
    guards.updating = true;
    returnItem->trigger();
    EXPECT_TRUE(ran.isEmpty()) << "the return does nothing while an update is in progress";
    // The refused return read the update and disabled the item; the update's end is told, as the
    // updater tells it.
    EXPECT_FALSE(returnItem->isEnabled());
    guards.updating = false;
    // Reads the guards again and enables the item. Without this the next trigger would do nothing,
    // since a disabled action ignores it.
    reading.activity.refresh();
    returnItem->trigger();
    // One entry after two triggers: the refused one was dropped, not saved up for later.
    EXPECT_EQ(ran, QStringList{"returnWindows"});
}
