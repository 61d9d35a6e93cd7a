// The launcher coordinator's hand-overs on the simulated desktop: which panel holds the keyboard
// as the list moves between displays, returns end, other windows open, and the waiting panel goes back.
#include "platform/sim/SimPanelWindows.h"
#include "platform/sim/SimPointer.h"
#include "Vantrel/launcher/list/LauncherContent.h"
#include "Vantrel/launcher/list/LauncherView.h"
#include "Vantrel/launcher/list/SearchField.h"
#include "Vantrel/launcher/model/WindowOpeningModel.h"
#include "Vantrel/launcher/panels/LauncherIconButton.h"
#include "Vantrel/launcher/panels/WindowOpeningView.h"
#include "Vantrel/launcher/tests/CoordinatorScene.h"
#include "tests/support/QtPrinters.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QWindow>

namespace vantrel::test {
namespace {

class LauncherCoordinatorFlowTest : public CoordinatorScene {
protected:
    // The list on the side display enters an application without windows: the waiting panel opens.
    void openWaitingPanelOnSide()
    {
        desktop.workspace().addApp(503, QStringLiteral("Idle")).reopen = sim::SimApp::Reopen::answersOnly;
        rememberDisplay(sideID);
        c().show(false, true);
        settle();
        c().expandedModel()->selectApp(rowOf(*c().expandedModel(), 503));
    }
};

LauncherView *listView(LauncherPanel *panel)
{
    return panel ? qobject_cast<LauncherView *>(panel->content()) : nullptr;
}

// A key press as the window system delivers it: to the window that holds the keyboard.
void press(QWidget &window, Qt::Key key)
{
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(window.windowHandle(), &event);
}

// Another of the program's windows (the Permissions and help window, say) takes the keyboard.
std::unique_ptr<QWidget> otherWindowTakesTheKeyboard()
{
    auto other = std::make_unique<QWidget>();
    other->resize(200, 100);
    other->show();
    other->activateWindow();
    QApplication::setActiveWindow(other.get());
    return other;
}

TEST_F(LauncherCoordinatorFlowTest, TheListMovingToAnotherDisplayFoldsTheFormerOneBackToItsIcon)
{
    rememberDisplay(sideID);
    c().show(false, true);
    settle();
    LauncherPanel *side = c().panel(sideID);
    ASSERT_EQ(c().keyPanel(), side);

    // A click on the main display's icon opens the list there.
    auto *icon = c().panel(mainID)->content()->findChild<LauncherIconButton *>();
    ASSERT_NE(icon, nullptr);
    icon->click();
    settle();

    EXPECT_EQ(c().expandedID(), mainID);
    EXPECT_EQ(c().keyPanel(), c().panel(mainID));
    EXPECT_EQ(c().panel(sideID), side) << "the same panel object";
    EXPECT_EQ(side->frame().size(), Size(64, 64));
    EXPECT_FALSE(side->acceptsKeys()) << "no dead list holds the keyboard there";
    EXPECT_EQ(listView(side), nullptr) << "it shows its icon, not the list";
    EXPECT_NE(side->content()->findChild<LauncherIconButton *>(), nullptr);
    EXPECT_EQ(rememberedKey(), keyOf(mainID));
}

TEST_F(LauncherCoordinatorFlowTest, ListKeysActOnlyWhileTheListIsTheKeyWindow)
{
    rememberDisplay(sideID);
    c().show(false, true);
    settle();
    LauncherPanel *list = c().panel(sideID);
    LauncherModel *model = c().expandedModel();
    ASSERT_TRUE(list->isActiveWindow());
    ASSERT_GE(model->filteredApps().size(), 2u);

    // Keys typed in another of the program's windows never drive the list.
    const std::unique_ptr<QWidget> other = otherWindowTakesTheKeyboard();
    ASSERT_FALSE(list->isActiveWindow());
    press(*other, Qt::Key_Down);
    press(*other, Qt::Key_Return);
    press(*other, Qt::Key_Escape);
    EXPECT_EQ(model->selection(), 0);
    EXPECT_EQ(model->selectedAppID(), std::nullopt);
    EXPECT_TRUE(c().isShown());

    // Back in the list, the same keys act.
    list->activateWindow();
    QApplication::setActiveWindow(list);
    press(*list, Qt::Key_Down);
    EXPECT_EQ(model->selection(), 1);
}

TEST_F(LauncherCoordinatorFlowTest, ADisplayChangeWhileTheChooserWasForcedShowsTheChooserAgain)
{
    const auto subscription = desktop.displays().subscribeChanges([this] { c().displaysChanged(); });
    rememberDisplay(sideID);
    c().show(true, true);
    ASSERT_NE(c().displaySelection(), nullptr);

    desktop.displays().add({3, "Third", {3200, 0, 800, 600}, {3200, 0, 800, 600}, QUuid::createUuid()});
    settle();
    ASSERT_NE(c().displaySelection(), nullptr) << "the chooser again, not the list on the remembered display";
    EXPECT_EQ(c().displaySelection()->displays().size(), 3u);
    EXPECT_EQ(c().expandedID(), std::nullopt);
    EXPECT_EQ(c().keyPanel(), c().selectionPanels().front());
    EXPECT_TRUE(desktop.pointer().warps().empty());
}

TEST_F(LauncherCoordinatorFlowTest, AFinishedReturnGivesTheListTheKeyboardAgain)
{
    LauncherModel *list = enterEditorOnSide();
    ASSERT_NE(list, nullptr);
    list->move(list->filteredWindows().front());
    finishMoving(); // the launcher hides after the move
    ASSERT_EQ(returns.count(), 1);

    rememberDisplay(sideID);
    c().show(false, false);
    settle();
    LauncherPanel *panel = c().panel(sideID);
    // The return takes a while; meanwhile another window of the program takes the keyboard.
    c().returnWindows();
    ASSERT_TRUE(c().isMoving());
    const std::unique_ptr<QWidget> other = otherWindowTakesTheKeyboard();
    ASSERT_FALSE(panel->isActiveWindow());
    finishMoving();

    EXPECT_EQ(c().keyPanel(), panel);
    EXPECT_TRUE(panel->isActiveWindow());
    EXPECT_EQ(c().expandedModel()->returnMessage().has_value(), true);
}

TEST_F(LauncherCoordinatorFlowTest, AReturnEndingAfterTheListWentActivatesTheProgramNotTheOldPanel)
{
    LauncherModel *list = enterEditorOnSide();
    ASSERT_NE(list, nullptr);
    list->move(list->filteredWindows().front());
    finishMoving();
    rememberDisplay(sideID);
    c().show(false, false);
    settle();
    // The launcher closes the moment the return stops counting as moving, before it reports.
    LauncherModel *model = c().expandedModel();
    QObject::connect(model, &LauncherModel::isMovingChanged, model, [this, model] {
        if (!model->isMoving())
            c().hide();
    });
    const int ownActivations = desktop.self().activations();
    c().returnWindows();
    finishMoving();

    EXPECT_FALSE(c().isShown());
    EXPECT_EQ(visibleLauncherPanels(), 0) << "the released panel does not come back";
    EXPECT_EQ(c().keyPanel(), nullptr);
    EXPECT_EQ(desktop.self().activations(), ownActivations + 1) << "the program is activated all the same";
}

TEST_F(LauncherCoordinatorFlowTest, TheDeferredSearchFocusFollowsTheWindowThatHoldsTheKeyboard)
{
    struct Row {
        const char *name;
        bool otherWindowTakesTheKeyboard; // before the next turn
        bool searchFieldFocused;
    };
    const Row rows[] = {
        {"the list keeps the keyboard", false, true},
        {"another window took it", true, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        c().hide();
        settle();
        rememberDisplay(sideID);
        c().show(false, false);
        LauncherPanel *list = c().panel(sideID);
        LauncherView *view = listView(list);
        ASSERT_NE(view, nullptr);
        // The list holds the keyboard, the focus away from the search field, when the deferred
        // step comes (or another window took the keyboard by then).
        QApplication::setActiveWindow(list);
        view->searchField().clearFocus();
        ASSERT_NE(list->focusWidget(), &view->searchField());
        std::unique_ptr<QWidget> other;
        if (row.otherWindowTakesTheKeyboard)
            other = otherWindowTakesTheKeyboard();
        // The deferred step's turn, and nothing the window system still has to deliver.
        desktop.clock().runUntilIdle();
        EXPECT_EQ(list->focusWidget() == &view->searchField(), row.searchFieldFocused);
        if (!row.otherWindowTakesTheKeyboard) {
            EXPECT_TRUE(view->searchField().hasFocus());
        }
    }
}

TEST_F(LauncherCoordinatorFlowTest, AKeptListViewStartsTheNextShowingAtTheTop)
{
    for (int i = 0; i < 30; ++i)
        desktop.workspace().addApp(600 + i, QStringLiteral("App %1").arg(i)).addWindow({100, 100, 640, 480});
    rememberDisplay(sideID);
    c().show(false, false);
    settle();
    LauncherView *first = listView(c().panel(sideID));
    ASSERT_NE(first, nullptr);
    QScrollBar *scroll = first->content().verticalScrollBar();
    ASSERT_GT(scroll->maximum(), 0) << "the list is longer than its panel";
    scroll->setValue(scroll->maximum());

    c().hide();
    settle();
    c().show(false, false);
    settle();
    ASSERT_EQ(listView(c().panel(sideID)), first) << "the display's list view serves again";
    EXPECT_EQ(first->content().verticalScrollBar()->value(), 0);
    EXPECT_EQ(c().expandedModel()->selection(), 0);
}

TEST_F(LauncherCoordinatorFlowTest, BackToTheListFromTheWaitingPanelNeitherMovesThePointerNorRemembers)
{
    openWaitingPanelOnSide();
    ASSERT_TRUE(c().isWaiting());
    ASSERT_TRUE(desktop.clock().runUntil([&] { return !c().openingModel()->isWaiting(); }, 30));
    auto *view = qobject_cast<WindowOpeningView *>(c().openingPanel()->content());
    ASSERT_NE(view, nullptr);

    // Meanwhile the main display became the remembered one.
    rememberDisplay(mainID);
    const std::size_t warps = desktop.pointer().warps().size();
    view->backButton().click();
    settle();

    EXPECT_FALSE(c().isWaiting());
    EXPECT_EQ(c().expandedID(), sideID) << "the list is back on the destination display";
    EXPECT_EQ(c().keyPanel(), c().panel(sideID));
    EXPECT_EQ(desktop.pointer().warps().size(), warps) << "the pointer stays";
    EXPECT_EQ(rememberedKey(), keyOf(mainID)) << "the destination is not remembered";
    EXPECT_EQ(c().previousApplication()->processIdentifier(), terminalPid);
    EXPECT_EQ(c().panel(mainID)->frame().size(), Size(64, 64));
}

TEST_F(LauncherCoordinatorFlowTest, CancelOnTheWaitingPanelHidesItAndReleasesItsModel)
{
    openWaitingPanelOnSide();
    ASSERT_TRUE(c().isWaiting());
    const QPointer<WindowOpeningModel> model = c().openingModel();
    auto *view = qobject_cast<WindowOpeningView *>(c().openingPanel()->content());
    ASSERT_NE(view, nullptr);

    view->cancelButton().click();
    EXPECT_FALSE(c().isShown());
    settle();
    EXPECT_FALSE(model) << "the waiting model is released";
    EXPECT_EQ(visibleLauncherPanels(), 0);
    EXPECT_EQ(desktop.workspace().app(terminalPid)->activations(), 0) << "cancelling only hides";
}

} // namespace
} // namespace vantrel::test
