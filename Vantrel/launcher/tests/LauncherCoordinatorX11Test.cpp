// The launcher coordinator on a real two-monitor X11 desktop (Xvfb, openbox): the global shortcut
// pressed while xterm has the focus opens the list on the remembered monitor with the keyboard,
// the pointer goes there, Esc gives the focus back, and a removed monitor leaves no panel behind.
#include "platform/desktop/DesktopEntries.h"
#include "platform/x11/X11Backend.h"
#include "Vantrel/services/WindowReturnService.h"
#include "Vantrel/launcher/coordinator/LauncherCoordinator.h"
#include "Vantrel/launcher/list/LauncherView.h"
#include "Vantrel/launcher/list/SearchField.h"
#include "Vantrel/launcher/model/LauncherModel.h"
#include "Vantrel/launcher/panels/LauncherPanel.h"
#include "Vantrel/shell/assembly/AppServices.h"
#include "tests/support/EnglishTexts.h"
#include "tests/support/QtPrinters.h"
#include "tests/x11support/ChildProcess.h"
#include "tests/x11support/RunOnEventLoop.h"
#include "tests/x11support/X11WidgetsTest.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdlib>

namespace vantrel::test {
namespace {

const ShortcutBinding superShiftK{40, {ShortcutModifiers::command, ShortcutModifiers::shift}};
const ShortcutBinding superAltShiftSpace{
    49, {ShortcutModifiers::command, ShortcutModifiers::option, ShortcutModifiers::shift}};

class LauncherCoordinatorX11Test : public X11WidgetsTest {
protected:
    void SetUp() override
    {
        X11WidgetsTest::SetUp();
        backend = std::make_unique<x11::X11Backend>(
            x11::XcbConnection::open(QString::fromStdString(s_desktop->display())), desktop::DesktopEntries{});
        services = assembleServices(backend->platform(), texts.defaults);
        coordinator = std::make_unique<LauncherCoordinator>(backend->platform(), services->permissions,
                                                            services->settings, services->windows);
        displayChanges = backend->displays().subscribeChanges([this] { coordinator->displaysChanged(); });
    }
    void TearDown() override
    {
        displayChanges.reset();
        coordinator.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        terminal.reset();
        probe->waitFor([&] { return probe->clientList().empty(); });
        X11WidgetsTest::TearDown();
    }

    // Lets Qt and the backend read and send until the condition holds.
    bool until(const std::function<bool()> &condition)
    {
        return waitFor(condition, {xcb_get_file_descriptor(backend->connection().get())}, [&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            backend->connection().sync();
            QCoreApplication::processEvents();
        });
    }

    // Runs the Qt main loop, its timers included (a move's waits), until the condition holds.
    bool runUntil(const std::function<bool()> &done, std::chrono::milliseconds limit = std::chrono::seconds(20))
    {
        QElapsedTimer timer;
        timer.start();
        while (!done()) {
            if (timer.hasExpired(limit.count()))
                return false;
            backend->connection().sync();
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        }
        return true;
    }

    Screen monitor(const char *name)
    {
        for (const Screen &s : backend->displays().screens()) {
            if (s.localizedName == QLatin1String(name))
                return s;
        }
        ADD_FAILURE() << "no monitor " << name;
        return {};
    }

    // xterm, started and focused by the window manager.
    xcb_window_t startTerminal()
    {
        const std::size_t before = probe->clientList().size();
        terminal = s_desktop->startXterm("coordinator terminal", "80x24+200+200");
        xcb_window_t window = XCB_WINDOW_NONE;
        EXPECT_TRUE(probe->waitFor([&] {
            for (xcb_window_t w : probe->clientList()) {
                if (probe->title(w) == "coordinator terminal")
                    window = w;
            }
            return window != XCB_WINDOW_NONE && probe->clientList().size() > before;
        }));
        EXPECT_EQ(s_desktop->run("xdotool", {"windowactivate", "--sync", std::to_string(window)}), 0);
        EXPECT_TRUE(probe->waitFor([&] { return probe->activeWindow() == window; }));
        return window;
    }

    // The two shortcuts as the program wires them: the launcher's toggles (giving a shown launcher
    // the keyboard first when it lacks it), the chooser's opens the chooser.
    void registerShortcuts()
    {
        services->launcherShortcut.onPress = [this] {
            if (!coordinator->isShown())
                coordinator->show(false, true);
            else if (!coordinator->takeKeyboard())
                coordinator->closeLauncher();
        };
        services->displayShortcut.onPress = [this] { coordinator->show(true, true); };
        ASSERT_EQ(services->launcherShortcut.registerBinding(superShiftK, std::nullopt, false), 0);
        ASSERT_EQ(services->displayShortcut.registerBinding(superAltShiftSpace, superShiftK, false), 0);
    }

    xcb_window_t xid(LauncherPanel *panel)
    {
        return panel ? xcb_window_t(panel->winId()) : xcb_window_t(XCB_WINDOW_NONE);
    }
    // The launcher's managed windows: every client but xterm.
    std::vector<xcb_window_t> launcherClients(xcb_window_t terminalWindow)
    {
        std::vector<xcb_window_t> list = probe->clientList();
        std::erase(list, terminalWindow);
        return list;
    }

    EnglishTexts texts;
    std::unique_ptr<x11::X11Backend> backend;
    std::unique_ptr<AppServices> services;
    std::unique_ptr<LauncherCoordinator> coordinator;
    Subscription displayChanges;
    std::unique_ptr<ChildProcess> terminal;
};

// The same desktop without a window manager.
class LauncherCoordinatorWithoutWindowManagerX11Test : public LauncherCoordinatorX11Test {
protected:
    static void SetUpTestSuite()
    {
        X11TestDesktop::Options options;
        options.windowManager.clear();
        startDesktop(options);
    }
};

TEST_F(LauncherCoordinatorX11Test, TheShortcutOpensTheListWithTheKeyboardWhileXtermWasActive)
{
    services->settings.rememberDisplay(monitor("M2"));
    registerShortcuts();
    const xcb_window_t xterm = startTerminal();

    ASSERT_EQ(s_desktop->run("xdotool", {"key", "super+shift+k"}), 0);
    ASSERT_TRUE(until([&] { return coordinator->expandedModel() != nullptr; })) << "the shortcut did not arrive";
    const std::uint32_t m1 = monitor("M1").displayID;
    const std::uint32_t m2 = monitor("M2").displayID;
    LauncherPanel *list = coordinator->panel(m2);
    LauncherPanel *icon = coordinator->panel(m1);
    ASSERT_TRUE(list && icon);
    for (xcb_window_t w : {xid(list), xid(icon)})
        probe->watch(w);

    // The icon centred near the bottom of M1, the list centred on M2, and the keyboard in the list.
    const Rect iconFrame{928, 936, 64, 64};
    const Rect listFrame{1920 + 680, 220, 560, 640};
    EXPECT_TRUE(until([&] { return probe->frame(xid(icon)) == iconFrame; }))
        << "icon at " << probe->frame(xid(icon)).value_or(Rect{}).x;
    EXPECT_TRUE(until([&] { return probe->frame(xid(list)) == listFrame; }));
    EXPECT_TRUE(until([&] { return probe->activeWindow() == xid(list); }))
        << "active window " << probe->activeWindow() << ", list " << xid(list);
    auto *view = qobject_cast<LauncherView *>(list->content());
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(until([&] { return view->searchField().hasFocus(); }));
    // The pointer where the pointer service puts it: the list's middle, 30 below its top.
    EXPECT_EQ(probe->pointer(), (Point{1920 + 960, 250}));

    // Typing reaches the search field.
    ASSERT_EQ(s_desktop->run("xdotool", {"type", "--delay", "0", "xte"}), 0);
    EXPECT_TRUE(until([&] { return coordinator->expandedModel()->query() == QStringLiteral("xte"); }))
        << coordinator->expandedModel()->query().toStdString();

    // Esc closes the launcher and gives the focus back to xterm.
    ASSERT_EQ(s_desktop->run("xdotool", {"key", "Escape"}), 0);
    EXPECT_TRUE(until([&] { return !coordinator->isShown(); }));
    EXPECT_TRUE(until([&] { return probe->activeWindow() == xterm; }));
    EXPECT_TRUE(until([&] { return launcherClients(xterm).empty(); }));

    // At once again: the same native windows come back, and the list that had the keyboard a
    // moment ago takes it again, so its keys are the launcher's.
    const xcb_window_t listWindow = xid(list);
    ASSERT_EQ(s_desktop->run("xdotool", {"key", "super+shift+k"}), 0);
    ASSERT_TRUE(until([&] { return coordinator->expandedModel() != nullptr; }));
    EXPECT_EQ(xid(coordinator->panel(m2)), listWindow);
    EXPECT_TRUE(until([&] { return probe->activeWindow() == listWindow; }));
    ASSERT_EQ(s_desktop->run("xdotool", {"type", "--delay", "0", "ab"}), 0);
    EXPECT_TRUE(until([&] { return coordinator->expandedModel()->query() == QStringLiteral("ab"); }));
    ASSERT_EQ(s_desktop->run("xdotool", {"key", "Escape"}), 0);
    EXPECT_TRUE(until([&] { return !coordinator->isShown(); }));
}

// The chooser holds the keyboard and is taken down as the list opens: the keyboard must end in the
// list every time, never back in the program that was active before (typing would go there).
TEST_F(LauncherCoordinatorX11Test, TheListOpenedFromTheChooserHoldsTheKeyboardEveryTime)
{
    registerShortcuts();
    const xcb_window_t xterm = startTerminal();
    const std::uint32_t m2 = monitor("M2").displayID;
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        ASSERT_EQ(s_desktop->run("xdotool", {"key", "super+alt+shift+space"}), 0);
        // The chooser on either monitor may hold the keyboard: fluxbox focuses the last one mapped.
        ASSERT_TRUE(until([&] {
            const std::vector<LauncherPanel *> choosers = coordinator->selectionPanels();
            return std::any_of(choosers.begin(), choosers.end(),
                               [&](LauncherPanel *chooser) { return probe->activeWindow() == xid(chooser); });
        })) << "the chooser without the keyboard; active window "
            << probe->activeWindow() << ", xterm " << xterm;

        ASSERT_EQ(s_desktop->run("xdotool", {"key", "2"}), 0);
        // What the user waits for before typing: the list in place of the chooser.
        ASSERT_TRUE(until([&] {
            LauncherPanel *list = coordinator->panel(m2);
            return coordinator->expandedModel() && list && coordinator->selectionPanels().empty()
                   && probe->frame(xid(list)) == Rect(1920 + 680, 220, 560, 640) && launcherClients(xterm).size() == 2;
        })) << "the list did not replace the chooser";
        ASSERT_EQ(s_desktop->run("xdotool", {"type", "--delay", "0", "xte"}), 0);
        EXPECT_TRUE(until([&] {
            return coordinator->expandedModel() && coordinator->expandedModel()->query() == QStringLiteral("xte");
        })) << "the search field holds \""
            << coordinator->expandedModel()->query().toStdString() << "\"; active window " << probe->activeWindow()
            << ", xterm " << xterm << ", list " << xid(coordinator->panel(m2));
        EXPECT_EQ(probe->activeWindow(), xid(coordinator->panel(m2)));

        ASSERT_EQ(s_desktop->run("xdotool", {"key", "Escape"}), 0);
        ASSERT_TRUE(until([&] { return !coordinator->isShown() && probe->activeWindow() == xterm; }))
            << "Esc did not give the keyboard back to xterm";
        if (HasFailure())
            break;
    }
}

// The move activates the moved window's application; a warning stays in the list, and the list
// must hold the keyboard while the user reads it (Esc, the arrows). When another window takes the
// keyboard from a shown launcher, the launcher shortcut gives it back instead of closing.
TEST_F(LauncherCoordinatorX11Test, AfterAMoveWithAWarningTheListKeepsTheKeyboard)
{
    services->settings.rememberDisplay(monitor("M2"));
    registerShortcuts();
    const xcb_window_t xterm = startTerminal();
    // Wider than M2 and of a fixed size: it reaches M2 with the warning that it sticks out.
    const std::unique_ptr<TestClient> owner = s_desktop->startClient(
        {"open big size=2000x700 pos=0,100 min-size=2000x700 max-size=2000x700 class=big/Big title=Big window"});
    const xcb_window_t big = owner->window("big");
    ASSERT_TRUE(probe->waitFor([&] { return probe->activeWindow() == big; }));
    ASSERT_EQ(s_desktop->run("xdotool", {"windowactivate", "--sync", std::to_string(xterm)}), 0);

    ASSERT_EQ(s_desktop->run("xdotool", {"key", "super+shift+k"}), 0);
    ASSERT_TRUE(runUntil([&] { return coordinator->expandedModel() && !coordinator->expandedModel()->isLoading(); }));
    LauncherModel *model = coordinator->expandedModel();
    LauncherPanel *list = coordinator->panel(monitor("M2").displayID);
    ASSERT_TRUE(list);
    model->setQuery(QStringLiteral("big"));
    model->activateSelection();
    ASSERT_TRUE(runUntil([&] { return model->selectedAppID() && !model->filteredWindows().empty(); }));
    model->setSelection(0);
    model->activateSelection();
    ASSERT_TRUE(runUntil([&] { return !model->isMoving(); }));
    ASSERT_TRUE(model->error()) << "the move ended without a warning";
    ASSERT_GT(probe->frame(big).value_or(Rect{}).maxX(), 1920 + 960) << "the window did not reach M2";

    auto *view = qobject_cast<LauncherView *>(list->content());
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(until([&] { return probe->activeWindow() == xid(list) && view->searchField().hasFocus(); }))
        << "active window " << probe->activeWindow() << ", moved window " << big << ", list " << xid(list);
    // Esc reaches the list: back from the window grid to the applications.
    ASSERT_EQ(s_desktop->run("xdotool", {"key", "Escape"}), 0);
    EXPECT_TRUE(until([&] { return !model->selectedAppID(); })) << "Esc did not reach the list";
    EXPECT_TRUE(coordinator->isShown());

    // Another window takes the keyboard: the shortcut gives it back, the next one closes.
    ASSERT_EQ(s_desktop->run("xdotool", {"windowactivate", "--sync", std::to_string(xterm)}), 0);
    ASSERT_TRUE(until([&] { return probe->activeWindow() == xterm && !list->isActiveWindow(); }));
    ASSERT_EQ(s_desktop->run("xdotool", {"key", "super+shift+k"}), 0);
    EXPECT_TRUE(until([&] { return probe->activeWindow() == xid(list) && view->searchField().hasFocus(); }));
    EXPECT_TRUE(coordinator->isShown());
    ASSERT_EQ(s_desktop->run("xdotool", {"key", "super+shift+k"}), 0);
    EXPECT_TRUE(until([&] { return !coordinator->isShown(); }));
}

// The destination monitor goes away while the list on it returns windows: the launcher may not be
// rebuilt in the middle of the return, and must be once it ends.
TEST_F(LauncherCoordinatorX11Test, AMonitorRemovedDuringAReturnIsAppliedWhenTheReturnEnds)
{
    services->settings.rememberDisplay(monitor("M2"));
    const xcb_window_t xterm = startTerminal();
    const std::unique_ptr<TestClient> owner = s_desktop->startClient({"open away size=500x400 pos=300,200"});
    // Moved to M2 as the list does: remembered on M1.
    std::optional<WindowRecord> record;
    ASSERT_TRUE(runUntil([&] {
        if (const RunningApplicationPtr app = backend->workspace().application(std::int32_t(owner->pid()))) {
            for (const WindowRecord &r : services->windows.accessibility.windows(*app).windows)
                record = r;
        }
        return record.has_value();
    }));
    ASSERT_TRUE(runOnEventLoop(services->windows.move.move(*record, monitor("M2").displayID, {})).isMoved());
    ASSERT_EQ(services->windows.returns.count(), 1);

    coordinator->show(false, false);
    LauncherModel *model = coordinator->expandedModel();
    ASSERT_TRUE(model);
    bool changedWhileReturning = false;
    const Subscription noticed = backend->displays().subscribeChanges(
        [&] { changedWhileReturning = changedWhileReturning || coordinator->isMoving(); });
    const QMetaObject::Connection started =
        QObject::connect(&services->windows.returns, &WindowReturnService::isRestoringChanged, [&](bool restoring) {
            if (restoring) {
                EXPECT_EQ(s_desktop->run("xrandr", {"--delmonitor", "M2"}), 0);
            }
        });
    model->returnWindows();
    ASSERT_TRUE(runUntil([&] { return !coordinator->isMoving(); }));
    QObject::disconnect(started);
    ASSERT_TRUE(changedWhileReturning) << "the monitor went away after the return";
    EXPECT_EQ(services->windows.returns.count(), 0);

    // The remembered monitor is gone: the chooser on M1, and nothing where M2 was.
    EXPECT_TRUE(runUntil([&] {
        return coordinator->displaySelection() && coordinator->panelDisplayIDs().size() == 1
               && launcherClients(xterm).size() == 3;
    })) << launcherClients(xterm).size()
        << " launcher windows";
    for (xcb_window_t w : launcherClients(xterm)) {
        if (w == owner->window("away"))
            continue;
        const std::optional<Rect> frame = probe->frame(w);
        ASSERT_TRUE(frame);
        EXPECT_LE(frame->maxX(), 1920) << "a window on the removed monitor";
    }
    ASSERT_EQ(s_desktop->run("xrandr", {"--setmonitor", "M2", "1920/508x1080/286+1920+0", "none"}), 0);
    EXPECT_TRUE(runUntil([&] { return backend->displays().screens().size() == 2; }));
    coordinator->hide();
}

TEST_F(LauncherCoordinatorX11Test, AMonitorRemovedWhileTheListIsShownLeavesNoPanelBehind)
{
    services->settings.rememberDisplay(monitor("M2"));
    const xcb_window_t xterm = startTerminal();
    coordinator->show(false, false);
    ASSERT_TRUE(coordinator->expandedModel());
    ASSERT_TRUE(until([&] { return launcherClients(xterm).size() == 2; }));

    ASSERT_EQ(s_desktop->run("xrandr", {"--delmonitor", "M2"}), 0);
    // The remembered monitor is gone: the chooser opens on M1 over its icon, and nothing else stays.
    EXPECT_TRUE(until([&] { return coordinator->displaySelection() != nullptr; }));
    EXPECT_EQ(coordinator->panelDisplayIDs(), std::vector<std::uint32_t>{monitor("M1").displayID});
    ASSERT_EQ(coordinator->selectionPanels().size(), 1u);
    const std::vector<xcb_window_t> expected{xid(coordinator->panel(monitor("M1").displayID)),
                                             xid(coordinator->selectionPanels().front())};
    EXPECT_TRUE(until([&] {
        std::vector<xcb_window_t> shown = launcherClients(xterm);
        std::vector<xcb_window_t> wanted = expected;
        std::sort(shown.begin(), shown.end());
        std::sort(wanted.begin(), wanted.end());
        return shown == wanted;
    })) << launcherClients(xterm).size()
        << " launcher windows";
    for (xcb_window_t w : launcherClients(xterm)) {
        const std::optional<Rect> frame = probe->frame(w);
        ASSERT_TRUE(frame);
        EXPECT_LE(frame->maxX(), 1920) << "a window on the removed monitor";
    }

    // M2 back: the chooser is rebuilt on both monitors.
    ASSERT_EQ(s_desktop->run("xrandr", {"--setmonitor", "M2", "1920/508x1080/286+1920+0", "none"}), 0);
    EXPECT_TRUE(until([&] { return coordinator->selectionPanels().size() == 2; }));
    EXPECT_TRUE(until([&] { return launcherClients(xterm).size() == 4; }));
    coordinator->hide();
    EXPECT_TRUE(until([&] { return launcherClients(xterm).empty(); }));
}

// Nobody hands out the keyboard: the chooser and the list take it themselves, and the list and
// standard error (once) say that a window manager is needed.
TEST_F(LauncherCoordinatorWithoutWindowManagerX11Test, PanelsTakeTheKeyboardAndTheListSaysAWindowManagerIsNeeded)
{
    registerShortcuts();
    ::testing::internal::CaptureStderr();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        ASSERT_EQ(s_desktop->run("xdotool", {"key", "super+alt+shift+space"}), 0);
        ASSERT_TRUE(until([&] {
            const std::vector<LauncherPanel *> choosers = coordinator->selectionPanels();
            return !choosers.empty() && probe->inputFocus() == xid(choosers.front());
        })) << "the chooser without the keyboard; focus "
            << probe->inputFocus();
        ASSERT_EQ(s_desktop->run("xdotool", {"key", "2"}), 0);
        ASSERT_TRUE(until([&] {
            LauncherPanel *list = coordinator->panel(monitor("M2").displayID);
            return coordinator->expandedModel() && list && probe->inputFocus() == xid(list);
        })) << "the list without the keyboard; focus "
            << probe->inputFocus();
        LauncherModel *model = coordinator->expandedModel();
        EXPECT_EQ(model->error(), LauncherModel::noWindowManagerText());
        ASSERT_EQ(s_desktop->run("xdotool", {"type", "--delay", "0", "xte"}), 0);
        EXPECT_TRUE(until([&] { return model->query() == QStringLiteral("xte"); })) << model->query().toStdString();
        ASSERT_EQ(s_desktop->run("xdotool", {"key", "Escape"}), 0);
        EXPECT_TRUE(until([&] { return !coordinator->isShown(); }));
    }
    const std::string said = ::testing::internal::GetCapturedStderr();
    const std::string text = LauncherModel::noWindowManagerText().toStdString();
    ASSERT_NE(said.find(text), std::string::npos) << said;
    EXPECT_EQ(said.find(text, said.find(text) + 1), std::string::npos) << "said more than once: " << said;
}

} // namespace
} // namespace vantrel::test
