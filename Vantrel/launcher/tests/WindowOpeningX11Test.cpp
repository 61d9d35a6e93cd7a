// A windowless application on a private session bus is asked for a window, which the model moves to M2.
#include "platform/x11/X11Backend.h"
#include "Vantrel/launcher/model/WindowOpeningModel.h"
#include "Vantrel/services/tests/X11ServicesTest.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdlib>
#include <string>

using namespace vantrel;
using namespace vantrel::x11;
using namespace vantrel::test;

namespace {

// Used twice: as the name handed to the program and as the base name of its desktop file. The two
// must agree, since D-Bus activation ties a desktop file to the bus name it is called after.
const QString busName = QStringLiteral("org.vantrel.ReopenTest");
const QString connectionName = QStringLiteral("vantrel-window-opening-test");
// Spans x 1920 to 3840 and y 0 to 1080; the final frame check is made against it.
const Rect secondMonitor{1920, 0, 1920, 1080};

bool inside(const Rect &frame, const Rect &area)
{
    // Shared edges count as inside: a frame from x 1920 to 3840 fits the second monitor exactly,
    // while one that starts at 1919 does not.
    return frame.minX() >= area.minX() && frame.minY() >= area.minY() && frame.maxX() <= area.maxX()
           && frame.maxY() <= area.maxY();
}

using WindowOpeningX11Test = X11ServicesTest;

TEST_F(WindowOpeningX11Test, AWindowlessApplicationAskedOverDBusOpensAWindowThatEndsOnTheSecondMonitor)
{
    X11TestDesktop &desktop = *s_desktop;
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    // Desktop files are looked up in the "applications" folder of a data directory, so the
    // temporary directory itself is what DesktopEntries::load() gets further down.
    const QString applications = data.path() + QStringLiteral("/applications");
    ASSERT_TRUE(QDir().mkpath(applications));
    QFile entry(applications + QLatin1Char('/') + busName + QStringLiteral(".desktop"));
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    entry.write(
        "[Desktop Entry]\nType=Application\nName=Reopen Test\nDBusActivatable=true\nStartupWMClass=ReopenTest\n");
    // Closed so that the buffered text is on disk before the entries are loaded.
    entry.close();

    const QString address = QString::fromStdString(desktop.startSessionBus());
    ChildProcess::Options options;
    options.environment = desktop.environment();
    options.pipeOutput = true;
    ChildProcess program(VANTREL_X11REOPENAPP_PATH, {busName.toStdString()}, options);
    // The program reports itself with a line such as "ready 1234"; the prefix is six characters
    // long, so substr(6) leaves the process id. Nothing is asked of it before this line has come.
    const auto ready = program.readLine(std::chrono::seconds(10));
    ASSERT_TRUE(ready && ready->rfind("ready ", 0) == 0);
    const std::int32_t pid = std::stoi(ready->substr(6));

    // Declared outside the block because they are checked after the model, the services and the
    // backend are gone.
    bool succeeded = false;
    int cancels = 0;
    std::optional<QString> error;
    {
        // This test's backend reaches the private bus and knows the program's desktop file.
        backend = std::make_unique<X11Backend>(XcbConnection::open(QString::fromStdString(desktop.display())),
                                               desktop::DesktopEntries::load({data.path()}, QStringLiteral("en_US")),
                                               QDBusConnection::connectToBus(address, connectionName));
        backend->connection().attachToEventLoop();
        WindowServices &windows = assembled().windows;
        {
            // The bus is asked without waiting: its answer comes on the main loop, announced.
            QEventLoop answered;
            // Declared after the loop it quits and therefore destroyed before it, so the callback
            // cannot reach a dead loop.
            const Subscription changed =
                backend->workspace().subscribeApplicationsChanged([&answered] { answered.quit(); });
            QTimer::singleShot(10000, &answered, &QEventLoop::quit); // only a guard against a hang
            answered.exec();
        }

        RunningApplicationPtr app = backend->workspace().application(pid);
        ASSERT_TRUE(app) << "the program answers on the bus without a window";
        std::optional<Screen> destination;
        for (const Screen &screen : backend->displays().screens())
            if (screen.localizedName == QStringLiteral("M2"))
                destination = screen;
        ASSERT_TRUE(destination);

        WindowOpeningModel model(backend->platform(), windows.accessibility, windows.move, app, *destination);
        // The name comes from the desktop file written above, which shows that the process was
        // matched to its entry.
        EXPECT_EQ(model.name(), QStringLiteral("Reopen Test"));
        QEventLoop loop;
        QObject::connect(&model, &WindowOpeningModel::succeeded, &loop, [&] { succeeded = true; });
        QObject::connect(&model, &WindowOpeningModel::cancelled, &loop, [&] { ++cancels; });
        // Both flags have to be down: the end of waiting may just be the start of the move, and
        // with waiting false and moving true the loop must go on. Failure also ends here, so the
        // outcome is read afterwards from `succeeded` and the error.
        const auto quitWhenEnded = [&] {
            if (!model.isWaiting() && !model.isMoving())
                loop.quit();
        };
        QObject::connect(&model, &WindowOpeningModel::isWaitingChanged, &loop, quitWhenEnded);
        QObject::connect(&model, &WindowOpeningModel::isMovingChanged, &loop, quitWhenEnded);
        QTimer::singleShot(30000, &loop, &QEventLoop::quit); // only a guard against a hang
        model.start();
        loop.exec();
        // Copied while the model still exists, to explain a failure below.
        error = model.error();
        EXPECT_FALSE(model.isWaiting());
        EXPECT_FALSE(model.isMoving());
        EXPECT_EQ(windows.returns.count(), 1);
    }
    // The services work through the backend's facilities, so they go first. The named bus
    // connection is closed last, since Qt keeps it open for as long as a QDBusConnection object
    // still refers to it.
    services.reset();
    backend.reset();
    QDBusConnection::disconnectFromBus(connectionName);

    EXPECT_TRUE(succeeded) << (error ? error->toStdString() : std::string("no text"));
    EXPECT_EQ(cancels, 0);
    const auto opened = program.readLine(std::chrono::seconds(10));
    ASSERT_TRUE(opened && opened->rfind("opened ", 0) == 0);
    // "opened " is seven characters long and the window id after it is hexadecimal: "opened 1a"
    // gives 26.
    const auto window = xcb_window_t(std::strtoul(opened->c_str() + 7, nullptr, 16));
    // A timeout of zero does not wait; it only looks for a second line that is already there.
    EXPECT_FALSE(program.readLine(std::chrono::milliseconds(0))) << "the program was asked once";

    // Read through the fixture's probe, so the result does not rest on what the model reported.
    const std::optional<Rect> frame = probe->frame(window);
    ASSERT_TRUE(frame);
    EXPECT_TRUE(inside(*frame, secondMonitor))
        << frame->x << "," << frame->y << " " << frame->width << "x" << frame->height;
    program.terminate();
    // Waits until the window has left the client list, so that the shared desktop is handed on
    // without it.
    probe->waitFor([&] { return probe->clientList().empty(); });
}

} // namespace
