/*
 * Drives whole window moves between two simulated displays and checks the landing frame, the user
 * text or warning, the diagnostic trace and whether the window's old place is remembered for a
 * later return. Waits run on the simulated desktop's clock, so tests can assert exact durations
 * and schedule changes in the middle of a move. A typical row adds a window, lists it to get a
 * record, scripts its behaviour and only then moves it, because listing already reads the window.
 * Rows that damage the desktop for good build their own Scene, but its moves still write to the
 * one shared diagnostics object that the fixture clears.
 */
#include "core/LanguagePreference.h"
#include "core/MemoryUserDefaults.h"
#include "core/runtime/Cancellation.h"
#include "platform/sim/SimDesktop.h"
#include "Vantrel/services/AccessibilityService.h"
#include "Vantrel/services/AppReleaseInfo.h"
#include "Vantrel/services/L10n.h"
#include "Vantrel/services/VantrelError.h"
#include "Vantrel/services/WindowMoveDiagnostics.h"
#include "Vantrel/services/WindowReturnService.h"
#include "Vantrel/services/WindowServices.h"
#include "Vantrel/services/tests/WindowReturnServiceProbe.h"
#include "tests/support/EnglishTexts.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/RunSync.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <utility>

using namespace vantrel;
using namespace vantrel::sim;

namespace {

using MoveResult = AccessibilityService::MoveResult;

// A move names its destination by this number, while a remembered placement names the display by
// its UUID key below.
constexpr std::uint32_t mainDisplay = 1;
constexpr std::uint32_t sideDisplay = 2;
const QString mainKey = QStringLiteral("6F1C2A4E-9B3D-4C55-8E71-2D0A9F3B6C18");
const QString sideKey = QStringLiteral("0B9E4D21-7A6C-4F3E-A5D8-91C2E6B0F437");
// The side display's work area in accessibility coordinates (primary top 1080, 25-point menu bar).
const Rect sideArea{1920, 205, 1440, 875};

// Last trace line of a move that ends in an exception; a move that ends with a warning does not
// write it.
const QString stopped = QStringLiteral("Stopped before verified completion.");
const QString closedText = QStringLiteral("This window has closed or is no longer available. Refresh the list.");
const QString quitText = QStringLiteral("This app has quit. Refresh the list.");

// These rectangles have their origin at the bottom left with y pointing up, while window frames
// and the trace measure down from the top of the main display. The main work area therefore
// becomes (0, 25, 1920, 1055) there, since 1080 - 1055 = 25.
void addDisplays(SimDesktop &desktop)
{
    desktop.displays().add({mainDisplay, "Main", {0, 0, 1920, 1080}, {0, 0, 1920, 1055}, QUuid(mainKey)});
    desktop.displays().add({sideDisplay, "Side", {1920, 0, 1440, 900}, {1920, 0, 1440, 875}, QUuid(sideKey)});
}

// A desktop of its own with one listed window at (100, 100), for rows that change it for good.
struct Scene {
    // Members are initialised in declaration order: the services need the desktop's platform, and
    // the references below them point into the services, so this order must stay.
    SimDesktop desktop;
    SimApp &app = desktop.workspace().addApp(501, "Editor");
    SimWindow &window = app.addWindow({100, 100, 800, 600});
    WindowServices windows{desktop.platform()};
    AccessibilityService &service = windows.accessibility;
    WindowReturnService &returns = windows.returns;
    WindowRecord record;

    Scene()
    {
        addDisplays(desktop);
        // Listed while everything still works. A row's script runs afterwards, so the move starts
        // from a record that may no longer match the window.
        record = service.windows(app).windows.at(0);
    }
    // The user text of the failed move; "<moved>" when it did not fail.
    QString failure(std::uint32_t display = sideDisplay)
    {
        // Only VantrelError is turned into text. An exception of another type leaves the helper
        // and fails the test.
        try {
            test::runSync(desktop.clock(), windows.move.move(record, display, {}));
        } catch (const VantrelError &e) {
            return e.message();
        }
        return QStringLiteral("<moved>");
    }
};

// Shared by the tests that can undo their changes by closing the window. The expected messages are
// English, and texts is also the handle through which one test switches the language.
struct WindowMoveTest : ::testing::Test {
    test::EnglishTexts texts;
    SimDesktop desktop;
    SimApp &app = desktop.workspace().addApp(501, "Editor");
    WindowServices windows{desktop.platform()};
    AccessibilityService &service = windows.accessibility;
    WindowReturnService &returns = windows.returns;

    WindowMoveTest()
    {
        addDisplays(desktop);
        // The diagnostics are one object for the whole process, so lines from an earlier test
        // would otherwise show up in this one's trace.
        WindowMoveDiagnostics::shared().clear();
    }
    ~WindowMoveTest() override { WindowMoveDiagnostics::shared().clear(); }

    // The window as the launcher lists it (listing reads the frame: script polls afterwards).
    WindowRecord listed(const SimWindow &w)
    {
        // Matched by element and not by frame or title, because several windows of the app can
        // share those.
        for (const WindowRecord &r : service.windows(app).windows) {
            if (r.element == w.element())
                return r;
        }
        ADD_FAILURE() << "window not listed";
        return {};
    }
    MoveResult move(const WindowRecord &record, std::uint32_t display = sideDisplay, std::stop_token stop = {})
    {
        // Runs the move to its end on the virtual clock, so a wait inside it advances the time
        // that elapsed measures. The default stop token can never request a stop.
        return test::runSync(desktop.clock(), windows.move.move(record, display, stop));
    }
    // The user text of a failed move.
    QString failure(const WindowRecord &record, std::uint32_t display = sideDisplay)
    {
        try {
            move(record, display);
        } catch (const VantrelError &e) {
            return e.message();
        }
        return QStringLiteral("<no error>");
    }
    static QStringList trace() { return WindowMoveDiagnostics::shared().events(); }
    // Looks for the window's element among the remembered entries, so the answer holds wherever
    // the window is now.
    bool isRemembered(const SimWindow &w) const
    {
        const auto list = returns.remembered();
        return std::any_of(list.begin(), list.end(), [&](const auto &r) { return r.window.element == w.element(); });
    }
    // Counts matching lines in the current trace, which holds just the latest move. The prefix
    // decides how much is covered: "Final" matches both "Final work area: " and "Final: ", so a
    // count of zero means that neither was written.
    static int lines(const QString &prefix)
    {
        const QStringList events = trace();
        return int(std::count_if(events.begin(), events.end(), [&](const QString &e) { return e.startsWith(prefix); }));
    }
    // Virtual seconds a call spends in its waits.
    template<typename F>
    double elapsed(F &&call)
    {
        const double start = desktop.clock().now();
        call();
        return desktop.clock().now() - start;
    }
};

} // namespace

// Follows one ordinary move from start to finish and then moves the same window again with its old
// record. The second move shows that the live window is what gets moved, and that a window already
// remembered keeps its first placement.
TEST_F(WindowMoveTest, PlainMoveCentresVerifiesTracesAndRemembers)
{
    SimWindow &w = app.addWindow({100, 100, 800, 600}, "Notes");
    const WindowRecord record = listed(w);

    MoveResult result;
    // Three verification samples 0.04 s apart; the fit itself needed no wait.
    EXPECT_NEAR(elapsed([&] { result = move(record); }), 0.12, 1e-9);

    EXPECT_TRUE(result.isMoved());
    // Centred in the side work area without resizing: x = 1920 + (1440 - 800) / 2 = 2240 and y =
    // 205 + (875 - 600) / 2 = 342.5.
    EXPECT_EQ(w.frame, (Rect{2240, 342.5, 800, 600}));
    EXPECT_EQ(app.activations(), 1);
    EXPECT_EQ(app.unhides(), 1);
    EXPECT_EQ(w.raises(), 1);
    EXPECT_TRUE(w.active);
    // The exact list also fixes the order of steps: fit, then activate and raise, then a final
    // check against the work area. The first Observed line is the frame before the position
    // request, the second the frame after it.
    EXPECT_EQ(trace(), (QStringList{
                           "Window move (AX coordinates, points)",
                           "Initial: x=100.0 y=100.0 w=800.0 h=600.0",
                           "Fit work area: x=1920.0 y=205.0 w=1440.0 h=875.0",
                           "Observed: x=100.0 y=100.0 w=800.0 h=600.0",
                           "Position request x=2240.0 y=342.5 AX=0",
                           "Observed: x=2240.0 y=342.5 w=800.0 h=600.0",
                           "Activate/raise AX=0",
                           "Final work area: x=1920.0 y=205.0 w=1440.0 h=875.0",
                           "Final: x=2240.0 y=342.5 w=800.0 h=600.0 fits=true reason=none",
                       }));

    // Remembered from the main display: offset inside its work area (0, 25, 1920, 1055).
    ASSERT_EQ(returns.count(), 1);
    const auto remembered = returns.remembered();
    // The offset is the old corner minus the work area's corner, (100 - 0, 100 - 25), so it is
    // independent of where the display sits among the others.
    EXPECT_EQ(remembered[0].placement, (WindowReturnPlacement{mainKey, {100, 75}, {800, 600}}));
    EXPECT_EQ(remembered[0].window.frame, (Rect{100, 100, 800, 600}));
    EXPECT_EQ(remembered[0].app, desktop.workspace().application(501));

    // Moved on to the main display: the first placement stays, the record passed in is untouched.
    EXPECT_TRUE(move(record, mainDisplay).isMoved());
    // Centred in the main work area: x = (1920 - 800) / 2 = 560 and y = 25 + (1055 - 600) / 2 =
    // 252.5.
    EXPECT_EQ(w.frame, (Rect{560, 252.5, 800, 600}));
    EXPECT_EQ(record.frame, (Rect{100, 100, 800, 600}));
    EXPECT_EQ(returns.count(), 1);
    EXPECT_EQ(returns.remembered()[0].placement.displayKey, mainKey);
}

// The summary gets only the bundle details as input and takes the trace from the shared
// diagnostics. Two windows with different starting frames are moved so that the two traces can be
// told apart.
TEST_F(WindowMoveTest, DiagnosticSummaryEndsWithExactlyTheLatestMovesLines)
{
    SimWindow &first = app.addWindow({100, 100, 800, 600}, "Notes");
    SimWindow &second = app.addWindow({200, 150, 640, 480}, "Draft");
    ASSERT_TRUE(move(listed(first)).isMoved());
    const QStringList firstMove = trace();
    ASSERT_TRUE(move(listed(second)).isMoved());
    const QStringList secondMove = trace();
    ASSERT_NE(firstMove, secondMove);

    BundleInfo bundle;
    bundle.version = "1.2";
    bundle.build = "34";
    bundle.identifier = "vantrel";
    const QString summary = AppReleaseInfo(bundle).diagnosticSummary();
    EXPECT_EQ(secondMove.first(), "Window move (AX coordinates, points)");
    EXPECT_TRUE(summary.endsWith("\nBundle ID: vantrel\n\n" + secondMove.join('\n'))) << summary.toStdString();
    EXPECT_FALSE(summary.contains(firstMove.at(1))) << "the earlier move's lines are gone";
}

// Separates what the record says from what the window is at the moment of the move. The live state
// alone decides whether an exit is requested, but either one being full screen is enough for the
// longer settling time.
TEST_F(WindowMoveTest, FullScreenWindowsLeaveFullScreenAndSettleLonger)
{
    struct Row {
        const char *name;
        bool listedFullScreen;
        bool isFullScreen;
        bool exitRequested;
    };
    const std::vector<Row> rows = {
        {"in full screen", true, true, true},
        {"listed in full screen, left it since", true, false, false},
        {"entered full screen after the listing", false, true, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        SimWindow &w = app.addWindow({0, 0, 1920, 1080});
        w.fullScreen = row.listedFullScreen;
        WindowRecord record = listed(w);
        ASSERT_EQ(record.isFullscreen, row.listedFullScreen);
        // Set after the listing, so in the second and third rows the record is out of date when
        // the move starts.
        w.fullScreen = row.isFullScreen;
        w.frameAfterFullScreenExit = Rect{200, 150, 1000, 700};
        // No exit will happen in this row, so the window is given its normal frame by hand;
        // otherwise it would still have the full-screen size.
        if (!row.isFullScreen)
            w.frame = *w.frameAfterFullScreenExit;

        MoveResult result;
        // Six polls of 0.1 s until out and settled, then six verification samples of 0.1 s.
        EXPECT_NEAR(elapsed([&] { result = move(record); }), 1.2, 1e-9);
        EXPECT_TRUE(result.isMoved());
        EXPECT_FALSE(w.fullScreen);
        // The frame after the exit is what gets centred: x = 1920 + (1440 - 1000) / 2 = 2140 and y
        // = 205 + (875 - 700) / 2 = 292.5.
        EXPECT_EQ(w.frame, (Rect{2140, 292.5, 1000, 700}));
        EXPECT_EQ(lines("Exit full screen accepted=true"), row.exitRequested ? 1 : 0);
        EXPECT_EQ(trace().last(), "Final: x=2140.0 y=292.5 w=1000.0 h=700.0 fits=true reason=none");
        w.close();
    }
}

// An unsupported or missing full-screen attribute counts as not being in full screen, unless the
// record was listed in full screen; that contradiction is reported as unreadable. Other read
// errors and values of the wrong type are refused too, except that a vanished window gets its own
// message.
TEST_F(WindowMoveTest, FullScreenStateReadsAndRefusals)
{
    const QString unreadable =
        QStringLiteral("Could not read this window's full-screen state. Refresh the list and try again.");
    const QString cannotExit =
        QStringLiteral("Could not exit full screen for this window. Exit full screen in its app, then try again.");
    struct Row {
        const char *name;
        bool listedFullScreen;
        std::function<void(SimWindow &)> script;
        QString expected; // empty: moved
    };
    // clang-format off
    const std::vector<Row> rows = {
        {"state unsupported: not in full screen", false,
         [](SimWindow &w) { w.readErrors[SimProperty::fullScreen] = WindowControlError::unsupported; }, {}},
        {"no value: not in full screen", false,
         [](SimWindow &w) { w.readErrors[SimProperty::fullScreen] = WindowControlError::noValue; }, {}},
        {"unsupported after being listed in full screen", true,
         [](SimWindow &w) { w.readErrors[SimProperty::fullScreen] = WindowControlError::unsupported; }, unreadable},
        {"other read error", false,
         [](SimWindow &w) { w.readErrors[SimProperty::fullScreen] = WindowControlError::refused; }, unreadable},
        {"not a Boolean", false, [](SimWindow &w) { w.malformedReads.insert(SimProperty::fullScreen); },
         unreadable},
        {"window gone", false,
         [](SimWindow &w) { w.readErrors[SimProperty::fullScreen] = WindowControlError::windowGone; }, closedText},
        {"exit refused", true, [](SimWindow &w) { w.fullScreenExitRefused = true; }, cannotExit},
        {"never leaves", true, [](SimWindow &w) { w.fullScreenExitFollow = SimWindow::Follow::never; }, cannotExit},
    };
    // clang-format on
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        SimWindow &w = app.addWindow({100, 100, 800, 600});
        w.fullScreen = row.listedFullScreen;
        const WindowRecord record = listed(w);
        // Runs after the listing, so the listing still sees a window whose reads succeed.
        row.script(w);
        if (row.expected.isEmpty()) {
            EXPECT_TRUE(move(record).isMoved());
            EXPECT_TRUE(isRemembered(w));
        } else {
            EXPECT_EQ(failure(record), row.expected);
            EXPECT_EQ(trace().last(), stopped);
            // The refusal comes before the fit: the window was never asked to change place, so
            // there is nothing to remember.
            EXPECT_EQ(w.count("write position"), 0);
            EXPECT_FALSE(isRemembered(w));
        }
        w.close();
    }
    // Failures before the fit never reach the return service.
}

TEST_F(WindowMoveTest, MinimizedWindowIsRestoredFirst)
{
    const QString stuck = QStringLiteral("Could not restore this minimized window. Restore it in its app first.");
    struct Row {
        const char *name;
        SimWindow::Follow follow;
        int delayReads;
        std::optional<WindowControlError> writeError;
        double waited;    // virtual seconds spent before the fit
        QString expected; // empty: moved
    };
    const std::vector<Row> rows = {
        {"restores at once", SimWindow::Follow::immediately, 1, std::nullopt, 0.0, {}},
        {"restores on the third check", SimWindow::Follow::afterPolls, 3, std::nullopt, 0.16, {}},
        {"restores on the twelfth check", SimWindow::Follow::afterPolls, 12, std::nullopt, 0.88, {}},
        {"stays minimized", SimWindow::Follow::never, 1, std::nullopt, 0.96, stuck},
        {"refuses the request", SimWindow::Follow::immediately, 1, WindowControlError::refused, 0.0,
         "Could not control this window (AX: -25204). Refresh the list and try again."},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        SimWindow &w = app.addWindow({100, 100, 800, 600});
        // Set before the listing, unlike the scripted behaviour below, because the record itself
        // has to say minimized.
        w.minimized = true;
        const WindowRecord record = listed(w);
        ASSERT_TRUE(record.isMinimized);
        w.unminimizeFollow = row.follow;
        w.unminimizeDelayReads = row.delayReads;
        if (row.writeError)
            w.writeErrors[SimProperty::minimized] = *row.writeError;
        if (row.expected.isEmpty()) {
            MoveResult result;
            // The added 0.12 s are the three verification samples of an ordinary move, which a
            // failed restore never reaches.
            EXPECT_NEAR(elapsed([&] { result = move(record); }), row.waited + 0.12, 1e-9);
            EXPECT_TRUE(result.isMoved());
            EXPECT_FALSE(w.minimized);
            EXPECT_TRUE(isRemembered(w));
        } else {
            QString text;
            EXPECT_NEAR(elapsed([&] { text = failure(record); }), row.waited, 1e-9);
            EXPECT_EQ(text, row.expected);
            EXPECT_EQ(w.count("write position"), 0);
            EXPECT_FALSE(isRemembered(w));
        }
        w.close();
    }
}

// 1800 x 1000 is larger than the 1440 x 875 work area, so centring alone cannot work. The zoom is
// tried first and an explicit size request is the fallback; both end exactly on the work area.
TEST_F(WindowMoveTest, LargeWindowsAreMaximizedOrResized)
{
    struct Row {
        const char *name;
        std::function<void(SimWindow &)> script;
        Rect landed;
        QString sizeLine; // a trace line the fit must have written
    };
    const std::vector<Row> rows = {
        {"zoom fills the work area", [](SimWindow &) {}, sideArea, "Normal maximize accepted=true"},
        {"zoom refused, resized", [](SimWindow &w) { w.zoomBehaviour = SimWindow::ZoomBehaviour::refuse; }, sideArea,
         "Size request w=1440.0 h=875.0 AX=0"},
        {"no zoom button, resized", [](SimWindow &w) { w.hasZoomButton = false; }, sideArea,
         "Normal maximize accepted=false"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        SimWindow &w = app.addWindow({50, 60, 1800, 1000});
        const WindowRecord record = listed(w);
        row.script(w);
        EXPECT_TRUE(move(record).isMoved());
        EXPECT_EQ(w.frame, row.landed);
        // Exactly one line: the step is not repeated once the window has landed.
        EXPECT_EQ(lines(row.sizeLine), 1);
        w.close();
    }
}

// These moves return a result with a warning instead of throwing, because the window did reach the
// other display. The warning is the user's text, and the reason at the end of the trace is the
// finer internal outcome.
TEST_F(WindowMoveTest, WindowsThatDoNotFitEndWithTheirWarning)
{
    const QString notWritable = QStringLiteral(
        "The window moved, but automatic resizing is unavailable for this window. Close this list using the × at "
        "the top right to adjust it manually.");
    const QString rejected = QStringLiteral(
        "The window moved, but the resize request was not accepted. Close this list using the × at the top right "
        "to adjust it manually.");
    const QString tooLarge = QStringLiteral(
        "The window moved, but it still extends beyond the destination screen. Close this list using the × at the "
        "top right to adjust it manually.");
    const QString unconfirmed = QStringLiteral(
        "The window moved, but its final size or position could not be confirmed. Wait for the window to settle, "
        "then try again.");
    struct Row {
        const char *name;
        std::function<void(SimWindow &)> script;
        QString warning;
        QString reason;
        QString sizeLine;
    };
    // clang-format off
    const std::vector<Row> rows = {
        {"size not settable",
         [](SimWindow &w) { w.sizeBehaviour = SimWindow::SizeBehaviour::notSettable; },
         notWritable, "resizeRejected", "Size capability writable=false AX=0"},
        {"settable query fails",
         [](SimWindow &w) { w.settableErrors[SimProperty::size] = WindowControlError::refused; },
         rejected, "resizeRejected", "Size capability writable=false AX=-25204"},
        {"size write rejected",
         [](SimWindow &w) { w.sizeBehaviour = SimWindow::SizeBehaviour::reject; },
         rejected, "resizeRejected", "Size request w=1440.0 h=875.0 AX=-25204"},
        {"size accepted but not applied",
         [](SimWindow &w) { w.sizeBehaviour = SimWindow::SizeBehaviour::ignore; },
         tooLarge, "resizeNotApplied", "Size request w=1440.0 h=875.0 AX=0"},
        {"keeps a minimum size",
         [](SimWindow &w) { w.minimumSize = Size{1600, 900}; },
         tooLarge, "resizeNotApplied", "Size request w=1440.0 h=875.0 AX=0"},
        {"never settles",
         [](SimWindow &w) {
             // This size would fit, so only the movement is at fault. Each read shifts x by 3,
             // right on odd polls and left on even ones, so two successive reads never agree.
             w.frame = {50, 60, 800, 600};
             w.onPoll = [](SimWindow &win, int poll) { win.frame.x += poll % 2 ? 3 : -3; };
         },
         unconfirmed, "unstable", "Activate/raise AX=0"},
    };
    // clang-format on
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        SimWindow &w = app.addWindow({50, 60, 1800, 1000});
        const WindowRecord record = listed(w);
        // Leaves the window at 1800 x 1000 after an accepted zoom, which forces the rows that keep
        // this size on to the resize step they are about.
        w.zoomBehaviour = SimWindow::ZoomBehaviour::ignore; // the zoom is accepted and changes nothing
        row.script(w);
        const MoveResult result = move(record);
        EXPECT_EQ(result.warning.value_or("<moved>"), row.warning);
        // At least one and not exactly one, because a fit can be run again when verification finds
        // the window out of place.
        EXPECT_GE(lines(row.sizeLine), 1);
        EXPECT_TRUE(trace().last().endsWith(" reason=" + row.reason)) << trace().last().toStdString();
        EXPECT_TRUE(trace().last().contains(" fits=false "));
        EXPECT_EQ(lines(stopped), 0);
        // The window left its place: it can be returned.
        EXPECT_TRUE(isRemembered(w));
        w.close();
    }
}

// Verification must notice a window that moved away after a successful fit. The second fit places
// it again, and since the callback reacts only to the first activation, the repaired position
// holds.
TEST_F(WindowMoveTest, SettlingBackIsRepairedByAnotherFit)
{
    SimWindow &w = app.addWindow({100, 100, 800, 600});
    const WindowRecord record = listed(w);
    // The application puts its window back where it was when it first comes to the front.
    app.onActivate = [&w](SimApp &a) {
        if (a.activations() == 1)
            w.frame = {100, 100, 800, 600};
    };
    EXPECT_TRUE(move(record).isMoved());
    EXPECT_EQ(w.frame, (Rect{2240, 342.5, 800, 600}));
    EXPECT_EQ(lines("Fit work area: "), 2);
    EXPECT_EQ(app.activations(), 2);
}

TEST_F(WindowMoveTest, FailuresBeforeTheFitRememberNothing)
{
    // Each row gets a fresh Scene, because quitting the app or revoking the permission could not
    // be undone for the next row.
    struct Row {
        const char *name;
        std::function<void(Scene &)> script;
        std::uint32_t display;
        QString expected;
        QStringList trace;
    };
    const QString header = QString(WindowMoveDiagnostics::header);
    const QString initial = QStringLiteral("Initial: x=100.0 y=100.0 w=800.0 h=600.0");
    // clang-format off
    const std::vector<Row> rows = {
        {"no accessibility permission", [](Scene &s) { s.desktop.permissions().accessibility = false; }, sideDisplay,
         "Accessibility permission is required. Open permission settings.", {header, stopped}},
        {"application quit", [](Scene &s) { s.app.terminate(); }, sideDisplay, quitText, {header, stopped}},
        {"window closed", [](Scene &s) { s.window.close(); }, sideDisplay, closedText, {header, stopped}},
        {"frame unreadable",
         [](Scene &s) { s.window.readErrors[SimProperty::size] = WindowControlError::refused; }, sideDisplay,
         closedText, {header, stopped}},
        {"unknown destination", [](Scene &) {}, 99, "The destination display is unavailable. Reopen the launcher.",
         {header, initial, stopped}},
    };
    // clang-format on
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Scene scene;
        row.script(scene);
        EXPECT_EQ(scene.failure(row.display), row.expected);
        // The Scene has its own desktop but writes to the same shared diagnostics, so the
        // fixture's trace shows its move.
        EXPECT_EQ(trace(), row.trace);
        EXPECT_EQ(scene.window.count("write position"), 0);
        EXPECT_EQ(scene.returns.count(), 0);
    }
}

// Shows where the line lies between forgetting and remembering: if the window never left its place
// nothing is stored, but once it has been positioned a failed activation or raise still leaves an
// entry to return to.
TEST_F(WindowMoveTest, PositionFailuresOfTheFit)
{
    struct Row {
        const char *name;
        std::function<void(SimWindow &)> script;
        QString expected;
        bool remembered; // whether the window had left its place
    };
    const std::vector<Row> rows = {
        {"position not settable", [](SimWindow &w) { w.positionSettable = false; },
         "This app does not allow its windows to be repositioned.", false},
        {"settable query fails",
         [](SimWindow &w) { w.settableErrors[SimProperty::position] = WindowControlError::refused; },
         "This app does not allow its windows to be repositioned.", false},
        {"position write rejected",
         [](SimWindow &w) { w.writeErrors[SimProperty::position] = WindowControlError::refused; },
         "Could not control this window (AX: -25204). Refresh the list and try again.", false},
        {"position never reached", [](SimWindow &w) { w.positionFollow = SimWindow::Follow::never; },
         "The app did not move its window to the requested position. Check for another desktop or full-screen mode.",
         false},
        {"activation refused", [this](SimWindow &) { app.refusesActivation = true; },
         "The window moved, but the app could not be brought to the front.", true},
        {"raise refused", [](SimWindow &w) { w.raiseError = WindowControlError::refused; },
         "The window moved, but could not be brought to the front. Check it in its app.", true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        SimWindow &w = app.addWindow({100, 100, 800, 600});
        const WindowRecord record = listed(w);
        row.script(w);
        EXPECT_EQ(failure(record), row.expected);
        EXPECT_EQ(trace().last(), stopped);
        // One fit only: these failures end the move at once and are not retried.
        EXPECT_EQ(lines("Fit work area: "), 1);
        EXPECT_EQ(isRemembered(w), row.remembered);
        // The refusal belongs to the app, which all rows share, so it would leak into the next row
        // if left set.
        app.refusesActivation = false;
        w.close();
    }
    // Reads the trace of the last row, the refused raise, so that row has to stay last.
    EXPECT_TRUE(trace().contains("Activate/raise AX=-25204"));
}

// Changes the desktop at a chosen point of a running move. What is remembered depends on whether
// the window can still be read afterwards: a lost display leaves it readable, while a closed
// window, an app that quit or a revoked permission does not.
TEST_F(WindowMoveTest, ChangesDuringTheMove)
{
    struct Row {
        const char *name;
        std::function<void(Scene &)> change;
        double at; // virtual seconds after the start; 0: as soon as the window reads on the side display
        QString expected;
        int remembered;
    };
    // clang-format off
    const std::vector<Row> rows = {
        {"destination display removed", [](Scene &s) { s.desktop.displays().remove(sideDisplay); }, 0,
         "The destination display was disconnected during the move.", 1},
        {"destination display removed while verifying", [](Scene &s) { s.desktop.displays().remove(sideDisplay); },
         0.05, "The destination display was disconnected during the move.", 1},
        {"window closed", [](Scene &s) { s.window.close(); }, 0, closedText, 0},
        {"window closed while verifying", [](Scene &s) { s.window.close(); }, 0.05, closedText, 0},
        {"application quits while verifying", [](Scene &s) { s.app.terminate(); }, 0.05, quitText, 0},
        // The hand-over cannot read the window without the permission either.
        {"permission revoked while verifying", [](Scene &s) { s.desktop.permissions().accessibility = false; },
         0.05, "Accessibility permission is required. Open permission settings.", 0},
    };
    // clang-format on
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Scene scene;
        bool changed = false;
        if (row.at > 0) {
            // 0.05 s falls inside the 0.12 s of verification, after the window has been placed.
            scene.desktop.clock().scheduleAfter(row.at, [&] { row.change(scene); });
        } else {
            scene.window.onPoll = [&](SimWindow &w, int) {
                // 1920 is the left edge of the side display, so this fires on the first read after
                // the position request took effect. The flag is set before the change runs, so
                // further reads cannot trigger it again.
                if (w.frame.x >= 1920 && !std::exchange(changed, true))
                    row.change(scene);
            };
        }
        EXPECT_EQ(scene.failure(), row.expected);
        EXPECT_EQ(trace().last(), stopped);
        // Covers the Final work area line as well: the move ended before its closing check was
        // written.
        EXPECT_EQ(lines("Final"), 0);
        EXPECT_EQ(scene.returns.count(), row.remembered);
        if (row.remembered) {
            EXPECT_EQ(scene.returns.remembered().at(0).placement,
                      (WindowReturnPlacement{mainKey, {100, 75}, {800, 600}}));
        }
    }
}

// (5000, 3000) lies outside both displays, so there is no work area from which an offset could be
// taken. The move itself needs only the destination.
TEST_F(WindowMoveTest, WindowOnNoDisplayMovesButIsNotRemembered)
{
    SimWindow &w = app.addWindow({5000, 3000, 800, 600});
    EXPECT_TRUE(move(listed(w)).isMoved());
    EXPECT_EQ(w.frame, (Rect{2240, 342.5, 800, 600}));
    EXPECT_EQ(returns.count(), 0);
}

// While windows are being returned, a move is refused before it resets the diagnostics or reads
// the window. The trace of the previous move therefore survives, and the poll count stays at the
// single read made by the listing.
TEST_F(WindowMoveTest, RefusedWhileReturningAndTraceKept)
{
    SimWindow &w = app.addWindow({100, 100, 800, 600});
    const WindowRecord record = listed(w);
    WindowMoveDiagnostics::shared().reset();
    WindowMoveDiagnostics::shared().append("Final: from the previous move");
    const QStringList previous = trace();

    WindowReturnServiceProbe::whileRestoring(returns, "Returning 1 of 3…", [&] {
        EXPECT_EQ(failure(record), "Returning windows…");
        texts.setLanguage(AppLanguagePreference::japanese);
        EXPECT_EQ(failure(record), L10n::entry("ja", "Returning windows…").value_or("<none>"));
    });
    EXPECT_EQ(trace(), previous);
    EXPECT_EQ(w.frame, (Rect{100, 100, 800, 600}));
    EXPECT_EQ(w.count("write position"), 0);
    EXPECT_EQ(w.polls(), 1); // the listing's read only
}

// A stop request ends the move with Cancelled at either point. The window is not moved back, so
// what matters is whether it had already been placed.
TEST_F(WindowMoveTest, CancellationEndsTheMove)
{
    SimWindow &w = app.addWindow({100, 100, 800, 600});
    const WindowRecord record = listed(w);

    // Before the move starts: nothing is asked of the window beyond the opening checks.
    std::stop_source early;
    early.request_stop();
    EXPECT_THROW(move(record, sideDisplay, early.get_token()), Cancelled);
    EXPECT_EQ(trace(), (QStringList{QString(WindowMoveDiagnostics::header), "Initial: x=100.0 y=100.0 w=800.0 h=600.0",
                                    stopped}));
    EXPECT_EQ(returns.count(), 0);

    // During the verification: the window was placed, so it is remembered.
    std::stop_source late;
    // Lands in the 0.12 s verification. The delay counts from now, so it has to be scheduled
    // directly before the move.
    desktop.clock().scheduleAfter(0.05, [&] { late.request_stop(); });
    EXPECT_THROW(move(record, sideDisplay, late.get_token()), Cancelled);
    EXPECT_EQ(trace().last(), stopped);
    EXPECT_EQ(lines("Final"), 0);
    EXPECT_EQ(w.frame, (Rect{2240, 342.5, 800, 600}));
    EXPECT_EQ(returns.count(), 1);
}

// Lets the simulated window throw an exception that the move does not expect. The original
// exception must reach the caller even if recording the old place fails too, and the return
// service must not be left in its restoring state.
TEST_F(WindowMoveTest, UnexpectedPlatformExceptionLeavesNothingBehind)
{
    SimWindow &w = app.addWindow({100, 100, 800, 600});
    const WindowRecord record = listed(w);
    int throws = 0;
    bool once = true;
    w.onPoll = [&](SimWindow &win, int) {
        // Reads at the old place succeed, so the first exception comes after the position write.
        // With once unset every later read on the side display throws; with once set only the
        // first does, until throws is reset.
        if (win.frame.x >= 1920 && (throws == 0 || !once)) {
            ++throws;
            throw std::runtime_error("backend failure");
        }
    };

    // Throws every time: the hand-over cannot read the window and the move's own error wins.
    once = false;
    EXPECT_THROW(move(record), std::runtime_error);
    EXPECT_EQ(trace().last(), stopped);
    EXPECT_EQ(throws, 2); // the fit's read, then the hand-over's read
    EXPECT_EQ(returns.count(), 0);
    EXPECT_TRUE(returns.remembered().empty());
    EXPECT_FALSE(returns.isRestoring());
    EXPECT_EQ(returns.progress(), "");

    // Throws once: the hand-over still records where the window came from.
    w.frame = {100, 100, 800, 600};
    throws = 0;
    once = true;
    EXPECT_THROW(move(record), std::runtime_error);
    EXPECT_EQ(returns.count(), 1);
    EXPECT_FALSE(returns.isRestoring());

    // Nothing stayed set: the next move runs normally.
    w.onPoll = nullptr;
    // This move starts with the window already at its target on the side display, and it still
    // runs through to the Final line.
    EXPECT_TRUE(move(record).isMoved());
    EXPECT_EQ(trace().last(), "Final: x=2240.0 y=342.5 w=800.0 h=600.0 fits=true reason=none");
}
