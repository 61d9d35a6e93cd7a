// The window grid of the launcher model: cards, arrow keys, previews, moves and returning all windows.
#include "core/runtime/Cancellation.h"
#include "Vantrel/launcher/tests/LauncherScene.h"

#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::sim;
using namespace vantrel::test;
using Direction = WindowGridNavigation::Direction;

namespace {

// The text of a card that still waits for its capture. The tests below count a card as settled
// once it says something else.
const QString preparing = QStringLiteral("Preparing preview…");
// Cards with a thumbnail carry this text too, so the message alone does not tell whether an image
// exists. The tests check the thumbnail separately.
const QString noPreview = QStringLiteral("No preview · Select by name");
const QString minimizedText = QStringLiteral("Minimized · Select to restore and move");
const QString captureFailed = QStringLiteral("Could not capture image · Select by name");
const QString allowRecording = QStringLiteral("Allow Screen Recording to see previews");
const QString listingFailed = QStringLiteral("Could not load preview");
// Goes with the short text above: that one stands on every card, this one is the error of the
// whole list.
const QString listingFailedError = QStringLiteral(
    "Check Screen Recording permission. You may need to restart Vantrel after granting it. You can still move windows "
    "by name.");
const QString closedText = QStringLiteral("This window has closed or is no longer available. Refresh the list.");
// Reported through error() although the window did move, so an error does not mean that the window
// stayed where it was.
const QString noResizeWarning =
    QStringLiteral("The window moved, but automatic resizing is unavailable for this window. Close this list using the "
                   "× at the top right to adjust it manually.");

TEST(LauncherGridTest, TypingFiltersTheCardsByTitleAndKeepsTheirPreviews)
{
    LauncherScene scene;
    SimApp &app = scene.app(601, "Editor", 0);
    app.addWindow({0, 0, 400, 300}, "Report draft");
    app.addWindow({500, 0, 400, 300}, "Café menu");
    app.addWindow({0, 400, 400, 300}, "notes");
    scene.list();
    // This query finds the application by name. Entering its grid must clear it, since no window
    // title contains "edit" and the grid would come up empty.
    scene.model->setQuery("edit");
    scene.enter(601);
    EXPECT_EQ(scene.titles(scene.model->filteredWindows()), QStringList({"Report draft", "Café menu", "notes"}));
    // Moves the highlight off the first card, so that the reset to 0 by the next query can be
    // seen.
    scene.model->step(1);
    ASSERT_EQ(scene.model->selection(), 1);

    const struct {
        QString query;
        // Matching ignores case and accents, so CAFE finds Café. The query "a" drops only "notes",
        // and a query without matches still leaves the selection at 0.
        QStringList titles;
    } rows[] = {{"CAFE", {"Café menu"}},
                {"a", {"Report draft", "Café menu"}},
                {"zzz", {}},
                {"", {"Report draft", "Café menu", "notes"}}};
    for (const auto &row : rows) {
        scene.model->setQuery(row.query);
        EXPECT_EQ(scene.titles(scene.model->filteredWindows()), row.titles) << row.query.toStdString();
        EXPECT_EQ(scene.model->selection(), 0);
    }
    // The last query was empty, so this loop covers all three cards, including those that were
    // filtered out in between.
    for (const WindowRecord &w : scene.model->filteredWindows()) {
        EXPECT_TRUE(w.thumbnail) << "typing keeps the cards' previews";
        EXPECT_EQ(w.previewMessage, noPreview);
    }
}

TEST(LauncherGridTest, ArrowKeysMoveWithinTheGridWithoutWrapping)
{
    LauncherScene scene;
    scene.app(601, "Editor", 5);
    scene.list();
    // Grid navigation has to leave the application list alone, where the selection is stepped in
    // another way.
    scene.model->navigateWindows(Direction::down);
    EXPECT_EQ(scene.model->selection(), 0) << "nothing in the application list";

    scene.enter(601);
    EXPECT_EQ(scene.model->windowColumns(), 1);
    scene.model->navigateWindows(Direction::down);
    EXPECT_EQ(scene.model->selection(), 1) << "one column until the view reports its width";
    scene.model->navigateWindows(Direction::right);
    EXPECT_EQ(scene.model->selection(), 1);

    // Three columns: 0 1 2 / 3 4.
    scene.model->setWindowColumns(3);
    struct Row {
        int from;
        Direction direction;
        int expected;
    };
    // Down from 2 would be index 5, which does not exist, so it lands on the last card, 4. Left
    // and right stop at the ends of a row. The out of range 9 counts as the last card, so left
    // gives 3.
    const std::vector<Row> rows{{0, Direction::right, 1}, {2, Direction::right, 2}, {0, Direction::left, 0},
                                {0, Direction::up, 0},    {0, Direction::down, 3},  {2, Direction::down, 4},
                                {4, Direction::down, 4},  {4, Direction::up, 1},    {3, Direction::left, 3},
                                {4, Direction::right, 4}, {9, Direction::left, 3}};
    for (const Row &row : rows) {
        scene.model->setSelection(row.from);
        scene.model->navigateWindows(row.direction);
        EXPECT_EQ(scene.model->selection(), row.expected) << row.from << " " << int(row.direction);
    }
}

TEST(LauncherGridTest, PreviewsAreCapturedOneAfterAnotherAndEachCardSaysWhatBecameOfIt)
{
    LauncherScene scene;
    SimApp &app = scene.app(601, "Editor", 0);
    SimWindow &plain = app.addWindow({0, 0, 800, 600}, "Plain");
    app.addWindow({900, 0, 400, 300}, "Minimized").minimized = true;
    app.addWindow({0, 650, 400, 300}, "Not capturable").capturable = false;
    SimWindow &failing = app.addWindow({500, 650, 400, 300}, "Failing");
    SimWindow &after = app.addWindow({1000, 650, 400, 300}, "After the failure");
    scene.list();

    // Captures have to take time here, otherwise two running at once would look the same as two in
    // turn.
    scene.desktop.capture().captureSeconds = 0.5;
    std::vector<int> finishedAtEachCapture;
    // Runs as each capture starts and counts the cards that are already settled, which shows the
    // order of the work from outside the model.
    scene.desktop.capture().onCapture = [&](std::uint32_t number) {
        int finished = 0;
        for (const QString &message : scene.previewMessages())
            finished += message != preparing;
        finishedAtEachCapture.push_back(finished);
        // Set anew for every request, so the refusal hits one window and is cleared again before
        // the next.
        scene.desktop.capture().captureError =
            number == failing.id() ? std::optional<QString>("refused") : std::optional<QString>();
    };
    scene.enter(601);
    scene.drain();

    EXPECT_EQ(scene.previewMessages(), QStringList({noPreview, minimizedText, noPreview, captureFailed, noPreview}));
    const std::vector<WindowRecord> &cards = scene.model->selectedApp()->windows;
    ASSERT_TRUE(cards[0].thumbnail);
    // The simulated capture paints a colour derived from the window number, so this proves that
    // the image belongs to this card and not to a neighbour.
    EXPECT_EQ(cards[0].thumbnail->pixel(0, 0), SimCapture::colour(std::uint32_t(plain.id())).rgba());
    EXPECT_FALSE(cards[1].thumbnail);
    EXPECT_FALSE(cards[2].thumbnail);
    EXPECT_FALSE(cards[3].thumbnail);
    EXPECT_TRUE(cards[4].thumbnail);

    // Only windows that pair are captured, in list order, each after the one before has finished.
    std::vector<std::uint32_t> captured;
    for (const SimCapture::Request &request : scene.desktop.capture().requests())
        captured.push_back(request.windowNumber);
    EXPECT_EQ(captured, (std::vector<std::uint32_t>{std::uint32_t(plain.id()), std::uint32_t(failing.id()),
                                                    std::uint32_t(after.id())}));
    // Nothing is settled at the first capture. By the second, Plain is done and the two cards
    // without a capture were settled in passing, which makes 3. The failed one makes 4.
    EXPECT_EQ(finishedAtEachCapture, (std::vector<int>{0, 3, 4}));
    EXPECT_FALSE(scene.model->error()) << "one failed capture is no error of the list";
}

// Both causes stop the work before any single capture is requested. A missing permission is told
// on the cards alone, while a failed listing also sets the list's error.
TEST(LauncherGridTest, WithoutCapturablePreviewsEveryCardSaysWhy)
{
    struct Row {
        const char *name;
        std::function<void(LauncherScene &)> setup;
        QString message;
        std::optional<QString> error;
    };
    const std::vector<Row> rows{
        {"no screen recording", [](LauncherScene &s) { s.desktop.permissions().screenCapture = false; }, allowRecording,
         std::nullopt},
        {"the capturable windows cannot be listed",
         [](LauncherScene &s) { s.desktop.capture().listingError = QStringLiteral("no"); }, listingFailed,
         listingFailedError},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        LauncherScene scene;
        scene.app(601, "Editor", 3);
        scene.list();
        // Applied after the applications were listed, so the trouble begins only when the grid
        // opens.
        row.setup(scene);
        scene.enter(601);
        EXPECT_EQ(scene.previewMessages(), QStringList({row.message, row.message, row.message}));
        EXPECT_EQ(scene.model->error(), row.error);
        EXPECT_TRUE(scene.desktop.capture().requests().empty());
        for (const WindowRecord &w : scene.model->selectedApp()->windows)
            EXPECT_FALSE(w.thumbnail);
    }
}

// Each row interrupts the second of three captures. Afterwards no new capture may start and no
// late result may reach a card, whichever way the grid was interrupted.
TEST(LauncherGridTest, CapturesStopAtOnceWhenTheGridIsLeftOrReplaced)
{
    struct Row {
        const char *name;
        std::function<void(LauncherScene &)> interrupt;
        // Two rows keep the grid of application 601 open. Its captures end all the same, but its
        // hold on the windows remains.
        bool gridStaysOpen; // and holds its windows ready for capture
    };
    const std::vector<Row> rows{
        {"back", [](LauncherScene &s) { s.model->back(); }, false},
        {"refresh", [](LauncherScene &s) { s.model->refresh(); }, false},
        {"entering without the accessibility permission",
         [](LauncherScene &s) {
             s.desktop.permissions().accessibility = false;
             s.model->selectApp(*s.row(602));
         },
         true},
        {"a move", [](LauncherScene &s) { s.model->move(s.model->filteredWindows().back()); }, true},
        {"the owner drops the list", [](LauncherScene &s) { s.model->cancelListingAndPreviews(); }, false},
        {"the model goes away", [](LauncherScene &s) { s.model.reset(); }, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        LauncherScene scene;
        scene.app(601, "Editor", 3);
        scene.app(602, "Other", 1);
        scene.list();
        scene.desktop.capture().captureSeconds = 1;
        scene.enter(601);
        // With 1 second per capture the first ends at 1.0 and the second runs until 2.0, so 1.5
        // lies in the middle of the second.
        scene.desktop.clock().advanceBy(1.5); // the first card is done, the second is being captured
        ASSERT_EQ(scene.desktop.capture().requests().size(), 2u);
        EXPECT_EQ(scene.desktop.capture().holds(), 1);
        QStringList written;
        if (scene.model) {
            QObject::connect(scene.model.get(), &LauncherModel::appsChanged, [&] {
                // The first card was settled before the interruption and is left out. Any other
                // card that stops saying "Preparing" would mean that a result was written too
                // late.
                for (const RunningApp &app : scene.model->apps())
                    for (const WindowRecord &w : app.windows)
                        if (w.previewMessage != preparing && w.title != "Editor 1")
                            written << w.title + ": " + w.previewMessage;
            });
        }

        row.interrupt(scene);
        // Runs on past the time when the second capture would have ended, so a late result has its
        // chance to show up.
        scene.drain();

        EXPECT_EQ(scene.desktop.capture().requests().size(), 2u) << "no capture starts afterwards";
        EXPECT_EQ(scene.desktop.capture().holds(), row.gridStaysOpen ? 1 : 0);
        EXPECT_TRUE(written.isEmpty()) << written.join("; ").toStdString();
    }
}

// Follows one move from the activated card to the end for each outcome. The success signal is for
// a clean move only: a warning, a failure or a cancellation must not send it, since its receivers
// take it as done.
TEST(LauncherGridTest, EachMoveOutcomeReachesTheList)
{
    struct Row {
        const char *name;
        std::function<void(SimWindow &, SimApp &)> setup;
        std::optional<QString> error;
        QStringList hooks;
        bool lands;
    };
    // clang-format off
    const std::vector<Row> rows{
        {"moved", [](SimWindow &, SimApp &) {}, std::nullopt, {"success while moving"}, true},
        {"moved with a warning",
         [](SimWindow &w, SimApp &) {
             // The window is large and neither zooming nor setting its size works, so the model
             // can move it but not fit it to the target.
             w.frame = {0, 0, 1800, 1000};
             w.zoomBehaviour = SimWindow::ZoomBehaviour::ignore;
             w.sizeBehaviour = SimWindow::SizeBehaviour::notSettable;
         },
         noResizeWarning, {}, false},
        {"the window closed", [](SimWindow &w, SimApp &) { w.close(); }, closedText, {}, false},
        {"the application quit", [](SimWindow &, SimApp &a) { a.terminate(); },
         QStringLiteral("This app has quit. Refresh the list."), {}, false},
        // A cancellation surfacing from the move is no failure the user reads about.
        {"cancelled inside the move",
         [](SimWindow &w, SimApp &) { w.onPoll = [](SimWindow &, int) { throw Cancelled{}; }; }, std::nullopt, {},
         false},
    };
    // clang-format on
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        LauncherScene scene;
        SimApp &app = scene.app(601, "Editor", 2);
        // The last of two windows, which is the card at index 1 selected below.
        SimWindow &window = *app.windows().back();
        scene.list();
        scene.enter(601);
        // Replaces the existing receivers, so that the recorded text also tells whether the move
        // was still running.
        QObject::disconnect(scene.model.get(), &LauncherModel::moveSucceeded, nullptr, nullptr);
        QObject::connect(scene.model.get(), &LauncherModel::moveSucceeded, [&] {
            scene.hooks << (scene.model->isMoving() ? QStringLiteral("success while moving")
                                                    : QStringLiteral("success"));
        });
        row.setup(window, app);
        scene.model->setSelection(1);

        scene.model->activateSelection();
        // The busy state is set at once, before the clock advances, which keeps a second
        // activation from slipping in.
        EXPECT_TRUE(scene.model->isMoving());
        scene.finishMoving();

        EXPECT_FALSE(scene.model->isMoving());
        EXPECT_EQ(scene.model->error(), row.error);
        EXPECT_EQ(scene.hooks, row.hooks);
        EXPECT_EQ(scene.model->selectedAppID(), 601) << "the grid stays as it was";
        if (row.lands) {
            EXPECT_TRUE(inside(window.frame, sideArea));
        } else if (row.error == noResizeWarning) {
            // The window is too big for an exact check, so only its left edge is compared with the
            // target area.
            EXPECT_GE(window.frame.x, sideArea.x) << "moved, not resized";
        }
    }
}

TEST(LauncherGridTest, WhileAMoveRunsOnlyTheHighlightSteps)
{
    LauncherScene scene;
    SimApp &app = scene.app(601, "Editor", 3);
    scene.app(602, "Other", 1);
    scene.list();
    scene.enter(601);
    // Slow to settle: the move takes several polls.
    for (SimWindow *w : app.windows()) {
        w->positionFollow = SimWindow::Follow::afterPolls;
        w->positionDelayPolls = 3;
    }
    // Copies, so the requests below do not depend on the model's own list staying unchanged.
    const WindowRecord first = scene.model->filteredWindows()[0];
    const WindowRecord second = scene.model->filteredWindows()[1];
    scene.model->move(first);
    // Lets the move begin without finishing, because the position needs three polls to follow.
    scene.desktop.clock().advanceBy(0.01);
    ASSERT_TRUE(scene.model->isMoving());
    // Listing may already have polled this window, so the test compares with this count and not
    // with zero.
    const int pollsOfSecond = app.windows()[1]->polls();

    // None of the calls from here to returnWindows() may have an effect or be queued for later.
    // The checks below cover the application, the selection and the loading state, and the poll
    // count covers a delayed move.
    scene.model->move(second);        // a second click on a card
    scene.model->activateSelection(); // Return
    scene.model->refresh();
    scene.model->back();
    scene.model->selectApp(*scene.row(602));
    scene.model->navigateWindows(Direction::down);
    scene.model->returnWindows();
    EXPECT_EQ(scene.model->selectedAppID(), 601);
    EXPECT_EQ(scene.model->selection(), 0);
    EXPECT_FALSE(scene.model->isLoading());
    scene.model->step(1);
    EXPECT_EQ(scene.model->selection(), 1) << "the up and down arrows still step";

    scene.finishMoving();
    scene.drain();
    EXPECT_EQ(app.windows()[1]->polls(), pollsOfSecond) << "the second window was never moved";
    EXPECT_TRUE(inside(app.windows()[0]->frame, sideArea));
    // Only the first window is remembered for a later return, so the refused move left no entry
    // behind.
    EXPECT_EQ(scene.returns.count(), 1);
}

TEST(LauncherGridTest, ReturningAllWindowsEndsInAFreshListWithTheSummary)
{
    LauncherScene scene;
    SimApp &app = scene.app(601, "Editor", 1);
    scene.app(602, "Other", 1);
    // Copied before any move, as the window's frame changes in place.
    const Rect original = app.windows().front()->frame;
    scene.list();

    // Nothing remembered: no busy state, no text, no notice.
    int movingNotices = 0;
    // Counts changes and not just the final state, so a short flicker to busy and back would be
    // noticed.
    QObject::connect(scene.model.get(), &LauncherModel::isMovingChanged, [&] { ++movingNotices; });
    scene.model->returnWindows();
    EXPECT_EQ(movingNotices, 0);
    EXPECT_FALSE(scene.model->returnMessage());

    scene.enter(601);
    scene.model->move(scene.model->filteredWindows().front());
    scene.finishMoving();
    ASSERT_EQ(scene.returns.count(), 1);
    ASSERT_EQ(scene.model->returnCount(), 1);

    // A return from a list on the other display refuses moves here while it runs.
    std::unique_ptr<LauncherModel> other = scene.makeModel(mainDisplay);
    int returnNotices = 0;
    QObject::connect(scene.model.get(), &LauncherModel::returnsChanged, [&] { ++returnNotices; });
    other->returnWindows();
    scene.desktop.clock().advanceBy(0.01);
    ASSERT_TRUE(scene.returns.isRestoring());
    EXPECT_GT(returnNotices, 0) << "the return service's changes reach the model's observers";
    scene.model->move(scene.model->filteredWindows().front());
    EXPECT_FALSE(scene.model->isMoving()) << "no move while windows are being returned";
    scene.model->refresh();
    EXPECT_EQ(scene.model->selectedAppID(), 601) << "no listing while windows are being returned";
    // The limit is in simulated seconds. The other model has to be finished before it is destroyed
    // below.
    ASSERT_TRUE(scene.desktop.clock().runUntil([&] { return !other->isMoving(); }, 600));
    EXPECT_TRUE(inside(app.windows().front()->frame, Rect(0, 0, 1920, 1080)));
    // The window is back at its old x, not merely somewhere on the main display.
    EXPECT_EQ(app.windows().front()->frame.x, original.x);
    other.reset();

    // Move it away again and return it from this list while a listing runs.
    scene.list();
    scene.enter(601);
    scene.model->move(scene.model->filteredWindows().front());
    scene.finishMoving();
    // Leaves a listing in flight, so that the return has something to cancel.
    scene.model->refresh();
    ASSERT_TRUE(scene.model->isLoading());
    const int published = scene.appsPublished;
    std::optional<QString> messageAtHook;
    bool listModeAtHook = false;
    bool loadingAtHook = false;
    QObject::disconnect(scene.model.get(), &LauncherModel::returnCompleted, nullptr, nullptr);
    // Records what a receiver sees at the moment of the signal. Checking after the call would not
    // reveal a wrong order.
    QObject::connect(scene.model.get(), &LauncherModel::returnCompleted, [&] {
        messageAtHook = scene.model->returnMessage();
        listModeAtHook = !scene.model->selectedAppID();
        loadingAtHook = scene.model->isLoading();
    });

    scene.model->returnWindows();
    EXPECT_TRUE(scene.model->isMoving());
    EXPECT_FALSE(scene.model->isLoading()) << "the running listing is cancelled";
    scene.finishMoving();

    const QString summary = QStringLiteral("Returned 1 window to its original display. 0 remaining.");
    EXPECT_EQ(messageAtHook, summary) << "the hook comes after the summary";
    EXPECT_TRUE(listModeAtHook);
    EXPECT_TRUE(loadingAtHook) << "and after the fresh listing started";
    ASSERT_TRUE(scene.desktop.clock().runUntil([&] { return !scene.model->isLoading(); }, 60));
    // One more than before: the cancelled listing must not publish its outdated result, neither
    // before nor after the fresh one.
    EXPECT_EQ(scene.appsPublished, published + 1) << "only the fresh listing publishes";
    EXPECT_EQ(scene.names(scene.model->apps()), QStringList({"Editor", "Other"}));
    // The summary outlives the fresh listing, which would otherwise wipe it before anyone could
    // read it.
    EXPECT_EQ(scene.model->returnMessage(), summary);
    EXPECT_EQ(scene.model->query(), "");
    EXPECT_EQ(scene.returns.count(), 0);

    // Only windows whose application quit: pruned, nothing to do.
    scene.enter(601);
    scene.model->move(scene.model->filteredWindows().front());
    scene.finishMoving();
    // The window is remembered but its application is gone. The entry is dropped during the call
    // itself, so the model never becomes busy and the count falls to 0.
    app.terminate();
    scene.model->returnWindows();
    EXPECT_FALSE(scene.model->isMoving());
    EXPECT_EQ(scene.returns.count(), 0);
}

// A move must not depend on the model's lifetime, or closing the list midway would leave a window
// half moved.
TEST(LauncherGridTest, AMoveRunsToItsEndAfterTheModelIsGone)
{
    LauncherScene scene;
    SimApp &app = scene.app(601, "Editor", 1);
    scene.list();
    scene.enter(601);
    scene.model->move(scene.model->filteredWindows().front());
    // Enough to get the move going, so the model is destroyed in the middle of it.
    scene.desktop.clock().advanceBy(0.01);
    ASSERT_TRUE(scene.model->isMoving());
    scene.model.reset();
    scene.drain();
    EXPECT_TRUE(inside(app.windows().front()->frame, sideArea));
    // The window is still remembered, so another list can return it later. The success signal is
    // not sent, as its sender no longer exists.
    EXPECT_EQ(scene.returns.count(), 1);
    EXPECT_TRUE(scene.hooks.isEmpty());
}

} // namespace
