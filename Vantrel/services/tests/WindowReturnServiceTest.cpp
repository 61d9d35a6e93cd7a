/*
 * Checks what the return service stores, refuses, prunes and announces when no real return is
 * running. Each test gets a fresh simulated desktop with one display and two applications; helpers
 * place a window, build its record and tell the service where it stood before. Signal recorders
 * collect the notices next to the stored list, so a test can tell a silent refusal from a change
 * that was undone. They also keep what the setup caused, so some tests clear the counts before the
 * step they measure. A probe stands in for a running return where only that state matters.
 */
#include "core/LanguagePreference.h"
#include "core/MemoryUserDefaults.h"
#include "platform/sim/SimDesktop.h"
#include "Vantrel/services/L10n.h"
#include "Vantrel/services/WindowReturnService.h"
#include "Vantrel/services/WindowServices.h"
#include "Vantrel/services/tests/WindowReturnServiceProbe.h"
#include "tests/support/EnglishTexts.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

using namespace vantrel;
using namespace vantrel::sim;

namespace {

const QString mainKey = QStringLiteral("6F1C2A4E-9B3D-4C55-8E71-2D0A9F3B6C18");
// The display's visible area is 1055 high under a top of 1080, so the top edge is 1080 - 1055 =
// 25. Stored offsets are measured from this corner.
const Rect mainArea{0, 25, 1920, 1055}; // the work area in accessibility coordinates

struct WindowReturnServiceTest : ::testing::Test {
    test::EnglishTexts texts;
    SimDesktop desktop;
    // The workspace owns the applications; these are references into the desktop, which is
    // therefore declared before them and before the services.
    SimApp &editor = desktop.workspace().addApp(501, "Editor");
    SimApp &viewer = desktop.workspace().addApp(502, "Viewer");
    WindowServices windows{desktop.platform()};
    WindowReturnService &service = windows.returns;
    std::vector<int> counts; // every countChanged, in order
    int restoringNotices = 0;
    QStringList progressNotices;

    // The recorders are connected before a test body runs, so the first remember call is already
    // in the lists.
    WindowReturnServiceTest()
    {
        desktop.displays().add({1, "Main", {0, 0, 1920, 1080}, {0, 0, 1920, 1055}, QUuid(mainKey)});
        QObject::connect(&service, &WindowReturnService::countChanged, [this](int n) { counts.push_back(n); });
        QObject::connect(&service, &WindowReturnService::isRestoringChanged, [this](bool) { ++restoringNotices; });
        QObject::connect(&service, &WindowReturnService::progressChanged,
                         [this](const QString &p) { progressNotices.append(p); });
    }

    // Each call makes a new id, even for the same window. Recognising a window again therefore
    // cannot rest on the id; the element and the process have to do it.
    static WindowRecord recordOf(SimWindow &w)
    {
        WindowRecord r;
        r.id = QUuid::createUuid();
        r.element = w.element();
        r.processID = w.pid();
        r.frame = w.frame;
        return r;
    }
    RunningApplicationPtr appOf(SimWindow &w) { return desktop.workspace().application(w.pid()); }

    // The window was at `original` and is now where the test put it.
    void remember(SimWindow &w, const Rect &original, const QString &key = mainKey, const Rect &area = mainArea)
    {
        service.remember(recordOf(w), appOf(w), original, key, area);
    }
    // A window the launcher moved away from (110, 60).
    SimWindow &movedWindow(SimApp &app)
    {
        // Every value that matters is fixed here: the window stands at (2000, 300) and its offset
        // in the main area is (110, 60 - 25 = 35).
        SimWindow &w = app.addWindow({2000, 300, 800, 600});
        remember(w, {110, 60, 800, 600});
        return w;
    }
};

} // namespace

TEST_F(WindowReturnServiceTest, StartsEmptyAndIdle)
{
    EXPECT_EQ(service.count(), 0);
    EXPECT_FALSE(service.isRestoring());
    EXPECT_EQ(service.progress(), "");
    EXPECT_TRUE(service.remembered().empty());
    // Pruning nothing publishes nothing.
    EXPECT_EQ(service.prune(), 0);
    EXPECT_TRUE(counts.empty());
}

TEST_F(WindowReturnServiceTest, RemembersWhereTheWindowWasWithAPlainStoredRecord)
{
    SimWindow &w = editor.addWindow({2000, 300, 800, 600});
    // The record is filled with a title, state flags, a picture and a message on purpose, so the
    // checks below can show that none of them reaches the stored copy.
    WindowRecord moved = recordOf(w);
    moved.title = "Report.txt";
    moved.isMinimized = true;
    moved.isFullscreen = true;
    moved.thumbnail = QImage(4, 4, QImage::Format_ARGB32);
    moved.previewMessage = "Screen Recording permission is required.";
    service.remember(moved, appOf(w), {110, 60, 800, 600}, mainKey, mainArea);

    EXPECT_EQ(service.count(), 1);
    EXPECT_EQ(counts, std::vector<int>{1});
    const auto list = service.remembered();
    ASSERT_EQ(list.size(), 1u);
    const auto &entry = list[0];
    EXPECT_FALSE(entry.key.isNull());
    // The entry has a key of its own, and the stored record gets a new id as well, so neither can
    // be mistaken for the id of the record passed in.
    EXPECT_NE(entry.key, moved.id);
    EXPECT_EQ(entry.app, appOf(w));
    // The position is kept relative to the work area: (110 - 0, 60 - 25) = (110, 35). The size is
    // kept as it was.
    EXPECT_EQ(entry.placement, (WindowReturnPlacement{mainKey, {110, 35}, {800, 600}}));
    const WindowRecord &stored = entry.window;
    EXPECT_FALSE(stored.id.isNull());
    EXPECT_NE(stored.id, moved.id);
    EXPECT_EQ(stored.element, w.element());
    EXPECT_EQ(stored.processID, 501);
    EXPECT_EQ(stored.title, "");
    // The stored frame is the original one, not the (2000, 300) at which the window stands now.
    EXPECT_EQ(stored.frame, (Rect{110, 60, 800, 600}));
    EXPECT_FALSE(stored.isMinimized);
    EXPECT_FALSE(stored.isFullscreen);
    EXPECT_FALSE(stored.thumbnail);
    EXPECT_EQ(stored.previewMessage, "Preparing preview…");
}

TEST_F(WindowReturnServiceTest, StoredPreviewTextFollowsTheLanguage)
{
    // The language is switched before the window is remembered, because the preview text is
    // written into the record at that moment.
    texts.setLanguage(AppLanguagePreference::japanese);
    movedWindow(editor);
    ASSERT_EQ(service.remembered().size(), 1u);
    EXPECT_EQ(service.remembered()[0].window.previewMessage, "プレビューを準備中…");
}

TEST_F(WindowReturnServiceTest, WindowsThatCannotBeRememberedChangeNothing)
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    struct Row {
        const char *name;
        // In the first row each value is off by exactly 0.5, which still counts as not moved: the
        // tolerance includes its limit.
        Rect now; // where the window is when remember runs
        Rect original;
        QString key;
        Rect area;
        // Empty in the rows that need no preparation. Calling an empty std::function throws, hence
        // the test before the call.
        std::function<void(SimWindow &)> script;
    };
    // clang-format off
    const std::vector<Row> rows = {
        {"within half a point on every value", {110.5, 59.5, 800.5, 599.5}, {110, 60, 800, 600}, mainKey, mainArea, {}},
        {"frame unreadable", {2000, 300, 800, 600}, {110, 60, 800, 600}, mainKey, mainArea,
         [](SimWindow &w) { w.readErrors[SimProperty::size] = WindowControlError::refused; }},
        {"window closed", {2000, 300, 800, 600}, {110, 60, 800, 600}, mainKey, mainArea,
         [](SimWindow &w) { w.close(); }},
        {"empty display key", {2000, 300, 800, 600}, {110, 60, 800, 600}, "", mainArea, {}},
        {"original frame not finite", {2000, 300, 800, 600}, {nan, 60, 800, 600}, mainKey, mainArea, {}},
        {"work area without width", {2000, 300, 800, 600}, {110, 60, 800, 600}, mainKey, {0, 25, 0, 1055}, {}},
    };
    // clang-format on
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        SimWindow &w = editor.addWindow(row.now);
        if (row.script)
            row.script(w);
        // The record carries a frame even when the window cannot be read or is closed. The refusal
        // shows that the service asks the window itself and does not rely on the record.
        service.remember(recordOf(w), appOf(w), row.original, row.key, row.area);
        EXPECT_EQ(service.count(), 0);
        EXPECT_TRUE(service.remembered().empty());
    }
    EXPECT_TRUE(counts.empty());
    // An overhang of 0.6 points counts as a move.
    SimWindow &w = editor.addWindow({110.6, 60, 800, 600});
    // One value beyond the tolerance is enough, here x with 110.6 - 110 = 0.6, while the other
    // three are equal.
    remember(w, {110, 60, 800, 600});
    EXPECT_EQ(service.count(), 1);
}

TEST_F(WindowReturnServiceTest, RefusedRememberDoesNotPrune)
{
    SimApp &gone = desktop.workspace().addApp(503, "Gone");
    // This window is the marker for the whole test: its application has quit, so a prune would
    // drop it and bring the count from 1 to 0.
    movedWindow(gone);
    gone.terminate();
    ASSERT_EQ(service.count(), 1);

    struct Row {
        const char *name;
        std::function<void(SimWindow &, RunningApplicationPtr &)> call;
    };
    const std::vector<Row> rows = {
        {"while restoring",
         [this](SimWindow &w, RunningApplicationPtr &app) {
             // The call happens inside the probe's scope, so the service refuses it for running a
             // return; the window itself could be remembered.
             WindowReturnServiceProbe::whileRestoring(service, "Returning 1 of 1…", [&] {
                 service.remember(recordOf(w), app, {110, 60, 800, 600}, mainKey, mainArea);
             });
         }},
        {"frame unreadable",
         [this](SimWindow &w, RunningApplicationPtr &app) {
             w.readErrors[SimProperty::position] = WindowControlError::refused;
             service.remember(recordOf(w), app, {110, 60, 800, 600}, mainKey, mainArea);
         }},
        {"application quit", // last: the application stays gone
         [this](SimWindow &w, RunningApplicationPtr &app) {
             viewer.terminate();
             service.remember(recordOf(w), app, {110, 60, 800, 600}, mainKey, mainArea);
         }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        SimWindow &w = viewer.addWindow({2000, 300, 800, 600});
        // Fetched before the row runs, because the last row quits the application and still has to
        // pass its handle to remember.
        RunningApplicationPtr app = appOf(w);
        row.call(w, app);
        EXPECT_EQ(service.count(), 1); // the quit application's window is still listed
        // The single entry comes from the setup. A prune or a stored window would have added a
        // notice.
        EXPECT_EQ(counts, std::vector<int>{1});
    }
}

TEST_F(WindowReturnServiceTest, FirstPlacementOfAWindowWins)
{
    SimWindow &first = movedWindow(editor);
    // Moved again, from its new place: the earlier placement stays.
    first.frame = {3000, 400, 800, 600};
    // If the later call won, the offset would be (2000 - 1920, 300 - 0) = (80, 300) under the
    // other display's key. Keeping the first placement lets a window moved several times go back
    // to where it started.
    remember(first, {2000, 300, 800, 600}, "display-2", {1920, 0, 1440, 875});
    EXPECT_EQ(service.count(), 1);
    EXPECT_EQ(counts, std::vector<int>{1});
    ASSERT_EQ(service.remembered().size(), 1u);
    EXPECT_EQ(service.remembered()[0].placement.offset, (Point{110, 35}));
    EXPECT_EQ(service.remembered()[0].placement.displayKey, mainKey);

    // A second window of the same application, and a window of another application with the same
    // window number but another process, are separate windows.
    SimWindow &second = movedWindow(editor);
    SimWindow &other = movedWindow(viewer);
    EXPECT_EQ(service.count(), 3);
    EXPECT_EQ(counts, (std::vector<int>{1, 2, 3}));
    const auto list = service.remembered();
    ASSERT_EQ(list.size(), 3u);
    // The list keeps the order in which windows were remembered, across applications.
    EXPECT_EQ(list[0].window.element, first.element());
    EXPECT_EQ(list[1].window.element, second.element());
    EXPECT_EQ(list[2].window.element, other.element());
}

TEST_F(WindowReturnServiceTest, PruneDropsQuitApplicationsAndVanishedWindowsOnly)
{
    SimWindow &a = movedWindow(editor);
    movedWindow(viewer);
    movedWindow(viewer);
    SimWindow &d = movedWindow(editor);
    SimWindow &e = movedWindow(editor);
    ASSERT_EQ(service.count(), 5);
    counts.clear();

    // Other errors than a vanished element keep the window.
    a.readErrors[SimProperty::role] = WindowControlError::refused;
    e.close();
    viewer.terminate();
    // The three are both windows of the viewer, which quit, and the closed one of the editor.
    EXPECT_EQ(service.prune(), 3);
    EXPECT_EQ(counts, (std::vector<int>{4, 3, 2})); // once per dropped window, in list order
    const auto list = service.remembered();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].window.element, a.element());
    EXPECT_EQ(list[1].window.element, d.element());

    // Without the accessibility permission nothing can be told: everything stays.
    counts.clear();
    desktop.permissions().accessibility = false;
    EXPECT_EQ(service.prune(), 0);
    // Set before the permission returns, so the next prune meets an application that is running
    // but does not answer. That is no proof of a vanished window either.
    editor.unresponsive = true;
    desktop.permissions().accessibility = true;
    EXPECT_EQ(service.prune(), 0);
    EXPECT_TRUE(counts.empty());
    EXPECT_EQ(service.count(), 2);
}

TEST_F(WindowReturnServiceTest, RememberPrunesBeforeStoring)
{
    movedWindow(viewer);
    viewer.terminate();
    counts.clear();
    movedWindow(editor);
    // The count starts at 1, falls to 0 with the prune and rises to 1 with the new window. Storing
    // first would have given 2 and then 1.
    EXPECT_EQ(counts, (std::vector<int>{0, 1}));
    ASSERT_EQ(service.remembered().size(), 1u);
    EXPECT_EQ(service.remembered()[0].window.processID, 501);
}

TEST_F(WindowReturnServiceTest, RestoringStateEndsOnEveryWayOut)
{
    // The body throws from inside the restoring state. The scope object ends that state while the
    // stack unwinds, and the exception still reaches the caller.
    EXPECT_THROW(WindowReturnServiceProbe::whileRestoring(service, "Returning 1 of 2…",
                                                          [this] {
                                                              EXPECT_TRUE(service.isRestoring());
                                                              EXPECT_EQ(service.progress(), "Returning 1 of 2…");
                                                              throw std::runtime_error("unexpected");
                                                          }),
                 std::runtime_error);
    EXPECT_FALSE(service.isRestoring());
    EXPECT_EQ(service.progress(), "");
    // One notice for the start and one for the end; the exception neither drops nor doubles the
    // second.
    EXPECT_EQ(restoringNotices, 2);
    EXPECT_EQ(progressNotices, (QStringList{"Returning 1 of 2…", ""}));
}
