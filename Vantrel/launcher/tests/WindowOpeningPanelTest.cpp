// The waiting panel on the simulated desktop: waiting, success, time-out, back to the list, cancel, replaced requests.
#include "Vantrel/services/WindowServices.h"
#include "Vantrel/launcher/model/WindowOpeningModel.h"
#include "Vantrel/launcher/panels/LauncherPanel.h"
#include "Vantrel/launcher/panels/WindowOpeningPanel.h"
#include "Vantrel/launcher/panels/WindowOpeningView.h"
#include "Vantrel/launcher/tests/LauncherTestDesktop.h"
#include "Vantrel/ui/ActivityIndicator.h"
#include "Vantrel/ui/ElidedLabel.h"
#include "Vantrel/ui/SymbolView.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <QAccessible>

#include <memory>

using namespace vantrel;
using namespace vantrel::sim;
using namespace vantrel::test;

namespace {

// The names of an accessible object's descendants, depth first.
QStringList accessibleNames(QAccessibleInterface *node)
{
    // A null node skips the loop, so the result of queryAccessibleInterface() can be passed in
    // unchecked. Each child's name goes in ahead of the names below it, and an empty name is kept
    // as an empty entry.
    QStringList names;
    for (int i = 0; node && i < node->childCount(); ++i) {
        QAccessibleInterface *child = node->child(i);
        if (!child)
            continue;
        names << child->text(QAccessible::Name);
        names << accessibleNames(child);
    }
    return names;
}

constexpr std::int32_t notesPid = 501;
// Compared whole with the error label, so a change of the wording or of the 5 second limit must be
// made here too.
const QString timedOut =
    QStringLiteral("No new window appeared within 5 seconds. Waiting has ended. Select the app again to retry.");

// The waiting panel's owner as the coordinator keeps it: one request at a time, hidden through a
// hide() that refuses while the window is moved, models and panels released on a later turn.
class WaitingPanelTest : public LauncherTestDesktop {
protected:
    // By default Notes answers a request by opening a window at x 100, well left of the side
    // display, so that a move there shows in the frame. A test that needs another answer sets
    // notes.reopen before it calls open().
    void SetUp() override
    {
        LauncherTestDesktop::SetUp();
        notes.reopen = SimApp::Reopen::opensWindow;
        notes.reopenFrame = {100, 100, 800, 600};
    }
    // The condition is never true, so the clock runs on for up to 30 simulated seconds and work
    // still pending can end while the fixture's members exist. The deferred deletes from drop()
    // are then sent by name, because processEvents() without a running event loop does not deliver
    // them.
    void TearDown() override
    {
        drop();
        desktop.clock().runUntil([] { return false; }, 30);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Opens the waiting panel for Notes on the side display, as openWindowlessApp does.
    void open()
    {
        drop();
        model = new WindowOpeningModel(desktop.platform(), windows.accessibility, windows.move,
                                       desktop.workspace().application(notesPid), screen(1));
        // release() gives up the smart pointer's ownership; from here drop() is what disposes of
        // the panel.
        panel = WindowOpeningPanel::make(desktop.panelWindows(), screen(1), *settings, *model).release();
        WindowOpeningView &shown = WindowOpeningPanel::view(*panel);
        QObject::connect(&shown, &WindowOpeningView::cancelClicked, [this] { hide(); });
        QObject::connect(&shown, &WindowOpeningView::backClicked, [this] { ++showLists; });
        // The first function tells the hooks whether the reporting model is still the current one.
        // Attaching comes before start(), so nothing reported during the start is missed.
        WindowOpeningPanel::attach(
            *model, desktop.clock(), [this](const WindowOpeningModel &m) { return &m == model.data(); },
            [this] { hide(); });
        panel->show();
        model->start();
        QCoreApplication::processEvents();
    }
    void hide()
    {
        // Returning before the counter means that `hides` counts only the calls that really hid
        // the panel, which is what the tests compare.
        if (model && model->isMoving())
            return;
        ++hides;
        // drop() only schedules the deletion, so the request is ended here rather than left
        // running until the model is destroyed.
        if (model)
            model->cancel();
        drop();
    }
    // Deletion is deferred because this can run inside a signal of the panel's own view:
    // cancelClicked calls hide(), which calls drop(). Both pointers are cleared at once all the
    // same, so hooks of the old model no longer find it current and a test can read `!model` as
    // "the request was dropped".
    void drop()
    {
        if (panel) {
            panel->close();
            panel->deleteLater();
        }
        if (model)
            model->deleteLater();
        panel = nullptr;
        model = nullptr;
    }
    // Needs an open panel: after a successful hide() the pointer is null, and this must not be
    // called.
    WindowOpeningView &view() { return *qobject_cast<WindowOpeningView *>(panel->content()); }
    // Runs the virtual clock until the condition holds, then lets the view catch up.
    bool runUntil(const std::function<bool()> &condition, double seconds = 30)
    {
        // The seconds are simulated, not real. The answer is false when they pass without the
        // condition coming true; tests that only want time to pass give a condition that is always
        // false.
        const bool reached = desktop.clock().runUntil(condition, seconds);
        QCoreApplication::processEvents();
        return reached;
    }
    // isVisibleTo() asks whether the widget would show if the panel did, so the answer depends on
    // what the view hid, not on the state of the panel itself.
    bool shown(const QWidget &widget) { return widget.isVisibleTo(panel); }

    // A reference into the simulated workspace, so what a test sets on it is what the model meets.
    SimApp &notes = desktop.workspace().addApp(notesPid, "Notes");
    WindowServices windows{desktop.platform()};
    QPointer<WindowOpeningModel> model;
    QPointer<LauncherPanel> panel;
    int hides = 0;
    int showLists = 0;
};

TEST_F(WaitingPanelTest, WaitsWithoutTakingTheKeyboardThenHidesOneTurnAfterTheMove)
{
    open();
    ASSERT_TRUE(panel);
    EXPECT_FALSE(panel->acceptsKeys());
    EXPECT_TRUE(panel->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_TRUE(panel->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_EQ(view().nameLabel().text(), "Notes");
    EXPECT_EQ(view().destinationLabel().text(), "Destination: Side");
    EXPECT_TRUE(shown(view().spinner()));
    EXPECT_TRUE(shown(view().waitingLabel()));
    EXPECT_EQ(view().waitingLabel().text(), "Waiting for a new window. Create one in the app to bring it here.");
    EXPECT_EQ(view().limitLabel().text(),
              "Waiting ends after 5 seconds. Switching apps or using the Vantrel shortcut cancels it.");
    EXPECT_FALSE(shown(view().backButton())) << "only after an error";
    EXPECT_FALSE(shown(view().errorLabel()));
    EXPECT_TRUE(view().cancelButton().isEnabled());
    // One container for assistive technology, its texts and buttons inside it.
    const QStringList spoken = accessibleNames(QAccessible::queryAccessibleInterface(&view()));
    EXPECT_TRUE(spoken.contains("Notes")) << spoken.join(" | ").toStdString();
    EXPECT_TRUE(spoken.contains("Cancel")) << spoken.join(" | ").toStdString();

    // The new window comes and is moved; the panel stays for the success's turn, then goes.
    bool sawMoving = false;
    // The state is checked inside the signal because the move is over by the time runUntil()
    // returns. refreshNow() brings the view up to date first, as it may not have caught up with
    // the model yet. The panel is the connection's context, so the connection ends with it.
    QObject::connect(model, &WindowOpeningModel::isMovingChanged, panel, [&](bool moving) {
        if (moving) {
            view().refreshNow();
            sawMoving = shown(view().movingLabel()) && !view().buttonRow().isEnabled() && shown(view().spinner());
        }
    });
    // `model` becomes null in drop(), which the success reaches through hide().
    ASSERT_TRUE(runUntil([&] { return !model; }));
    EXPECT_TRUE(sawMoving) << "\"Moving…\", the spinner and disabled buttons while the window is moved";
    EXPECT_EQ(hides, 1);
    ASSERT_EQ(notes.windows().size(), 1u);
    EXPECT_GE(notes.windows().front()->frame.x, 1920) << "moved onto the side display";
}

TEST_F(WaitingPanelTest, ATimeOutShowsItsTextAndTheWayBackToTheList)
{
    // The application answers the request but opens no window, so the wait can only run out.
    notes.reopen = SimApp::Reopen::answersOnly;
    open();
    // The default 30 simulated seconds leave ample room for the 5 second limit. `model` is tested
    // first because a hide would have cleared it.
    ASSERT_TRUE(runUntil([&] { return model && !model->isWaiting(); }));
    ASSERT_TRUE(panel) << "a failed request leaves the panel open until the user acts";
    EXPECT_EQ(view().errorLabel().text(), timedOut);
    EXPECT_TRUE(shown(view().errorLabel()));
    EXPECT_TRUE(shown(view().errorSymbol()));
    EXPECT_FALSE(shown(view().spinner()));
    EXPECT_FALSE(shown(view().waitingLabel()));
    EXPECT_FALSE(shown(view().limitLabel()));
    EXPECT_FALSE(shown(view().movingLabel()));
    EXPECT_TRUE(shown(view().backButton()));
    EXPECT_TRUE(view().buttonRow().isEnabled());
    EXPECT_EQ(view().backButton().text(), "Back to app list");
    EXPECT_EQ(hides, 0);

    // Here the back button only raises a counter; the panel stays open, which lets the same test
    // go on to click Cancel.
    QTest::mouseClick(&view().backButton(), Qt::LeftButton);
    EXPECT_EQ(showLists, 1);
    QTest::mouseClick(&view().cancelButton(), Qt::LeftButton);
    EXPECT_EQ(hides, 1);
    EXPECT_FALSE(panel);
}

TEST_F(WaitingPanelTest, CancelWhileWaitingEndsTheRequest)
{
    notes.reopen = SimApp::Reopen::answersOnly;
    open();
    // One of the 5 seconds passes, so the request is still waiting when Cancel is clicked.
    runUntil([] { return false; }, 1);
    QTest::mouseClick(&view().cancelButton(), Qt::LeftButton);
    EXPECT_EQ(hides, 1);
    EXPECT_FALSE(panel);
    // The window comes only after the cancel. The ten seconds that follow are twice the waiting
    // limit, so a request that was still alive would have found and moved it.
    notes.addWindow({100, 100, 800, 600});
    runUntil([] { return false; }, 10);
    EXPECT_EQ(notes.windows().front()->frame.x, 100) << "a cancelled request moves nothing";
}

TEST_F(WaitingPanelTest, CancelDuringTheMoveDoesNothing)
{
    notes.reopen = SimApp::Reopen::answersOnly;
    open();
    // The window is added by hand after half a second, so that the clock can be stopped between
    // the start of the move and its end.
    runUntil([] { return false; }, 0.5);
    SimWindow &window = notes.addWindow({200, 200, 800, 600});
    ASSERT_TRUE(runUntil([&] { return model && model->isMoving(); }));
    view().refreshNow();
    EXPECT_FALSE(view().cancelButton().isEnabled());
    // The disabled button swallows this click, so the direct hide() after it is what exercises the
    // isMoving() check.
    QTest::mouseClick(&view().cancelButton(), Qt::LeftButton);
    hide();
    EXPECT_EQ(hides, 0) << "nothing is hidden while the window is moved";
    ASSERT_TRUE(panel);
    ASSERT_TRUE(runUntil([&] { return !model; }));
    EXPECT_EQ(hides, 1) << "the success hides it";
    EXPECT_GE(window.frame.x, 1920);
}

TEST_F(WaitingPanelTest, HooksOfAReplacedRequestChangeNothing)
{
    notes.reopen = SimApp::Reopen::answersOnly;
    open();
    // Kept separately because `model` is about to point at the replacement, and drop() will then
    // no longer release the first model.
    QPointer<WindowOpeningModel> first = model;
    // A newer request takes over before the first model is released.
    auto *replacement = new WindowOpeningModel(desktop.platform(), windows.accessibility, windows.move,
                                               desktop.workspace().application(notesPid), screen(0));
    // Assigned directly instead of through open(), which would drop the first model and its panel;
    // here the old hooks must still be connected when their model reports.
    model = replacement;
    ASSERT_TRUE(first);
    emit first->cancelled();
    emit first->succeeded();
    // The success hook acts on a later turn, so the clock has to run before a count of 0 proves
    // that it was turned away.
    runUntil([] { return false; }, 0.1);
    EXPECT_EQ(hides, 0);
    EXPECT_TRUE(panel);

    // The current one's hooks act: cancel at once, success only on the next turn.
    WindowOpeningPanel::attach(
        *replacement, desktop.clock(), [this](const WindowOpeningModel &m) { return &m == model.data(); },
        [this] { hide(); });
    // The replacement was never started; its signal is sent by hand to test the hook alone.
    emit replacement->succeeded();
    EXPECT_EQ(hides, 0) << "not inside the model's own report";
    desktop.clock().runUntilIdle();
    EXPECT_EQ(hides, 1);
    delete first;
}

TEST_F(WaitingPanelTest, ForeignNamesAndErrorsArePlainText)
{
    // Set before open(), so the markup is in the name when the model and view are built. A QLabel
    // left at its default format could take such text for rich text and show it bold, without the
    // tags.
    notes.name = QStringLiteral("<b>Notes</b>");
    notes.reopen = SimApp::Reopen::fails;
    open();
    ASSERT_TRUE(runUntil([&] { return model && !model->isWaiting(); }));
    EXPECT_EQ(view().nameLabel().text(), "<b>Notes</b>");
    EXPECT_EQ(view().errorLabel().textFormat(), Qt::PlainText);
    EXPECT_TRUE(shown(view().backButton()));
}

} // namespace
