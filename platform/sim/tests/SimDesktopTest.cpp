/*
 * Drives the simulated desktop and checks that windows, applications, displays, hot keys and
 * captures behave as scripted. Each test starts from a fresh fixture with one application, one
 * window and two displays, sets script fields on the simulated objects, then acts through the
 * control interface or on the objects themselves. Several scripts count reads, so the number and
 * order of calls in a test are part of what it checks. Posted work waits until the test runs the
 * virtual clock, so delays cost no real time.
 */
#include "platform/sim/SimDesktop.h"

#include "tests/support/RunSync.h"

#include <gtest/gtest.h>

#include <limits>

using namespace vantrel;
using namespace vantrel::sim;

namespace {

using Error = WindowControlError;

constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

// The desktop is declared first because the references below point into it and members are
// initialised in declaration order. The application and window therefore exist before the
// constructor body adds the displays.
struct Desk : ::testing::Test {
    SimDesktop desktop;
    SimApp &app = desktop.workspace().addApp(501, "Editor");
    SimWindow &window = app.addWindow({100, 50, 800, 600}, "Notes");
    SimWindowControl &control = desktop.windowControl();
    const WindowHandle handle = window.element();

    Desk()
    {
        // Each display gets its full frame, then its work area, both with a bottom-left origin.
        // Windows use a top-left origin, so the side display begins at y = 1080 - 1024 = 56 for
        // them.
        desktop.displays().add({1, "Main", {0, 0, 1920, 1080}, {0, 0, 1920, 1050}, QUuid::createUuid()});
        desktop.displays().add({2, "Side", {1920, 0, 1280, 1024}, {1920, 0, 1280, 1000}, std::nullopt});
        // Runs whatever the set-up queued, so a test that counts notices starts from an idle
        // clock.
        desktop.clock().runUntilIdle();
    }

    // Reads the position, then the size; the pair counts as one poll of the window. The result is
    // empty when either read fails, which is how the tests see a window vanish.
    std::optional<Rect> frame()
    {
        const auto p = control.position(handle);
        const auto s = control.size(handle);
        if (!p.ok() || !s.ok())
            return std::nullopt;
        return Rect(p.value(), s.value());
    }
};

} // namespace

TEST_F(Desk, ApplicationListsItsOpenWindowsInOrder)
{
    SimWindow &second = app.addWindow({0, 0, 300, 200}, std::nullopt);
    const auto both = control.windows(control.application(501));
    ASSERT_EQ(both.error(), std::nullopt);
    EXPECT_EQ(both.value(), (std::vector<WindowHandle>{window.element(), second.element()}));
    // A window without a title is still listed; the missing title shows up as noValue, unlike the
    // windowGone a closed window gives.
    EXPECT_EQ(control.title(second.element()).error(), Error::noValue);

    window.close();
    const auto left = control.windows(control.application(501));
    ASSERT_EQ(left.error(), std::nullopt);
    EXPECT_EQ(left.value(), std::vector<WindowHandle>{second.element()});
    EXPECT_EQ(control.title(window.element()).error(), Error::windowGone);
}

TEST_F(Desk, PositionAndSizeRequestsFollowTheirScript)
{
    window.positionFollow = SimWindow::Follow::afterPolls;
    window.positionDelayPolls = 2;
    EXPECT_EQ(control.move(handle, Point{10, 20}).error(), std::nullopt);
    // The first poll after the request still sees the old origin. With a delay of 2 the new one
    // appears at the second, so each frame() call here moves the script on by one.
    EXPECT_EQ(frame()->origin(), (Point{100, 50}));
    EXPECT_EQ(frame()->origin(), (Point{10, 20})); // second poll after the request
    EXPECT_EQ(window.polls(), 2);

    window.maximumSize = Size{1000, 700};
    EXPECT_EQ(control.resize(handle, Size{1500, 500}).error(), std::nullopt);
    // Each side is limited on its own: the width drops from 1500 to the maximum of 1000, while the
    // height of 500 is under 700 and stays.
    EXPECT_EQ(frame()->size(), (Size{1000, 500}));

    window.sizeBehaviour = SimWindow::SizeBehaviour::notSettable;
    // Asking whether a change is allowed succeeds with the answer false; a window that cannot be
    // resized is not an error here.
    const auto resizable = control.allows(handle, WindowChange::resize);
    EXPECT_EQ(resizable.error(), std::nullopt);
    EXPECT_EQ(resizable.valueOr(), std::optional<bool>(false));
    window.sizeBehaviour = SimWindow::SizeBehaviour::reject;
    window.sizeRejectError = Error::failed;
    EXPECT_EQ(control.resize(handle, Size{400, 300}).error(), Error::failed);
    window.positionFollow = SimWindow::Follow::never;
    // The request is accepted but has no effect, so a caller learns of the failure by reading the
    // frame back. It still holds the origin and size reached earlier.
    EXPECT_EQ(control.move(handle, Point{0, 0}).error(), std::nullopt);
    EXPECT_EQ(*frame(), (Rect{10, 20, 1000, 500}));
    EXPECT_EQ(control.move(handle, Point{notANumber, 1}).error(), Error::invalidArgument);
}

TEST_F(Desk, WindowVanishesAtTheScriptedPoll)
{
    // Polls 1 and 2 succeed and the third finds the window gone. From then on other requests fail
    // too, and the window counts as closed.
    window.vanishAtPoll = 3;
    EXPECT_TRUE(frame());
    EXPECT_TRUE(frame());
    EXPECT_FALSE(frame());
    EXPECT_EQ(control.owner(handle).error(), Error::windowGone);
    EXPECT_FALSE(window.isOpen());
}

TEST_F(Desk, ApplicationQuittingDuringAPollInvalidatesItsElements)
{
    // The callback ends the application in the middle of the second poll, so that same read
    // already fails rather than returning a last good frame.
    window.onPoll = [this](SimWindow &, int poll) {
        if (poll == 2)
            app.terminate();
    };
    EXPECT_TRUE(frame());
    EXPECT_FALSE(frame());
    EXPECT_TRUE(app.isTerminated());
    EXPECT_EQ(desktop.workspace().application(501), nullptr);
    EXPECT_EQ(control.windows(control.application(501)).error(), Error::windowGone);
}

TEST_F(Desk, FullScreenExitsThroughTheStateOrTheButton)
{
    window.fullScreen = true;
    window.fullScreenExitFollow = SimWindow::Follow::afterPolls;
    window.fullScreenExitDelayReads = 2;
    window.frameAfterFullScreenExit = Rect{200, 200, 640, 480};
    EXPECT_EQ(control.move(handle, Point{0, 0}).error(), std::nullopt); // ignored while in full screen
    EXPECT_EQ(control.leaveFullScreen(handle).error(), std::nullopt);
    // With a delay of 2 the first read still reports full screen and the second reports the exit.
    // The window then takes the scripted frame, which also shows that the ignored move to (0, 0)
    // was not kept for later.
    EXPECT_EQ(control.isFullScreen(handle).valueOr(), true);
    EXPECT_EQ(control.isFullScreen(handle).valueOr(), false);
    EXPECT_EQ(*frame(), (Rect{200, 200, 640, 480}));

    window.fullScreen = true;
    window.fullScreenSettable = false;
    window.fullScreenExitFollow = SimWindow::Follow::immediately;
    // The attribute cannot be written now, so the button is the remaining way out. Pressing it
    // ends full screen at once because the exit follows immediately.
    EXPECT_EQ(window.writeFullScreen(false).error(), Error::unsupported);
    ASSERT_EQ(window.readButton(SimButton::fullScreen).error(), std::nullopt);
    const auto actions = window.buttonActions(SimButton::fullScreen);
    ASSERT_EQ(actions.error(), std::nullopt);
    EXPECT_EQ(actions.value(), std::vector<SimButtonAction>{SimButtonAction::press});
    EXPECT_EQ(window.perform(SimButton::fullScreen, SimButtonAction::press).error(), std::nullopt);
    EXPECT_EQ(control.isFullScreen(handle).valueOr(), false);

    window.fullScreen = true;
    window.fullScreenExitRefused = true;
    EXPECT_EQ(window.perform(SimButton::fullScreen, SimButtonAction::press).error(), Error::refused);
    window.hasFullScreenAttribute = false;
    // Without the attribute the answer is empty, not false: callers can tell an unknown state from
    // a window that is not in full screen.
    EXPECT_EQ(control.isFullScreen(handle).valueOr(), std::nullopt);
}

TEST_F(Desk, MinimizedWindowRestoresAfterScriptedReads)
{
    window.minimized = true;
    window.unminimizeFollow = SimWindow::Follow::afterPolls;
    window.unminimizeDelayReads = 3;
    EXPECT_EQ(control.setMinimized(handle, false).error(), std::nullopt);
    // A delay of 3 means two reads still see the window minimized and the third sees it restored.
    EXPECT_EQ(control.isMinimized(handle).valueOr(), true);
    EXPECT_EQ(control.isMinimized(handle).valueOr(), true);
    EXPECT_EQ(control.isMinimized(handle).valueOr(), false);
}

TEST_F(Desk, ZoomFillsTheWorkAreaOfTheWindowsDisplay)
{
    ASSERT_EQ(window.readButton(SimButton::zoom).error(), std::nullopt);
    const auto kind = window.buttonKind(SimButton::zoom);
    ASSERT_EQ(kind.error(), std::nullopt);
    EXPECT_EQ(kind.value(), SimButton::zoom);
    EXPECT_EQ(window.perform(SimButton::zoom, SimButtonAction::zoom).error(), std::nullopt);
    // The work area is 1050 high and sits at the bottom of a 1080 high display, so its top is at
    // 1080 - 1050 = 30.
    EXPECT_EQ(*frame(), (Rect{0, 30, 1920, 1050})); // the main display's work area, top-left origin

    window.frame = {2000, 100, 400, 300};
    window.zoomBehaviour = SimWindow::ZoomBehaviour::overshoot;
    EXPECT_EQ(window.perform(SimButton::zoom, SimButtonAction::press).error(), std::nullopt);
    // The top is 1080 - 1000 = 80, measured from the primary display's height even for the side
    // display. Overshoot adds 20 to each side of the 1280 by 1000 work area.
    EXPECT_EQ(*frame(), (Rect{1920, 80, 1300, 1020})); // the side display, 56 below the primary's top

    window.zoomButtonActions = {SimButtonAction::press};
    // The button now offers press alone, so the zoom action that worked above is turned down.
    EXPECT_EQ(window.perform(SimButton::zoom, SimButtonAction::zoom).error(), Error::noAction);
    window.hasZoomButton = false;
    // A missing button gives different errors: noValue when it is read, windowGone when an action
    // is performed on it.
    EXPECT_EQ(window.readButton(SimButton::zoom).error(), Error::noValue);
    EXPECT_EQ(window.perform(SimButton::zoom, SimButtonAction::press).error(), Error::windowGone);
}

TEST_F(Desk, ScriptedFailuresAndPermission)
{
    // Each script is tied to one property, so the three requests below fail independently of each
    // other.
    window.readErrors[SimProperty::title] = Error::refused;
    window.malformedReads.insert(SimProperty::minimized);
    window.writeErrors[SimProperty::active] = Error::failed;
    EXPECT_EQ(control.title(handle).error(), Error::refused);
    const auto minimized = control.isMinimized(handle);
    ASSERT_FALSE(minimized.ok());
    EXPECT_EQ(minimized.error(), Error::failed); // a value the request cannot read
    EXPECT_EQ(control.activate(handle).error(), Error::failed);

    app.unresponsive = true;
    EXPECT_EQ(control.position(handle).error(), Error::refused);
    app.unresponsive = false;
    desktop.permissions().accessibility = false;
    EXPECT_EQ(control.position(handle).error(), Error::notPermitted);
    // Finding the owner works without the accessibility permission, while reading the position
    // does not.
    const auto owner = control.owner(handle);
    EXPECT_EQ(owner.error(), std::nullopt);
    EXPECT_EQ(owner.valueOr(), 501);
}

TEST_F(Desk, DisplayChangesArePostedToSubscribers)
{
    int notices = 0;
    Subscription sub = desktop.displays().subscribeChanges([&] { ++notices; });
    desktop.displays().setActive(2, false);
    EXPECT_EQ(notices, 0); // never inline
    desktop.clock().runUntilIdle();
    EXPECT_EQ(notices, 1);
    EXPECT_FALSE(desktop.displays().isActive(2));
    // The subscription is dropped before the clock runs, so a notice for the removal has nobody
    // left to tell and the count stays at 1.
    desktop.displays().remove(2);
    sub.reset();
    desktop.clock().runUntilIdle();
    EXPECT_EQ(notices, 1);
    ASSERT_EQ(desktop.displays().screens().size(), 1u);
    EXPECT_EQ(desktop.displays().displayUUID(2), std::nullopt);
}

TEST_F(Desk, PointerWarpsOnlyOntoActiveDisplays)
{
    EXPECT_EQ(desktop.pointer().moveToPoint(2, {10, 20}), 0);
    // The point is relative to the display's top-left corner: 1920 + 10 = 1930 and 56 + 20 = 76.
    EXPECT_EQ(desktop.pointer().position(), (Point{1930, 76}));
    desktop.displays().setActive(2, false);
    // An inactive display and an unknown one give the same error, and neither attempt is recorded
    // as a warp.
    EXPECT_EQ(desktop.pointer().moveToPoint(2, {10, 20}), SimPointer::illegalArgument);
    EXPECT_EQ(desktop.pointer().moveToPoint(7, {10, 20}), SimPointer::illegalArgument);
    EXPECT_EQ(desktop.pointer().warps().size(), 1u);
}

TEST_F(Desk, ActivationIsNoticedAndCanBeRefused)
{
    std::vector<std::optional<std::int32_t>> seen;
    Subscription sub =
        desktop.workspace().subscribeActivations([&](std::optional<std::int32_t> pid) { seen.push_back(pid); });
    EXPECT_TRUE(app.activate());
    desktop.clock().runUntilIdle();
    EXPECT_EQ(desktop.workspace().frontmostApplication().get(), &app);
    app.refusesActivation = true;
    EXPECT_FALSE(app.activate());
    desktop.workspace().setFrontmost(SimDesktop::ownPid);
    desktop.clock().runUntilIdle();
    // Two entries for three attempts: the refused activation changed nothing and posted nothing.
    EXPECT_EQ(seen, (std::vector<std::optional<std::int32_t>>{501, SimDesktop::ownPid}));

    const auto running = desktop.workspace().runningApplications();
    ASSERT_EQ(running.size(), 2u);
    // The desktop's own process is already in the list when the fixture adds the editor, so it
    // comes first in system order.
    EXPECT_EQ(running[0]->processIdentifier(), SimDesktop::ownPid);
    EXPECT_EQ(running[0]->activationPolicy(), ActivationPolicy::accessory);
}

TEST_F(Desk, ReopenAnswersThenOpensAWindowLater)
{
    SimApp &idle = desktop.workspace().addApp(600, "Idle");
    // Hides the fixture's window handle of the same name; here it refers to the application.
    const RunningApplicationPtr handle = desktop.workspace().application(600);
    EXPECT_FALSE(desktop.workspace().canReopen(handle));
    idle.reopen = SimApp::Reopen::opensWindow;
    idle.reopenWindowDelay = 1.0;
    ASSERT_TRUE(desktop.workspace().canReopen(handle));

    std::optional<std::int32_t> answered;
    desktop.workspace().reopen(handle, [&](std::optional<std::int32_t> pid, QString) { answered = pid; });
    EXPECT_FALSE(answered);
    // Runs the posted answer but does not move time on to the window's timer, which is due after
    // 1.0 seconds.
    desktop.clock().runUntilIdle();
    EXPECT_EQ(answered, 600);
    EXPECT_EQ(desktop.workspace().frontmostPid(), 600);
    EXPECT_TRUE(idle.windows().empty());
    desktop.clock().advanceBy(1.0);
    ASSERT_EQ(idle.windows().size(), 1u);
    EXPECT_EQ(idle.windows()[0]->title, "New Window");

    idle.reopen = SimApp::Reopen::fails;
    QString error;
    // Cleared so that the 600 from the first reopen cannot pass for an answer to this one.
    answered.reset();
    desktop.workspace().reopen(handle, [&](std::optional<std::int32_t> pid, QString e) {
        answered = pid;
        error = e;
    });
    desktop.clock().runUntilIdle();
    EXPECT_FALSE(answered);
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(Desk, HotKeysAreExclusiveAndPressesReachTheLatestHandlerFirst)
{
    SimHotKeys &keys = desktop.hotKeys();
    keys.heldElsewhere.insert({49, HotKeyModifier::command});
    HotKeys::HotKeyRef ref = 0;
    // The combination is held outside this registry, so it is refused although nothing here has
    // registered it.
    EXPECT_EQ(keys.registerHotKey(49, HotKeyModifier::command, {1, 1}, ref), HotKeyStatus::hotKeyExists);
    const std::uint32_t commandShift = HotKeyModifier::command | HotKeyModifier::shift;
    ASSERT_EQ(keys.registerHotKey(49, commandShift, {1, 2}, ref), HotKeyStatus::noError);
    HotKeys::HotKeyRef again = 0;
    // The key and modifiers decide, not the id: a different id does not make the combination free.
    EXPECT_EQ(keys.registerHotKey(49, commandShift, {2, 1}, again), HotKeyStatus::hotKeyExists);

    std::vector<std::string> calls;
    HotKeys::HandlerRef first = 0;
    HotKeys::HandlerRef second = 0;
    keys.installHandler(
        [&](HotKeyId) {
            calls.push_back("first");
            return HotKeyStatus::noError;
        },
        first);
    keys.installHandler(
        [&](HotKeyId id) {
            calls.push_back("second");
            // Id 2 is the registered hot key, so the later handler passes the press on and the
            // earlier one takes it. Returning noError here would leave "first" out of the calls.
            return id.id == 2 ? HotKeyStatus::eventNotHandled : HotKeyStatus::noError;
        },
        second);
    EXPECT_TRUE(keys.press(49, commandShift));
    EXPECT_EQ(calls, (std::vector<std::string>{"second", "first"}));
    // Being held elsewhere does not make a press arrive here; no handler is asked.
    EXPECT_FALSE(keys.press(49, HotKeyModifier::command));

    EXPECT_EQ(keys.unregisterHotKey(ref), HotKeyStatus::noError);
    EXPECT_FALSE(keys.press(49, commandShift));
    keys.symbolic.reset();
    EXPECT_EQ(keys.symbolicHotKeys(), std::nullopt);
}

TEST_F(Desk, CaptureListsWindowsAndTakesOneImage)
{
    window.captureTitle = "Notes - Editor";
    app.addWindow({0, 0, 10, 10}, "Hidden").capturable = false;
    desktop.capture().extraWindows.push_back({99, std::nullopt, std::nullopt, {0, 0, 100, 100}, 25});
    const auto windows = test::runSync(desktop.clock(), desktop.capture().shareableWindows());
    // The window marked as not capturable is left out, which leaves the editor's window and the
    // extra one after it.
    ASSERT_EQ(windows.size(), 2u);
    EXPECT_EQ(windows[0].windowNumber, std::uint32_t(window.id()));
    EXPECT_EQ(windows[0].ownerPid, 501);
    EXPECT_EQ(windows[0].title, "Notes - Editor");
    EXPECT_EQ(windows[0].frame, window.frame);
    EXPECT_EQ(windows[1].layer, 25);

    desktop.capture().captureSeconds = 0.5;
    const double start = desktop.clock().now();
    const QImage image =
        test::runSync(desktop.clock(), desktop.capture().captureWindow(std::uint32_t(window.id()), 320, 240));
    EXPECT_EQ(image.size(), QSize(320, 240));
    // The fill colour depends on the window number, so one pixel tells whether the right window
    // was captured.
    EXPECT_EQ(image.pixel(5, 5), SimCapture::colour(std::uint32_t(window.id())).rgb());
    // The wait passes on the virtual clock, so the elapsed time can be compared with the scripted
    // 0.5 seconds.
    EXPECT_DOUBLE_EQ(desktop.clock().now() - start, 0.5);

    desktop.permissions().screenCapture = false;
    EXPECT_THROW(test::runSync(desktop.clock(), desktop.capture().shareableWindows()), CaptureError);
    EXPECT_THROW(test::runSync(desktop.clock(), desktop.capture().captureWindow(1, 10, 10)), CaptureError);
}

TEST_F(Desk, PlatformBundlesTheSimulatedFacilities)
{
    Platform platform = desktop.platform();
    // Addresses are compared because the platform must refer to the desktop's own objects; a copy
    // would not follow later script changes.
    EXPECT_EQ(&platform.windowControl, &desktop.windowControl());
    EXPECT_EQ(&platform.executor, &desktop.clock());
    EXPECT_EQ(platform.workspace.ownProcessIdentifier(), SimDesktop::ownPid);
    EXPECT_TRUE(platform.permissions.requestAccessibility(false));
}
