// The launcher list model on a private X11 desktop: applications listed, one entered, real previews, a move to M2.
#include "Vantrel/launcher/model/LauncherModel.h"
#include "Vantrel/services/tests/X11ServicesTest.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>

using namespace vantrel;
using namespace vantrel::test;

namespace {

// Compares each colour channel on its own and accepts a difference of up to 2, so (253, 1, 0)
// passes for (255, 0, 0) and (252, 0, 0) does not. Alpha is left out of the comparison.
bool isNear(QRgb actual, QRgb expected)
{
    return std::abs(qRed(actual) - qRed(expected)) <= 2 && std::abs(qGreen(actual) - qGreen(expected)) <= 2
           && std::abs(qBlue(actual) - qBlue(expected)) <= 2;
}

class LauncherModelX11Test : public X11ServicesTest {
protected:
    // The tests wait for exact window counts (5 and 3), so a window left on the desktop would
    // upset the count of a later test. The terminal goes first, then the base class's own clients,
    // and the probe is still used after that to wait for an empty client list.
    void TearDown() override
    {
        terminal.reset();
        X11ServicesTest::TearDown();
        probe->waitFor([&] { return probe->clientList().empty(); });
    }

    // Finds a monitor by its name and returns a copy. An unknown name records a failure without
    // stopping the test, and the caller goes on with a default Screen.
    Screen screen(const char *name)
    {
        for (const Screen &s : backend->displays().screens()) {
            if (s.localizedName == QLatin1String(name))
                return s;
        }
        ADD_FAILURE() << "no monitor " << name;
        return {};
    }
    // Runs the main loop (X events, the model's tasks) until the condition holds.
    static bool runUntil(const std::function<bool()> &done, std::chrono::milliseconds limit = std::chrono::seconds(20))
    {
        QElapsedTimer timer;
        timer.start();
        // The condition is tested before the clock, so one that already holds returns true without
        // running the loop, and one that came true in the last pass counts even if the limit has
        // just run out. The limit is checked only between passes, so a slow handler can overrun
        // it.
        while (!done()) {
            if (timer.hasExpired(limit.count()))
                return false;
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        }
        return true;
    }

    // Held by the fixture rather than by the test body, so TearDown can end it even after a failed
    // ASSERT. It stays null in a test that starts no terminal.
    std::unique_ptr<ChildProcess> terminal;
};

TEST_F(LauncherModelX11Test, ListsEntersPreviewsAndMovesAWindowToTheOtherMonitor)
{
    // The three windows overlap in steps: a1 spans x 100 to 740 and y 100 to 580, and a2 starts at
    // (400, 250), inside it. The preview check below depends on this overlap.
    TestClient &alpha = client({"open a1 size=640x480 pos=100,100 colour=ff0000 class=alpha/Alpha title=Alpha one",
                                "open a2 size=640x480 pos=400,250 colour=00ff00 class=alpha/Alpha title=Alpha two",
                                "open a3 size=640x480 pos=700,400 colour=0000ff class=alpha/Alpha title=Alpha three"});
    client({"open b1 size=400x300 pos=1200,500 class=beta/Beta title=Beta one"});
    terminal = s_desktop->startXterm("launcher terminal", "80x24+300+600");
    // Three alpha windows, one beta window and the terminal make 5. The list compared below is
    // exact, so the model must not be refreshed before all of them are there.
    ASSERT_TRUE(probe->waitFor([&] { return probe->clientList().size() == 5; })) << "xterm did not appear";
    ASSERT_TRUE(probe->syncWindowManager());

    AppServices &services = assembled();
    // The model gets M2 as its screen, and that is where a chosen window goes. All the windows
    // open at x positions below 1920, so the move is a real change of monitor.
    LauncherModel model(backend->platform(), screen("M2"), services.permissions, services.settings, services.windows);
    int successes = 0;
    QObject::connect(&model, &LauncherModel::moveSucceeded, [&] { ++successes; });
    model.refresh();
    // This wait relies on isLoading() being true as soon as refresh() returns; otherwise it would
    // end at once and the list would be read too early.
    ASSERT_TRUE(runUntil([&] { return !model.isLoading(); }));

    QStringList listed;
    for (const RunningApp &app : model.apps())
        listed << app.name + QStringLiteral(" ") + QString::number(app.windows.size());
    // One string for each row checks names, order and grouping together: the three windows of the
    // alpha process must give the single row "Alpha 3".
    EXPECT_EQ(listed, QStringList({"Alpha 3", "Beta 1", "XTerm 1"}));
    EXPECT_FALSE(model.error());

    // The lower-case "alp" has to leave Alpha as the selected row, because activateSelection()
    // acts on the selection. Here it enters the application; with a card selected, further down,
    // the same call moves a window.
    model.setQuery(QStringLiteral("alp"));
    model.activateSelection();
    ASSERT_EQ(model.selectedAppID(), std::int32_t(alpha.pid()));
    ASSERT_TRUE(runUntil([&] {
        // An empty list also ends this wait, which is why the number of cards is asserted right
        // after it.
        for (const WindowRecord &w : model.filteredWindows()) {
            if (w.previewMessage == QStringLiteral("Preparing preview…"))
                return false;
        }
        return true;
    }));
    const std::vector<WindowRecord> cards = model.filteredWindows();
    ASSERT_EQ(cards.size(), 3u);
    const std::map<QString, QRgb> colours{
        {"Alpha one", qRgb(255, 0, 0)}, {"Alpha two", qRgb(0, 255, 0)}, {"Alpha three", qRgb(0, 0, 255)}};
    int firstCard = -1;
    for (std::size_t i = 0; i < cards.size(); ++i) {
        SCOPED_TRACE(cards[i].title.toStdString());
        // An unknown title stops the test here, since colours.at() below would throw for it.
        ASSERT_EQ(colours.count(cards[i].title), 1u);
        if (cards[i].title == "Alpha one")
            firstCard = int(i);
        // This text is expected although a thumbnail exists, so only the thumbnail itself tells
        // whether there is a picture.
        EXPECT_EQ(cards[i].previewMessage, QStringLiteral("No preview · Select by name"));
        ASSERT_TRUE(cards[i].thumbnail);
        // Covered parts come out whole: the lower middle of each image is its window's own colour.
        const QImage &image = *cards[i].thumbnail;
        // In a 640x480 image this is pixel (320, 360). For a1 that is about (420, 460) on the
        // desktop, inside the area of a2, so a copy of the screen with a2 on top would give green
        // instead of red.
        const QRgb pixel = image.pixel(image.width() / 2, image.height() * 3 / 4);
        EXPECT_TRUE(isNear(pixel, colours.at(cards[i].title))) << std::hex << pixel;
    }

    // Return on the card of "Alpha one", the window most covered on M1, moves it onto M2.
    const xcb_window_t first = alpha.window("a1");
    probe->watch(first);
    model.setSelection(firstCard);
    model.activateSelection();
    // The move must be under way when the call returns, or the wait on the next line would prove
    // nothing.
    EXPECT_TRUE(model.isMoving());
    ASSERT_TRUE(runUntil([&] { return !model.isMoving(); }));
    EXPECT_FALSE(model.error()) << model.error().value_or(QString()).toStdString();
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(services.windows.returns.count(), 1);
    // The frame is polled because the probe may see the new position later than the model reports
    // success. M2 covers x 1920 to 3840 and y 0 to 1080, and the whole frame has to lie within it.
    ASSERT_TRUE(probe->waitFor([&] {
        const std::optional<Rect> frame = probe->frame(first);
        return frame && frame->minX() >= 1920 && frame->maxX() <= 3840 && frame->minY() >= 0 && frame->maxY() <= 1080;
    })) << "the window is not on M2";
}

TEST_F(LauncherModelX11Test, ProcessesOfOneClassAreOneRowWhoseSecondWindowMoves)
{
    TestClient &first = client({"open s1 size=500x400 pos=100,100 colour=ff0000 class=shared/Shared title=Shared one"});
    TestClient &second =
        client({"open s2 size=500x400 pos=700,300 colour=00ff00 class=shared/Shared title=Shared two"});
    TestClient &other = client({"open o1 size=400x300 pos=1200,500 class=other/Other title=Other one"});
    ASSERT_TRUE(probe->waitFor([&] { return probe->clientList().size() == 3; }));
    ASSERT_TRUE(probe->syncWindowManager());

    AppServices &services = assembled();
    LauncherModel model(backend->platform(), screen("M2"), services.permissions, services.settings, services.windows);
    model.refresh();
    ASSERT_TRUE(runUntil([&] { return !model.isLoading(); }));
    QStringList listed;
    for (const RunningApp &app : model.apps())
        listed << app.name + QStringLiteral(" ") + QString::number(app.windows.size());
    // Two processes of one class with a window each give one row with the count 2.
    EXPECT_EQ(listed, QStringList({"Other 1", "Shared 2"}));

    // The row is the application: the process that started first stands for it, a star marks it
    // once, and either process's window in front makes it the frontmost application.
    const auto shared = std::find_if(model.apps().begin(), model.apps().end(),
                                     [](const RunningApp &app) { return app.name == QLatin1String("Shared"); });
    ASSERT_NE(shared, model.apps().end());
    EXPECT_EQ(shared->processID, std::int32_t(first.pid()));
    model.toggleFavorite(*shared);
    // The favourite is stored under the class and not under a process number, so one entry covers
    // both processes.
    EXPECT_EQ(services.settings.favoriteAppIDs(), QSet<QString>{QStringLiteral("bundle:Shared")});
    ASSERT_EQ(model.filteredApps().size(), 2u);
    // Other came before Shared in the plain list; the star puts Shared first.
    EXPECT_EQ(model.filteredApps().front().name, QStringLiteral("Shared"));
    // Asking for the second process must give the application that the first process stands for.
    const RunningApplicationPtr app = backend->workspace().application(std::int32_t(second.pid()));
    ASSERT_TRUE(app);
    EXPECT_EQ(app->processIdentifier(), std::int32_t(first.pid()));
    // Activates through the backend but waits on the probe, so the next step starts only after a
    // separate observer has seen the window become active.
    const auto bringToFront = [&](TestClient &owner, const std::string &name) {
        const WindowHandle window{WindowHandle::Kind::window, std::int32_t(owner.pid()), owner.window(name)};
        ASSERT_TRUE(backend->windowControl().activate(window).ok());
        ASSERT_TRUE(probe->waitFor([&] { return probe->activeWindow() == owner.window(name); }));
    };
    // Another application has to be in front first, so that raising s2 changes the frontmost
    // application and causes a notification.
    bringToFront(other, "o1");
    // Declared before the subscription and so destroyed after it, since the callback writes into
    // this vector. Only the last entry is compared, so a late report about o1 does no harm.
    std::vector<std::optional<std::int32_t>> activations;
    const Subscription subscription =
        backend->workspace().subscribeActivations([&](std::optional<std::int32_t> pid) { activations.push_back(pid); });
    bringToFront(second, "s2");
    // The backend's connection is read when asked (this fixture attaches it to no event loop).
    EXPECT_TRUE(runUntil(
        [&] {
            backend->connection().sync();
            return !activations.empty() && activations.back() == std::int32_t(first.pid());
        },
        std::chrono::seconds(5)))
        << (activations.empty() ? -1 : activations.back().value_or(0));
    EXPECT_TRUE(runUntil([&] {
        const RunningApplicationPtr front = backend->workspace().frontmostApplication();
        return front && front->processIdentifier() == std::int32_t(first.pid());
    }));

    // Its grid holds both processes' windows; the second process's window moves onto M2.
    model.selectApp(model.filteredApps().front());
    ASSERT_EQ(model.selectedAppID(), std::int32_t(first.pid()));
    ASSERT_TRUE(runUntil([&] {
        // Kept in a local so that begin and end belong to the same vector.
        const std::vector<WindowRecord> cards = model.filteredWindows();
        return std::none_of(cards.begin(), cards.end(), [](const WindowRecord &w) {
            return w.previewMessage == QStringLiteral("Preparing preview…");
        });
    }));
    const std::vector<WindowRecord> cards = model.filteredWindows();
    ASSERT_EQ(cards.size(), 2u);
    const auto two = std::find_if(cards.begin(), cards.end(),
                                  [](const WindowRecord &w) { return w.title == QLatin1String("Shared two"); });
    ASSERT_NE(two, cards.end());
    // The row carries the first process's number, but each card keeps the number of the process
    // that owns its window.
    EXPECT_EQ(two->processID, std::int32_t(second.pid()));
    EXPECT_TRUE(two->thumbnail) << two->previewMessage.toStdString();
    const xcb_window_t moved = second.window("s2");
    probe->watch(moved);
    model.move(*two);
    ASSERT_TRUE(runUntil([&] { return !model.isMoving(); }));
    EXPECT_FALSE(model.error()) << model.error().value_or(QString()).toStdString();
    EXPECT_EQ(services.windows.returns.count(), 1);
    ASSERT_TRUE(probe->waitFor([&] {
        const std::optional<Rect> frame = probe->frame(moved);
        return frame && frame->minX() >= 1920 && frame->maxX() <= 3840;
    })) << "the second process's window is not on M2";
}

} // namespace
