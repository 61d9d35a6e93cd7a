// The waiting panel's model on the simulated desktop: the wait, the move, every way it ends, and its outcome.
#include "core/LanguagePreference.h"
#include "core/MemoryUserDefaults.h"
#include "platform/sim/SimDesktop.h"
#include "Vantrel/services/DisplayKey.h"
#include "Vantrel/services/L10n.h"
#include "Vantrel/services/WindowReturnService.h"
#include "Vantrel/services/WindowServices.h"
#include "Vantrel/launcher/model/WindowOpeningModel.h"
#include "tests/support/EnglishTexts.h"
#include "tests/support/QtPrinters.h"

#include <QMetaProperty>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

using namespace vantrel;
using namespace vantrel::sim;

namespace {

// Drives one request for a new window through a simulated desktop whose clock the tests advance
// themselves, so waits and time limits need no real time. A scene sets up the displays, an
// application without windows and the model; a test then changes the application's behaviour or
// schedules events, runs the clock, and compares the recorded notices, window frames and number of
// reopens. The order of the notices is part of what is checked. Changes have to be scheduled
// before the clock runs past them, and late events are drained before checking that nothing else
// happened.
constexpr std::uint32_t mainDisplay = 1;
constexpr std::uint32_t sideDisplay = 2;
constexpr std::int32_t notesPid = 501;
constexpr std::int32_t otherPid = 777;
// Used both to build the side display's UUID and as the expected screen key, so the key must keep
// this form: upper case, without braces.
const QString sideKey = QStringLiteral("0B9E4D21-7A6C-4F3E-A5D8-91C2E6B0F437");
// The side display's work area in accessibility coordinates (primary top 1080, 25-point menu bar).
const Rect sideArea{1920, 205, 1440, 875};
// Spans x 100 to 900, wholly on the main display, so a window found inside sideArea must have been
// moved there.
const Rect newWindowFrame{100, 100, 800, 600};

const QString reopenFailed =
    QStringLiteral("Could not reopen this app. Open it from your desktop's app launcher and try again.");

// Edges may touch: a window that fills the area exactly counts as inside.
bool inside(const Rect &frame, const Rect &area)
{
    return frame.minX() >= area.minX() && frame.minY() >= area.minY() && frame.maxX() <= area.maxX()
           && frame.maxY() <= area.maxY();
}

// One desktop with a windowless application and the model that asks it for a window. `events`
// records what the owner and the panel see, in order.
struct Scene {
    test::EnglishTexts texts;
    SimDesktop desktop;
    // Has no window until the reopen or a scheduled change adds one; a window present at the start
    // ends the request with an error.
    SimApp &app = desktop.workspace().addApp(notesPid, "Notes");
    SimApp &other = desktop.workspace().addApp(otherPid, "Mail");
    WindowServices windows{desktop.platform()};
    WindowReturnService &returns = windows.returns;
    std::unique_ptr<WindowOpeningModel> model;
    // Destroyed before the model by member order, as it is declared after it. The destructor
    // therefore resets the model explicitly, while the handlers that append here still have a list
    // to write to.
    QStringList events;

    Scene()
    {
        desktop.displays().add({mainDisplay, "Main", {0, 0, 1920, 1080}, {0, 0, 1920, 1055}, QUuid::createUuid()});
        // Display rectangles measure y upwards from the primary's bottom edge, window frames
        // downwards from its top. This work area has its top at 0 + 875, so in window coordinates
        // it starts at 1080 - 875 = 205, the y of sideArea.
        desktop.displays().add({sideDisplay, "Side", {1920, 0, 1440, 900}, {1920, 0, 1440, 875}, QUuid(sideKey)});
        other.addWindow({0, 0, 400, 300});
        app.reopen = SimApp::Reopen::opensWindow;
        app.reopenFrame = newWindowFrame;
        // Built after both displays are added, because screen() looks the side display up in the
        // current list and records a failure when it is absent.
        model = std::make_unique<WindowOpeningModel>(desktop.platform(), windows.accessibility, windows.move,
                                                     desktop.workspace().application(notesPid), screen(sideDisplay));
        WindowOpeningModel *m = model.get();
        // The model is also the context object of these connections, so they end with it: whatever
        // its task does after the model is destroyed leaves no entry in the list.
        QObject::connect(m, &WindowOpeningModel::succeeded, m, [this] { events << QStringLiteral("success"); });
        QObject::connect(m, &WindowOpeningModel::cancelled, m, [this] { events << QStringLiteral("cancel"); });
        // The model is waiting from construction on, before start(), so the expected lists contain
        // "waiting false" but no "waiting true".
        QObject::connect(m, &WindowOpeningModel::isWaitingChanged, m,
                         [this](bool on) { events << QStringLiteral("waiting ") + (on ? "true" : "false"); });
        QObject::connect(m, &WindowOpeningModel::isMovingChanged, m,
                         [this](bool on) { events << QStringLiteral("moving ") + (on ? "true" : "false"); });
        QObject::connect(m, &WindowOpeningModel::errorChanged, m,
                         [this](const std::optional<QString> &text) { events << QStringLiteral("error: ") + *text; });
    }
    ~Scene()
    {
        // Goes first so that an unfinished wait ends here and its task can unwind while the clock
        // is drained.
        model.reset();
        // Every task ends before the desktop and its clock go.
        drain();
    }

    Screen screen(std::uint32_t id)
    {
        for (const Screen &s : desktop.displays().screens())
            if (s.displayID == id)
                return s;
        // ASSERT macros need a function returning void, so the failure is recorded and a default
        // screen returned; the test goes on with it.
        ADD_FAILURE() << "no display " << id;
        return {};
    }
    // Runs `change` after the given seconds of the request.
    void after(double seconds, std::function<void()> change)
    {
        // Tests call this before running the clock, so the delay counts from the same moment as
        // the request.
        desktop.clock().scheduleAfter(seconds, std::move(change));
    }
    // Starts the request and runs the clock until the model has ended.
    void run()
    {
        model->start();
        // A finished move passes through "moving true" before "waiting false", so there is no gap
        // between the two phases in which this condition would hold too early. A model reset by
        // its owner counts as ended. If the limit is reached, the assertion leaves run() only, and
        // the calling test continues with its own checks.
        ASSERT_TRUE(
            desktop.clock().runUntil([&] { return !model || (!model->isWaiting() && !model->isMoving()); }, 60));
    }
    // Lets everything still scheduled run out (windows that come late, cancelled sleeps).
    void drain()
    {
        // The condition is never met, so the clock goes on to its limit; 30 leaves room for the
        // 5-second wait and the latest scheduled change, at 5.95.
        desktop.clock().runUntil([] { return false; }, 30);
    }
    // Copies the frames, so a list taken before the run can be compared with one taken after
    // windows have moved or closed.
    std::vector<Rect> frames() const
    {
        std::vector<Rect> result;
        for (const SimWindow *w : app.windows())
            result.push_back(w->frame);
        return result;
    }
};

// The waiting panel reads the model's state through the meta-object and repaints on its notices.
TEST(WindowOpeningModelTest, ThePanelReadsEveryStateAsAPropertyWithANotice)
{
    Scene scene;
    const QMetaObject *meta = scene.model->metaObject();
    for (const char *name : {"isWaiting", "isMoving", "error"}) {
        SCOPED_TRACE(name);
        const int index = meta->indexOfProperty(name);
        // A missing property gives index -1; stopping here keeps it from being used in the lookup
        // below.
        ASSERT_GE(index, 0);
        EXPECT_TRUE(meta->property(index).hasNotifySignal());
        // No error is set at this point, so this checks that the property can be read as a
        // variant, not that it holds a text.
        EXPECT_TRUE(scene.model->property(name).isValid());
    }
}

TEST(WindowOpeningModelTest, TheNewWindowIsMovedToTheChosenDisplayOnce)
{
    Scene scene;
    WindowOpeningModel &model = *scene.model;
    EXPECT_EQ(model.name(), "Notes");
    EXPECT_EQ(model.icon().size(), QSize(32, 32)) << "an application without an icon shows an empty image";
    EXPECT_EQ(model.screenName(), "Side");
    EXPECT_EQ(model.screenID(), sideDisplay);
    EXPECT_EQ(model.screenKey(), sideKey);
    EXPECT_EQ(model.waitSeconds(), 5);
    EXPECT_TRUE(model.isWaiting());
    EXPECT_FALSE(model.isMoving());

    model.start();
    EXPECT_EQ(scene.app.reopens(), 0) << "the request starts on the next turn, not inside start()";
    // run() calls start() a second time before the clock has moved, so the single reopen expected
    // below also shows that a repeated start() adds no request.
    scene.run();

    EXPECT_EQ(scene.app.reopens(), 1);
    ASSERT_EQ(scene.app.windows().size(), 1u);
    EXPECT_TRUE(inside(scene.app.windows().front()->frame, sideArea));
    // The move is announced before the wait is withdrawn, and success before the move ends. A
    // panel that follows both flags therefore sees no idle state in between.
    EXPECT_EQ(scene.events, QStringList({"moving true", "waiting false", "success", "moving false"}));
    EXPECT_FALSE(model.error());
    EXPECT_EQ(scene.returns.count(), 1) << "the move goes through the shared return service";

    // One model serves one request.
    model.start();
    // Drained, because a second request would begin on a later turn and not show directly after
    // start().
    scene.drain();
    EXPECT_EQ(scene.app.reopens(), 1);
    EXPECT_EQ(scene.events.size(), 4);
}

TEST(WindowOpeningModelTest, OnlyStandardWindowsAreWaitedFor)
{
    Scene scene;
    // The reopen is answered but opens nothing, so the windows added below are the only
    // candidates.
    scene.app.reopen = SimApp::Reopen::answersOnly;
    SimWindow *dialog = nullptr;
    scene.after(0.3, [&] {
        dialog = &scene.app.addWindow({300, 300, 300, 200}, "Welcome");
        dialog->role = WindowRole::dialog;
        // Appears in the same moment as the dialog. If dialogs were counted, this would end as
        // several windows opened, not as a move.
        scene.app.addWindow(newWindowFrame, "Untitled");
    });
    scene.run();

    EXPECT_EQ(scene.events, QStringList({"moving true", "waiting false", "success", "moving false"}));
    // Also guards the next line: the pointer is set only if the scheduled change has run.
    ASSERT_EQ(scene.app.windows().size(), 2u);
    EXPECT_EQ(dialog->frame, Rect(300, 300, 300, 200));
    EXPECT_TRUE(inside(scene.app.windows().back()->frame, sideArea));
}

TEST(WindowOpeningModelTest, EveryWayTheRequestEndsWithoutAMoveHasItsText)
{
    const QString issue = QStringLiteral("Could not get window information. Check that the app is responding.");
    const QString unavailable = QStringLiteral("The destination display is unavailable. Reopen the launcher.");
    // Each row prepares a fresh scene. A count of 0 reopens means that the request ended before
    // the application was asked, 1 that it ended during the wait.
    struct Row {
        const char *name;
        std::function<void(Scene &)> setUp;
        QString text;
        int reopens;
    };
    const std::vector<Row> rows{
        {"two windows at once", [](Scene &s) { s.app.reopenWindowCount = 2; },
         "Several windows opened. Choose the window you want from the list.", 1},
        {"no window within the limit", [](Scene &s) { s.app.reopen = SimApp::Reopen::answersOnly; },
         "No new window appeared within 5 seconds. Waiting has ended. Select the app again to retry.", 1},
        {"a window that keeps being replaced",
         [](Scene &s) {
             s.app.reopen = SimApp::Reopen::answersOnly;
             // Replacements come at 0.10, 0.25 and so on up to 5.95, past the 5-second limit. No
             // window lasts longer than 0.15 seconds, and the expected timeout shows that a window
             // has to stay for longer than that to be taken.
             for (int i = 1; i <= 40; ++i)
                 s.after(0.15 * i - 0.05, [&s] {
                     for (SimWindow *w : s.app.windows())
                         w->close();
                     s.app.addWindow(newWindowFrame);
                 });
         },
         "No new window appeared within 5 seconds. Waiting has ended. Select the app again to retry.", 1},
        {"the reopen fails after a while", [](Scene &s) { s.app.reopen = SimApp::Reopen::fails; }, reopenFailed, 1},
        {"another process answers", [](Scene &s) { s.app.reopen = SimApp::Reopen::otherProcess; }, reopenFailed, 1},
        {"the application cannot be asked", [](Scene &s) { s.app.reopen = SimApp::Reopen::unavailable; }, reopenFailed,
         0},
        {"the application has a window already", [](Scene &s) { s.app.addWindow(newWindowFrame); },
         "The app now has windows. Select a window from the list.", 0},
        {"the listing fails before the reopen", [](Scene &s) { s.app.windowsReadError = WindowControlError::refused; },
         issue, 0},
        {"the listing fails while waiting",
         [](Scene &s) {
             s.app.reopen = SimApp::Reopen::answersOnly;
             // Half a second in, the reopen has already been made; the row above sets the same
             // error from the start and so expects no reopen.
             s.after(0.5, [&s] { s.app.windowsReadError = WindowControlError::refused; });
         },
         issue, 1},
        {"the application quits",
         [](Scene &s) {
             s.app.reopen = SimApp::Reopen::answersOnly;
             s.after(0.5, [&s] { s.app.terminate(); });
         },
         "This app has quit. Refresh the list.", 1},
        {"the destination display is removed",
         [](Scene &s) { s.after(0.2, [&s] { s.desktop.displays().remove(sideDisplay); }); }, unavailable, 1},
        {"the destination display is switched off",
         [](Scene &s) { s.after(0.2, [&s] { s.desktop.displays().setActive(sideDisplay, false); }); }, unavailable, 1},
        {"another display takes the number",
         [](Scene &s) { s.after(0.2, [&s] { s.desktop.displays().setUUID(sideDisplay, QUuid::createUuid()); }); },
         unavailable, 1},
        {"the permission is withdrawn",
         [](Scene &s) { s.after(0.2, [&s] { s.desktop.permissions().accessibility = false; }); },
         "Accessibility permission is required. Open permission settings.", 1},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Scene scene;
        row.setUp(scene);
        // Taken after the row's setup, which may itself have added a window.
        const std::vector<Rect> before = scene.frames();
        scene.run();
        // run() stops when the model ends; windows opening later must appear before the frames are
        // compared.
        scene.drain();
        EXPECT_EQ(scene.model->error(), row.text);
        // The error is published while the model still waits, so a panel that reacts to the end of
        // the wait already has its text. No move is announced.
        EXPECT_EQ(scene.events, QStringList({"error: " + row.text, "waiting false"}));
        EXPECT_EQ(scene.app.reopens(), row.reopens);
        const std::vector<Rect> after = scene.frames();
        EXPECT_TRUE(std::none_of(after.begin(), after.end(), [](const Rect &f) { return inside(f, sideArea); }))
            << "no window was moved";
        // Without a reopen nothing may differ at all. With one, new windows are allowed, so only
        // their position is checked above.
        if (row.reopens == 0) {
            EXPECT_EQ(after, before);
        }
    }
}

TEST(WindowOpeningModelTest, TheMoveOutcomeBecomesThePanelText)
{
    {
        SCOPED_TRACE("a window too large that cannot be resized: the move's warning, the panel stays");
        Scene scene;
        scene.app.reopen = SimApp::Reopen::answersOnly;
        scene.after(0.3, [&] {
            // Larger than the 1440 x 875 work area in both directions, so it cannot fit without
            // resizing, which the next two settings rule out.
            SimWindow &w = scene.app.addWindow({100, 100, 2000, 1000});
            w.sizeBehaviour = SimWindow::SizeBehaviour::notSettable;
            w.hasZoomButton = false;
        });
        scene.run();
        const QString warning = QStringLiteral(
            "The window moved, but automatic resizing is unavailable for this window. Close this list using the × at "
            "the top right to adjust it manually.");
        EXPECT_EQ(scene.model->error(), warning);
        // The warning takes the place of success: the window has moved, but the owner gets no
        // signal to close the panel.
        EXPECT_EQ(scene.events, QStringList({"moving true", "waiting false", "error: " + warning, "moving false"}));
    }
    {
        SCOPED_TRACE("the window closes during the move: the move's error");
        Scene scene;
        scene.app.reopen = SimApp::Reopen::answersOnly;
        scene.after(0.3, [&] {
            SimWindow &w = scene.app.addWindow(newWindowFrame);
            w.onPoll = [&scene](SimWindow &window, int) {
                // The hook may also run during the wait, when closing the window would only
                // prolong it, so it acts only once the move is on. The null check covers polls
                // made after the scene has reset its model.
                if (scene.model && scene.model->isMoving())
                    window.close();
            };
        });
        scene.run();
        const QString closed = QStringLiteral("This window has closed or is no longer available. Refresh the list.");
        EXPECT_EQ(scene.model->error(), closed);
        EXPECT_EQ(scene.events, QStringList({"moving true", "waiting false", "error: " + closed, "moving false"}));
    }
}

TEST(WindowOpeningModelTest, TurningToAnotherApplicationCancelsTheWait)
{
    constexpr std::int32_t self = SimDesktop::ownPid;
    const QStringList moved{"moving true", "waiting false", "success", "moving false"};
    // The notice cancels the task and emits cancelled; the cancelled task ends with cancelled again.
    const QStringList cancelledByNotice{"cancel", "cancel", "waiting false"};
    struct Row {
        const char *name;
        std::optional<std::int32_t> frontmostBefore;
        std::vector<std::optional<std::int32_t>> activations; // 0.3 s apart, after the target came forward
        QStringList events;
        int reopens;
    };
    // This program may be in front until the target has come forward: starting there still ends in
    // a move, while returning there afterwards cancels. A notice without an application does not
    // cancel. Another application cancels at any point, and if it is in front from the beginning,
    // no reopen is made.
    const std::vector<Row> rows{
        {"the target comes forward and stays", std::nullopt, {}, moved, 1},
        {"this program is in front when the request starts", self, {}, moved, 1},
        {"a notice without an application, then the target again", std::nullopt, {std::nullopt, notesPid}, moved, 1},
        {"another application comes forward", std::nullopt, {otherPid}, cancelledByNotice, 1},
        {"this program comes back after the target", self, {self}, cancelledByNotice, 1},
        {"another application is in front when the request starts", otherPid, {}, {"cancel", "waiting false"}, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Scene scene;
        // Keeps the model waiting while the notices arrive: they come at 0.07 + 0.3 = 0.37 and
        // 0.07 + 0.6 = 0.67 seconds, well before a window opens.
        scene.app.reopenWindowDelay = 1.2;
        scene.desktop.workspace().setFrontmost(row.frontmostBefore);
        // Between two polls, so the notice is seen before the next check.
        for (std::size_t i = 0; i < row.activations.size(); ++i)
            scene.after(0.07 + 0.3 * double(i + 1),
                        [&scene, pid = row.activations[i]] { scene.desktop.workspace().setFrontmost(pid); });
        scene.run();
        scene.drain();
        EXPECT_EQ(scene.events, row.events);
        EXPECT_EQ(scene.app.reopens(), row.reopens);
        // Turning away is not a failure, so a cancelled request leaves no text either.
        EXPECT_FALSE(scene.model->error());
        if (row.events == moved) {
            ASSERT_EQ(scene.app.windows().size(), 1u);
            EXPECT_TRUE(inside(scene.app.windows().front()->frame, sideArea));
        } else {
            // The expected list has one unmoved frame per reopen: empty for 0 reopens, a single
            // newWindowFrame for 1.
            EXPECT_EQ(scene.frames(), std::vector<Rect>(std::size_t(row.reopens), newWindowFrame))
                << "a late window stays where it opened";
        }
    }
}

TEST(WindowOpeningModelTest, CancelEndsAWaitButNotAMove)
{
    {
        SCOPED_TRACE("during the move: no effect");
        Scene scene;
        bool cancelledWhileMoving = false;
        // Connected after the scene's own receiver, so "moving true" is recorded before cancel()
        // is called from inside the notice.
        QObject::connect(scene.model.get(), &WindowOpeningModel::isMovingChanged, scene.model.get(), [&](bool moving) {
            if (moving) {
                scene.model->cancel();
                // Read straight after cancel(); the flag starts as false, so the check below also
                // fails if the move never began.
                cancelledWhileMoving = scene.model->isMoving();
            }
        });
        scene.run();
        EXPECT_TRUE(cancelledWhileMoving);
        EXPECT_EQ(scene.events, QStringList({"moving true", "waiting false", "success", "moving false"}));
        ASSERT_EQ(scene.app.windows().size(), 1u);
        EXPECT_TRUE(inside(scene.app.windows().front()->frame, sideArea));
    }
    {
        SCOPED_TRACE("while waiting: ended at once, the task ends with cancelled, the late window stays");
        Scene scene;
        bool endedAtOnce = false;
        scene.after(0.3, [&] {
            scene.model->cancel();
            // Both flags must have dropped by the time cancel() returns, without another turn of
            // the clock.
            endedAtOnce = !scene.model->isWaiting() && !scene.model->isMoving();
        });
        scene.model->start();
        // drain() and not run(), whose condition can hold as soon as cancel() ends the wait,
        // before the task has emitted cancelled and the late window has opened.
        scene.drain();
        EXPECT_TRUE(endedAtOnce);
        // The reverse of a cancel by notice: here the wait is withdrawn first, and cancelled comes
        // once, from the ending task.
        EXPECT_EQ(scene.events, QStringList({"waiting false", "cancel"}));
        ASSERT_EQ(scene.app.windows().size(), 1u);
        EXPECT_EQ(scene.app.windows().front()->frame, newWindowFrame);
        scene.model->start();
        scene.drain();
        EXPECT_EQ(scene.app.reopens(), 1) << "start() after the end does nothing";
    }
    {
        SCOPED_TRACE("before start: no request and no cancelled");
        Scene scene;
        // No task exists yet to emit cancelled, so only the flag changes, and the model is used
        // up: the start() below makes no request.
        scene.model->cancel();
        scene.model->start();
        scene.drain();
        EXPECT_EQ(scene.app.reopens(), 0);
        EXPECT_EQ(scene.events, QStringList({"waiting false"}));
    }
}

TEST(WindowOpeningModelTest, DroppingTheModelEndsAWaitSilentlyAndLetsAMoveFinish)
{
    {
        SCOPED_TRACE("while waiting");
        Scene scene;
        scene.model->start();
        scene.after(0.3, [&] { scene.model.reset(); });
        scene.drain();
        EXPECT_EQ(scene.app.reopens(), 1);
        // Destroying the model takes its connections along, so not even cancelled reaches the
        // owner. The application was already asked, and its window still opens, unmoved.
        EXPECT_TRUE(scene.events.isEmpty());
        ASSERT_EQ(scene.app.windows().size(), 1u);
        EXPECT_EQ(scene.app.windows().front()->frame, newWindowFrame);
    }
    {
        SCOPED_TRACE("while moving");
        Scene scene;
        QObject::connect(scene.model.get(), &WindowOpeningModel::isMovingChanged, scene.model.get(), [&](bool moving) {
            // Posted to a later turn, so the model is not destroyed inside its own notice and can
            // still withdraw the wait. Success and the end of the move then have no receiver left.
            if (moving)
                scene.desktop.clock().post([&] { scene.model.reset(); });
        });
        scene.model->start();
        scene.drain();
        EXPECT_EQ(scene.events, QStringList({"moving true", "waiting false"}));
        ASSERT_EQ(scene.app.windows().size(), 1u);
        // The move does not depend on the model's lifetime: the window arrives, and the return
        // service has its record.
        EXPECT_TRUE(inside(scene.app.windows().front()->frame, sideArea));
        EXPECT_EQ(scene.returns.count(), 1);
    }
    {
        SCOPED_TRACE("by the owner on succeeded and cancelled");
        for (const bool succeeds : {true, false}) {
            Scene scene;
            // Another application in front at the start takes the shortest way to cancelled,
            // before a reopen.
            if (!succeeds)
                scene.desktop.workspace().setFrontmost(otherPid);
            // In place of the scene's own receivers.
            QObject::disconnect(scene.model.get(), &WindowOpeningModel::succeeded, nullptr, nullptr);
            // A null receiver and slot remove every connection of the signal. With the scene's
            // receivers left in place, each ending would be recorded twice.
            QObject::disconnect(scene.model.get(), &WindowOpeningModel::cancelled, nullptr, nullptr);
            // The owner destroys the model while it is still emitting, so the model must not use
            // its own members after succeeded or cancelled. The lists below stop at that signal:
            // the "moving false" or "waiting false" that normally follows is absent.
            QObject::connect(scene.model.get(), &WindowOpeningModel::succeeded, scene.model.get(), [&] {
                scene.events << "success";
                scene.model.reset();
            });
            QObject::connect(scene.model.get(), &WindowOpeningModel::cancelled, scene.model.get(), [&] {
                scene.events << "cancel";
                scene.model.reset();
            });
            scene.model->start();
            scene.drain();
            EXPECT_FALSE(scene.model);
            EXPECT_EQ(scene.events,
                      succeeds ? QStringList({"moving true", "waiting false", "success"}) : QStringList({"cancel"}));
        }
    }
}

TEST(WindowOpeningModelTest, AnApplicationWithoutANameIsCalledAppInTheInterfaceLanguage)
{
    Scene scene;
    scene.app.name.clear();
    scene.texts.setLanguage(AppLanguagePreference::japanese);
    // A second model is needed: the scene's own was built while the application still had its name
    // and the texts were English.
    WindowOpeningModel model(scene.desktop.platform(), scene.windows.accessibility, scene.windows.move,
                             scene.desktop.workspace().application(notesPid), scene.screen(mainDisplay));
    EXPECT_EQ(model.name(), L10n::entry("ja", "App"));
    EXPECT_EQ(model.screenName(), "Main");
    // The main display gets a random UUID in each scene, so the expected key is computed and not
    // written out.
    EXPECT_EQ(model.screenKey(), DisplayKey::preferenceKey(scene.screen(mainDisplay), scene.desktop.displays()));
}

} // namespace
