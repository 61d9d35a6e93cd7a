// The application list of the launcher model: listing, order, filter, favorites, highlight, entering and leaving.
#include "core/FavoriteAppsStore.h"
#include "Vantrel/launcher/tests/LauncherScene.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::sim;
using namespace vantrel::test;

namespace {

// Drives the launcher model over a simulated desktop and checks its application rows, their order,
// filter, favorites and highlight, and the way into an application's window grid and back. Listing
// is asynchronous: refresh() or an announced change only starts it, the applications are read on
// later turns of the simulated clock, and the finished rows are published together. Most tests
// call scene.list() and look at the result. Those that must act in the middle of a listing hook a
// window's onPoll, which runs while that window is being read.
const QString quitText = QStringLiteral("This app has quit. Refresh the list.");
const QString preparing = QStringLiteral("Preparing preview…");

TEST(LauncherListTest, ListsRegularApplicationsInNameOrderWithTheirRecords)
{
    LauncherScene scene;
    scene.desktop.self().policy = ActivationPolicy::regular; // this program is never listed, whatever it claims
    SimApp &mail = scene.app(601, "mail", 2);
    mail.bundleId = "org.example.Mail";
    mail.appIcon = QImage(16, 16, QImage::Format_ARGB32);
    // Only the regular policy earns a row. Ten applications are created here, and the accessory
    // and the prohibited one drop out, which leaves the eight names expected below.
    scene.app(602, "Helper").policy = ActivationPolicy::accessory;
    scene.app(603, "Daemon").policy = ActivationPolicy::prohibited;
    SimApp &second = scene.app(604, "App 10", 0);
    // The path is normalized before it becomes an identity: the ".." step disappears, so
    // differently spelled paths to one desktop file share one favorite.
    second.path = "/usr/share/applications/../applications/app10.desktop";
    scene.app(605, "App 2", 0);
    SimApp &firstNotes = scene.app(606, "Notes");
    scene.app(607, "", 0);
    SimApp &secondNotes = scene.app(608, "notes");
    // A refused window read costs this row its windows and gives it an issue text; the row itself
    // stays and the model's own error stays empty.
    secondNotes.windowsReadError = WindowControlError::refused;
    scene.app(609, "Éditeur", 0);
    scene.app(610, "Editor", 0);

    scene.list();

    // Numbers by value, case ignored, equal names in system order, the unnamed application first.
    EXPECT_EQ(scene.names(scene.model->apps()),
              QStringList({"App", "App 2", "App 10", "Éditeur", "Editor", "mail", "Notes", "notes"}));
    // "Notes" and "notes" compare as equal, so only the process identifiers can show that 606 kept
    // its place before 608.
    EXPECT_EQ(scene.model->apps()[6].processID, firstNotes.processIdentifier());
    EXPECT_EQ(scene.model->apps()[7].processID, secondNotes.processIdentifier());
    EXPECT_EQ(scene.appsPublished, 1) << "published once, never row by row";
    EXPECT_FALSE(scene.model->error());

    const RunningApp &mailRow = *scene.row(601);
    EXPECT_EQ(mailRow.favoriteID, "bundle:org.example.Mail");
    EXPECT_EQ(mailRow.icon.size(), QSize(16, 16));
    EXPECT_EQ(scene.titles(mailRow.windows), QStringList({"mail 1", "mail 2"}));
    EXPECT_FALSE(mailRow.issue);
    EXPECT_EQ(scene.row(604)->favoriteID, "path:/usr/share/applications/app10.desktop");
    EXPECT_FALSE(scene.row(605)->favoriteID) << "neither identifier nor path: cannot be a favorite";
    EXPECT_EQ(scene.row(605)->icon.size(), QSize(32, 32)) << "no icon: an empty 32 x 32 image";
    EXPECT_TRUE(scene.row(608)->windows.empty());
    EXPECT_EQ(scene.row(608)->issue, "Could not get window information. Check that the app is responding.");

    // Without the accessibility permission no window is read.
    scene.desktop.permissions().accessibility = false;
    // Missing permission is no failure of a single application: even 608, whose window read is
    // still set to be refused, now has no issue text.
    scene.list();
    EXPECT_EQ(scene.model->apps().size(), 8u);
    for (const RunningApp &row : scene.model->apps()) {
        EXPECT_TRUE(row.windows.empty());
        EXPECT_FALSE(row.issue);
    }
    EXPECT_FALSE(scene.permissions.accessibility()) << "refresh reads the permission flags";
}

TEST(LauncherListTest, TheListingHandsControlBackBetweenApplicationsAndPublishesOnceAtTheEnd)
{
    LauncherScene scene;
    SimApp &first = scene.app(601, "Alpha");
    SimApp &second = scene.app(602, "Beta");
    bool turnPassed = false;
    bool ranBetween = false;
    // Reading Alpha posts a small task, and reading Beta checks whether that task has run. If the
    // model read both applications in one turn, the task would still be queued and ranBetween
    // would stay false.
    first.windows().front()->onPoll = [&](SimWindow &, int) { scene.desktop.clock().post([&] { turnPassed = true; }); };
    second.windows().front()->onPoll = [&](SimWindow &, int) {
        ranBetween = turnPassed;
        EXPECT_TRUE(scene.model->apps().empty()) << "nothing is published while the listing runs";
        EXPECT_TRUE(scene.model->isLoading());
    };

    scene.model->refresh();
    EXPECT_TRUE(scene.model->isLoading());
    EXPECT_EQ(first.windows().front()->polls(), 0) << "the listing starts on the next turn, not inside refresh()";
    scene.desktop.clock().runUntilIdle();

    EXPECT_TRUE(ranBetween) << "work posted during one application ran before the next was read";
    EXPECT_FALSE(scene.model->isLoading());
    EXPECT_EQ(scene.names(scene.model->apps()), QStringList({"Alpha", "Beta"}));
    EXPECT_EQ(scene.appsPublished, 1);
}

TEST(LauncherListTest, ACancelledListingPublishesNothing)
{
    struct Row {
        const char *name;
        std::function<void(LauncherScene &)> interrupt; // runs while the second application is read
        // Cancelling drops the work without ending the loading state, so the first case still
        // reports loading; a new listing runs to its end and clears it.
        bool loadingAfter;
        int publishedAfter;
    };
    const std::vector<Row> rows{
        {"the owner drops the list", [](LauncherScene &s) { s.model->cancelListingAndPreviews(); }, true, 0},
        // The new listing publishes once; the interrupted one never does.
        {"a new listing", [](LauncherScene &s) { s.model->refresh(); }, false, 1},
        // Never inside the model's own work: the owner releases it on a later turn.
        {"the model goes away", [](LauncherScene &s) { s.desktop.clock().post([&s] { s.model.reset(); }); }, false, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        LauncherScene scene;
        scene.app(601, "Alpha");
        SimApp &second = scene.app(602, "Beta");
        bool interrupted = false;
        second.windows().front()->onPoll = [&](SimWindow &, int) {
            // Interrupts only once. The refresh case reads Beta again in its new listing, and
            // without the guard each listing would start another one.
            if (!std::exchange(interrupted, true))
                row.interrupt(scene);
        };
        scene.model->refresh();
        scene.drain();
        EXPECT_TRUE(interrupted);
        EXPECT_EQ(scene.appsPublished, row.publishedAfter);
        // The last case has destroyed the model by now, so there is nothing left to ask.
        if (scene.model) {
            EXPECT_EQ(scene.model->isLoading(), row.loadingAfter);
            // Two applications exist, so one publication leaves 2 rows and none leaves 0.
            EXPECT_EQ(scene.model->apps().size(), std::size_t(row.publishedAfter * 2));
        }
    }
}

TEST(LauncherListTest, FilterMatchesNamesIgnoringCaseAndAccentsWithFavoritesFirst)
{
    LauncherScene scene;
    const std::vector<std::pair<std::int32_t, QString>> apps{{601, "Mail"},    {602, "Notes"}, {603, "App 10"},
                                                             {604, "App 2"},   {605, "Café"},  {606, "Editor"},
                                                             {607, "Terminal"}};
    for (const auto &[pid, name] : apps)
        scene.app(pid, name, 0).bundleId = QStringLiteral("org.example.") + QString::number(pid);
    scene.list();
    // Notes and Editor become the favorites group, which is sorted by name in itself: with an
    // empty query Editor and Notes come first, then the other five in name order.
    scene.model->toggleFavorite(*scene.row(602));
    scene.model->toggleFavorite(*scene.row(606));

    struct Row {
        QString query;
        QStringList expected;
    };
    // A match may lie anywhere in a name: "t" finds Editor, Notes and Terminal, and "10" finds App
    // 10. Spaces count as text, so a query of two blanks matches nothing instead of acting as an
    // empty one.
    const std::vector<Row> rows{
        {"", {"Editor", "Notes", "App 2", "App 10", "Café", "Mail", "Terminal"}},
        {"cafe", {"Café"}},
        {"CAFÉ", {"Café"}},
        {"app", {"App 2", "App 10"}},
        {"t", {"Editor", "Notes", "Terminal"}},
        {"mail", {"Mail"}}, // no favorites group when no favorite matches
        {"  ", {}},
        {"zzz", {}},
        {"10", {"App 10"}},
    };
    for (const Row &row : rows) {
        scene.model->setQuery(row.query);
        EXPECT_EQ(scene.names(scene.model->filteredApps()), row.expected) << row.query.toStdString();
    }
}

TEST(LauncherListTest, OnlyADifferentQueryMovesTheHighlightToTheFirstRow)
{
    LauncherScene scene;
    scene.app(601, "Alpha", 0);
    scene.app(602, "Alpine", 0);
    scene.app(603, "Beta", 0);
    scene.list();
    scene.model->setQuery("al");
    scene.model->step(1);
    ASSERT_EQ(scene.model->selection(), 1);
    int queryNotices = 0;
    QObject::connect(scene.model.get(), &LauncherModel::queryChanged, [&] { ++queryNotices; });

    scene.model->setQuery("al");
    EXPECT_EQ(scene.model->selection(), 1) << "the same text again keeps the highlight";
    EXPECT_EQ(queryNotices, 0);
    // "alp" still matches both Alpha and Alpine, so row 1 would remain valid; the highlight goes
    // to 0 because the text changed, not because a row vanished.
    scene.model->setQuery("alp");
    EXPECT_EQ(scene.model->selection(), 0);
    EXPECT_EQ(queryNotices, 1);
}

TEST(LauncherListTest, StepWrapsAroundTheRows)
{
    LauncherScene scene;
    scene.app(601, "A", 0);
    scene.app(602, "B", 0);
    scene.app(603, "C", 0);
    scene.list();
    struct Row {
        int from;
        int delta;
        int expected;
    };
    // The results equal from plus delta, taken modulo the three rows and never negative: 2 + 1
    // gives 0 and 0 - 1 gives 2. An index past the end follows the same rule: 7 + 1 = 8 gives 2,
    // and 7 - 1 = 6 gives 0.
    const std::vector<Row> rows{{0, 1, 1}, {2, 1, 0}, {0, -1, 2}, {1, -1, 0}, {7, 1, 2}, {7, -1, 0}};
    for (const Row &row : rows) {
        scene.model->setSelection(row.from);
        scene.model->step(row.delta);
        EXPECT_EQ(scene.model->selection(), row.expected) << row.from << " " << row.delta;
    }
    // With no rows there is no count to wrap by, so step() has to leave the highlight alone.
    scene.model->setQuery("nothing matches");
    scene.model->setSelection(0);
    scene.model->step(-1);
    EXPECT_EQ(scene.model->selection(), 0) << "no rows: nothing changes";
    scene.model->setSelection(-3);
    EXPECT_EQ(scene.model->selection(), 0) << "never negative";
}

TEST(LauncherListTest, TheHighlightFollowsAnApplicationIntoAndOutOfTheFavorites)
{
    LauncherScene scene;
    for (std::int32_t pid : {601, 602, 603})
        scene.app(pid, QString(QChar('A' + (pid - 601))), 0).bundleId = QString::number(pid);
    scene.app(604, "D", 0); // no identity: cannot become a favorite
    scene.list();
    scene.model->setSelection(2);
    // Starring C moves it from row 2 to the top, and the highlight goes along to 0. Removing the
    // star below sends both back to row 2.
    scene.model->toggleFavorite(*scene.row(603));
    EXPECT_EQ(scene.names(scene.model->filteredApps()), QStringList({"C", "A", "B", "D"}));
    EXPECT_EQ(scene.model->selection(), 0);
    EXPECT_TRUE(scene.settings.favoriteAppIDs().contains("bundle:603")) << "kept in the settings";

    scene.model->toggleFavorite(*scene.row(603));
    EXPECT_EQ(scene.model->selection(), 2);
    // D cannot be starred, so the order stays the same, yet the highlight still moves from C at 2
    // to D at 3: it goes to the application that was toggled.
    scene.model->toggleFavorite(*scene.row(604));
    EXPECT_EQ(scene.names(scene.model->filteredApps()), QStringList({"A", "B", "C", "D"}));
    EXPECT_EQ(scene.model->selection(), 3);
    scene.model->setQuery("b");
    scene.model->toggleFavorite(*scene.row(601));
    EXPECT_EQ(scene.model->selection(), 0) << "an application the query hides: the first row";
}

TEST(LauncherListTest, AStarUnderAnApplicationsFormerIdentityMovesToItsCurrentOne)
{
    LauncherScene scene;
    int favoritesChanged = 0;
    QObject::connect(&scene.settings, &AppSettings::favoriteAppIDsChanged, [&] { ++favoritesChanged; });
    // Reads the stored list itself, so the test sees what was written and not what the rows show;
    // a missing entry counts as an empty list.
    const auto stored = [&] {
        return scene.texts.defaults.stringList(QString(FavoriteAppsStore::defaultKey)).value_or(QStringList{});
    };
    // Stars filed while no desktop file named the factory and the terminal: under their WM_CLASS classes.
    SimApp &factory = scene.app(601, "Widget Factory", 0);
    factory.bundleId = "Gtk3-widget-factory";
    scene.app(602, "Notes", 0).path = "/usr/bin/notes";
    SimApp &calculator = scene.app(603, "Calculator", 0);
    calculator.bundleId = "XCalc";
    scene.app(604, "Terminal", 0).bundleId = "XTerm";
    SimApp &gone = scene.app(605, "Gone", 0);
    gone.bundleId = "org.example.Gone";
    scene.list();
    for (std::int32_t pid : {601, 602, 604, 605})
        scene.model->toggleFavorite(*scene.row(pid));
    // Its star must outlive it: Gone has no row in the later listings, but its entry stays in the
    // store to the end of the test.
    gone.terminate();
    // The entries are stored sorted with case respected, not in the order of starring, so capitals
    // come first. After the move, the lowercase gtk3 entry therefore stands behind XTerm.
    const QStringList before{"bundle:Gtk3-widget-factory", "bundle:XTerm", "bundle:org.example.Gone",
                             "path:/usr/bin/notes"};
    ASSERT_EQ(stored(), before);
    // The four toggles above were counted too; from here on only changes made by a listing count.
    favoritesChanged = 0;
    scene.list();
    EXPECT_EQ(stored(), before) << "no former identity: nothing rewritten";
    EXPECT_EQ(favoritesChanged, 0);

    // Desktop files now name the factory and the calculator (never starred); a second terminal
    // process is named by one while the first still goes by the class its star is filed under.
    factory.bundleId = "gtk3-widget-factory";
    factory.formerBundleId = "Gtk3-widget-factory";
    calculator.bundleId = "org.example.Calculator";
    // Nothing was ever filed under XCalc, so the calculator has no star to take over and stays
    // among the plain rows.
    calculator.formerBundleId = "XCalc";
    SimApp &otherTerminal = scene.app(606, "Other Terminal", 0);
    otherTerminal.bundleId = "debian-xterm";
    // This former identity is still the current one of process 604. The star therefore stays with
    // Terminal, and Other Terminal gets none.
    otherTerminal.formerBundleId = "XTerm";
    scene.list();

    EXPECT_EQ(scene.row(601)->favoriteID, "bundle:gtk3-widget-factory");
    EXPECT_EQ(scene.names(scene.model->filteredApps()),
              QStringList({"Notes", "Terminal", "Widget Factory", "Calculator", "Other Terminal"}));
    const QStringList after{"bundle:XTerm", "bundle:gtk3-widget-factory", "bundle:org.example.Gone",
                            "path:/usr/bin/notes"};
    EXPECT_EQ(stored(), after);
    // Taking out the old entry and putting in the new one must reach listeners as a single change.
    EXPECT_EQ(favoritesChanged, 1);
    scene.list();
    EXPECT_EQ(stored(), after) << "moved once";
    EXPECT_EQ(favoritesChanged, 1);

    // Unstarred under its new identity, the factory stays unstarred.
    scene.model->toggleFavorite(*scene.row(601));
    scene.list();
    EXPECT_EQ(stored(), QStringList({"bundle:XTerm", "bundle:org.example.Gone", "path:/usr/bin/notes"}));
    EXPECT_EQ(scene.names(scene.model->filteredApps()),
              QStringList({"Notes", "Terminal", "Calculator", "Other Terminal", "Widget Factory"}));
}

TEST(LauncherListTest, ReturnDuringTheListingDoesNothing)
{
    LauncherScene scene;
    scene.app(601, "Alpha");
    scene.list();
    scene.model->refresh();
    // refresh() has emptied the list and the new listing has not run yet, so there is no row to
    // enter. The press is dropped, not kept for later: after the listing ends nothing is selected.
    scene.model->activateSelection();
    scene.desktop.clock().runUntilIdle();
    EXPECT_FALSE(scene.model->selectedAppID());
    EXPECT_TRUE(scene.hooks.isEmpty());

    scene.model->activateSelection();
    EXPECT_EQ(scene.model->selectedAppID(), 601);
}

TEST(LauncherListTest, EnteringAnApplication)
{
    struct Row {
        const char *name;
        std::function<void(LauncherScene &, SimApp &)> before;
        bool grid;
        std::optional<QString> error;
        // The requests the model made to its surroundings, as the scene noted them: asking for
        // permissions or for an application to be reopened.
        QStringList hooks;
        // The window count of the row after the attempt. Attempts stopped by a missing permission
        // or a quit application leave the 2 windows from the listing; the others show the fresh
        // read.
        int windows;
    };
    // clang-format off
    const std::vector<Row> rows{
        {"with windows", [](LauncherScene &, SimApp &) {}, true, std::nullopt, {}, 2},
        {"windows read partly",
         [](LauncherScene &, SimApp &a) { a.windowsReadError = WindowControlError::refused; }, true,
         QStringLiteral("Could not get window information. Check that the app is responding."), {}, 0},
        {"no accessibility permission",
         [](LauncherScene &s, SimApp &) { s.desktop.permissions().accessibility = false; }, false, std::nullopt,
         {"permissions"}, 2},
        {"quit since the listing", [](LauncherScene &, SimApp &a) { a.terminate(); }, false, quitText, {}, 2},
        {"running but no longer listed",
         [](LauncherScene &s, SimApp &a) {
             // The application is still running, but the new listing gives it no row. Entering it
             // through the old copy then ends in the same message as one that has quit.
             a.policy = ActivationPolicy::accessory;
             s.list();
         },
         false, quitText, {}, 0},
        {"windowless, can be reopened",
         [](LauncherScene &, SimApp &a) {
             for (SimWindow *w : a.windows())
                 w->close();
         },
         false, std::nullopt, {"reopen Editor"}, 0},
        {"windowless, no one to reopen it",
         [](LauncherScene &s, SimApp &a) {
             // With a listener, as in the case before, the model asks for a reopening and stays in
             // the list. With none connected it opens the grid without windows.
             QObject::disconnect(s.model.get(), &LauncherModel::reopenRequested, nullptr, nullptr);
             for (SimWindow *w : a.windows())
                 w->close();
         },
         true, std::nullopt, {}, 0},
    };
    // clang-format on
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        LauncherScene scene;
        SimApp &editor = scene.app(601, "Editor", 2);
        scene.app(602, "Other");
        scene.list();
        scene.model->setQuery("edi");
        // A copy, because the step below may list again and replace the rows; selectApp() is meant
        // to be given this older record.
        const RunningApp listed = *scene.row(601);
        row.before(scene, editor);

        scene.model->selectApp(listed);
        scene.desktop.clock().runUntilIdle();

        EXPECT_EQ(bool(scene.model->selectedAppID()), row.grid);
        EXPECT_EQ(scene.model->error(), row.error);
        EXPECT_EQ(scene.hooks, row.hooks);
        // No row exists in the case that is no longer listed, so its window count is not compared.
        if (const RunningApp *fresh = scene.row(601)) {
            EXPECT_EQ(int(fresh->windows.size()), row.windows);
        }
        if (row.grid) {
            EXPECT_EQ(scene.model->selectedAppID(), 601);
            EXPECT_EQ(scene.model->query(), "") << "the grid starts with an empty query";
            EXPECT_EQ(scene.model->selection(), 0);
            EXPECT_EQ(scene.model->selectedApp()->processID, 601);
        } else {
            // A refused entry leaves the query as typed. The exception is the case that lists
            // again in its preparation, since a refresh clears the query.
            EXPECT_EQ(scene.model->query(), row.name == std::string("running but no longer listed") ? "" : "edi");
        }
    }
}

TEST(LauncherListTest, TheReopenHookGetsTheRowsFreshWindowsAndIssue)
{
    LauncherScene scene;
    SimApp &editor = scene.app(601, "Editor", 1);
    scene.list();
    // Closed after the listing, so the row still holds one window until selectApp() reads the
    // application again.
    editor.windows().front()->close();
    std::optional<RunningApp> handed;
    QObject::disconnect(scene.model.get(), &LauncherModel::reopenRequested, nullptr, nullptr);
    QObject::connect(scene.model.get(), &LauncherModel::reopenRequested, [&](const RunningApp &app) { handed = app; });
    scene.model->selectApp(*scene.row(601));
    // The clock is not run in between, so the request has to be sent from within selectApp().
    ASSERT_TRUE(handed);
    EXPECT_TRUE(handed->windows.empty()) << "the windows as read when entering, not those of the listing";
    EXPECT_TRUE(scene.row(601)->windows.empty());
    EXPECT_FALSE(scene.model->selectedAppID());
}

TEST(LauncherListTest, BackRestoresTheQueryAndHighlightsTheApplication)
{
    struct Row {
        QString queryBefore;
        QString queryInGrid;
        int expectedSelection;
    };
    // Rows: Alpha, Alpine, Beta. Alpine is entered.
    const std::vector<Row> rows{{"al", "", 1}, {"", "window", 1}, {"alpi", "", 0}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.queryBefore.toStdString());
        LauncherScene scene;
        scene.app(601, "Alpha");
        // The listing finds no windows because the read is refused, and the refusal is lifted
        // before entering. The two windows checked after back() can therefore only come from the
        // read on entering.
        scene.app(602, "Alpine", 2).windowsReadError = WindowControlError::refused;
        scene.app(603, "Beta");
        scene.list();
        scene.desktop.workspace().app(602)->windowsReadError.reset();
        // An error line in the grid: previews that could not be listed.
        scene.desktop.capture().listingError = QStringLiteral("no");
        scene.model->setQuery(row.queryBefore);
        scene.model->selectApp(*scene.row(602));
        scene.desktop.clock().runUntilIdle();
        ASSERT_EQ(scene.model->selectedAppID(), 602);
        ASSERT_TRUE(scene.model->error());
        // The grid shares the query and highlight with the list, so both are changed here to show
        // that back() does not carry the grid's values over.
        scene.model->setQuery(row.queryInGrid);
        scene.model->setSelection(1);

        scene.model->back();

        EXPECT_FALSE(scene.model->selectedAppID());
        EXPECT_EQ(scene.model->query(), row.queryBefore);
        EXPECT_EQ(scene.model->selection(), row.expectedSelection);
        EXPECT_FALSE(scene.model->error());
        EXPECT_EQ(scene.row(602)->windows.size(), 2u) << "the windows read when entering stay";
        for (const WindowRecord &w : scene.row(602)->windows) {
            // The previews are dropped on leaving: each record waits for a preview again, though
            // the record itself is kept.
            EXPECT_EQ(w.previewMessage, preparing);
            EXPECT_FALSE(w.thumbnail);
        }
    }
    // An application the restored query hides (entered directly, not through a visible row).
    LauncherScene scene;
    scene.app(601, "Alpha");
    scene.app(602, "Beta");
    scene.list();
    scene.model->setQuery("bet");
    // "bet" hides Alpha, so back() finds no row for it and falls to row 0, not to the 1 set in the
    // grid.
    scene.model->selectApp(*scene.row(601));
    scene.model->setSelection(1);
    scene.model->back();
    EXPECT_EQ(scene.model->query(), "bet");
    EXPECT_EQ(scene.model->selection(), 0);
    scene.model->setQuery("");
    scene.model->step(1);
    scene.model->back();
    EXPECT_EQ(scene.model->selection(), 1) << "back in the list does nothing";
}

TEST(LauncherListTest, RefreshLeavesTheGridAndKeepsAStaleHighlightWhenTheQueryWasEmpty)
{
    LauncherScene scene;
    for (std::int32_t pid : {601, 602, 603})
        scene.app(pid, QString(QChar('A' + (pid - 601))));
    scene.list();
    scene.model->setSelection(2);
    // Only A is left after the next listing, while the highlight still says 2. Readers of the
    // highlight must therefore check it against the row count; stepping repairs it, as 2 + 1 wraps
    // to 0 over one row.
    scene.desktop.workspace().app(602)->terminate();
    scene.desktop.workspace().app(603)->terminate();
    scene.list();
    EXPECT_EQ(scene.model->selection(), 2) << "only the query setter resets it";
    scene.model->activateSelection();
    EXPECT_FALSE(scene.model->selectedAppID()) << "an index past the end: Return does nothing";
    scene.model->step(1);
    EXPECT_EQ(scene.model->selection(), 0);

    scene.model->selectApp(*scene.row(601));
    scene.model->setQuery("A 1");
    ASSERT_TRUE(scene.model->selectedAppID());
    // Before the clock runs, refresh() has already left the grid, emptied the rows and begun
    // loading. Here it also clears a query that was not empty, which resets the highlight, unlike
    // the listing above.
    scene.model->refresh();
    EXPECT_FALSE(scene.model->selectedAppID());
    EXPECT_EQ(scene.model->query(), "");
    EXPECT_EQ(scene.model->selection(), 0);
    EXPECT_TRUE(scene.model->apps().empty());
    EXPECT_TRUE(scene.model->isLoading());
}

// Names are other programs' data: they are listed as they stand and never break order or filter.
TEST(LauncherListTest, ForeignNamesPassThroughUntouched)
{
    LauncherScene scene;
    const QString huge(100 * 1024, QChar(u'é'));
    // The invalid bytes become replacement characters in fromUtf8(), so the name compared below is
    // the decoded text.
    const QString invalidUtf8 = QString::fromUtf8(QByteArray("bad \xff\xfe\xc3 name", 13));
    const QString loneSurrogate = QStringLiteral("lone ") + QChar(0xD800) + QStringLiteral(" half");
    const QString html = QStringLiteral("<b>bold</b> &amp; <script>x</script>");
    const QString combining = QString(QChar(0x0301)) + QChar(0x0301);
    // The last name is one null character, not an empty string, so it must be listed as it stands
    // and not be replaced by "App".
    const QStringList names{huge, invalidUtf8, loneSurrogate, html, combining, QString(QChar(0))};
    std::int32_t pid = 700;
    for (const QString &name : names) {
        SimApp &app = scene.app(pid++, name, 1);
        app.windows().front()->title = name;
    }
    scene.list();
    ASSERT_EQ(scene.model->apps().size(), std::size_t(names.size()));
    for (const QString &name : names) {
        bool listed = false;
        for (const RunningApp &row : scene.model->apps())
            listed = listed || row.name == name;
        EXPECT_TRUE(listed) << "not listed as given: " << name.left(40).toStdString();
    }
    for (const QString &query : QStringList{huge, invalidUtf8, loneSurrogate, html, combining, "é", "e", "<"}) {
        scene.model->setQuery(query);
        // For these queries only the bound on the number of rows is checked; the point is that
        // filtering finishes with odd text on either side.
        const std::vector<RunningApp> rows = scene.model->filteredApps();
        EXPECT_LE(rows.size(), std::size_t(names.size()));
    }
    scene.model->setQuery("<b>");
    EXPECT_EQ(scene.names(scene.model->filteredApps()), QStringList({html}));
    // Accents are ignored on the name's side too, so three plain letters match inside the long run
    // of accented ones.
    scene.model->setQuery("eee");
    EXPECT_EQ(scene.model->filteredApps().size(), 1u) << "the long accented name";

    scene.model->setQuery("");
    for (const RunningApp &row : scene.model->apps()) {
        scene.model->selectApp(row);
        scene.desktop.clock().runUntilIdle();
        ASSERT_EQ(scene.model->filteredWindows().size(), 1u);
        EXPECT_EQ(scene.model->filteredWindows().front().title, row.name);
        scene.model->back();
    }
}

TEST(LauncherListTest, ApplicationsAnnouncedLaterAreListedAgainInPlace)
{
    LauncherScene scene;
    scene.app(601, "Alpha");
    scene.list();
    scene.model->setQuery("a");
    scene.app(602, "Beta");
    int loadingChanges = 0;
    // Connected after the first listing, so only loading changes caused by the announcement are
    // counted.
    QObject::connect(scene.model.get(), &LauncherModel::isLoadingChanged, [&] { ++loadingChanges; });
    const int published = scene.appsPublished;

    scene.desktop.workspace().announceApplicationsChanged();
    scene.desktop.clock().runUntilIdle();
    EXPECT_EQ(scene.names(scene.model->apps()), QStringList({"Alpha", "Beta"}));
    EXPECT_EQ(scene.appsPublished, published + 1);
    EXPECT_EQ(scene.model->query(), "a") << "the query stays";
    EXPECT_EQ(loadingChanges, 0) << "no loading state for a list already shown";

    // Inside an application's windows the list waits for the next showing or refresh.
    scene.enter(601);
    scene.app(603, "Gamma");
    const int entered = scene.appsPublished;
    scene.desktop.workspace().announceApplicationsChanged();
    scene.desktop.clock().runUntilIdle();
    EXPECT_EQ(scene.appsPublished, entered);
    EXPECT_EQ(scene.names(scene.model->apps()), QStringList({"Alpha", "Beta"}));
}

TEST(LauncherListTest, AnInPlaceListingKeepsTheHighlightOnItsApplication)
{
    struct Row {
        const char *name;
        const char *query;
        std::function<void(LauncherScene &)> change; // what the announcement brings
        QStringList rowsAfter;                       // filteredApps once listed again
        int highlightAfter;
    };
    // Each case starts with Beta and Gamma and the highlight on Gamma at 1. Alpha sorting in moves
    // Gamma to 2, with an empty query and with "a", which all three names contain.
    const std::vector<Row> rows{
        {"a new application sorts in before it",
         "",
         [](LauncherScene &s) { s.app(601, "Alpha"); },
         {"Alpha", "Beta", "Gamma"},
         2},
        {"the query stays and still shows it",
         "a",
         [](LauncherScene &s) { s.app(601, "Alpha"); },
         {"Alpha", "Beta", "Gamma"},
         2},
        // Gone: the highlight goes where a changed query puts it.
        {"it quit", "", [](LauncherScene &s) { s.desktop.workspace().app(603)->terminate(); }, {"Beta"}, 0},
        {"an application before it quit",
         "",
         [](LauncherScene &s) { s.desktop.workspace().app(602)->terminate(); },
         {"Gamma"},
         0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        LauncherScene scene;
        scene.app(602, "Beta");
        scene.app(603, "Gamma");
        scene.list();
        scene.model->setQuery(row.query);
        scene.model->step(+1);
        ASSERT_EQ(scene.model->filteredApps()[std::size_t(scene.model->selection())].name, "Gamma");

        row.change(scene);
        scene.desktop.workspace().announceApplicationsChanged();
        scene.desktop.clock().runUntilIdle();
        EXPECT_EQ(scene.names(scene.model->filteredApps()), row.rowsAfter);
        // 0 has two meanings here: where Gamma quit it is the fallback to the first row, and where
        // Beta quit it is Gamma's own new place.
        EXPECT_EQ(scene.model->selection(), row.highlightAfter);
    }

    // Return then enters the application the user saw highlighted.
    LauncherScene scene;
    scene.app(602, "Beta");
    scene.app(603, "Gamma");
    scene.list();
    scene.model->step(+1);
    scene.app(601, "Alpha");
    scene.desktop.workspace().announceApplicationsChanged();
    scene.desktop.clock().runUntilIdle();
    // Alpha has pushed Gamma from 1 to 2 by now. A highlight kept as a bare number would enter
    // Beta, process 602.
    scene.model->activateSelection();
    scene.desktop.clock().runUntilIdle();
    EXPECT_EQ(scene.model->selectedAppID(), 603);
}

TEST(LauncherListTest, AListingThatEndsInsideTheGridLeavesTheGridAsEntered)
{
    // The announcement's listing is still reading when the user enters Alpha, whose first window
    // closed meanwhile, and it lists a new application before Alpha while the previews are still
    // being taken: the grid keeps the windows read on entering, every preview reaches its card, and
    // the highlight stays on the window the user sees.
    LauncherScene scene;
    SimApp &alpha = scene.app(601, "Alpha", 3);
    SimApp &beta = scene.app(602, "Beta");
    scene.list();
    // Slow captures keep the previews pending until after the listing has been published, which is
    // when a preview could miss its card.
    scene.desktop.capture().captureSeconds = 0.5;
    bool entered = false;
    // Beta is read after Alpha, so the running listing already holds Alpha with three windows when
    // one closes and the grid opens. That older record must not replace the two windows read on
    // entering.
    beta.windows().front()->onPoll = [&](SimWindow &, int) {
        if (std::exchange(entered, true))
            return;
        alpha.windows().front()->close();
        // Copied, because selectApp() updates the very row that this record comes from.
        const RunningApp chosen = *scene.row(601);
        scene.model->selectApp(chosen);
        scene.model->step(+1);
    };
    scene.app(600, "Aardvark"); // sorts in before the entered application
    scene.desktop.workspace().announceApplicationsChanged();
    // The condition never holds, so the clock runs up to its limit of 5, well past the 0.5 set for
    // a capture.
    scene.desktop.clock().runUntil([] { return false; }, 5); // the captures take their time
    ASSERT_TRUE(entered);
    ASSERT_EQ(scene.model->selectedAppID(), 601);
    // The listing is still published behind the grid: Aardvark takes the first place and moves
    // Alpha from 0 to 1 while Alpha stays entered.
    EXPECT_EQ(scene.names(scene.model->apps()), QStringList({"Aardvark", "Alpha", "Beta"}));
    const std::vector<WindowRecord> cards = scene.model->filteredWindows();
    EXPECT_EQ(scene.titles(cards), QStringList({"Alpha 2", "Alpha 3"}));
    // The step was taken among the two remaining windows, so 1 is "Alpha 3", and the rows arriving
    // in the list must not disturb it.
    EXPECT_EQ(scene.model->selection(), 1);
    for (const WindowRecord &card : cards)
        EXPECT_TRUE(card.thumbnail) << "the preview of " << card.title.toStdString() << " reached its card";
}

} // namespace
