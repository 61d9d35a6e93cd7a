// Returning every remembered window to its original display on the simulated desktop.
#include "core/LanguagePreference.h"
#include "core/MemoryUserDefaults.h"
#include "core/runtime/Spawn.h"
#include "platform/sim/SimDesktop.h"
#include "Vantrel/services/L10n.h"
#include "Vantrel/services/WindowReturnService.h"
#include "Vantrel/services/WindowServices.h"
#include "tests/support/EnglishTexts.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/RunSync.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>

using namespace vantrel;
using namespace vantrel::sim;

namespace {

// The scene registers each number together with the UUID of the same display. Tests use the number
// to resize, deactivate or remove a screen, while a remembered placement names its display by the
// UUID text.
constexpr std::uint32_t mainDisplay = 1;
constexpr std::uint32_t sideDisplay = 2;
const QString mainKey = QStringLiteral("6F1C2A4E-9B3D-4C55-8E71-2D0A9F3B6C18");
const QString sideKey = QStringLiteral("0B9E4D21-7A6C-4F3E-A5D8-91C2E6B0F437");
// The work areas in accessibility coordinates (primary top 1080, 25-point bars).
const Rect mainArea{0, 25, 1920, 1055};
// Screen coordinates count up from the bottom of the primary display, accessibility coordinates
// count down from its top. The visible side area starts at 0 and is 875 high, so its top edge here
// is 1080 - (0 + 875) = 205; for the main area it is 1080 - (0 + 1055) = 25.
const Rect sideArea{1920, 205, 1440, 875};
const Rect mainFrame{0, 0, 1920, 1080};
const Rect mainVisible{0, 0, 1920, 1055}; // screen coordinates

// The expected sentences are written out here, so a changed wording fails the tests. Chained arg
// calls fill the lowest remaining number first: returned goes to %1, remaining to %2. The noun
// stays plural for one window too.
QString returnedText(int returned, int remaining)
{
    return QStringLiteral("Returned %1 windows to their original displays. %2 remaining.").arg(returned).arg(remaining);
}
QString reconnectText(int n)
{
    return QStringLiteral("Reconnect the original displays for %1 windows, then retry.").arg(n);
}
QString failedText(int n)
{
    return QStringLiteral("Could not return %1 windows to their original displays. Please try again.").arg(n);
}
QString removedText(int n)
{
    return QStringLiteral("Removed %1 closed windows from the list.").arg(n);
}

// A desktop of its own with two displays, the return service and what it announced.
struct Scene {
    // Members are built in this order and destroyed in reverse. The texts come first and so
    // outlast the service, and the desktop must exist before the services take its platform.
    test::EnglishTexts texts;
    SimDesktop desktop;
    WindowServices windows{desktop.platform()};
    WindowReturnService &service = windows.returns;
    std::vector<bool> restoringNotices;
    QStringList progressNotices;
    // Counts up so that each application has its own process number; a window's process is part of
    // what tells it from others.
    std::int32_t nextPid = 501;

    Scene()
    {
        desktop.displays().add({mainDisplay, "Main", mainFrame, mainVisible, QUuid(mainKey)});
        desktop.displays().add({sideDisplay, "Side", {1920, 0, 1440, 900}, {1920, 0, 1440, 875}, QUuid(sideKey)});
        // Both recorders run directly inside the signal, so the lists keep the exact order of the
        // notices. They capture this, so a scene must stay where it was built.
        QObject::connect(&service, &WindowReturnService::isRestoringChanged,
                         [this](bool restoring) { restoringNotices.push_back(restoring); });
        QObject::connect(&service, &WindowReturnService::progressChanged,
                         [this](const QString &progress) { progressNotices.append(progress); });
    }

    SimApp &app() { return desktop.workspace().addApp(nextPid++, "App"); }
    // A window moved from `original` on the main display to the side display.
    SimWindow &movedFromMain(SimApp &owner, const Rect &original = {110, 60, 800, 600})
    {
        // The window now stands on the side display, which starts at x = 1920, and keeps its
        // original size. A plain return therefore only has to change its position.
        return moved(owner, {2000, 300, original.width, original.height}, original, mainKey, mainArea);
    }
    // A window moved from `original` on the side display to the main display.
    SimWindow &movedFromSide(SimApp &owner, const Rect &original = {2000, 300, 800, 600})
    {
        return moved(owner, {100, 100, original.width, original.height}, original, sideKey, sideArea);
    }
    // The window must exist and stand away from `original` before remember is called: the service
    // reads its frame and stores nothing if each value is within half a point of the original.
    // Both callers put it on the other display.
    SimWindow &moved(SimApp &owner, const Rect &now, const Rect &original, const QString &key, const Rect &area)
    {
        SimWindow &w = owner.addWindow(now);
        WindowRecord record;
        record.id = QUuid::createUuid();
        record.element = w.element();
        record.processID = w.pid();
        record.frame = now;
        service.remember(record, desktop.workspace().application(w.pid()), original, key, area);
        return w;
    }
    // The return is a coroutine that waits on the desktop's simulated clock, so runSync needs that
    // clock to bring it to its summary.
    QString restoreAll() { return test::runSync(desktop.clock(), service.restoreAll()); }
    void expectIdle() const
    {
        EXPECT_FALSE(service.isRestoring());
        EXPECT_EQ(service.progress(), "");
        // A refused second run announces nothing; every run announces its start and its end.
        if (!restoringNotices.empty()) {
            // The exact pair means at most one full run per scene: a second one would leave four
            // notices and fail here.
            EXPECT_EQ(restoringNotices, (std::vector<bool>{true, false}));
        }
        if (!progressNotices.empty()) {
            // Only the last text is checked, because how many came before depends on the number of
            // windows.
            EXPECT_EQ(progressNotices.last(), "");
        }
    }
};

} // namespace

// Each row prepares a scene, runs one return and compares the whole summary. A window closed
// before the run is counted as removed. One that disappears during the run is in none of the
// numbers, so returned plus remaining can be less than what was listed at the start.
TEST(WindowReturnRunTest, SummaryTable)
{
    struct Row {
        const char *name;
        // Sets the scene up; returns the windows that must end at their original frames.
        std::function<std::vector<std::pair<SimWindow *, Rect>>(Scene &)> script;
        QString summary;
        // Windows still listed after the run, ready for another try. In each row this is the sum
        // of the reconnect and failed counts: the last row has 1 + 1 = 2.
        int remaining;
    };
    // clang-format off
    const std::vector<Row> rows = {
        {"nothing remembered", [](Scene &) { return std::vector<std::pair<SimWindow *, Rect>>{}; },
         returnedText(0, 0), 0},
        {"nothing left once closed windows are pruned",
         [](Scene &s) {
             // One window is closed before its application quits and the other goes with it. Each
             // is counted once, giving 2 removed, and the summary still opens with the sentence
             // for zero returned.
             SimApp &gone = s.app();
             s.movedFromMain(gone);
             s.movedFromMain(gone).close();
             gone.terminate();
             return std::vector<std::pair<SimWindow *, Rect>>{};
         },
         returnedText(0, 0) + " " + removedText(2), 0},
        {"windows from both displays go back",
         [](Scene &s) {
             SimApp &a = s.app();
             SimWindow &one = s.movedFromMain(a, {110, 60, 800, 600});
             SimWindow &two = s.movedFromMain(a, {900, 400, 640, 480});
             SimWindow &three = s.movedFromSide(s.app(), {2100, 250, 700, 500});
             return std::vector<std::pair<SimWindow *, Rect>>{
                 {&one, {110, 60, 800, 600}}, {&two, {900, 400, 640, 480}}, {&three, {2100, 250, 700, 500}}};
         },
         returnedText(3, 0), 0},
        {"the original display became smaller: pushed and shrunk into it",
         [](Scene &s) {
             SimWindow &w = s.movedFromMain(s.app(), {1500, 700, 800, 600});
             // The remembered offset is (1500, 700 - 25 = 675). In the new area that would put the
             // right edge at 2300 and the bottom at 1300, past 1600 and 900. The size still fits,
             // so the window is pushed back to x = 1600 - 800 = 800 and y = 900 - 600 = 300.
             s.desktop.displays().setFrame(mainDisplay, {0, 0, 1600, 900}, {0, 0, 1600, 875});
             // The side display keeps its place; the work area is now (0, 25, 1600, 875).
             return std::vector<std::pair<SimWindow *, Rect>>{{&w, {800, 300, 800, 600}}};
         },
         returnedText(1, 0), 0},
        {"three windows whose display was removed",
         [](Scene &s) {
             SimApp &a = s.app();
             for (int i = 0; i < 3; ++i)
                 s.movedFromSide(a);
             // The display goes away only after the windows were remembered, so their key no
             // longer matches a screen. They count as waiting for a reconnect, not as failed, and
             // stay listed.
             s.desktop.displays().remove(sideDisplay);
             return std::vector<std::pair<SimWindow *, Rect>>{};
         },
         returnedText(0, 3) + " " + reconnectText(3), 3},
        {"original display inactive",
         [](Scene &s) {
             s.movedFromSide(s.app());
             // The display is still attached here, yet an inactive one is treated like a missing
             // one.
             s.desktop.displays().setActive(sideDisplay, false);
             return std::vector<std::pair<SimWindow *, Rect>>{};
         },
         returnedText(0, 1) + " " + reconnectText(1), 1},
        {"trust revoked with four windows",
         [](Scene &s) {
             for (int i = 0; i < 4; ++i)
                 s.movedFromMain(s.app());
             // Without the permission the opening prune cannot tell whether a window is gone, so
             // all four stay listed and count as failed.
             s.desktop.permissions().accessibility = false;
             return std::vector<std::pair<SimWindow *, Rect>>{};
         },
         returnedText(0, 4) + " " + failedText(4), 4},
        {"trust revoked after the first window went back: the rest fail untried",
         [](Scene &s) {
             SimWindow &first = s.movedFromMain(s.app());
             s.movedFromMain(s.app());
             s.movedFromMain(s.app());
             // Connected after the three remember calls, because each of them also changes the
             // count and would revoke the permission during setup. In the run, the first change
             // comes when the first window leaves the list.
             QObject::connect(&s.service, &WindowReturnService::countChanged,
                              [&s] { s.desktop.permissions().accessibility = false; });
             return std::vector<std::pair<SimWindow *, Rect>>{{&first, {110, 60, 800, 600}}};
         },
         returnedText(1, 2) + " " + failedText(2), 2},
        {"trust revoked and an application quit after the opening prune: its window goes without a count",
         [](Scene &s) {
             SimApp &quitting = s.app();
             s.movedFromMain(quitting);
             s.movedFromMain(s.app());
             // The first progress text comes after the opening prune, so this quit is not counted
             // as removed. The window of the quit application is dropped even though the
             // permission is gone; the other one fails.
             QObject::connect(&s.service, &WindowReturnService::progressChanged, [&s, &quitting] {
                 quitting.terminate();
                 s.desktop.permissions().accessibility = false;
             });
             return std::vector<std::pair<SimWindow *, Rect>>{};
         },
         returnedText(0, 1) + " " + failedText(1), 1},
        {"a window closed while it is returned",
         [](Scene &s) {
             SimWindow &closing = s.movedFromMain(s.app());
             // Closing at the fourth poll puts the loss inside the return itself. Closed before
             // the run, the window would have added the sentence about removed windows.
             closing.onPoll = [](SimWindow &w, int poll) {
                 if (poll == 4)
                     w.close();
             };
             SimWindow &other = s.movedFromMain(s.app(), {300, 200, 800, 600});
             return std::vector<std::pair<SimWindow *, Rect>>{{&other, {300, 200, 800, 600}}};
         },
         returnedText(1, 0), 0},
        {"an application quits after the opening prune",
         [](Scene &s) {
             SimApp &first = s.app();
             SimApp &quitting = s.app();
             SimWindow &w = s.movedFromMain(first);
             s.movedFromMain(quitting, {300, 200, 800, 600});
             // Activating the first application belongs to returning its window, so the second one
             // quits while the run is under way and its window is dropped uncounted.
             first.onActivate = [&quitting](SimApp &) { quitting.terminate(); };
             return std::vector<std::pair<SimWindow *, Rect>>{{&w, {110, 60, 800, 600}}};
         },
         returnedText(1, 0), 0},
        {"the original display removed once the window was back in its place: returned, not remaining",
         [](Scene &s) {
             const Rect original{2100, 250, 700, 500};
             SimWindow &w = s.movedFromSide(s.app(), original);
             // The hook outlives the script, so it copies `original` and refers only to the scene.
             // Checking for two screens makes the removal happen once. The window had reached its
             // frame by then, which is enough to count it as returned.
             w.onPoll = [&s, original](SimWindow &window, int) {
                 if (window.frame == original && s.desktop.displays().screens().size() == 2)
                     s.desktop.displays().remove(sideDisplay);
             };
             return std::vector<std::pair<SimWindow *, Rect>>{{&w, original}};
         },
         returnedText(1, 0), 0},
        {"a window that never takes its place stays",
         [](Scene &s) {
             // The window ignores position changes, so the return cannot succeed and the entry is
             // kept for a retry.
             s.movedFromMain(s.app()).positionFollow = SimWindow::Follow::never;
             return std::vector<std::pair<SimWindow *, Rect>>{};
         },
         returnedText(0, 1) + " " + failedText(1), 1},
        {"an unexpected error fails that window only",
         [](Scene &s) {
             // The hook throws from poll 2 on. The run must catch this for the one window, count
             // it as failed and still return the next.
             s.movedFromMain(s.app()).onPoll = [](SimWindow &, int poll) {
                 if (poll > 1)
                     throw std::runtime_error("hook failed");
             };
             SimWindow &w = s.movedFromMain(s.app(), {300, 200, 800, 600});
             return std::vector<std::pair<SimWindow *, Rect>>{{&w, {300, 200, 800, 600}}};
         },
         returnedText(1, 1) + " " + failedText(1), 1},
        {"every sentence, in order",
         [](Scene &s) {
             SimWindow &back = s.movedFromMain(s.app());
             s.movedFromSide(s.app());
             s.movedFromMain(s.app()).positionFollow = SimWindow::Follow::never;
             SimApp &gone = s.app();
             s.movedFromMain(gone);
             gone.terminate();
             // Four windows meet four different ends: one returned, one without its display, one
             // that does not move and one pruned at the start. That gives 1 returned, 1 + 1 = 2
             // remaining and 1 removed.
             s.desktop.displays().remove(sideDisplay);
             return std::vector<std::pair<SimWindow *, Rect>>{{&back, {110, 60, 800, 600}}};
         },
         returnedText(1, 2) + " " + reconnectText(1) + " " + failedText(1) + " " + removedText(1), 2},
    };
    // clang-format on
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh scene for each row keeps windows, hooks and notices of one row out of the next.
        // The pointers in `expected` lead into it and are valid only while it lives.
        Scene s;
        const auto expected = row.script(s);
        EXPECT_EQ(s.restoreAll(), row.summary);
        EXPECT_EQ(s.service.count(), row.remaining);
        EXPECT_EQ(int(s.service.remembered().size()), row.remaining);
        // Rows that return an empty list check no frames; there the summary and the count carry
        // the test.
        for (const auto &[window, frame] : expected)
            EXPECT_EQ(window->frame, frame);
        s.expectIdle();
    }
}

TEST(WindowReturnRunTest, UntrustedRunAsksNoWindowAnything)
{
    Scene s;
    std::vector<SimWindow *> windows;
    std::vector<SimApp *> apps;
    for (int i = 0; i < 4; ++i) {
        apps.push_back(&s.app());
        windows.push_back(&s.movedFromMain(*apps.back()));
    }
    s.desktop.permissions().accessibility = false;
    s.restoreAll();
    for (int i = 0; i < 4; ++i) {
        // An untrusted run must stop before it touches anything: no application comes to the
        // front, no value is written and the windows stay on the side display.
        EXPECT_EQ(apps[i]->activations(), 0);
        EXPECT_EQ(windows[i]->count("write"), 0);
        EXPECT_EQ(windows[i]->frame, (Rect{2000, 300, 800, 600}));
    }
}

TEST(WindowReturnRunTest, ProgressCountsEverySnapshotPositionSkippedOnesIncluded)
{
    Scene s;
    std::vector<SimApp *> apps;
    for (int i = 0; i < 5; ++i) {
        apps.push_back(&s.app());
        s.movedFromMain(*apps.back(), {100.0 + 50 * i, 60, 800, 600});
    }
    // While the first window is returned, the second one's application quits and something prunes:
    // its key is gone from the list when the run reaches it.
    apps[0]->onActivate = [&](SimApp &) {
        // This runs after "Returning 1 of 5…" was announced. The run works through the five keys
        // it took at the start, so position 2 is still announced although its window is skipped.
        apps[1]->terminate();
        EXPECT_EQ(s.service.prune(), 1);
    };
    // Five windows less the pruned one gives 4. The summary does not call that one removed, since
    // only the prune at the start of the run is reported there.
    EXPECT_EQ(s.restoreAll(), returnedText(4, 0));
    EXPECT_EQ(s.progressNotices, (QStringList{"Returning 1 of 5…", "Returning 2 of 5…", "Returning 3 of 5…",
                                              "Returning 4 of 5…", "Returning 5 of 5…", ""}));
    s.expectIdle();
}

TEST(WindowReturnRunTest, ASecondReturnWhileOneRunsChangesNothing)
{
    Scene s;
    SimApp &quitting = s.app();
    s.movedFromMain(s.app());
    s.movedFromMain(s.app(), {300, 200, 800, 600});
    s.movedFromMain(quitting, {500, 200, 800, 600});

    std::optional<QString> first;
    // The lambda captures nothing and takes pointers as parameters. The coroutine keeps its
    // parameters while suspended, but the lambda object is gone after this statement, so captures
    // would dangle. Both targets must outlive the coroutine.
    spawn([](WindowReturnService *service, std::optional<QString> *out) -> Task<void> {
        *out = co_await service->restoreAll();
    }(&s.service, &first));
    s.desktop.clock().advanceBy(0.1); // suspended in the first window's return
    ASSERT_TRUE(s.service.isRestoring());
    ASSERT_EQ(s.service.progress(), "Returning 1 of 3…");

    // Gives the refused call something to prune: if it pruned, the count below would be 2.
    quitting.terminate();
    EXPECT_EQ(s.restoreAll(), "Returning windows…");
    EXPECT_EQ(s.service.count(), 3); // not pruned
    EXPECT_EQ(s.progressNotices, QStringList{"Returning 1 of 3…"});
    EXPECT_EQ(s.restoringNotices, std::vector<bool>{true});

    // Lets the first run finish, and guards the access to its result on the next line.
    ASSERT_TRUE(s.desktop.clock().runUntil([&] { return first.has_value(); }));
    EXPECT_EQ(*first, returnedText(2, 0)); // the quit application's window went without a count
    s.expectIdle();
}

TEST(WindowReturnRunTest, WorkAreaChangingAfterTheTargetWasComputed)
{
    struct Row {
        const char *name;
        double shrink;      // how far the work area's top edge moves down
        bool beforeAnyMove; // at the application's activation, or once the window shows at its target
        QString summary;
        Rect frame; // where the window ends
    };
    // clang-format off
    const std::vector<Row> rows = {
        {"within half a point: the restore goes on", 0.4, true, returnedText(1, 0), {110, 60, 800, 600}},
        {"before the window moved: not restored, not on its display", 1, true,
         returnedText(0, 1) + " " + failedText(1), {2000, 300, 800, 600}},
        {"after the window reached its target: the restore stops, the display check finds it there", 1, false,
         returnedText(1, 0), {110, 60, 800, 600}},
    };
    // clang-format on
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Scene s;
        SimApp &owner = s.app();
        SimWindow &w = s.movedFromMain(owner);
        bool changed = false;
        // Both hooks can fire repeatedly, so the flag limits the change to one. It also shows
        // afterwards that the hook was reached.
        auto change = [&s, &changed, shrink = row.shrink] {
            if (changed)
                return;
            changed = true;
            // Taking height from the visible area lowers its top edge: with a shrink of 1 it is
            // 1080 - 1054 = 26 instead of 25, with 0.4 it is 25.4 and stays within the half-point
            // tolerance.
            s.desktop.displays().setFrame(mainDisplay, mainFrame, {0, 0, 1920, 1055 - shrink});
        };
        if (row.beforeAnyMove)
            owner.onActivate = [&](SimApp &) { change(); };
        else
            w.onPoll = [&](SimWindow &window, int) {
                // Waits until the window shows at its target. The restore then stops, but y = 60
                // is still below the new top edge at 26, so the window counts as being on its
                // display.
                if (window.frame == Rect{110, 60, 800, 600})
                    change();
            };
        EXPECT_EQ(s.restoreAll(), row.summary);
        EXPECT_TRUE(changed);
        EXPECT_EQ(w.frame, row.frame);
        s.expectIdle();
    }
}

TEST(WindowReturnRunTest, SummaryIsInTheInterfaceLanguage)
{
    Scene s;
    s.movedFromSide(s.app());
    s.desktop.displays().remove(sideDisplay);
    // Switched after the window was remembered, so the summary must use the language in force when
    // the run ends, not the one at storing time.
    s.texts.setLanguage(AppLanguagePreference::japanese);
    EXPECT_EQ(s.restoreAll(), "0 個のウインドウを元のディスプレイに戻しました。残りは 1 個です。 "
                              "1 個のウインドウの元のディスプレイを接続し直してから、もう一度お試しください。");
}
