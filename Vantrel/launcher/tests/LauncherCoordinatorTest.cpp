// The launcher coordinator on the simulated desktop: showing, the chooser, the list, returns,
// display changes, guards while a window moves, and objects released from their own callbacks.
#include "platform/sim/SimPointer.h"
#include "Vantrel/launcher/list/LauncherAppList.h"
#include "Vantrel/launcher/list/LauncherContent.h"
#include "Vantrel/launcher/list/LauncherView.h"
#include "Vantrel/launcher/list/LauncherViewHeader.h"
#include "Vantrel/launcher/list/SearchField.h"
#include "Vantrel/launcher/model/WindowOpeningModel.h"
#include "Vantrel/launcher/panels/DisplayChooserRow.h"
#include "Vantrel/launcher/panels/DisplayChooserView.h"
#include "Vantrel/launcher/panels/LauncherIconButton.h"
#include "Vantrel/launcher/tests/CoordinatorScene.h"
#include "tests/support/QtPrinters.h"
#include "Vantrel/ui/SymbolButton.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QWindow>

namespace vantrel::test {
namespace {

using LauncherCoordinatorTest = CoordinatorScene;

// Sends a real press and release instead of calling click(), so the button is inside its own mouse
// handling when its receivers run. The button must outlive both calls: whatever a click releases
// may only be deleted on a later turn.
void click(QAbstractButton &button)
{
    const QPointF local = QRectF(button.rect()).center();
    const QPointF global = button.mapToGlobal(local);
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&button, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&button, &release);
}

// Gives null both without a panel and when the panel shows something other than the list, so a
// test can use it to tell the two contents apart.
LauncherView *listView(LauncherPanel *panel)
{
    return panel ? qobject_cast<LauncherView *>(panel->content()) : nullptr;
}

TEST_F(LauncherCoordinatorTest, ShowOpensTheListOnTheRememberedDisplayWithTheSearchFieldFocused)
{
    rememberDisplay(sideID);
    c().show(false, true);

    EXPECT_TRUE(c().isShown());
    EXPECT_EQ(c().panelDisplayIDs(), (std::vector<std::uint32_t>{mainID, sideID}));
    EXPECT_EQ(c().expandedID(), sideID);
    EXPECT_EQ(c().displaySelection(), nullptr);
    ASSERT_NE(c().expandedModel(), nullptr);
    LauncherPanel *list = c().panel(sideID);
    LauncherPanel *icon = c().panel(mainID);
    EXPECT_TRUE(list->acceptsKeys());
    // Across, 1920 is where the side display starts and (1280 - 560) / 2 = 360 centres the list.
    // Down, (800 - 640) / 2 = 80.
    EXPECT_EQ(list->frame(), Rect(1920 + 360, 80, 560, 640)) << "centred on the 1280 x 800 work area";
    EXPECT_FALSE(icon->acceptsKeys());
    EXPECT_EQ(icon->frame().size(), Size(64, 64));
    EXPECT_EQ(c().keyPanel(), list);
    ASSERT_EQ(desktop.pointer().warps().size(), 1u);
    EXPECT_EQ(desktop.pointer().warps().front().displayID, sideID);
    EXPECT_EQ(c().previousApplication()->processIdentifier(), terminalPid);
    EXPECT_EQ(rememberedKey(), keyOf(sideID));

    // What is checked above holds as soon as show() returns. The search focus and the refreshed
    // list are looked at only after settling, because the focus is given on a later turn.
    settle();
    ASSERT_NE(listView(list), nullptr);
    EXPECT_TRUE(listView(list)->searchField().hasFocus());
    EXPECT_FALSE(c().expandedModel()->isLoading()) << "the list was refreshed";
    EXPECT_FALSE(c().expandedModel()->apps().empty());
}

// A window manager maps windows in the order they are asked for, and a read-back from the server
// waits for every map asked before it: the pointer is moved before the list shows, and the list
// shows before the other displays' icons.
TEST_F(LauncherCoordinatorTest, ThePointerMovesBeforeTheListShowsAndTheListBeforeTheIcons)
{
    // Watches the whole application and notes, for each panel, how many pointer moves had been
    // made when it was shown. Child widgets get show events too, hence the cast, and returning
    // false lets every event go on to its target.
    struct ShowOrder final : QObject {
        explicit ShowOrder(const sim::SimPointer &pointer) : pointer(pointer) {}
        const sim::SimPointer &pointer;
        std::vector<std::pair<const QObject *, std::size_t>> shown; // each panel, the warps made before it
        bool eventFilter(QObject *object, QEvent *event) override
        {
            if (event->type() == QEvent::Show && qobject_cast<LauncherPanel *>(object))
                shown.emplace_back(object, pointer.warps().size());
            return false;
        }
    };
    rememberDisplay(sideID);
    ShowOrder order(desktop.pointer());
    qApp->installEventFilter(&order);
    c().show(false, true);
    // Removed before settling, so only panels shown within show() itself are recorded.
    qApp->removeEventFilter(&order);

    ASSERT_EQ(order.shown.size(), 2u);
    EXPECT_EQ(order.shown[0].first, c().panel(sideID)) << "the list first";
    EXPECT_EQ(order.shown[0].second, 1u) << "the pointer is on the list's display already";
    EXPECT_EQ(order.shown[1].first, c().panel(mainID));
    settle();
    EXPECT_EQ(c().keyPanel(), c().panel(sideID));
    // The icon is shown last, and a window shown last could become the active one. The list must
    // still hold the keyboard.
    EXPECT_TRUE(c().panel(sideID)->isActiveWindow()) << "the icon shown after it did not take the keyboard";
}

TEST_F(LauncherCoordinatorTest, WithoutOneRememberedDisplayOrWhenForcedTheChooserOpens)
{
    struct Case {
        const char *name;
        bool force;
        std::function<void()> arrange;
    };
    // The order matters, because nothing clears the remembered display between rows: the row with
    // nothing remembered has to come first.
    const std::vector<Case> cases{
        {"nothing remembered", false, [] {}},
        {"remembered display not connected", false,
         [this] {
             // Remembers a display that is not among the connected ones, so its key matches none
             // of them.
             settings.rememberDisplay({9, "Gone", {}, {}});
         }},
        {"forced with a remembered display", true, [this] { rememberDisplay(sideID); }},
        {"two displays with the remembered key", false,
         [this] {
             rememberDisplay(sideID);
             // Gives both displays one UUID, so the remembered key fits two and settles nothing.
             // This is not undone: a row added after this one would start with the duplicate too.
             desktop.displays().setUUID(mainID, desktop.displays().displayUUID(sideID));
         }},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        // Starts each row from a hidden launcher, with the panels of the row before already
        // released.
        c().hide();
        settle();
        row.arrange();
        c().show(row.force, true);
        ASSERT_NE(c().displaySelection(), nullptr);
        EXPECT_EQ(c().displaySelection()->displays().size(), 2u);
        EXPECT_EQ(c().displaySelection()->error(), std::nullopt);
        ASSERT_EQ(c().selectionPanels().size(), 2u);
        EXPECT_EQ(c().keyPanel(), c().selectionPanels().front());
        EXPECT_EQ(c().expandedID(), std::nullopt);
        EXPECT_EQ(c().panelDisplayIDs().size(), 2u) << "icons on every display under the chooser";
        // The recorded moves are not cleared between rows, so this also holds for the rows before:
        // opening the chooser leaves the pointer alone.
        EXPECT_TRUE(desktop.pointer().warps().empty());
    }
}

TEST_F(LauncherCoordinatorTest, ShowingAgainKeepsThePreviousApplicationAndRebuildsEveryPanel)
{
    rememberDisplay(mainID);
    c().show(false, true);
    EXPECT_TRUE(c().panel(mainID)->findChildren<LauncherIconButton *>().isEmpty())
        << "the list's display never drew an icon first";
    // These pointers turn null when their object is deleted. The comparisons further down
    // therefore prove that the same panel and list were kept, and cannot be fooled by a new object
    // at an old address.
    const QPointer<LauncherPanel> firstPanel = c().panel(mainID);
    const QPointer<QWidget> firstList = c().panel(mainID)->content();
    settle();
    const QPointer<LauncherModel> firstModel = c().expandedModel();
    // Leaves a query in the first model and has the view draw it, so that anything the kept view
    // carries over to the next model would show.
    firstModel->setQuery(QStringLiteral("zz"));
    listView(firstPanel)->refreshNow();
    // Another application comes to the front while the launcher is still shown. Showing again must
    // not take it for the previous one, or closing would activate the wrong program.
    desktop.workspace().setFrontmost(editorPid);
    settings.setOpacity(0.5);
    c().show(false, true);
    settle();

    EXPECT_EQ(c().previousApplication()->processIdentifier(), terminalPid);
    EXPECT_TRUE(firstModel.isNull()) << "the first list's model was released";
    EXPECT_EQ(c().panel(mainID), firstPanel) << "the display's panel serves again";
    EXPECT_EQ(c().panel(mainID)->content(), firstList) << "and so does its list";
    EXPECT_EQ(listView(firstPanel)->searchField().text(), QString()) << "showing the new model's empty query";
    EXPECT_NE(listView(firstPanel)->content().appList().shownRow(0), nullptr) << "and its rows";
    EXPECT_DOUBLE_EQ(c().panel(sideID)->alpha(), 0.5);
    EXPECT_EQ(visibleLauncherPanels(), 2);

    c().hide();
    EXPECT_EQ(c().previousApplication()->processIdentifier(), terminalPid) << "hide keeps it";
    EXPECT_EQ(desktop.workspace().frontmostPid(), sim::SimDesktop::ownPid) << "the list's panel took the keyboard";
    // Once the launcher is hidden, the next showing asks again which application is in front, and
    // here that is the editor.
    desktop.workspace().setFrontmost(editorPid);
    c().show(false, true);
    EXPECT_EQ(c().previousApplication()->processIdentifier(), editorPid) << "a new showing takes the front one";
}

TEST_F(LauncherCoordinatorTest, ChoosingADisplayOpensTheListThereRemembersItAndClosesTheChooser)
{
    c().show(false, true);
    QPointer<DisplayChooser> chooser = c().displaySelection();
    const std::vector<LauncherPanel *> choosers = c().selectionPanels();
    // Weak pointers, because the chooser's panels are expected to be gone by the end, and a plain
    // pointer could not tell.
    std::vector<QPointer<LauncherPanel>> weak(choosers.begin(), choosers.end());
    // The digit 2 means the second display, the side one. The checks that follow run without
    // settling: the list is open and the chooser closed before the call returns.
    chooser->chooseNumber(2);

    EXPECT_EQ(c().expandedID(), sideID);
    EXPECT_EQ(c().displaySelection(), nullptr);
    EXPECT_TRUE(c().selectionPanels().empty());
    EXPECT_EQ(rememberedKey(), keyOf(sideID));
    ASSERT_EQ(desktop.pointer().warps().size(), 1u);
    EXPECT_EQ(desktop.pointer().warps().front().displayID, sideID);
    settle();
    // The chooser was still emitting its signal when it was closed, so its deletion is looked for
    // only after settling.
    EXPECT_TRUE(chooser.isNull());
    for (const auto &panel : weak)
        EXPECT_TRUE(panel.isNull());
    EXPECT_EQ(visibleLauncherPanels(), 2);
}

TEST_F(LauncherCoordinatorTest, AChosenDisplayThatWentAwayOrIsInactiveLeadsBackToTheChooser)
{
    for (const bool removed : {false, true}) {
        SCOPED_TRACE(removed ? "removed" : "inactive");
        c().hide();
        settle();
        c().show(false, true);
        // The display changes after the chooser has listed it, so the choice has to be checked
        // against the displays as they are now and not against the chooser's own rows.
        if (removed)
            desktop.displays().remove(sideID);
        else
            desktop.displays().setActive(sideID, false);
        c().displaySelection()->chooseNumber(2);

        ASSERT_NE(c().displaySelection(), nullptr);
        EXPECT_EQ(c().displaySelection()->error(),
                  QStringLiteral("This display is no longer connected. Show the launcher again."));
        EXPECT_EQ(c().expandedID(), std::nullopt);
        // A choice that fails must leave no trace: nothing remembered and the pointer not moved.
        EXPECT_EQ(rememberedKey(), std::nullopt);
        EXPECT_TRUE(desktop.pointer().warps().empty());
        settle();
        if (removed) {
            // Puts the display back under the same number but with a new UUID, so a remembered key
            // could not match it again.
            desktop.displays().add({sideID, "Side", {1920, 0, 1280, 800}, {1920, 0, 1280, 800}, QUuid::createUuid()});
            settle();
        }
        desktop.displays().setActive(sideID, true);
    }
}

TEST_F(LauncherCoordinatorTest, AFailedPointerMoveShowsItsErrorInTheChooserAndRemembersNothing)
{
    // Every pointer move fails from here on, until the code is set back to 0 below.
    desktop.pointer().failureCode = sim::SimPointer::illegalArgument;
    rememberDisplay(mainID);
    const std::optional<QString> remembered = rememberedKey();
    c().show(false, true);

    // The list stays expanded under the chooser.
    EXPECT_EQ(c().expandedID(), mainID);
    ASSERT_NE(c().displaySelection(), nullptr);
    const QString failure = QStringLiteral("Could not move the pointer (1001). Try again.");
    EXPECT_EQ(c().displaySelection()->error(), failure);
    EXPECT_EQ(c().keyPanel(), c().selectionPanels().front());
    settle();
    // The expanded list has a focus step waiting for the next turn. The chooser holds the keyboard
    // by then, so that step must do nothing.
    EXPECT_FALSE(listView(c().panel(mainID))->searchField().hasFocus())
        << "the list's panel is not the key window on the next turn";

    // Choosing again with the pointer still failing: the error stays, nothing is remembered.
    c().displaySelection()->chooseNumber(2);
    EXPECT_EQ(c().displaySelection()->error(), failure);
    EXPECT_EQ(rememberedKey(), remembered);
    // The list does move to the chosen display although the pointer could not. Only the
    // remembering waits for a pointer move that works.
    EXPECT_EQ(c().expandedID(), sideID);

    desktop.pointer().failureCode = 0;
    // The same chooser serves for another try: once the move works, it closes and the display is
    // remembered.
    c().displaySelection()->chooseNumber(2);
    EXPECT_EQ(c().displaySelection(), nullptr);
    EXPECT_EQ(rememberedKey(), keyOf(sideID));
}

TEST_F(LauncherCoordinatorTest, TheChooserIsDismissedBeforeANewOneOpens)
{
    desktop.pointer().failureCode = sim::SimPointer::illegalArgument;
    c().show(true, true);
    c().displaySelection()->chooseNumber(1); // fails: the error goes into the open chooser
    c().show(true, true);
    settle();
    EXPECT_EQ(c().selectionPanels().size(), 2u);
    // With the first chooser left open there would be six panels: two icons and two choosers on
    // each display.
    EXPECT_EQ(visibleLauncherPanels(), 4) << "two icons and one chooser per display";
}

TEST_F(LauncherCoordinatorTest, EscapeClosesAndReactivatesThePreviousApplicationUnlessItIsThisProgram)
{
    rememberDisplay(mainID);
    c().show(false, true);
    c().closeLauncher();
    EXPECT_FALSE(c().isShown());
    EXPECT_EQ(desktop.workspace().frontmostPid(), terminalPid);
    EXPECT_EQ(desktop.workspace().app(terminalPid)->activations(), 1);

    // Now this program itself is in front when the launcher opens. It becomes the previous
    // application, and closing must activate neither it nor the terminal, so the terminal's count
    // stays at 1.
    desktop.workspace().setFrontmost(sim::SimDesktop::ownPid);
    c().show(false, true);
    c().closeLauncher();
    EXPECT_EQ(desktop.workspace().app(terminalPid)->activations(), 1);
    EXPECT_EQ(desktop.self().activations(), 0);
    settle();
    EXPECT_EQ(visibleLauncherPanels(), 0);
}

TEST_F(LauncherCoordinatorTest, ASuccessfulMoveHidesTheLauncherOnTheNextTurnWithoutReactivation)
{
    LauncherModel *listModel = enterEditorOnSide();
    ASSERT_EQ(listModel->filteredWindows().size(), 1u);
    bool shownWhenSucceeded = false;
    // After the coordinator's own receiver.
    QObject::connect(listModel, &LauncherModel::moveSucceeded, [&] { shownWhenSucceeded = c().isShown(); });
    listModel->move(listModel->filteredWindows().front());
    finishMoving();

    // Receivers run in the order they were connected, so the coordinator's had already run when
    // this one looked. The launcher was still shown, which means the hiding is put off and does
    // not happen inside the model's signal.
    EXPECT_TRUE(shownWhenSucceeded);
    EXPECT_FALSE(c().isShown());
    EXPECT_EQ(desktop.workspace().frontmostPid(), editorPid) << "the moved window's application stays in front";
    // Unlike Esc, a finished move does not bring the terminal back, or it would cover the window
    // just moved.
    EXPECT_EQ(desktop.workspace().app(terminalPid)->activations(), 0);
    EXPECT_EQ(returns.count(), 1);
}

TEST_F(LauncherCoordinatorTest, ReturningWindows)
{
    // Nothing recalled: nothing opens.
    c().returnWindows();
    EXPECT_FALSE(c().isShown());

    // Recall one window by moving it from the list.
    LauncherModel *listModel = enterEditorOnSide();
    listModel->move(listModel->filteredWindows().front());
    finishMoving();
    ASSERT_EQ(returns.count(), 1);
    ASSERT_FALSE(c().isShown());

    // No list and no remembered display: the chooser first; cancelling forgets the request.
    settings.rememberDisplay({9, "Gone", {}, {}});
    c().returnWindows();
    ASSERT_NE(c().displaySelection(), nullptr);
    // With only the chooser open the return has not begun. It is kept as a request until a display
    // is chosen.
    EXPECT_FALSE(returns.isRestoring());
    c().displaySelection()->cancel();
    // Opens the chooser by force and picks a display, which is what would start a request that was
    // still kept.
    c().show(true, false);
    c().displaySelection()->chooseNumber(1);
    EXPECT_FALSE(returns.isRestoring()) << "the cancelled request was forgotten";
    // Closes the list that the choice opened. With a list open, the next return would go through
    // it and never reach the chooser.
    c().hide();

    // After the chooser the return starts as soon as the list opens.
    settings.rememberDisplay({9, "Gone", {}, {}});
    c().returnWindows();
    ASSERT_NE(c().displaySelection(), nullptr);
    c().displaySelection()->chooseNumber(1);
    EXPECT_TRUE(c().isMoving());
    // The return goes on only as the simulated clock is run. The 60 is a limit, so a return that
    // never ends fails here instead of hanging.
    ASSERT_TRUE(desktop.clock().runUntil([&] { return !c().isMoving(); }, 60));
    EXPECT_EQ(returns.count(), 0);
    EXPECT_TRUE(c().isShown()) << "a return leaves the list open";
}

TEST_F(LauncherCoordinatorTest, ReturningWithTheListOpenReturnsThroughIt)
{
    LauncherModel *listModel = enterEditorOnSide();
    listModel->move(listModel->filteredWindows().front());
    finishMoving();
    c().show(false, false);
    settle();
    // The finished move hid the launcher and this is a new showing, so the model has to be fetched
    // again. The earlier pointer must not be used any more.
    listModel = c().expandedModel();
    c().returnWindows();
    EXPECT_TRUE(listModel->isMoving());
    EXPECT_EQ(c().expandedModel(), listModel) << "no new list";
    ASSERT_TRUE(desktop.clock().runUntil([&] { return !c().isMoving(); }, 60));
    EXPECT_EQ(returns.count(), 0);
}

TEST_F(LauncherCoordinatorTest, DisplayChangesRebuildWhatIsShown)
{
    // Passes display changes on to the coordinator. The subscription is held in a local so that it
    // lasts for the whole test.
    const auto subscription = desktop.displays().subscribeChanges([this] { c().displaysChanged(); });
    // Chooser: rebuilt on the new set of displays.
    c().show(false, true);
    desktop.displays().add({3, "Third", {3200, 0, 800, 600}, {3200, 0, 800, 600}, QUuid::createUuid()});
    settle();
    ASSERT_NE(c().displaySelection(), nullptr);
    EXPECT_EQ(c().displaySelection()->displays().size(), 3u);
    EXPECT_EQ(c().selectionPanels().size(), 3u);
    // Three displays, each with an icon and a chooser, make six.
    EXPECT_EQ(visibleLauncherPanels(), 6);

    // List: reopens on the remembered display without moving the pointer.
    c().displaySelection()->chooseNumber(2);
    // Taken after the choice, which moves the pointer itself, so that only moves made by the
    // rebuilding would count.
    const std::size_t warps = desktop.pointer().warps().size();
    desktop.displays().remove(3);
    settle();
    EXPECT_EQ(c().expandedID(), sideID);
    EXPECT_EQ(c().displaySelection(), nullptr);
    EXPECT_EQ(desktop.pointer().warps().size(), warps);
    EXPECT_EQ(visibleLauncherPanels(), 2) << "no panel left on the removed display";
    EXPECT_EQ(c().previousApplication()->processIdentifier(), terminalPid);

    // The remembered display removed: the chooser on what is left.
    desktop.displays().remove(sideID);
    settle();
    ASSERT_NE(c().displaySelection(), nullptr);
    EXPECT_EQ(c().displaySelection()->displays().size(), 1u);
    // One icon and one chooser on the main display: nothing is left over from the display that
    // went.
    EXPECT_EQ(visibleLauncherPanels(), 2);

    // Hidden: nothing appears.
    c().hide();
    desktop.displays().add({sideID, "Side", {1920, 0, 1280, 800}, {1920, 0, 1280, 800}, QUuid::createUuid()});
    settle();
    EXPECT_FALSE(c().isShown());
}

TEST_F(LauncherCoordinatorTest, EveryGuardHoldsWhileAWindowMoves)
{
    LauncherModel *listModel = enterEditorOnSide();
    // The window takes a while to follow: the move stays running until the clock goes on.
    sim::SimWindow *window = desktop.workspace().app(editorPid)->windows().front();
    // The window takes its new position only after three polls, so the move cannot end inside
    // move() and the calls below all meet a move under way.
    window->positionFollow = sim::SimWindow::Follow::afterPolls;
    window->positionDelayPolls = 3;
    listModel->move(listModel->filteredWindows().front());
    ASSERT_TRUE(c().isMoving());
    const QPointer<LauncherPanel> list = c().panel(sideID);
    const Rect listFrame = list->frame();

    // None of these four may take effect: a new chooser, a hidden list or a rebuilt panel would
    // pull the model away from its running move. The expectations below check the chooser, the
    // model and the expanded display together.
    c().show(true, true);
    c().hide();
    c().returnWindows();
    c().displaysChanged();
    // Far outside every display, where the end of a drag would normally pull the list back in.
    // That it stays there shows the handler returned early.
    list->setFrameOrigin({-5000, -5000});
    emit listView(list)->header().dragFinished();
    EXPECT_EQ(list->frame().origin(), Point(-5000, -5000)) << "the drag's end is ignored";
    // Puts the list back by hand, since nothing else does so while the window moves.
    list->setFrame(listFrame);
    EXPECT_EQ(c().displaySelection(), nullptr);
    EXPECT_EQ(c().expandedModel(), listModel);
    EXPECT_EQ(c().expandedID(), sideID);

    // A click on the other display's icon moves the pointer there and remembers it; the list stays.
    auto *icon = c().panel(mainID)->content()->findChild<LauncherIconButton *>();
    ASSERT_NE(icon, nullptr);
    icon->activateLauncher();
    EXPECT_EQ(c().expandedID(), sideID);
    // The icon's click is not ignored altogether: it moves the pointer and remembers the display,
    // and only the opening of a list there is held back.
    EXPECT_EQ(desktop.pointer().warps().back().displayID, mainID);
    EXPECT_EQ(rememberedKey(), keyOf(mainID));

    // Esc still re-activates the previous application; only the hiding waits.
    c().closeLauncher();
    EXPECT_TRUE(c().isShown());
    EXPECT_EQ(desktop.workspace().app(terminalPid)->activations(), 1);

    ASSERT_TRUE(desktop.clock().runUntil([&] { return !c().isMoving(); }, 60));
    settle();
    EXPECT_FALSE(c().isShown()) << "the successful move hid it afterwards";
    // The panel may be deleted by now or merely hidden, and both are fine. The weak pointer is
    // tested first so that a deleted one is not touched.
    EXPECT_FALSE(list && list->isVisible());
}

TEST_F(LauncherCoordinatorTest, PreferencesReplaceTheShownPanelsAndTheListDragIsSaved)
{
    rememberDisplay(sideID);
    c().show(false, false);
    const Screen main = screenOf(mainID);
    settings.setOpacity(0.6);
    // The opacity reaches a panel already on screen, without another showing, and applies to the
    // icon alone.
    EXPECT_DOUBLE_EQ(c().panel(mainID)->alpha(), 0.6);
    EXPECT_DOUBLE_EQ(c().panel(sideID)->alpha(), 1.0) << "the list stays opaque";
    settings.savePosition({100, 500, 64, 64}, main, false);
    // The position saved for the main display moves its icon at once.
    EXPECT_EQ(c().panel(mainID)->frame(), Rect(100, 500, 64, 64));

    // The list dragged partly off its display comes back inside, 12 from the edges, and is saved there.
    LauncherPanel *list = c().panel(sideID);
    // The list would reach 2920 + 560 = 3480 across and 400 + 640 = 1040 down, beyond the
    // display's edges at 3200 and 800. It is pulled back to 3200 - 560 - 12 = 2628 and 800 - 640 -
    // 12 = 148.
    list->setFrameOrigin({1920 + 1000, 400});
    emit listView(list)->header().dragFinished();
    EXPECT_EQ(list->frame(), Rect(1920 + 1280 - 560 - 12, 800 - 640 - 12, 560, 640));
    // A new showing would centre a list without a saved position, so finding it in the corner
    // proves that the corrected place was saved, not the dragged one.
    c().show(false, false);
    EXPECT_EQ(c().panel(sideID)->frame(), Rect(1920 + 1280 - 560 - 12, 800 - 640 - 12, 560, 640))
        << "the saved list position";
}

TEST_F(LauncherCoordinatorTest, ADisplayNumberSeenTwiceGetsOnePanel)
{
    // Adds a second screen with the main display's number but another place and UUID. Panels are
    // looked up by number, so two panels for one number would leave one that nothing can reach.
    desktop.displays().add({mainID, "Mirror", {4000, 0, 800, 600}, {4000, 0, 800, 600}, QUuid::createUuid()});
    rememberDisplay(sideID);
    c().show(false, false);
    // Changing a setting goes over the shown panels once more, another moment at which a second
    // panel for the number could appear.
    settings.setOpacity(0.7);
    settle();
    EXPECT_EQ(c().panelDisplayIDs(), (std::vector<std::uint32_t>{mainID, sideID}));
    EXPECT_EQ(visibleLauncherPanels(), 2) << "no orphaned panel";
    // The icon is 64 wide, so 960 - 32 centres it on 960. A panel on the second screen would lie
    // beyond 4000.
    EXPECT_EQ(c().panel(mainID)->frame().x, 960 - 32) << "on the first screen with the number";
    c().hide();
    settle();
    // A panel the coordinator had lost track of would still be visible after hiding.
    EXPECT_EQ(visibleLauncherPanels(), 0);
}

TEST_F(LauncherCoordinatorTest, ObjectsReleasedFromTheirOwnCallbacksGoOnALaterTurn)
{
    // An icon's click expands its own panel (its button is replaced while it is pressed).
    c().show(true, false);
    // The chooser stays out of the way.
    QObject::disconnect(c().displaySelection(), &DisplayChooser::cancelled, nullptr, nullptr);
    auto *icon = c().panel(mainID)->content()->findChild<LauncherIconButton *>();
    ASSERT_NE(icon, nullptr);
    // The list replaces the icon while the icon's button is still handling its release. Deleting
    // the button at once would return into a destroyed object.
    click(*icon);
    EXPECT_EQ(c().expandedID(), mainID);
    EXPECT_EQ(c().displaySelection(), nullptr) << "the list opening closed the chooser";
    // Lets the deferred deletions run now, with no handler of the released objects on the stack,
    // before the next case begins.
    settle();

    // The list's close button hides its own panel.
    auto *close = c().panel(mainID)->content()->findChild<SymbolButton *>(QStringLiteral("launcher.closeButton"));
    ASSERT_NE(close, nullptr);
    // The same for hiding: the button belongs to the panel it closes.
    click(*close);
    EXPECT_FALSE(c().isShown());
    settle();

    // A chooser row's click and the chooser's close button release the chooser they belong to.
    c().show(true, false);
    auto *view = qobject_cast<DisplayChooserView *>(c().selectionPanels().back()->content());
    ASSERT_NE(view, nullptr);
    // The row, its view and the chooser all go because of this one click. Row 1 is the second
    // display, so the list opens on the side one.
    click(*view->rows().at(1));
    EXPECT_EQ(c().expandedID(), sideID);
    settle();
    c().show(true, false);
    view = qobject_cast<DisplayChooserView *>(c().selectionPanels().front()->content());
    // Closing the chooser by its button cancels the showing and hides the icons under it as well.
    click(view->closeButton());
    EXPECT_FALSE(c().isShown());
    settle();

    // The list listModel hands over a windowless application: the listModel is dropped from its own hook.
    sim::SimApp &idle = desktop.workspace().addApp(503, QStringLiteral("Idle"));
    // The application answers the request to reopen but opens no window, so the launcher stays
    // waiting and the model's release can be looked at.
    idle.reopen = sim::SimApp::Reopen::answersOnly;
    rememberDisplay(mainID);
    c().show(false, false);
    settle();
    LauncherModel *listModel = c().expandedModel();
    ASSERT_TRUE(hasRow(*listModel, 503));
    QPointer<LauncherModel> weakModel(listModel);
    // The list's model is still inside this call when the coordinator swaps it for the waiting
    // panel, so it may be deleted only after the call has returned.
    listModel->selectApp(rowOf(*listModel, 503));
    EXPECT_TRUE(c().isWaiting());
    settle();
    EXPECT_TRUE(weakModel.isNull());
}

TEST_F(LauncherCoordinatorTest, TheWaitingPanelReplacesTheLauncherAndClosesWithoutReactivation)
{
    // Two applications without windows: one never opens any, which keeps the waiting panel up, and
    // the other opens one, which ends the wait.
    desktop.workspace().addApp(503, QStringLiteral("Idle")).reopen = sim::SimApp::Reopen::answersOnly;
    desktop.workspace().addApp(504, QStringLiteral("Viewer")).reopen = sim::SimApp::Reopen::opensWindow;
    const auto subscription = desktop.displays().subscribeChanges([this] { c().displaysChanged(); });
    rememberDisplay(sideID);
    c().show(false, true);
    settle();
    c().expandedModel()->selectApp(rowOf(*c().expandedModel(), 503));

    EXPECT_TRUE(c().isWaiting());
    EXPECT_TRUE(c().isShown());
    // The list and the icons are gone. The launcher still counts as shown, because of the waiting
    // panel alone.
    EXPECT_TRUE(c().panelDisplayIDs().empty());
    ASSERT_NE(c().openingModel(), nullptr);
    EXPECT_EQ(c().openingModel()->screenID(), sideID);
    // Centred across the side display: (1280 - 460) / 2 = 410. It lies 28 below the top.
    EXPECT_EQ(c().openingPanel()->frame(), Rect(1920 + 410, 28, 460, 230));
    EXPECT_FALSE(c().openingPanel()->acceptsKeys());
    EXPECT_EQ(c().previousApplication()->processIdentifier(), terminalPid);

    // A display change leaves the waiting panel alone.
    desktop.displays().setFrame(sideID, {1920, 0, 1280, 720}, {1920, 0, 1280, 720});
    desktop.clock().runUntilIdle();
    EXPECT_TRUE(c().isWaiting());

    c().closeLauncher();
    EXPECT_FALSE(c().isShown());
    // Closing from the waiting panel only hides it. From the list the same call would have brought
    // the terminal to the front.
    EXPECT_EQ(desktop.workspace().app(terminalPid)->activations(), 0);

    // The new window arrives and moves: the panel goes on the next turn.
    c().show(false, true);
    settle();
    c().expandedModel()->selectApp(rowOf(*c().expandedModel(), 504));
    ASSERT_TRUE(c().isWaiting());
    // Runs until the launcher hides by itself, 30 at most. On failure the message gives the
    // opening model's error, or says that there is no model left to ask.
    ASSERT_TRUE(desktop.clock().runUntil([&] { return !c().isShown(); }, 30))
        << (c().openingModel() ? c().openingModel()->error().value_or("no error").toStdString() : "no model");
    EXPECT_EQ(desktop.workspace().app(terminalPid)->activations(), 0);
}

// A key press as the window system delivers it: to the panel's window first.
void press(QWidget *window, Qt::Key key, const QString &text = {})
{
    // The event goes to the native window, which does not exist before the widget has been shown,
    // so a window has to be shown before it is passed here.
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(window->windowHandle(), &event);
}

TEST_F(LauncherCoordinatorTest, KeysReachTheChooserAndTheListOnlyWhileShown)
{
    c().show(true, false);
    settle();
    press(c().selectionPanels().front(), Qt::Key_Down);
    EXPECT_EQ(c().displaySelection()->index(), 1);
    // The digit goes with its text, as a keyboard would send it, and chooses at once without
    // Return.
    press(c().selectionPanels().front(), Qt::Key_2, QStringLiteral("2"));
    ASSERT_EQ(c().expandedID(), sideID) << "the digit chose the second display";
    EXPECT_EQ(c().displaySelection(), nullptr);
    settle();

    // The list: the arrows step the highlight, Esc closes and gives the front back.
    LauncherPanel *list = c().panel(sideID);
    ASSERT_TRUE(list->isActiveWindow());
    // With a single row the step down would wrap to the same row and prove nothing.
    ASSERT_GE(c().expandedModel()->filteredApps().size(), 2u);
    press(list, Qt::Key_Down);
    EXPECT_EQ(c().expandedModel()->selection(), 1);
    press(list, Qt::Key_Escape);
    EXPECT_FALSE(c().isShown());
    EXPECT_EQ(desktop.workspace().frontmostPid(), terminalPid);
    settle();

    // Hidden, the monitor is gone: a press reaches nothing of the launcher.
    auto other = std::make_unique<QWidget>();
    other->show();
    // The same key now goes to a window outside the launcher. The terminal's count stays at the 1
    // from the Esc before, so nothing of the launcher acted on it.
    press(other.get(), Qt::Key_Escape);
    EXPECT_EQ(desktop.workspace().app(terminalPid)->activations(), 1);
}

TEST_F(LauncherCoordinatorTest, LanguageChangesReachTheIconsAndTheChooser)
{
    c().show(true, false);
    auto *icon = c().panel(mainID)->content()->findChild<LauncherIconButton *>();
    auto *view = qobject_cast<DisplayChooserView *>(c().selectionPanels().front()->content());
    // Copies of the texts from before the change. The checks ask only that they differ, so no
    // Japanese wording is fixed here.
    const QString englishTip = icon->toolTip();
    const QString englishFooter = view->findChild<QLabel *>(QStringLiteral("chooser.footer"))->text();
    texts.setLanguage(AppLanguagePreference::japanese);
    // The icon and the view fetched above are read again afterwards, so the change has to reach
    // the widgets already shown and must not rebuild the panels.
    c().refreshLanguage();
    EXPECT_NE(icon->toolTip(), englishTip);
    EXPECT_NE(view->findChild<QLabel *>(QStringLiteral("chooser.footer"))->text(), englishFooter);
}

} // namespace
} // namespace vantrel::test
