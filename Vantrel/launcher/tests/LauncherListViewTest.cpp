// The launcher list view: header, search row, application list, permission notice, banners,
// return row and footer, over the list model on the simulated desktop.
#include "Vantrel/launcher/list/LauncherAppRow.h"
#include "Vantrel/launcher/list/LauncherBanner.h"
#include "Vantrel/launcher/list/LauncherEmptyState.h"
#include "Vantrel/launcher/list/LauncherPermissionNotice.h"
#include "Vantrel/launcher/list/LauncherWindowCard.h"
#include "Vantrel/launcher/panels/TitleDragView.h"
#include "Vantrel/launcher/tests/LauncherViewScene.h"
#include "Vantrel/ui/DisplayText.h"
#include "Vantrel/ui/SymbolButton.h"
#include "Vantrel/ui/VantrelMark.h"

#include <gtest/gtest.h>

#include <QHelpEvent>
#include <QInputMethodEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolTip>

#include <set>

using namespace vantrel;
using namespace vantrel::sim;
using namespace vantrel::test;

namespace {

// The keys named as Linux keyboards name them.
const QString listHints = QStringLiteral("↑↓ Select   Enter Show windows   Esc Close");
// With a query the left and right arrows belong to the text cursor, so the filtered variant below
// names only up and down.
const QString gridHints = QStringLiteral("↑↓←→ Select   Enter Bring here   Esc Back");
const QString filteredGridHints = QStringLiteral("↑↓ Select   Enter Bring here   Esc Back");

// The tool tip the list answers over the star of a process's row; empty when it answers none.
QString starToolTip(LauncherViewScene &scene, std::int32_t processID)
{
    // The star is painted, not a widget with a tip of its own, so the helper sends the viewport
    // the event Qt would send after a hover. The position goes from list to viewport coordinates
    // because the viewport receives the event.
    LauncherAppList &list = scene.appList();
    QWidget &viewport = list.rowsViewport();
    const QPoint point = viewport.mapFrom(&list, list.starRect(list.indexOf(processID)).center());
    QHelpEvent event(QEvent::ToolTip, point, viewport.mapToGlobal(point));
    QCoreApplication::sendEvent(&viewport, &event);
    // Both conditions count: a tip's text is taken only if the event was accepted and a tip is
    // really on screen. Otherwise the result is the empty string.
    const QString text = event.isAccepted() && QToolTip::isVisible() ? QToolTip::text() : QString();
    // The tip is taken down again so that it does not stay up during the steps that follow.
    QToolTip::hideText();
    return text;
}

// An application that can be a favorite.
SimApp &favoriteCapable(LauncherViewScene &scene, std::int32_t pid, const QString &name, int windows = 1)
{
    // The identity is built from the process ID: 601 becomes org.example.601, which the settings
    // keep as bundle:org.example.601. An application made with scene.app alone has none, and its
    // star does not react.
    SimApp &app = scene.app(pid, name, windows);
    app.bundleId = QStringLiteral("org.example.") + QString::number(pid);
    return app;
}

// One view goes from list to application and back, then through a refresh. The header is the same
// object throughout, so each step checks that its parts were changed in place.
TEST(LauncherListViewTest, HeaderShowsTheLogoOrTheBackButtonWithTitleAndDestination)
{
    LauncherViewScene scene;
    scene.app(601, "Editor", 2);
    scene.show();
    scene.listShown();
    LauncherViewHeader &header = scene.view->header();

    EXPECT_TRUE(header.mark().isVisible());
    EXPECT_FALSE(header.backButton().isVisible());
    EXPECT_EQ(header.title().text(), "Vantrel") << "the product name when no application is entered";
    EXPECT_EQ(header.destination().text(), "Destination: Side");
    EXPECT_EQ(header.mark().markSize(), 28);

    // The model takes the click, but the view reads the model on a later turn. Without the settle
    // the header checks below would still see the list's header.
    scene.clickRow(0);
    scene.settle();
    EXPECT_EQ(scene.model->selectedAppID(), 601) << "a click on a row enters the application";
    EXPECT_FALSE(header.mark().isVisible());
    EXPECT_TRUE(header.backButton().isVisible());
    EXPECT_EQ(header.title().text(), "Editor");
    // The qt tags make Qt treat the tip as rich text, which it wraps when long. The accessible
    // name is plain and leaves the shortcut out.
    EXPECT_EQ(header.backButton().toolTip(), "<qt>Back to apps (Esc or Super+[)</qt>");
    EXPECT_EQ(header.backButton().accessibleName(), "Back to apps");
    EXPECT_EQ(scene.view->searchField().placeholderText(), "Search windows");

    header.backButton().click();
    scene.settle();
    EXPECT_FALSE(scene.model->selectedAppID());
    EXPECT_EQ(header.title().text(), "Vantrel");
    EXPECT_EQ(scene.view->searchField().placeholderText(), "Search apps");

    header.closeButton().click();
    EXPECT_EQ(scene.dismissed, 1);
    header.refreshButton().click();
    // The model is loading as soon as the button is clicked. The disabled button and the loading
    // page are checked only after the settle, when the view has caught up.
    EXPECT_TRUE(scene.model->isLoading());
    scene.settle();
    EXPECT_FALSE(header.refreshButton().isEnabled()) << "no second refresh while one lists";
    EXPECT_EQ(scene.view->mainArea().currentWidget(), &scene.view->loadingState());
    scene.listShown();
    EXPECT_TRUE(header.refreshButton().isEnabled());
    EXPECT_EQ(scene.view->mainArea().currentWidget(), &scene.view->content());
}

TEST(LauncherListViewTest, RowsSayHowManyWindowsOrThatTheyCouldNotBeRead)
{
    LauncherViewScene scene;
    scene.app(601, "A one", 1);
    scene.app(602, "B none", 0).reopen = SimApp::Reopen::opensWindow;
    scene.app(603, "C three", 3);
    // This application does have a window, but reading its windows is refused. Its row must then
    // say that the information is unavailable, not give a count of 0 or 1.
    scene.app(604, "D broken", 1).windowsReadError = WindowControlError::refused;
    scene.show();
    scene.listShown();
    EXPECT_EQ(scene.rowNames(), QStringList({"A one", "B none", "C three", "D broken"}));
    // The details are in row order, so each one belongs to the name at the same place in the list
    // above. One window takes the singular, while zero and three take the plural.
    EXPECT_EQ(scene.details(), QStringList({"1 window", "0 windows", "3 windows", "Information unavailable"}));
    // The accessible name joins name and detail with a comma, so the count is not lost to someone
    // who cannot see the row.
    EXPECT_EQ(scene.appList().shownRow(2)->accessibleName(), "C three, 3 windows");
}

// Follows one list through three states: no favorites, one favorite, and a query that leaves only
// the other group. Headers belong to a position, not to a group, which the last state shows.
TEST(LauncherListViewTest, GroupHeadersStandWhereTheFavoritesAndTheOthersBegin)
{
    LauncherViewScene scene;
    favoriteCapable(scene, 601, "Alpha");
    favoriteCapable(scene, 602, "Beta");
    favoriteCapable(scene, 603, "Gamma");
    scene.app(604, "Plain"); // no identity: cannot be a favorite
    scene.show();
    scene.listShown();
    LauncherAppList &list = scene.appList();
    EXPECT_FALSE(list.firstHeader().isVisible()) << "no favorites, no headers";
    EXPECT_FALSE(list.secondHeader().isVisible());
    // Without headers the first row starts right at the list's padding of 10.
    EXPECT_EQ(list.shownRowRect(0).y(), 10);

    // The star of Gamma makes it the one favorite, listed first.
    EXPECT_EQ(list.row(603)->starLabel, "Add Gamma to favorites");
    EXPECT_EQ(starToolTip(scene, 603), "<qt>Add to favorites</qt>");
    scene.clickStar(603);
    scene.settle();
    // Gamma moves from the third place to the first, and the other three keep their order among
    // themselves.
    EXPECT_EQ(scene.rowNames(), QStringList({"Gamma", "Alpha", "Beta", "Plain"}));
    // Index 0 alone could also be a highlight that never moved, so the row's own selected flag is
    // checked below as well.
    EXPECT_EQ(scene.model->selection(), 0) << "the highlight follows the toggled row";
    const LauncherAppRow &gamma = *list.row(603);
    EXPECT_TRUE(gamma.selected);
    EXPECT_EQ(gamma.starSymbol(), "star.fill");
    EXPECT_EQ(gamma.starTone(), Tone::accent);
    EXPECT_EQ(gamma.starLabel, "Remove Gamma from favorites");
    EXPECT_EQ(list.row(601)->starTone(), Tone::secondary);
    EXPECT_FALSE(list.starReacts(list.indexOf(604))) << "no favorite identity";

    // The geometry below means something only if both headers are shown, so the test stops here if
    // they are not.
    ASSERT_TRUE(list.firstHeader().isVisible());
    ASSERT_TRUE(list.secondHeader().isVisible());
    EXPECT_EQ(list.firstHeader().text(), "Favorites");
    EXPECT_EQ(list.secondHeader().text(), "Other apps");
    // Padded 10 at the list's edge, then 2 above the first header and 10 above a later one; 4 between entries.
    EXPECT_EQ(list.firstHeader().geometry().topLeft(), QPoint(20, 12));
    const QRect gammaRect = list.shownRowRect(list.indexOf(603));
    // QRect::bottom() is the last row of pixels inside the rectangle, so 1 is added to get the
    // first one below it. With a header of height h starting at 12, Gamma's row starts at 12 + h +
    // 4.
    EXPECT_EQ(gammaRect.y(), list.firstHeader().geometry().bottom() + 1 + 4);
    // The usual gap of 4 comes first, then the 10 that sets a later group apart.
    EXPECT_EQ(list.secondHeader().y(), gammaRect.bottom() + 1 + 4 + 10);
    EXPECT_EQ(list.shownRowRect(list.indexOf(601)).y(), list.secondHeader().geometry().bottom() + 1 + 4);

    // A query that matches only the others: their header stands above the first row.
    scene.type("Be");
    EXPECT_EQ(scene.rowNames(), QStringList({"Beta"}));
    EXPECT_TRUE(list.firstHeader().isVisible());
    // With no favorite left the first header takes the title of the other group, and the second
    // one is hidden. Code that needs a group's header must therefore go by its text.
    EXPECT_EQ(list.firstHeader().text(), "Other apps");
    EXPECT_EQ(list.firstHeader().y(), 12);
    EXPECT_FALSE(list.secondHeader().isVisible());
}

TEST(LauncherListViewTest, APressAndReleaseOnTheSamePartOfARowClickIt)
{
    // Where the pointer goes down and up, in the list's coordinates, for the rows of Alpha, Beta, Plain.
    enum class Spot { label0, star0, label1, gap, star2 };
    // The point is worked out from the layout at the time of the call. Press and release call it
    // separately, so the same spot can lie on another application if the rows changed in between.
    const auto at = [](const LauncherAppList &list, Spot spot) {
        switch (spot) {
        case Spot::label0:
            // The offset of 60 and 20 from the row's corner lands on the label, clear of the star.
            return list.shownRowRect(0).topLeft() + QPoint(60, 20);
        case Spot::star0:
            return list.starRect(0).center();
        case Spot::label1:
            return list.shownRowRect(1).topLeft() + QPoint(60, 20);
        case Spot::gap:
            // bottom() is the row's last line of pixels, so adding 2 gives the second of the 4
            // lines between this row and the next.
            return QPoint(list.shownRowRect(0).center().x(), list.shownRowRect(0).bottom() + 2);
        case Spot::star2:
            return list.starRect(2).center();
        }
        // Each spot returns above. This line gives the function a value on the path the compiler
        // still sees after the switch.
        return QPoint();
    };
    // Every case checks both outcomes, the entered application and the favorites, so a click on a
    // star that also entered the row would fail.
    struct Case {
        const char *name;
        Spot press, release;
        // Empty means that the view is still in the application list.
        std::optional<std::int32_t> entered;
        QSet<QString> favorites;
        QString typedWhileDown; // typed between the press and the release
    };
    const QSet<QString> none;
    const std::vector<Case> cases{
        {"a click on the label enters", Spot::label0, Spot::label0, 601, none, {}},
        {"a click on the star toggles", Spot::star0, Spot::star0, std::nullopt, {"bundle:org.example.601"}, {}},
        {"released over the star: no click", Spot::label0, Spot::star0, std::nullopt, none, {}},
        {"released over another row: no click", Spot::star0, Spot::label1, std::nullopt, none, {}},
        {"the gap between rows is no row", Spot::gap, Spot::gap, std::nullopt, none, {}},
        {"a star without identity takes no click", Spot::star2, Spot::star2, std::nullopt, none, {}},
        {"another row under the pointer at the release: no click", Spot::label0, Spot::label0, std::nullopt, none,
         "Be"},
    };
    // Each case gets a scene of its own. A favorite or an entered application left from the case
    // before would change the rows and the expected values.
    for (const Case &c : cases) {
        LauncherViewScene scene;
        favoriteCapable(scene, 601, "Alpha");
        favoriteCapable(scene, 602, "Beta");
        scene.app(603, "Plain");
        scene.show();
        scene.listShown();
        scene.mouseButton(QEvent::MouseButtonPress, at(scene.appList(), c.press));
        // Typing Be leaves only Beta, so the first row is Alpha at the press and Beta at the
        // release. The pointer is on the label of row 0 both times, yet neither application may be
        // entered.
        if (!c.typedWhileDown.isEmpty())
            scene.type(c.typedWhileDown);
        scene.mouseButton(QEvent::MouseButtonRelease, at(scene.appList(), c.release));
        scene.settle();
        EXPECT_EQ(scene.model->selectedAppID(), c.entered) << c.name;
        EXPECT_EQ(scene.settings.favoriteAppIDs(), c.favorites) << c.name;
    }
}

// Covers what a rebuild of the field or the rows would destroy: the focus, the cursor's place and
// a composition that is not committed yet.
TEST(LauncherListViewTest, TypingFiltersInPlaceAndKeepsFocusCursorAndComposition)
{
    LauncherViewScene scene;
    for (int i = 0; i < 30; ++i)
        scene.app(601 + i, QStringLiteral("App %1").arg(i + 1), 1);
    // Calendar gets an identity because the test makes it a favorite further down. Its process ID
    // lies outside the 601 to 630 used by the loop.
    scene.app(700, "Calendar", 1).bundleId = QStringLiteral("org.example.Calendar");
    scene.show();
    scene.listShown();
    SearchField &field = scene.view->searchField();
    ASSERT_TRUE(field.hasFocus()) << "the search field takes the keyboard when the view is shown";
    // Rows are painted by the list's delegate: the list has a few widgets, however many rows it shows.
    const auto widgetCount = [&] { return scene.appList().findChildren<QWidget *>().size(); };
    const qsizetype widgets = widgetCount();
    // There are 31 rows, 30 from the loop and Calendar, so a count below 31 rules out a widget for
    // each.
    EXPECT_LT(widgets, 31) << "no widget per row";

    scene.type("cal");
    EXPECT_EQ(scene.model->query(), "cal");
    EXPECT_EQ(scene.rowNames(), QStringList({"Calendar"}));
    EXPECT_EQ(widgetCount(), widgets) << "typing makes no widgets";
    EXPECT_TRUE(field.hasFocus());
    EXPECT_EQ(field.cursorPosition(), 3);

    // The cursor stays where the user put it while the model publishes again.
    scene.key(Qt::Key_Left);
    // Neither the step by zero nor the favorite changes the query. The cursor must stay at 2:
    // setting the field's text again, even to the same cal, would move it to the end at 3.
    scene.model->step(0);
    scene.settings.toggleFavorite(*scene.row(700));
    scene.settle();
    EXPECT_EQ(field.cursorPosition(), 2);
    EXPECT_EQ(field.text(), "cal");

    // An input-method composition survives the model's updates and commits into the query.
    QInputMethodEvent compose(QStringLiteral("え"), {});
    // The composed character is preedit text, which QLineEdit shows but leaves out of text(). The
    // field therefore still reads cal while it is composing.
    QCoreApplication::sendEvent(&field, &compose);
    EXPECT_TRUE(field.isComposing());
    scene.model->step(1);
    scene.settle();
    EXPECT_TRUE(field.isComposing());
    EXPECT_EQ(field.text(), "cal");
    // An input method event without preedit text ends the composition, and its commit string goes
    // in at the cursor. With the cursor at 2, ca + e + l gives cael, which matches no application.
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("e"));
    QCoreApplication::sendEvent(&field, &commit);
    scene.settle();
    EXPECT_FALSE(field.isComposing());
    EXPECT_EQ(scene.model->query(), "cael");
    EXPECT_EQ(scene.rowNames(), QStringList());
    EXPECT_EQ(scene.appList().emptyState().text(), "No matching apps");
    EXPECT_TRUE(scene.appList().emptyState().isVisible());
}

// Shows that the view gathers the model's changes: three are made in one turn, and the view shows
// only the last state.
TEST(LauncherListViewTest, ModelChangesReachTheViewTogetherOnTheNextTurn)
{
    LauncherViewScene scene;
    scene.app(601, "Alpha");
    scene.app(602, "Beta");
    scene.show();
    scene.listShown();
    // A refresh left over from showing the view would make the pending check below pass without
    // any change by the model.
    ASSERT_FALSE(scene.view->isRefreshPending());

    scene.model->setQuery("b");
    scene.model->step(1);
    scene.model->setQuery("be");
    EXPECT_TRUE(scene.view->isRefreshPending());
    EXPECT_EQ(scene.rowNames(), QStringList({"Alpha", "Beta"})) << "nothing changes within the model's turn";
    EXPECT_EQ(scene.view->searchField().text(), "");

    scene.settle();
    EXPECT_FALSE(scene.view->isRefreshPending());
    EXPECT_EQ(scene.rowNames(), QStringList({"Beta"}));
    // The rows cannot tell b from be, since both leave only Beta. The field's text shows that the
    // last query arrived.
    EXPECT_EQ(scene.view->searchField().text(), "be") << "a query set by the model shows in the field";
}

TEST(LauncherListViewTest, ClearButtonShowsOnlyWithAQueryAndReturnsTheHighlightToTheTop)
{
    LauncherViewScene scene;
    scene.app(601, "Alpha");
    scene.app(602, "Alpine");
    scene.app(603, "Beta");
    scene.show();
    scene.listShown();
    SymbolButton &clear = scene.view->searchRow().clearButton();
    EXPECT_FALSE(clear.isVisible());

    // The text matches Alpha and Alpine but not Beta, so there is a second row for the highlight
    // to step to.
    scene.type("alp");
    EXPECT_TRUE(clear.isVisible());
    EXPECT_EQ(clear.accessibleName(), "Clear search");
    scene.model->step(1);
    scene.settle();
    EXPECT_EQ(scene.model->selection(), 1);

    clear.click();
    scene.settle();
    EXPECT_EQ(scene.model->query(), "");
    EXPECT_EQ(scene.view->searchField().text(), "");
    // Alpine is still listed at index 1, so the highlight is at the top because it was reset and
    // not because its row went away.
    EXPECT_EQ(scene.model->selection(), 0);
    EXPECT_TRUE(scene.appList().shownRow(0)->selected);
    EXPECT_FALSE(clear.isVisible());
    EXPECT_TRUE(scene.view->searchField().hasFocus()) << "the button never takes the keyboard";

    // A query set by the model (leaving the grid restores the one typed before) shows the button too.
    scene.type("be");
    scene.enterShown(603);
    // Inside the application the search starts empty, so there is nothing to clear until the
    // list's query comes back.
    EXPECT_FALSE(clear.isVisible());
    scene.model->back();
    scene.settle();
    EXPECT_EQ(scene.view->searchField().text(), "be");
    EXPECT_TRUE(clear.isVisible());
}

TEST(LauncherListViewTest, FooterHintsFollowTheModeAndTheQuery)
{
    LauncherViewScene scene;
    scene.app(601, "Editor", 3);
    scene.show();
    scene.listShown();
    EXPECT_EQ(scene.hints(), listHints);
    scene.type("e");
    EXPECT_EQ(scene.hints(), listHints) << "the list's hints do not depend on the query";
    scene.enterShown(601);
    EXPECT_EQ(scene.hints(), gridHints);
    EXPECT_FALSE(scene.view->footer().progress().isVisible());
    // The digit filters the windows of the entered application. Deleting it with the backspace key
    // below must bring the four-arrow hints back.
    scene.type("1");
    EXPECT_EQ(scene.hints(), filteredGridHints) << "with a query the left and right arrows edit the text";
    scene.key(Qt::Key_Backspace);
    EXPECT_EQ(scene.hints(), gridHints);
}

TEST(LauncherListViewTest, WhileAMoveRunsOnlyTheSearchAndTheNoticeStayUsable)
{
    LauncherViewScene scene;
    scene.app(601, "Editor", 2);
    scene.show();
    scene.listShown();
    scene.enterShown(601);
    LauncherView &view = *scene.view;
    LauncherViewHeader &header = view.header();

    // Each call reads the controls afresh, so the same list can be compared before, during and
    // after the move. isEnabled() is also false when a parent is disabled and does not depend on
    // visibility, so the hidden notice and clear button can be checked too.
    const auto controls = [&] {
        return std::vector<std::pair<const char *, bool>>{
            {"back", header.backButton().isEnabled()},
            {"drag area", !header.dragArea().testAttribute(Qt::WA_TransparentForMouseEvents)},
            {"refresh", header.refreshButton().isEnabled()},
            {"close", header.closeButton().isEnabled()},
            {"content", view.content().isEnabled()},
            {"card", scene.grid().shownCard(0)->isEnabled()},
            {"permissions", view.footer().permissionsButton().isEnabled()},
            {"search field", view.searchField().isEnabled()},
            {"clear", view.searchRow().clearButton().isEnabled()},
            {"notice buttons", view.permissionNotice().openSettingsButton().isEnabled()
                                   && view.permissionNotice().checkAgainButton().isEnabled()},
        };
    };
    for (const auto &[name, enabled] : controls())
        EXPECT_TRUE(enabled) << name << " before the move";

    scene.model->move(scene.model->filteredWindows().front());
    scene.settle();
    // The checks below need a move that is still running after the settle, so the test stops here
    // if it has already ended.
    ASSERT_TRUE(scene.model->isMoving());
    // What is not named here must stay enabled: the search field, the clear button and the
    // notice's buttons. Strings are used instead of char pointers so that the lookup compares the
    // text, not the address.
    const std::set<std::string> disabled{"back", "drag area", "refresh", "close", "content", "card", "permissions"};
    for (const auto &[name, enabled] : controls())
        EXPECT_EQ(enabled, !disabled.contains(name)) << name << " while moving";
    EXPECT_EQ(scene.hints(), "Moving…");
    EXPECT_TRUE(view.footer().progress().isVisible());

    scene.finishMoving();
    scene.settle();
    for (const auto &[name, enabled] : controls())
        EXPECT_TRUE(enabled) << name << " after the move";
    // The one finished move reported success exactly once, and no other hook ran.
    EXPECT_EQ(scene.hooks, QStringList({"success"}));

    // Back in the list the return row offers the moved window; during a return it is disabled too.
    header.backButton().click();
    scene.settle();
    EXPECT_TRUE(view.returnRow().isVisible());
    EXPECT_EQ(view.returnButton().text(), "Return to original displays (1)");
    EXPECT_TRUE(view.returnButton().isEnabled());
    view.returnButton().click();
    scene.settle();
    EXPECT_FALSE(view.returnButton().isEnabled());
    EXPECT_FALSE(scene.appList().starReacts(0)) << "no star reacts";
    scene.finishMoving();
    scene.settle();
    EXPECT_EQ(view.returnBanner().text(), "Returned 1 window to its original display. 0 remaining.");
    EXPECT_TRUE(view.returnBanner().isVisible());
}

// Follows one button from a count of 0 to 1, then takes the permission away while there is still a
// window to return.
TEST(LauncherListViewTest, ReturnRowCountsRecalledWindowsAndNeedsWindowControl)
{
    LauncherViewScene scene;
    scene.app(601, "Editor", 1);
    scene.show();
    scene.listShown();
    QPushButton &button = scene.view->returnButton();
    EXPECT_TRUE(scene.view->returnRow().isVisible());
    EXPECT_EQ(button.text(), "Return to original displays (0)");
    EXPECT_FALSE(button.isEnabled()) << "nothing to return";
    EXPECT_EQ(button.toolTip(), "<qt>Return all recalled windows to their original displays. Restore positions and "
                                "sizes where possible.</qt>");

    scene.enterShown(601);
    EXPECT_FALSE(scene.view->returnRow().isVisible()) << "only in the application list";
    // Clicking the card moves the window. The count shows this only back in the list, where the
    // return row is visible.
    scene.grid().shownCard(0)->click();
    scene.finishMoving();
    scene.model->back();
    scene.settle();
    EXPECT_EQ(button.text(), "Return to original displays (1)");
    EXPECT_TRUE(button.isEnabled());

    scene.desktop.permissions().accessibility = false;
    // Changing the simulated desktop is not enough. The permissions have to be read again before
    // the view can learn of the change.
    scene.permissions.refresh();
    scene.settle();
    EXPECT_FALSE(button.isEnabled()) << "returning needs window control";
}

TEST(LauncherListViewTest, AReturnStartedElsewhereShowsItsProgressInTheFooter)
{
    LauncherViewScene scene;
    scene.app(601, "Editor", 3);
    scene.show();
    scene.listShown();
    scene.enterShown(601);
    // Each move is finished before the next one starts, which leaves three windows recalled for
    // the return below.
    for (int i = 0; i < 3; ++i) {
        scene.model->move(scene.model->filteredWindows()[std::size_t(i)]);
        scene.finishMoving();
    }
    scene.model->back();
    scene.settle();

    // The menu's return goes through another model; this view still shows the run.
    std::unique_ptr<LauncherModel> menu = scene.makeModel(mainDisplay);
    menu->returnWindows();
    // A small step of the simulated clock gets the run under way without finishing it, as the
    // assertion below confirms.
    scene.desktop.clock().advanceBy(0.01);
    scene.settle();
    ASSERT_TRUE(scene.returns.isRestoring());
    EXPECT_TRUE(scene.view->footer().progress().isVisible());
    // The text comes from the scene's shared returns object. That is how this view can follow a
    // run its own model did not start.
    EXPECT_EQ(scene.hints(), scene.returns.progress());
    EXPECT_TRUE(scene.hints().startsWith("Returning ")) << scene.hints().toStdString();
    // The limit makes a run that never ends fail the test instead of hanging it.
    ASSERT_TRUE(scene.desktop.clock().runUntil([&] { return !menu->isMoving(); }, 600));
    scene.settle();
    EXPECT_EQ(scene.hints(), listHints);
    EXPECT_FALSE(scene.view->footer().progress().isVisible());
}

TEST(LauncherListViewTest, PermissionNoticeReplacesTheListUntilWindowControlIsAllowed)
{
    LauncherViewScene scene;
    scene.app(601, "Editor", 1);
    scene.desktop.permissions().accessibility = false;
    scene.permissions.refresh();
    scene.show();
    scene.listShown();
    LauncherPermissionNotice &notice = scene.view->permissionNotice();
    EXPECT_EQ(scene.view->mainArea().currentWidget(), &notice);
    EXPECT_EQ(notice.heading().text(), "Allow window control to continue");
    EXPECT_EQ(notice.explanation().text(),
              "Allow Accessibility to select windows from running apps and move them to this display.");

    // This button and the footer's permissions button use the same hook, so the list of hooks
    // grows by one equal entry for each click.
    notice.openSettingsButton().click();
    EXPECT_EQ(scene.hooks, QStringList({"permissions"}));
    scene.view->footer().permissionsButton().click();
    EXPECT_EQ(scene.hooks, QStringList({"permissions", "permissions"}));

    // Checking again lists afresh and shows the notice again while the permission is still missing.
    const int published = scene.appsPublished;
    notice.checkAgainButton().click();
    scene.settle();
    // The missing permission goes before the loading state. Once it is granted, the same click
    // shows the loading page instead, as checked further down.
    EXPECT_EQ(scene.view->mainArea().currentWidget(), &notice) << "the notice stays during the listing";
    scene.listShown();
    // Each listing publishes twice, first the emptied list and then the new one, so one check adds
    // 2.
    EXPECT_EQ(scene.appsPublished, published + 2) << "emptied, then listed";
    EXPECT_EQ(scene.view->mainArea().currentWidget(), &notice);

    // The permissions are not refreshed here by hand, so the click on the button must itself
    // notice the new state.
    scene.desktop.permissions().accessibility = true;
    notice.checkAgainButton().click();
    scene.settle();
    EXPECT_EQ(scene.view->mainArea().currentWidget(), &scene.view->loadingState());
    scene.listShown();
    EXPECT_EQ(scene.view->mainArea().currentWidget(), &scene.view->content());
    EXPECT_EQ(scene.details(), QStringList({"1 window"}));
}

TEST(LauncherListViewTest, BannersShowTheModelsTextsLiterally)
{
    LauncherViewScene scene;
    SimApp &app = scene.app(601, "Editor", 1);
    scene.show();
    scene.listShown();
    EXPECT_FALSE(scene.view->errorBanner().isVisible());
    EXPECT_FALSE(scene.view->returnBanner().isVisible());

    // An application that quit leaves its error; the banner takes the text as it stands.
    app.terminate();
    // The list was not refreshed after the application quit, so its row is still there to be
    // clicked, and entering it fails.
    scene.clickRow(0);
    scene.settle();
    LauncherBanner &error = scene.view->errorBanner();
    ASSERT_TRUE(error.isVisible());
    EXPECT_EQ(error.text(), "This app has quit. Refresh the list.");
    const QLabel *label = error.findChild<QLabel *>();
    ASSERT_TRUE(label);
    // Plain text is set explicitly because a QLabel otherwise guesses the format, and a window or
    // application name with tags in it could then be drawn as markup.
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    EXPECT_EQ(label->focusPolicy(), Qt::NoFocus) << "selecting the text leaves the keyboard with the search field";
}

TEST(LauncherListViewTest, NamesWithMarkupHugeOrBrokenShowAsLiteralElidedText)
{
    LauncherViewScene scene;
    const QString markup = QStringLiteral("<b>x</b> <img src=\"file:///etc/passwd\">");
    const QString huge = QString(100 * 1024, QChar(u'W'));
    // The bytes ff and fe never occur in valid UTF-8, so the conversion puts replacement
    // characters in their place.
    const QString broken = QString::fromUtf8("bad \xff\xfe bytes");
    scene.app(601, markup, 1);
    scene.app(602, huge, 1);
    scene.app(603, broken, 1);
    scene.app(604, "two\nlines\ttab", 1);
    scene.show();
    scene.listShown();

    const LauncherAppRow &markupRow = *scene.appList().row(601);
    EXPECT_EQ(markupRow.name, markup) << "kept character for character";
    EXPECT_EQ(markupRow.accessibleName(), markup + ", 1 window");
    EXPECT_EQ(markupRow.starLabel, "Add " + markup + " to favorites");

    const LauncherAppRow &hugeRow = *scene.appList().row(602);
    // The name has 102,400 characters and is cut to the fixed length when the row is made, so
    // later measuring and painting never meet the whole of it.
    EXPECT_EQ(hugeRow.name.size(), DisplayText::displayedLength) << "cut before any layout";
    EXPECT_TRUE(scene.appList().row(603)->name.contains(QChar::ReplacementCharacter));
    // The line break and the tab each become one space, which keeps the name on a single line.
    EXPECT_EQ(scene.appList().row(604)->name, "two lines tab");

    // Entered, the header's title is the same plain text, elided to its width.
    scene.enterShown(601);
    EXPECT_EQ(scene.view->header().title().text(), markup);
    scene.model->back();
    scene.enterShown(602);
    ElidedLabel &title = scene.view->header().title();
    EXPECT_TRUE(title.displayedText().endsWith(QChar(0x2026)));
    // The text is measured with the label's own font, so the check holds whatever font the machine
    // has. The next one makes sure that the label was not simply widened past the view.
    EXPECT_LE(title.fontMetrics().horizontalAdvance(title.displayedText()), title.width());
    EXPECT_LE(title.width(), scene.view->width());
}

TEST(LauncherListViewTest, TheHighlightedRowIsScrolledIntoView)
{
    LauncherViewScene scene;
    for (int i = 0; i < 40; ++i)
        scene.app(601 + i, QStringLiteral("App %1").arg(i + 1), 1);
    scene.show(560, 480);
    scene.listShown();
    QScrollBar &bar = scene.scrollBar();
    // With nothing to scroll, the checks below would say nothing, so the test stops unless the 40
    // rows overflow the small view.
    ASSERT_GT(bar.maximum(), 0);
    EXPECT_EQ(bar.value(), 0);

    scene.model->step(-1); // wraps to the last row
    scene.settle();
    EXPECT_EQ(bar.value(), bar.maximum() - 10) << "just far enough: the list's bottom padding stays below";
    const QRect last = scene.appList().shownRowRect(39);
    // The row's rectangle is in list coordinates, while what is visible is decided in the
    // viewport. After mapping, the row's top and bottom must both lie inside it.
    const QPoint lastInViewport = scene.appList().mapTo(scene.view->content().viewport(), last.topLeft());
    EXPECT_GE(lastInViewport.y(), 0);
    EXPECT_LE(lastInViewport.y() + last.height(), scene.view->content().viewport()->height());

    scene.model->step(1); // back to the first
    scene.settle();
    // The first row starts 10 below the list's top, and scrolling stops as soon as it is fully
    // visible, so the bar rests at 10 and not at 0.
    EXPECT_EQ(bar.value(), 10);
    scene.model->step(1);
    scene.settle();
    EXPECT_EQ(bar.value(), 10) << "the second row is visible already";
}

TEST(LauncherListViewTest, TextsFollowTheLanguagePreference)
{
    LauncherViewScene scene;
    scene.app(601, "Editor", 2);
    scene.show();
    scene.listShown();
    // The language changes while the view is on screen, so its texts must be replaced in place
    // without building the view again.
    scene.settings.setLanguagePreference(AppLanguagePreference::japanese);
    scene.settle();
    EXPECT_EQ(scene.view->searchField().placeholderText(), "アプリを検索");
    EXPECT_EQ(scene.details(), QStringList({"ウインドウ 2 個"}));
    EXPECT_EQ(scene.view->header().destination().text(), "移動先: Side");
    EXPECT_EQ(scene.view->returnButton().text(), "元のディスプレイに戻す（0）");
    // Only the descriptions are translated; the key names Enter and Esc stay as they are.
    EXPECT_EQ(scene.hints(), "↑↓ 選択   Enter ウインドウを表示   Esc 閉じる");
    EXPECT_EQ(scene.view->header().backButton().toolTip(), "<qt>アプリ一覧に戻る（Esc または Super+[）</qt>");
    EXPECT_EQ(scene.view->header().title().text(), "Vantrel") << "the product name is never translated";
}

TEST(LauncherListViewTest, DraggingTheTitleReachesTheCoordinator)
{
    LauncherViewScene scene;
    scene.show();
    // Qt signals are public, so the test can emit this one directly instead of playing a whole
    // mouse drag.
    emit scene.view->header().dragArea().dragFinished();
    EXPECT_EQ(scene.dragsFinished, 1);
}

TEST(LauncherListViewTest, AnotherModelKeepsTheRowsOfTheApplicationsItListsAgain)
{
    LauncherViewScene scene;
    scene.app(601, "Alpha");
    sim::SimApp &beta = scene.app(602, "Beta");
    scene.show();
    scene.listShown();
    // The letter occurs in both names, so no row is hidden, but the old model now has a query that
    // the new one lacks.
    scene.type("a");
    const QStringList before = scene.rowNames();
    ASSERT_EQ(before, QStringList({"Alpha", "Beta"}));

    beta.terminate();
    const std::unique_ptr<LauncherModel> next = scene.makeModel(sideDisplay);
    // The new model is already loading when the view gets it, so the view goes straight to the
    // loading page.
    next->refresh();
    scene.view->setModel(*next);
    scene.settle();
    EXPECT_EQ(scene.view->mainArea().currentWidget(), &scene.view->loadingState());
    // Beta has quit by now but still has its row. Rows are compared with the new list only once
    // that list has arrived.
    EXPECT_EQ(scene.rowNames(), before) << "the loading state leaves the rows as they are";
    EXPECT_EQ(scene.view->searchField().text(), "") << "the new model's query";
    ASSERT_TRUE(scene.desktop.clock().runUntil([&] { return !next->isLoading(); }, 60));
    scene.settle();
    // Objects given to deleteLater() go only when their deferred delete event is handled, so those
    // events are delivered here by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_EQ(scene.rowNames(), QStringList({"Alpha"}));
    EXPECT_EQ(scene.appList().row(602), nullptr) << "the row of an application no longer listed is gone";
    scene.view->searchField().insert("x");
    // The query is read without a settle: text goes from the field to the model at once, while
    // changes from the model reach the view a turn later.
    EXPECT_EQ(next->query(), "x") << "typing reaches the new model";
}

TEST(LauncherListViewTest, HiddenTheViewKeepsNoWindowCards)
{
    LauncherViewScene scene;
    scene.app(601, "Editor", 3);
    scene.show();
    scene.listShown();
    scene.enterShown(601);
    // A QPointer turns null when its object is deleted, so the test can ask about the card after
    // it is gone. A plain pointer would dangle.
    const QPointer<LauncherWindowCard> card = scene.grid().shownCard(0);
    ASSERT_TRUE(card);

    scene.view->hide();
    // The cards may be waiting for deletion, which needs its event handled before the pointer can
    // turn null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(card.isNull()) << "the previews go when the view hides";
    scene.view->show();
    scene.settle();
    // The model kept its application and windows while the view was hidden, so all three cards are
    // made again without entering it anew.
    EXPECT_EQ(scene.grid().shownCards().size(), 3u) << "shown again, the model's windows come back";
}

} // namespace
