// Putting one remembered window back at a frame on the simulated desktop.
#include "core/FullscreenExit.h"
#include "core/LanguagePreference.h"
#include "core/MemoryUserDefaults.h"
#include "core/WindowReturnVerification.h"
#include "platform/sim/SimDesktop.h"
#include "Vantrel/services/AccessibilityService.h"
#include "Vantrel/services/L10n.h"
#include "Vantrel/services/VantrelError.h"
#include "Vantrel/services/WindowRestore.h"
#include "tests/support/EnglishTexts.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/RunSync.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

using namespace vantrel;
using namespace vantrel::sim;

namespace {

// Runs the window restore against a simulated desktop and checks both how each run ends and which
// requests the window received. A scene holds the desktop, one application window and the
// services; a test first alters the simulated window or the scene, then runs the restore on the
// virtual clock, and finally reads counters and the frame. Failures arrive as exceptions, which
// the scene can turn into one string so that table rows can compare them. Together the tests pin
// down an order: preparation such as un-minimizing comes before activation, and positioning comes
// last, so an early failure leaves the frame untouched.
const Rect target{110, 60, 800, 600};
const QString goneText = QStringLiteral("The window or original display is no longer available.");

// One window on the side display, remembered from the main display; a desktop of its own, so
// that rows can change it for good.
struct Scene {
    test::EnglishTexts texts;
    // Members are built from top to bottom: the application and window references point into the
    // desktop, and both services take its platform, so the desktop has to stay above them.
    SimDesktop desktop;
    SimApp &app = desktop.workspace().addApp(501, "Editor");
    SimWindow &window = app.addWindow({2000, 300, 800, 600});
    AccessibilityService accessibility{desktop.platform()};
    WindowRestore service{desktop.platform(), accessibility};
    WindowRecord record;
    std::function<void()> validate; // none: always passes
    // Counted before the hook runs, so a validation that throws is included.
    int validations = 0;

    Scene()
    {
        desktop.displays().add({1, "Main", {0, 0, 1920, 1080}, {0, 0, 1920, 1055}, QUuid::createUuid()});
        desktop.displays().add({2, "Side", {1920, 0, 1440, 900}, {1920, 0, 1440, 875}, QUuid::createUuid()});
        // As the return service keeps it: the frame from before the move, no title or states.
        record.id = QUuid::createUuid();
        record.element = window.element();
        record.processID = 501;
        // The same 800 by 600 size as the window has now, so a scene without changes needs a new
        // position but no new size.
        record.frame = target;
    }

    void restore(const Rect &frame = target)
    {
        // The application is looked up as 501 whatever the record says. A row that sets the
        // record's process to 777 therefore hands the service a record and an application that
        // disagree.
        test::runSync(desktop.clock(), service.restore(record, desktop.workspace().application(501), frame,
                                                       [this] {
                                                           ++validations;
                                                           // The hook is read at each validation, not copied at
                                                           // the start, so a script can replace it while a
                                                           // restore is under way.
                                                           if (validate)
                                                               validate();
                                                       },
                                                       {}));
    }
    // How the restore ended: "restored", the failure's name, or the user text of a VantrelError.
    QString outcome()
    {
        // Only these three error types become text. Anything else leaves through this method,
        // which is why the test of a platform error calls the restore directly.
        try {
            restore();
        } catch (const WindowReturnVerification::Error &e) {
            return e.failure() == WindowReturnVerification::Failure::unavailable ? "unavailable" : "notRestored";
        } catch (const FullscreenExit::Error &e) {
            return QStringLiteral("full screen ") + QString::number(int(e.failure()));
        } catch (const VantrelError &e) {
            return e.message();
        }
        return QStringLiteral("restored");
    }
    // Virtual seconds the call spends in its waits.
    double elapsed(const std::function<void()> &call)
    {
        // Reads the simulated clock, so the result does not depend on how fast the test machine is
        // and can be compared with a tolerance of 1e-9.
        const double start = desktop.clock().now();
        call();
        return desktop.clock().now() - start;
    }
};

} // namespace

TEST(WindowRestoreTest, PlainWindowGoesStraightToActivationRaiseAndPositioning)
{
    Scene s;
    // Three polls of 0.08 s, the window taking the frame at once.
    EXPECT_NEAR(s.elapsed([&] { s.restore(); }), 3 * WindowRestore::positionInterval, 1e-9);
    EXPECT_EQ(s.window.frame, target);
    EXPECT_EQ(s.app.unhides(), 1);
    EXPECT_EQ(s.app.activations(), 1);
    EXPECT_EQ(s.window.raises(), 1);
    EXPECT_FALSE(s.window.active); // not made the active window
    // The size was right: only the position, requested twice.
    EXPECT_EQ(s.window.count("write position"), 2);
    EXPECT_EQ(s.window.count("write size"), 0);
    EXPECT_EQ(s.window.count("write minimized"), 0);
    EXPECT_EQ(s.window.count("write fullScreen"), 0);
    EXPECT_GT(s.validations, 0);
}

TEST(WindowRestoreTest, WindowsThatNeedPreparingEndAtTheFrame)
{
    struct Row {
        const char *name;
        std::function<void(SimWindow &)> script;
        bool resized; // a size request was needed
    };
    // clang-format off
    const std::vector<Row> rows = {
        {"other size", [](SimWindow &w) { w.frame = {2000, 300, 640, 480}; }, true},
        {"size within two points", [](SimWindow &w) { w.frame = {2000, 300, 801.5, 598}; }, false},
        {"position shows four polls late",
         [](SimWindow &w) {
             w.positionFollow = SimWindow::Follow::afterPolls;
             // One poll more than the three a plain restore takes, so the restore has to keep
             // polling while the old position still shows.
             w.positionDelayPolls = 4;
         },
         false},
        {"minimized, restored on the second read",
         [](SimWindow &w) {
             w.minimized = true;
             w.unminimizeFollow = SimWindow::Follow::afterPolls;
             w.unminimizeDelayReads = 2;
         },
         false},
        {"in full screen",
         [](SimWindow &w) {
             w.fullScreen = true;
             // In full screen the window covers the whole side display. The frame it gets on
             // leaving already has the target's size, so this row expects no size request.
             w.frame = {1920, 0, 1440, 900};
             w.frameAfterFullScreenExit = Rect{2000, 300, 800, 600};
         },
         false},
        {"full-screen state unreadable, never in full screen",
         [](SimWindow &w) { w.readErrors[SimProperty::fullScreen] = WindowControlError::refused; }, false},
    };
    // clang-format on
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // A new scene for each row, because the scripts leave flags, errors and counters behind.
        Scene s;
        row.script(s.window);
        EXPECT_EQ(s.outcome(), "restored");
        // Only the origin is compared here, since a size that is close enough is kept: 801.5 by
        // 598 differs from 800 by 600 by 1.5 and 2, causes no size request and stays as it is.
        EXPECT_EQ(s.window.frame.origin(), target.origin());
        EXPECT_FALSE(s.window.minimized);
        EXPECT_FALSE(s.window.fullScreen);
        EXPECT_EQ(s.window.count("write size"), row.resized ? 1 : 0);
        if (row.resized) {
            EXPECT_EQ(s.window.frame, target);
        }
    }
}

TEST(WindowRestoreTest, FailuresAndWhatTheyLeaveUndone)
{
    struct Row {
        const char *name;
        std::function<void(Scene &)> script;
        QString outcome;
        int activations; // how many times the application was asked to come to the front
        bool positioned; // a position request was made
    };
    // clang-format off
    const std::vector<Row> rows = {
        {"application quit before the restore", [](Scene &s) { s.app.terminate(); }, "unavailable", 0, false},
        {"window closed", [](Scene &s) { s.window.close(); }, "unavailable", 0, false},
        {"element of another process", [](Scene &s) { s.record.processID = 777; }, "unavailable", 0, false},
        {"frame unreadable", [](Scene &s) { s.window.readErrors[SimProperty::size] = WindowControlError::refused; },
         "unavailable", 0, false},
        {"application refuses to come to the front", [](Scene &s) { s.app.refusesActivation = true; },
         "unavailable", 0, false},
        {"stays minimized",
         [](Scene &s) {
             s.window.minimized = true;
             // The request is accepted but never takes effect, which ends as unavailable. In the
             // next row the request itself is refused, and that reaches the user as an error text
             // instead.
             s.window.unminimizeFollow = SimWindow::Follow::never;
         },
         "unavailable", 0, false},
        {"un-minimizing refused",
         [](Scene &s) {
             s.window.minimized = true;
             s.window.writeErrors[SimProperty::minimized] = WindowControlError::refused;
         },
         "Could not control this window (AX: -25204). Refresh the list and try again.", 0, false},
        {"position refused",
         [](Scene &s) { s.window.writeErrors[SimProperty::position] = WindowControlError::unsupported; },
         "Could not control this window (AX: -25205). Refresh the list and try again.", 1, true},
        {"window never takes the frame",
         [](Scene &s) { s.window.positionFollow = SimWindow::Follow::never; }, "notRestored", 1, true},
        {"full-screen exit refused",
         [](Scene &s) {
             s.window.fullScreen = true;
             s.window.fullScreenExitRefused = true;
         },
         QStringLiteral("full screen ") + QString::number(int(FullscreenExit::Failure::rejected)), 0, false},
        {"full screen, its state unreadable after the request: not taken as left",
         [](Scene &s) {
             s.window.fullScreen = true;
             s.window.onPoll = [](SimWindow &w, int poll) {
                 // Reads start to fail at the third poll, while the exit is being waited for. An
                 // unreadable state is tolerated for a window that was never in full screen, but
                 // here it must not count as having left, so the wait times out.
                 if (poll >= 3)
                     w.readErrors[SimProperty::fullScreen] = WindowControlError::refused;
             };
         },
         QStringLiteral("full screen ") + QString::number(int(FullscreenExit::Failure::timedOut)), 0, false},
        {"original display disconnected from the start",
         [](Scene &s) { s.validate = [] { throw VantrelError(goneText); }; }, goneText, 0, false},
        {"original display disconnected once the application came to the front",
         [](Scene &s) {
             // The display vanishes during activation, after the earlier validations have passed.
             // The row expects one activation and no position request, so validation has to run
             // again between those two steps.
             s.app.onActivate = [&s](SimApp &) { s.validate = [] { throw VantrelError(goneText); }; };
         },
         goneText, 1, false},
    };
    // clang-format on
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Scene s;
        row.script(s);
        EXPECT_EQ(s.outcome(), row.outcome);
        EXPECT_EQ(s.app.activations(), row.activations);
        // Requests count even when they fail: the row with the refused position expects true
        // although the window never moved.
        EXPECT_EQ(s.window.count("write position") > 0, row.positioned);
        EXPECT_EQ(s.window.frame, (Rect{2000, 300, 800, 600})) << "the window was left where it was";
    }
}

TEST(WindowRestoreTest, TargetsThatCannotBeWrittenAreUnavailable)
{
    Scene s;
    // A single coordinate that is not finite is enough to reject the target; the other three
    // values are ordinary.
    EXPECT_THROW(s.restore(Rect{std::numeric_limits<double>::infinity(), 60, 800, 600}),
                 WindowReturnVerification::Error);
    // The target is rejected before any position request, not after a failed one.
    EXPECT_EQ(s.window.count("write position"), 0);
    EXPECT_EQ(s.window.frame, (Rect{2000, 300, 800, 600}));
}

TEST(WindowRestoreTest, AStillMinimizedWindowGivesUpAfterTwelveChecks)
{
    Scene s;
    s.window.minimized = true;
    s.window.unminimizeFollow = SimWindow::Follow::never;
    // The whole time is spent on the un-minimize checks. Any wait for positioning would add to the
    // sum and break the equality.
    EXPECT_NEAR(s.elapsed([&] { EXPECT_EQ(s.outcome(), "unavailable"); }),
                AccessibilityService::unminimizeChecks * AccessibilityService::unminimizeInterval, 1e-9);
    // The request is sent once and the checks that follow only read the state.
    EXPECT_EQ(s.window.count("write minimized"), 1);
}

TEST(WindowRestoreTest, AnErrorOfThePlatformPassesThrough)
{
    Scene s;
    // Thrown from inside the activation step, this must come out with its own type rather than be
    // turned into one of the restore's failures.
    s.app.onActivate = [](SimApp &) { throw std::runtime_error("hook failed"); };
    EXPECT_THROW(s.restore(), std::runtime_error);
}
