// The X11 backend against a real private desktop: Xvfb with two monitors, openbox, test clients, xterm.
#include "platform/x11/X11Backend.h"
#include "platform/desktop/tests/PrivateSessionBus.h"
#include "tests/support/QtPrinters.h"
#include "tests/x11support/X11DesktopTest.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <poll.h>

#include <xcb/xcb.h>

using namespace vantrel;
using namespace vantrel::x11;
using namespace vantrel::test;
using Kind = WindowHandle::Kind;

namespace {

// One desktop for the whole suite; each test brings its own clients and backend connection.
class X11BackendTest : public X11DesktopTest {
protected:
    static void SetUpTestSuite()
    {
        X11DesktopTest::SetUpTestSuite();
        s_applications = new QTemporaryDir();
        const QString folder = s_applications->path() + QStringLiteral("/applications");
        QDir().mkpath(folder);
        QFile file(folder + QStringLiteral("/org.vantrel.TestClient.desktop"));
        if (file.open(QIODevice::WriteOnly))
            file.write("[Desktop Entry]\nType=Application\nName=Vantrel Test Client\n"
                       "StartupWMClass=VantrelTestClient\n");
        QFile sandboxed(folder + QStringLiteral("/org.vantrel.Sandboxed.desktop"));
        if (sandboxed.open(QIODevice::WriteOnly))
            sandboxed.write("[Desktop Entry]\nType=Application\nName=Sandboxed Notes\n");
        QFile reopen(folder + QStringLiteral("/org.vantrel.ReopenTest.desktop"));
        if (reopen.open(QIODevice::WriteOnly))
            reopen.write("[Desktop Entry]\nType=Application\nName=Reopen Test\nDBusActivatable=true\n"
                         "StartupWMClass=ReopenTest\n");
    }
    static void TearDownTestSuite()
    {
        X11DesktopTest::TearDownTestSuite();
        delete s_applications;
        s_applications = nullptr;
    }

    void SetUp() override
    {
        X11DesktopTest::SetUp();
        backend = std::make_unique<X11Backend>(
            XcbConnection::open(QString::fromStdString(s_desktop->display())),
            desktop::DesktopEntries::load({s_applications->path(), QStringLiteral("/usr/share")},
                                          QStringLiteral("en_US")));
    }

    WindowHandle windowElement(TestClient &c, const std::string &name)
    {
        return WindowHandle{Kind::window, std::int32_t(c.pid()), c.window(name)};
    }
    WindowControl &control() { return backend->windowControl(); }
    std::optional<Rect> axFrame(const WindowHandle &window)
    {
        const auto p = control().position(window).valueOr();
        const auto s = control().size(window).valueOr();
        if (!p || !s)
            return std::nullopt;
        return Rect(*p, *s);
    }
    // Waits on X events until the backend, after a round trip, reads what the predicate wants.
    bool eventually(const std::function<bool()> &predicate)
    {
        return probe->waitThrough(
            xcb_get_file_descriptor(backend->connection().get()), [&] { backend->connection().sync(); }, predicate);
    }

    // Lets posted notices run: a round trip brings the X events in, the main loop delivers them.
    bool pumpUntil(const std::function<bool()> &predicate)
    {
        return probe->waitThrough(
            xcb_get_file_descriptor(backend->connection().get()),
            [&] {
                backend->connection().sync();
                for (int turn = 0; turn < 3; ++turn)
                    QCoreApplication::processEvents();
            },
            predicate);
    }

    static QTemporaryDir *s_applications;
    std::unique_ptr<X11Backend> backend;
};

QTemporaryDir *X11BackendTest::s_applications = nullptr;

bool inside(const Rect &outer, const Rect &inner)
{
    return inner.minX() >= outer.minX() && inner.maxX() <= outer.maxX() && inner.minY() >= outer.minY()
           && inner.maxY() <= outer.maxY();
}

// Qt keeps a named bus connection for the whole process, even after its bus ended: this one ends
// with the test, however the test ends, so a repetition reaches its own desktop's bus.
struct NamedBusConnection {
    QString name;
    ~NamedBusConnection() { QDBusConnection::disconnectFromBus(name); }
    QDBusConnection connect(const QString &address) const { return QDBusConnection::connectToBus(address, name); }
};

bool lists(Workspace &workspace, std::int32_t pid)
{
    const auto apps = workspace.runningApplications();
    return std::any_of(apps.begin(), apps.end(), [pid](const auto &app) { return app->processIdentifier() == pid; });
}

const Rect m1(0, 0, 1920, 1080);
const Rect m2(1920, 0, 1920, 1080);

} // namespace

TEST_F(X11BackendTest, ListsAClientsWindowsWithTheirOuterFrames)
{
    TestClient &c = client({"open main size=600x400 pos=100,120 title=Main window",
                            "open tools size=200x300 pos=900,100 type=utility title=Tools",
                            "open ask size=300x150 pos=400,500 type=dialog title=Question"});
    // A panel of its own class: a process of the client's class would be one more of its processes.
    TestClient &panel =
        client({"open dock size=1920x30 pos=1920,1050 type=dock strut=bottom:30:1920:3839 class=panel/Panel"});

    const auto listed = control().windows(control().application(std::int32_t(c.pid())));
    ASSERT_TRUE(listed.ok());
    const auto &windows = listed.value();
    ASSERT_EQ(windows.size(), 3u);
    std::map<QString, WindowRole> subroles;
    for (const WindowHandle &w : windows) {
        EXPECT_EQ(w.pid, std::int32_t(c.pid()));
        const auto frame = axFrame(w);
        ASSERT_TRUE(frame);
        // The frame the window manager drew, read independently from the window tree.
        EXPECT_EQ(*frame, probe->frame(xcb_window_t(w.window)));
        EXPECT_GT(frame->width, 0);
        subroles[control().title(w).value()] = control().role(w).value();
    }
    EXPECT_EQ(subroles[QStringLiteral("Main window")], WindowRole::standard);
    EXPECT_EQ(subroles[QStringLiteral("Tools")], WindowRole::floating);
    EXPECT_EQ(subroles[QStringLiteral("Question")], WindowRole::dialog);
    // The decorated frame is larger than the client area asked for.
    const auto main = axFrame(windowElement(c, "main"));
    EXPECT_GT(main->width, 600);
    EXPECT_GT(main->height, 400);

    // The dock is nobody's window: its process is no regular application.
    const auto dockOwner = backend->workspace().application(std::int32_t(panel.pid()));
    ASSERT_TRUE(dockOwner);
    EXPECT_EQ(dockOwner->activationPolicy(), ActivationPolicy::accessory);
    EXPECT_EQ(control().windows(control().application(std::int32_t(panel.pid()))).error(), WindowControlError::noValue);
}

TEST_F(X11BackendTest, ListingCostsTheSameRoundTripsForFewAndManyWindows)
{
    auto roundTripsToList = [&] {
        // Measured on a settled desktop, with a fresh backend that has nothing cached.
        EXPECT_TRUE(probe->syncWindowManager());
        X11Backend fresh(XcbConnection::open(QString::fromStdString(s_desktop->display())), desktop::DesktopEntries());
        const auto before = fresh.connection().roundTrips();
        std::size_t windows = 0;
        for (const auto &app : fresh.workspace().runningApplications()) {
            WindowControl &freshControl = fresh.windowControl();
            const auto listed = freshControl.windows(freshControl.application(app->processIdentifier()));
            if (!listed.ok())
                continue;
            for (const WindowHandle &w : listed.value()) {
                (void)freshControl.title(w);
                (void)freshControl.position(w);
                (void)freshControl.size(w);
                (void)freshControl.isMinimized(w);
                (void)freshControl.isFullScreen(w);
                ++windows;
            }
        }
        return std::make_pair(windows, fresh.connection().roundTrips() - before);
    };
    // fluxbox may still be setting a new window's properties: a change seen during the listing
    // costs a read of its own. The quieter of two listings counts.
    const auto quieter = [&] {
        const auto first = roundTripsToList();
        const auto second = roundTripsToList();
        return first.second <= second.second ? first : second;
    };
    client({"open a", "open b"});
    const auto few = quieter();
    for (int i = 0; i < 6; ++i)
        client({"open a", "open b", "open c", "open d", "open e"});
    const auto many = quieter();
    EXPECT_EQ(few.first, 2u);
    EXPECT_EQ(many.first, 32u);
    // The same few batches whatever the count; reading window by window would take dozens.
    EXPECT_EQ(many.second, few.second);
    EXPECT_LE(many.second, 6u);
}

TEST_F(X11BackendTest, MovesAWindowToTheOtherMonitorAndReadsItBack)
{
    TestClient &c = client({"open w size=640x480 pos=200,150"});
    const WindowHandle w = windowElement(c, "w");
    const auto before = axFrame(w);
    ASSERT_TRUE(before);
    ASSERT_TRUE(inside(m1, *before));

    EXPECT_EQ(control().allows(w, WindowChange::move).valueOr(), true);
    ASSERT_TRUE(control().move(w, Point{2300, 200}).ok());
    EXPECT_TRUE(eventually([&] { return axFrame(w) && axFrame(w)->origin() == Point{2300, 200}; }));
    EXPECT_EQ(probe->frame(c.window("w")), Rect(2300, 200, before->width, before->height));

    // The outer frame's size is what gets written and read.
    ASSERT_TRUE(control().resize(w, Size{800, 600}).ok());
    EXPECT_TRUE(eventually([&] { return axFrame(w) == Rect(2300, 200, 800, 600); }));
    EXPECT_EQ(probe->frame(c.window("w")), Rect(2300, 200, 800, 600));
}

// The window move reads the frame right after its request: waiting for the next poll would cost it
// a whole interval per request.
TEST_F(X11BackendTest, RequestsHaveLandedWhenTheyReturn)
{
    // openbox takes about 50 ms to maximize a redirected window on Xvfb, and several times that
    // on a busy machine: the answer is waited for however long it takes, not just 200 ms.
    backend->control().setAnswerTimeout(10000);
    TestClient &c = client({"open w size=640x480 pos=100,100"});
    const WindowHandle w = windowElement(c, "w");
    const std::optional<Rect> before = axFrame(w);
    ASSERT_TRUE(before);
    ASSERT_TRUE(control().move(w, Point{2400, 300}).ok());
    EXPECT_EQ(axFrame(w), Rect(Point{2400, 300}, before->size()));
    ASSERT_TRUE(control().resize(w, Size{700, 500}).ok());
    EXPECT_EQ(axFrame(w), Rect(2400, 300, 700, 500));

    ASSERT_TRUE(control().maximize(w).ok());
    // icewm answers before its maximize has taken both directions: the size may still be on
    // its way then. Its borders beyond the monitor are not part of the frame shown, and it may
    // still keep the band of a panel gone a moment ago.
    if (s_desktop->windowManager() == "icewm") {
        const auto shown = [&]() -> std::optional<Rect> {
            const auto f = probe->frame(c.window("w"));
            if (!f || !probe->hasState(c.window("w"), "_NET_WM_STATE_MAXIMIZED_HORZ"))
                return std::nullopt;
            const double top = std::max(f->minY(), m2.minY());
            return Rect(m2.x, top, m2.width, std::min(f->maxY(), m2.maxY()) - top);
        };
        EXPECT_TRUE(eventually([&] { return shown() && axFrame(w) == shown() && shown()->height >= 1000; }))
            << testing::PrintToString(axFrame(w));
    } else {
        EXPECT_EQ(axFrame(w), m2);
    }
}

TEST_F(X11BackendTest, MovingAMaximizedWindowDropsTheStateSoItStaysOnTheNewMonitor)
{
    TestClient &c = client({"open w size=640x480 pos=100,100"});
    const WindowHandle w = windowElement(c, "w");
    ASSERT_TRUE(addState(c.window("w"), "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ"));
    ASSERT_TRUE(control().move(w, Point{2000, 100}).ok());
    probe->watch(c.window("w"));
    EXPECT_TRUE(eventually([&] {
        return !probe->hasState(c.window("w"), "_NET_WM_STATE_MAXIMIZED_VERT") && axFrame(w)
               && axFrame(w)->origin() == Point{2000, 100};
    })) << testing::PrintToString(axFrame(w));
    EXPECT_TRUE(inside(m2, *probe->frame(c.window("w"))));
}

TEST_F(X11BackendTest, UnminimizesAMinimizedWindow)
{
    TestClient &c = client({"open w size=500x300 pos=300,300 state=minimized"});
    const WindowHandle w = windowElement(c, "w");
    probe->watch(c.window("w"));
    EXPECT_EQ(control().isMinimized(w).valueOr(), true);
    ASSERT_TRUE(control().setMinimized(w, false).ok());
    EXPECT_TRUE(eventually([&] { return control().isMinimized(w).valueOr() == false; }));
    EXPECT_EQ(probe->wmState(c.window("w")), 1u);

    // And back: minimizing goes through the window manager too.
    ASSERT_TRUE(control().setMinimized(w, true).ok());
    EXPECT_TRUE(
        eventually([&] { return probe->wmState(c.window("w")) == 3u && control().isMinimized(w).valueOr() == true; }));
}

TEST_F(X11BackendTest, LeavesFullScreen)
{
    TestClient &c = client({"open w size=500x300 pos=2100,100"});
    const WindowHandle w = windowElement(c, "w");
    ASSERT_TRUE(addState(c.window("w"), "_NET_WM_STATE_FULLSCREEN"));
    // Every window manager here fills one monitor only.
    EXPECT_TRUE(eventually([&] { return control().isFullScreen(w).valueOr() == true && axFrame(w) == m2; }))
        << testing::PrintToString(axFrame(w));
    EXPECT_EQ(control().allows(w, WindowChange::fullScreen).valueOr(), true);
    ASSERT_TRUE(control().leaveFullScreen(w).ok());
    EXPECT_TRUE(eventually([&] { return control().isFullScreen(w).valueOr() == false && axFrame(w) != m2; }))
        << testing::PrintToString(axFrame(w));
    EXPECT_FALSE(probe->hasState(c.window("w"), "_NET_WM_STATE_FULLSCREEN"));
}

TEST_F(X11BackendTest, ZoomMaximizesInTheMonitorsWorkArea)
{
    TestClient &c = client({"open w size=500x300 pos=2100,100"});
    TestClient &panel = client({"open dock size=1920x30 pos=1920,1050 type=dock strut=bottom:30:1920:3839"});
    (void)panel;
    const WindowHandle w = windowElement(c, "w");
    probe->watch(c.window("w"));
    EXPECT_EQ(control().allows(w, WindowChange::maximize).valueOr(), true);
    ASSERT_TRUE(control().maximize(w).ok());
    EXPECT_TRUE(eventually([&] { return probe->hasState(c.window("w"), "_NET_WM_STATE_MAXIMIZED_HORZ"); }));
    // What openbox uses when it maximizes is what the backend reports as the work area.
    const auto screens = backend->displays().screens();
    ASSERT_EQ(screens.size(), 2u);
    EXPECT_TRUE(eventually([&] { return axFrame(w) == Rect(1920, 0, 1920, 1050); }))
        << testing::PrintToString(axFrame(w));
}

TEST_F(X11BackendTest, ActivatedApplicationBecomesFrontmost)
{
    // Two applications: processes of one class would be one application.
    TestClient &first = client({"open a size=400x300 pos=100,100 class=first/First"});
    TestClient &second = client({"open b size=400x300 pos=600,100 class=second/Second"});
    auto activate = [&](TestClient &target, const std::string &name) {
        auto app = backend->workspace().application(std::int32_t(target.pid()));
        ASSERT_TRUE(app);
        ASSERT_TRUE(app->activate());
        EXPECT_TRUE(eventually([&] {
            auto front = backend->workspace().frontmostApplication();
            return front && front->processIdentifier() == std::int32_t(target.pid());
        }));
        // openbox passes through "no active window" on the way: wait for the final state.
        EXPECT_TRUE(probe->waitFor([&] { return probe->activeWindow() == target.window(name); }));
        EXPECT_TRUE(eventually([&] { return control().isActive(windowElement(target, name)).valueOr() == true; }));
    };
    activate(first, "a");
    std::vector<std::optional<std::int32_t>> notices;
    Subscription subscription =
        backend->workspace().subscribeActivations([&](std::optional<std::int32_t> pid) { notices.push_back(pid); });
    // Each application that comes to the front is announced once, on the main loop.
    activate(second, "b");
    EXPECT_TRUE(pumpUntil([&] { return notices.size() == 1; }));
    activate(first, "a");
    EXPECT_TRUE(pumpUntil([&] { return notices.size() == 2; }));
    EXPECT_EQ(notices,
              (std::vector<std::optional<std::int32_t>>{std::int32_t(second.pid()), std::int32_t(first.pid())}));
}

TEST_F(X11BackendTest, ADockStrutShrinksOnlyItsMonitorsWorkArea)
{
    const auto before = backend->displays().screens();
    ASSERT_EQ(before.size(), 2u);
    EXPECT_EQ(before[0].visibleFrame, before[0].frame);
    EXPECT_EQ(before[1].visibleFrame, before[1].frame);
    int changes = 0;
    Subscription subscription = backend->displays().subscribeChanges([&] { ++changes; });

    TestClient &panel = client({"open dock size=1920x40 pos=1920,0 type=dock strut=top:40:1920:3839"});
    EXPECT_TRUE(pumpUntil([&] {
        const auto screens = backend->displays().screens();
        // Screen coordinates: y up from the primary's bottom; the top band cuts the height.
        return screens.size() == 2 && screens[1].visibleFrame == Rect(1920, 0, 1920, 1040);
    }));
    const auto after = backend->displays().screens();
    EXPECT_EQ(after[0].visibleFrame, after[0].frame);
    EXPECT_EQ(after[1].frame, before[1].frame);
    EXPECT_TRUE(pumpUntil([&] { return changes > 0; }));

    // A panel that grows is a display change too, whether or not the window manager says so.
    const int seen = changes;
    panel.ask("strut dock top:60:1920:3839", "strut dock");
    EXPECT_TRUE(pumpUntil([&] {
        const auto screens = backend->displays().screens();
        return changes > seen && screens.size() == 2 && screens[1].visibleFrame == Rect(1920, 0, 1920, 1020);
    })) << changes - seen;
}

TEST_F(X11BackendTest, DisplaysAreNumberedNamedAndKeyedByMonitor)
{
    const auto screens = backend->displays().screens();
    ASSERT_EQ(screens.size(), 2u);
    EXPECT_EQ(screens[0].localizedName, QStringLiteral("M1"));
    EXPECT_EQ(screens[1].localizedName, QStringLiteral("M2"));
    EXPECT_EQ(screens[0].frame, m1);
    EXPECT_EQ(screens[1].frame, m2);
    EXPECT_NE(screens[0].displayID, 0u);
    EXPECT_NE(screens[0].displayID, screens[1].displayID);
    EXPECT_TRUE(backend->displays().isActive(screens[1].displayID));
    EXPECT_FALSE(backend->displays().isActive(0));
    EXPECT_EQ(backend->displays().displayUUID(screens[0].displayID), monitorUuid({}, QStringLiteral("M1")));
    EXPECT_EQ(backend->displays().displayUUID(0), std::nullopt);
}

TEST_F(X11BackendTest, DisplayKeysAreEqualAcrossServerStarts)
{
    auto keys = [](const X11TestDesktop &desktop) {
        X11Backend other(XcbConnection::open(QString::fromStdString(desktop.display())), desktop::DesktopEntries());
        std::vector<QUuid> result;
        for (const Screen &s : other.displays().screens())
            result.push_back(*other.displays().displayUUID(s.displayID));
        return result;
    };
    const auto first = keys(*s_desktop);
    X11TestDesktop::Options options;
    options.windowManager.clear();
    X11TestDesktop second(options);
    EXPECT_EQ(keys(second), first);
    ASSERT_EQ(first.size(), 2u);
    EXPECT_NE(first[0], first[1]);
}

TEST_F(X11BackendTest, AddingAMonitorIsNoticedAndListed)
{
    int changes = 0;
    Subscription subscription = backend->displays().subscribeChanges([&] { ++changes; });
    ASSERT_EQ(s_desktop->run("xrandr", {"--setmonitor", "M3", "960/254x540/143+0+540", "none"}), 0);
    EXPECT_TRUE(pumpUntil([&] { return changes > 0 && backend->displays().screens().size() == 3; }));
    // Not every window manager republishes the work area when a monitor goes: the server's own
    // notice is enough.
    const int added = changes;
    ASSERT_EQ(s_desktop->run("xrandr", {"--delmonitor", "M3"}), 0);
    EXPECT_TRUE(pumpUntil([&] { return changes > added && backend->displays().screens().size() == 2; }));
}

TEST_F(X11BackendTest, PointerWarpReadsBack)
{
    const auto screens = backend->displays().screens();
    ASSERT_EQ(screens.size(), 2u);
    EXPECT_EQ(backend->pointer().moveToPoint(screens[1].displayID, Point{260, 510}), 0);
    EXPECT_EQ(backend->pointer().position(), (Point{1920 + 260, 510}));
    EXPECT_EQ(probe->pointer(), (Point{1920 + 260, 510}));
    EXPECT_EQ(backend->pointer().moveToPoint(screens[0].displayID, Point{5, 7}), 0);
    EXPECT_EQ(probe->pointer(), (Point{5, 7}));
    EXPECT_NE(backend->pointer().moveToPoint(12345, Point{1, 1}), 0);
    EXPECT_EQ(probe->pointer(), (Point{5, 7}));
}

TEST_F(X11BackendTest, AWindowDestroyedMidOperationIsAnInvalidElement)
{
    TestClient &c = client(
        {"open a size=400x300 pos=100,100", "open b size=400x300 pos=600,100", "open gone size=300x200 pos=300,500"});
    // Another client destroys a window a moment after the backend read it. The server answers
    // the probe's second request only after it has handed every client the events the first one
    // made, the backend's too: the backend must act on them without a round trip of its own.
    const WindowHandle gone = windowElement(c, "gone");
    ASSERT_TRUE(axFrame(gone));
    const xcb_window_t goneId = xcb_window_t(gone.window);
    ASSERT_FALSE(xcb_request_check(probe->connection(), xcb_destroy_window_checked(probe->connection(), goneId)));
    ASSERT_FALSE(probe->frame(goneId));
    EXPECT_EQ(control().title(gone).error(), WindowControlError::windowGone);

    // The owner closes one: every operation on it is refused.
    const WindowHandle a = windowElement(c, "a");
    ASSERT_TRUE(axFrame(a));
    c.close("a");
    ASSERT_FALSE(probe->frame(xcb_window_t(a.window)));
    EXPECT_EQ(control().isFullScreen(a).error(), WindowControlError::windowGone);
    EXPECT_EQ(control().move(a, Point{10, 10}).error(), WindowControlError::windowGone);
    EXPECT_EQ(control().allows(a, WindowChange::move).error(), WindowControlError::windowGone);
    EXPECT_EQ(control().maximize(a).error(), WindowControlError::windowGone);
    EXPECT_EQ(control().raise(a).error(), WindowControlError::windowGone);
    EXPECT_EQ(control().owner(a).error(), WindowControlError::windowGone);
    // A handle naming another process than the window's owner is not that window.
    const WindowHandle b = windowElement(c, "b");
    const auto pid = control().owner(b);
    ASSERT_TRUE(pid.ok());
    EXPECT_EQ(pid.value(), std::int32_t(c.pid()));
    EXPECT_EQ(control().title(WindowHandle{Kind::window, pid.value() + 1, b.window}).error(),
              WindowControlError::windowGone);
    // Requests a handle of the other kind cannot answer keep their own errors.
    EXPECT_EQ(control().windows(b).error(), WindowControlError::unsupported);
    EXPECT_EQ(control().raise(control().application(pid.value())).error(), WindowControlError::noAction);
}

TEST_F(X11BackendTest, AnApplicationWhoseProcessExitsLeavesTheList)
{
    TestClient &c = client({"open a size=400x300 pos=100,100 title=Leaving"});
    const std::int32_t pid = std::int32_t(c.pid());
    auto app = backend->workspace().application(pid);
    ASSERT_TRUE(app);
    EXPECT_EQ(app->activationPolicy(), ActivationPolicy::regular);
    EXPECT_EQ(app->localizedName(), QStringLiteral("Vantrel Test Client"));
    EXPECT_EQ(app->bundleIdentifier(), QStringLiteral("org.vantrel.TestClient"));
    EXPECT_TRUE(app->bundlePath().endsWith(QStringLiteral("org.vantrel.TestClient.desktop")));
    EXPECT_FALSE(app->isTerminated());

    c.exit();
    EXPECT_TRUE(eventually([&] {
        for (const auto &listed : backend->workspace().runningApplications())
            if (listed->processIdentifier() == pid)
                return false;
        return true;
    }));
    EXPECT_TRUE(app->isTerminated());
    EXPECT_FALSE(app->activate());
    EXPECT_EQ(control().windows(control().application(pid)).error(), WindowControlError::windowGone);
}

TEST_F(X11BackendTest, ForeignXtermIsListedWithItsDesktopIdentity)
{
    auto term = s_desktop->startXterm("foreign terminal", "80x24+300+200");
    ASSERT_TRUE(eventually([&] {
        auto app = backend->workspace().application(std::int32_t(term->pid()));
        return app && !app->localizedName().isEmpty() && app->activationPolicy() == ActivationPolicy::regular;
    }));
    auto app = backend->workspace().application(std::int32_t(term->pid()));
    EXPECT_EQ(app->bundleIdentifier(), QStringLiteral("debian-xterm"));
    EXPECT_EQ(app->formerBundleIdentifier(), QStringLiteral("XTerm"));
    EXPECT_EQ(app->localizedName(), QStringLiteral("XTerm"));
    const auto listed = control().windows(control().application(std::int32_t(term->pid())));
    ASSERT_TRUE(listed.ok());
    const auto &windows = listed.value();
    ASSERT_EQ(windows.size(), 1u);
    // xterm sets only WM_NAME.
    EXPECT_EQ(control().title(windows[0]).valueOr(), QStringLiteral("foreign terminal"));
    EXPECT_EQ(axFrame(windows[0]), probe->frame(xcb_window_t(windows[0].window)));
    term.reset();
    probe->waitFor([&] { return probe->clientList().empty(); });
}

TEST_F(X11BackendTest, ASandboxedProcessIsNamedByItsSandboxsApplicationId)
{
    std::vector<std::int32_t> asked;
    backend->workspace().setControlGroups([&asked](std::int32_t pid) {
        asked.push_back(pid);
        return QByteArray("0::/user.slice/user-1000.slice/user@1000.service/app.slice/"
                          "app-flatpak-org.vantrel.Sandboxed-4242.scope\n");
    });
    TestClient &c = client({"open w size=300x200 pos=100,100 class=boxed/Boxed"});
    const auto app = backend->workspace().application(std::int32_t(c.pid()));
    ASSERT_TRUE(app);
    EXPECT_EQ(app->bundleIdentifier(), QStringLiteral("org.vantrel.Sandboxed"));
    EXPECT_EQ(app->formerBundleIdentifier(), QStringLiteral("Boxed")) << "the class it went by without the entry";
    EXPECT_EQ(app->localizedName(), QStringLiteral("Sandboxed Notes"));
    EXPECT_NE(std::find(asked.begin(), asked.end(), std::int32_t(c.pid())), asked.end());
}

TEST_F(X11BackendTest, OwnerComesFromTheServerNotFromTheWindowsClaim)
{
    TestClient &liar = client({"open w size=300x200 pos=100,100 claim-pid=1 title=Claims to be init"});
    const auto app = backend->workspace().application(1);
    // init owns no window: the claimed pid is not believed.
    if (app) {
        EXPECT_NE(app->activationPolicy(), ActivationPolicy::regular);
    }
    const auto listed = control().windows(control().application(std::int32_t(liar.pid())));
    ASSERT_TRUE(listed.ok());
    EXPECT_EQ(listed.value().size(), 1u);
}

TEST_F(X11BackendTest, WindowIconsAreLengthCheckedAndNamesFallBack)
{
    TestClient &good = client({"open w size=300x200 pos=100,100 class=painter/Painter icon=32"});
    TestClient &bad = client({"open w size=300x200 pos=500,100 class=liar/Liar bad-icon"});
    const auto goodApp = backend->workspace().application(std::int32_t(good.pid()));
    const auto badApp = backend->workspace().application(std::int32_t(bad.pid()));
    ASSERT_TRUE(goodApp && badApp);
    // No desktop file: the class names the application.
    EXPECT_EQ(goodApp->localizedName(), QStringLiteral("Painter"));
    EXPECT_EQ(goodApp->bundleIdentifier(), QStringLiteral("Painter"));
    EXPECT_TRUE(goodApp->formerBundleIdentifier().isEmpty());
    EXPECT_TRUE(goodApp->bundlePath().endsWith(QStringLiteral("vantrel-x11client")));
    EXPECT_EQ(goodApp->icon().size(), QSize(32, 32));
    EXPECT_EQ(goodApp->icon().pixel(3, 3), 0xff3366ccu);
    // openbox replaces an icon it cannot read with its own; the claimed size is never believed.
    EXPECT_NE(badApp->icon().width(), 1000);
    EXPECT_NE(badApp->icon().pixel(0, 0), 1u);
}

TEST_F(X11BackendTest, KeyGrabIsExclusiveAndReleasedWithItsOwner)
{
    auto other = XcbConnection::open(QString::fromStdString(s_desktop->display()));
    xcb_connection_t *mine = backend->connection().get();
    const xcb_keycode_t key = 65; // space on the server's default keymap
    const std::uint16_t modifiers = XCB_MOD_MASK_4 | XCB_MOD_MASK_SHIFT;
    {
        KeyGrab first(mine, backend->connection().root(), key, modifiers);
        EXPECT_EQ(first.status(), 0);
        KeyGrab second(other->get(), other->root(), key, modifiers);
        EXPECT_EQ(second.status(), XCB_ACCESS);
    }
    // Released: now the other client can have it.
    KeyGrab again(other->get(), other->root(), key, modifiers);
    EXPECT_EQ(again.status(), 0);
}

TEST_F(X11BackendTest, ReopenIsRefusedOnTheMainLoopForProgramsOffTheBus)
{
    TestClient &c = client({"open a size=300x200 pos=100,100"});
    auto app = backend->workspace().application(std::int32_t(c.pid()));
    ASSERT_TRUE(app);
    EXPECT_FALSE(backend->workspace().canReopen(app));
    std::optional<QString> error;
    backend->workspace().reopen(app, [&](std::optional<std::int32_t> pid, QString text) {
        EXPECT_FALSE(pid);
        error = text;
    });
    EXPECT_FALSE(error) << "the completion never runs inside the call";
    QCoreApplication::processEvents();
    ASSERT_TRUE(error);
    EXPECT_FALSE(error->isEmpty());
}

TEST_F(X11BackendTest, AWindowlessApplicationOnTheSessionBusIsListedAndReopened)
{
    const QString address = QString::fromStdString(s_desktop->startSessionBus());
    ChildProcess::Options options;
    options.environment = s_desktop->environment();
    options.pipeOutput = true;
    ChildProcess program(VANTREL_X11REOPENAPP_PATH, {"org.vantrel.ReopenTest"}, options);
    const auto ready = program.readLine(std::chrono::seconds(10));
    ASSERT_TRUE(ready && ready->rfind("ready ", 0) == 0);
    const std::int32_t pid = std::stoi(ready->substr(6));

    const NamedBusConnection bus{QStringLiteral("vantrel-reopen-test")};
    X11Backend withBus(XcbConnection::open(QString::fromStdString(s_desktop->display())),
                       desktop::DesktopEntries::load({s_applications->path()}, QStringLiteral("en_US")),
                       bus.connect(address));
    // The bus is asked without waiting: the application comes with a listing after the answer,
    // which is announced.
    int changes = 0;
    const Subscription changed = withBus.workspace().subscribeApplicationsChanged([&] { ++changes; });
    ASSERT_TRUE(turnEventLoopUntil([&] { return changes > 0; }));
    RunningApplicationPtr app;
    for (const auto &listed : withBus.workspace().runningApplications())
        if (listed->processIdentifier() == pid)
            app = listed;
    ASSERT_TRUE(app) << "a program that answers on the bus is a running application without windows";
    EXPECT_EQ(app->activationPolicy(), ActivationPolicy::regular);
    EXPECT_EQ(app->localizedName(), QStringLiteral("Reopen Test"));
    EXPECT_EQ(app->bundleIdentifier(), QStringLiteral("org.vantrel.ReopenTest"));
    WindowControl &busControl = withBus.windowControl();
    const auto listed = busControl.windows(busControl.application(pid));
    ASSERT_TRUE(listed.ok());
    EXPECT_TRUE(listed.value().empty()) << "an empty list: it can be reopened";
    EXPECT_TRUE(withBus.workspace().canReopen(app));

    QEventLoop loop;
    std::optional<std::int32_t> answered;
    QString error;
    withBus.workspace().reopen(app, [&](std::optional<std::int32_t> p, QString text) {
        answered = p;
        error = text;
        loop.quit();
    });
    QTimer::singleShot(10000, &loop, &QEventLoop::quit); // only a guard against a hang
    loop.exec();
    EXPECT_EQ(answered, pid) << error.toStdString();
    const auto opened = program.readLine(std::chrono::seconds(10));
    ASSERT_TRUE(opened && opened->rfind("opened ", 0) == 0);
    EXPECT_TRUE(probe->waitFor([&] {
        withBus.connection().sync();
        const auto windows = busControl.windows(busControl.application(pid));
        return windows.ok() && windows.value().size() == 1;
    }));
    program.terminate();
    probe->waitFor([&] { return probe->clientList().empty(); });
}

TEST_F(X11BackendTest, ASessionBusThatDoesNotAnswerNeverHoldsUpTheListing)
{
    PrivateSessionBus bus;
    ASSERT_FALSE(bus.address().isEmpty());
    ChildProcess::Options options;
    // This test's own bus, not the desktop's that earlier tests may have started.
    for (const std::string &entry : s_desktop->environment())
        if (entry.rfind("DBUS_SESSION_BUS_ADDRESS=", 0) != 0)
            options.environment.push_back(entry);
    options.environment.push_back("DBUS_SESSION_BUS_ADDRESS=" + bus.address().toStdString());
    options.pipeOutput = true;
    ChildProcess program(VANTREL_X11REOPENAPP_PATH, {"org.vantrel.ReopenTest"}, options);
    const auto ready = program.readLine(std::chrono::seconds(10));
    ASSERT_TRUE(ready && ready->rfind("ready ", 0) == 0);
    const std::int32_t pid = std::stoi(ready->substr(6));

    const QDBusConnection connection = bus.connect();
    ASSERT_TRUE(connection.isConnected());
    bus.pause(); // from here the bus answers nobody, as a hung peer
    X11Backend withBus(XcbConnection::open(QString::fromStdString(s_desktop->display())),
                       desktop::DesktopEntries::load({s_applications->path()}, QStringLiteral("en_US")), connection);
    int changes = 0;
    const Subscription changed = withBus.workspace().subscribeApplicationsChanged([&] { ++changes; });
    // Listings return with what is known while nothing can have answered.
    EXPECT_FALSE(lists(withBus.workspace(), pid));
    QCoreApplication::processEvents();
    EXPECT_FALSE(lists(withBus.workspace(), pid));
    EXPECT_EQ(changes, 0);

    // Once the bus answers, a later listing has the application and the change was announced
    // (a lookup that timed out meanwhile is asked again by the next listing).
    bus.resume();
    EXPECT_TRUE(turnEventLoopUntil([&] { return lists(withBus.workspace(), pid); }));
    EXPECT_GE(changes, 1);
    program.terminate();
}

TEST_F(X11BackendTest, AProcessIdentityIsReadOnceAndAfreshForAReusedPid)
{
    // Start times as this test says: a reused pid is the same number with another start time.
    std::uint64_t startTime = 1000;
    backend->workspace().setStartTimes([&](std::int32_t) { return std::optional(startTime); });
    TestClient &c = client({"open a size=300x200 pos=100,100 class=first/First"});
    const std::int32_t pid = std::int32_t(c.pid());
    const auto first = backend->workspace().application(pid);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->bundleIdentifier(), QStringLiteral("First"));

    // The same process under another class: its identity was read once and stays.
    c.close("a");
    c.open("b", "size=300x200 pos=100,100 class=second/Second");
    ASSERT_TRUE(eventually([&] {
        const auto app = backend->workspace().application(pid);
        return app && app->activationPolicy() == ActivationPolicy::regular;
    }));
    EXPECT_EQ(backend->workspace().application(pid), first);
    EXPECT_EQ(first->bundleIdentifier(), QStringLiteral("First"));

    // The pid now names a process started later: a new application, its identity read afresh.
    startTime = 2000;
    c.close("b");
    c.open("c", "size=300x200 pos=100,100 class=second/Second");
    RunningApplicationPtr second;
    ASSERT_TRUE(eventually([&] {
        second = backend->workspace().application(pid);
        return second && second != first && second->activationPolicy() == ActivationPolicy::regular;
    }));
    EXPECT_EQ(second->bundleIdentifier(), QStringLiteral("Second"));
}

TEST_F(X11BackendTest, TitleChangesNotFollowedWakeNobodyAndAreReadOnceFollowedAgain)
{
    TestClient &c = client({"open w size=300x200 pos=100,100 title=Before"});
    const WindowHandle window = windowElement(c, "w");
    ASSERT_EQ(control().title(window).valueOr(), QStringLiteral("Before"));
    const int socket = xcb_get_file_descriptor(backend->connection().get());
    const auto rename = [&](const std::string &title) {
        xcb_change_property(probe->connection(), XCB_PROP_MODE_REPLACE, c.window("w"), probe->atom("_NET_WM_NAME"),
                            probe->atom("UTF8_STRING"), 8, std::uint32_t(title.size()), title.data());
        // Once the probe's round trip is answered the server has sent any event the change made.
        std::free(xcb_get_input_focus_reply(probe->connection(), xcb_get_input_focus(probe->connection()), nullptr));
    };
    const auto eventWaits = [&] {
        pollfd fd{socket, POLLIN, 0};
        return ::poll(&fd, 1, 200) > 0;
    };

    // The window manager activates a new window after mapping it; that root change is followed
    // always, so it must have happened before the quiet part (a manager that does not activate it
    // leaves the wait to its time-out).
    probe->waitFor([&] { return probe->activeWindow() == c.window("w"); }, std::chrono::seconds(1));
    backend->workspace().followWindowChanges(false);
    backend->connection().sync();
    rename("Renamed while nobody looked");
    EXPECT_FALSE(eventWaits()) << "a title change of a window not followed sends nothing";

    backend->workspace().followWindowChanges(true);
    EXPECT_EQ(control().title(window).valueOr(), QStringLiteral("Renamed while nobody looked"));
    rename("Followed again");
    EXPECT_TRUE(eventWaits()) << "followed again: each change is an event";
    EXPECT_EQ(control().title(window).valueOr(), QStringLiteral("Followed again"));
}

TEST_F(X11BackendTest, AfterAQuietSpellOnlyWhatChangedMeanwhileIsReadAgain)
{
    std::vector<std::string> commands{"open a size=200x150 pos=100,100 title=A",
                                      "open b size=200x150 pos=160,160 title=B",
                                      "open c size=200x150 pos=220,220 class=before/Before title=C"};
    // Windows nothing changes: read again only when the notes cannot be trusted.
    constexpr int unchanged = 6;
    for (int i = 0; i < unchanged; ++i)
        commands.push_back("open u" + std::to_string(i) + " size=100x100 pos=" + std::to_string(400 + 20 * i) + ",400");
    TestClient &c = client(commands);
    X11WindowCache &cache = backend->windows();
    const auto titleOf = [&](xcb_window_t w) {
        const WindowInfo *info = cache.window(w);
        return info ? info->title : QString();
    };
    const auto set = [&](xcb_window_t w, const char *property, const char *type, const std::string &value) {
        xcb_change_property(probe->connection(), XCB_PROP_MODE_REPLACE, w, probe->atom(property), probe->atom(type), 8,
                            std::uint32_t(value.size()), value.data());
        std::free(xcb_get_input_focus_reply(probe->connection(), xcb_get_input_focus(probe->connection()), nullptr));
    };
    ASSERT_TRUE(eventually([&] { return titleOf(c.window("c")) == QStringLiteral("C"); }));
    cache.prefetchIdentities({c.window("c")});
    ASSERT_EQ(cache.window(c.window("c"))->wmClass.className, QStringLiteral("Before"));
    probe->waitFor([&] { return probe->activeWindow() == c.window("c"); }, std::chrono::seconds(1));
    cache.windows();

    backend->workspace().followWindowChanges(false);
    // A window first seen while nothing is followed is read whole, its later changes not noted.
    c.open("d", "size=200x150 pos=280,280 title=D");
    ASSERT_TRUE(eventually([&] { return titleOf(c.window("d")) == QStringLiteral("D"); }));
    backend->connection().sync();
    set(c.window("a"), "_NET_WM_NAME", "UTF8_STRING", "A renamed");
    set(c.window("c"), "WM_CLASS", "STRING", std::string("after\0After\0", 12));
    set(c.window("d"), "_NET_WM_NAME", "UTF8_STRING", "D renamed");

    backend->workspace().followWindowChanges(true);
    const std::uint64_t readBefore = cache.titlesRead();
    cache.windows();
    EXPECT_EQ(cache.titlesRead() - readBefore, 2u)
        << "the renamed window's and the one not noted, of " << unchanged + 4 << " windows not followed";
    EXPECT_EQ(titleOf(c.window("a")), QStringLiteral("A renamed"));
    EXPECT_EQ(titleOf(c.window("b")), QStringLiteral("B"));
    EXPECT_EQ(titleOf(c.window("d")), QStringLiteral("D renamed"));
    cache.prefetchIdentities({c.window("c")});
    EXPECT_EQ(cache.window(c.window("c"))->wmClass.className, QStringLiteral("After"))
        << "an identity changed meanwhile is read again too";

    // Followed again: a change is an event on the program's own connection.
    set(c.window("b"), "_NET_WM_NAME", "UTF8_STRING", "B renamed");
    EXPECT_TRUE(eventually([&] { return titleOf(c.window("b")) == QStringLiteral("B renamed"); }));
}

TEST_F(X11BackendTest, TheMainLoopAloneReadsTheConnection)
{
    // As the program runs it: opened on a display, its socket read by the Qt event loop.
    auto resident = X11Backend::open(QString::fromStdString(s_desktop->display()));
    ASSERT_EQ(resident->displays().screens().size(), 2u);
    QEventLoop loop;
    int changes = 0;
    Subscription subscription = resident->displays().subscribeChanges([&] {
        ++changes;
        loop.quit();
    });
    ASSERT_EQ(s_desktop->run("xrandr", {"--setmonitor", "M4", "640/169x480/127+0+600", "none"}), 0);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit); // only a guard against a hang
    loop.exec();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(resident->displays().screens().size(), 3u);
    ASSERT_EQ(s_desktop->run("xrandr", {"--delmonitor", "M4"}), 0);
    EXPECT_TRUE(eventually([&] { return backend->displays().screens().size() == 2; }));
}

// Clients that end or withdraw their window while it is being moved: the backend must not read
// a cache entry that went away under it (the sanitizer build would abort).
TEST_F(X11BackendTest, AWindowThatGoesAwayWhenConfiguredLeavesAnInvalidElement)
{
    for (const char *action : {"destroy", "unmap"}) {
        SCOPED_TRACE(action);
        TestClient &c = client({"open w size=500x300 pos=100,100"});
        const WindowHandle w = windowElement(c, "w");
        ASSERT_TRUE(axFrame(w));
        c.ask(std::string("on-configure w ") + action, "armed w");
        const auto moved = control().move(w, Point{2200, 200}).error();
        EXPECT_TRUE(!moved || moved == WindowControlError::windowGone) << windowControlErrorNumber(moved);
        c.expectReport(std::string(action == std::string("destroy") ? "destroyed" : "unmapped") + " w");
        EXPECT_TRUE(eventually([&] { return control().position(w).error() == WindowControlError::windowGone; }));
        // A size request on the gone window is refused the same way.
        EXPECT_EQ(control().resize(w, Size{400, 300}).error(), WindowControlError::windowGone);
    }
}

TEST_F(X11BackendTest, WhenTheServerGoesAwayTheOwnerIsToldOnceAndNothingIsListed)
{
    X11TestDesktop::Options options;
    options.windowManager.clear();
    X11TestDesktop own(options);
    X11Backend other(XcbConnection::open(QString::fromStdString(own.display())), desktop::DesktopEntries());
    other.connection().attachToEventLoop(); // as the program's own backend reads it
    ASSERT_EQ(other.displays().screens().size(), 2u);
    std::vector<QString> messages;
    other.onConnectionLost = [&](const QString &message) { messages.push_back(message); };

    own.killServer();
    QEventLoop loop;
    QTimer bound;
    QObject::connect(&bound, &QTimer::timeout, &loop, &QEventLoop::quit);
    bound.start(5000); // a bound, not a wait: the notice ends the loop
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (!messages.empty())
            loop.quit();
    });
    check.start(10);
    loop.exec();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages.front(), X11Backend::connectionLostMessage());
    EXPECT_TRUE(other.connection().isLost());
    EXPECT_TRUE(other.displays().screens().empty());
    for (const auto &app : other.workspace().runningApplications())
        EXPECT_EQ(app->processIdentifier(), std::int32_t(QCoreApplication::applicationPid())) << "only this program";
    // Later reads and turns of the loop neither read the dead socket nor tell the owner again.
    other.connection().sync();
    for (int turn = 0; turn < 20; ++turn)
        QCoreApplication::processEvents();
    EXPECT_EQ(messages.size(), 1u);
}

TEST_F(X11BackendTest, AnActiveWindowPublishedWithMoreValuesStillNamesTheFrontmostApplication)
{
    TestClient &c = client({"open w size=400x300 pos=100,100"});
    // Some window managers publish _NET_ACTIVE_WINDOW with two values.
    const std::uint32_t values[] = {c.window("w"), 0};
    xcb_change_property(probe->connection(), XCB_PROP_MODE_REPLACE, probe->root(), probe->atom("_NET_ACTIVE_WINDOW"),
                        XCB_ATOM_WINDOW, 32, 2, values);
    xcb_flush(probe->connection());
    EXPECT_TRUE(eventually([&] {
        const auto front = backend->workspace().frontmostApplication();
        return front && front->processIdentifier() == std::int32_t(c.pid());
    }));
}

TEST_F(X11BackendTest, OnlyTheChosenWindowOfAnApplicationIsShown)
{
    TestClient &c = client({"open a size=400x300 pos=100,100", "open b size=400x300 pos=600,100 state=minimized",
                            "open c size=400x300 pos=200,500"});
    ASSERT_TRUE(probe->waitFor([&] { return probe->wmState(c.window("b")) == 3; }));
    ASSERT_TRUE(control().setMinimized(windowElement(c, "c"), true).ok());
    ASSERT_TRUE(probe->waitFor([&] { return probe->wmState(c.window("c")) == 3; }));
    const auto app = backend->workspace().application(std::int32_t(c.pid()));
    ASSERT_TRUE(app);
    // What a move does before it resizes: unhide, activate, then the window's own request.
    EXPECT_TRUE(app->unhide());
    EXPECT_TRUE(app->activate());
    ASSERT_TRUE(control().setMinimized(windowElement(c, "c"), false).ok());
    ASSERT_TRUE(probe->waitFor([&] { return probe->wmState(c.window("c")) == 1; }));
    ASSERT_TRUE(probe->syncWindowManager());
    EXPECT_EQ(probe->wmState(c.window("b")), 3u) << "the user's own minimized window stays minimized";
    EXPECT_EQ(control().isMinimized(windowElement(c, "b")).valueOr(), true);
}

TEST_F(X11BackendTest, AnOversizedFirstIconEntryGivesWayToAReadableOne)
{
    TestClient &c = client({"open w size=300x200 pos=100,100 class=big/Big icon=16 icon-first=1100x1100"});
    const auto app = backend->workspace().application(std::int32_t(c.pid()));
    ASSERT_TRUE(app);
    EXPECT_EQ(app->icon().size(), QSize(16, 16));
    EXPECT_EQ(app->icon().pixel(3, 3), 0xff3366ccu);
}

TEST_F(X11BackendTest, AWindowManagerThatNeverAnswersIsWaitedForOnce)
{
    X11TestDesktop::Options options;
    options.windowManager.clear();
    X11TestDesktop own(options);
    auto hung = own.startClient();
    ASSERT_EQ(hung->ask("redirect", "re"), "redirecting");
    X11Backend other(XcbConnection::open(QString::fromStdString(own.display())), desktop::DesktopEntries());
    for (int request = 0; request < 3; ++request)
        EXPECT_FALSE(other.connection().syncWindowManager(200));
    EXPECT_EQ(other.connection().windowManagerTimeouts(), 1u);
}

// A desktop with two workspaces: a window on the other one is not minimized, and a move brings it
// to the workspace the user is on.
TEST_F(X11BackendTest, AWindowOnAnotherWorkspaceIsBroughtHereByAMove)
{
    X11TestDesktop::Options options;
    options.desktops = 2;
    X11TestDesktop own(options);
    X11Probe ownProbe(own.display());
    auto c = own.startClient({"open w size=500x300 pos=100,100"});
    const xcb_window_t id = c->window("w");
    ownProbe.watch(id);
    ownProbe.request(id, "_NET_WM_DESKTOP", {1, 2});
    ASSERT_TRUE(
        ownProbe.waitFor([&] { return ownProbe.cardinals(id, "_NET_WM_DESKTOP") == std::vector<std::uint32_t>{1}; }));
    ASSERT_TRUE(ownProbe.syncWindowManager());

    X11Backend other(XcbConnection::open(QString::fromStdString(own.display())), desktop::DesktopEntries());
    other.control().setAnswerTimeout(5000);
    const WindowHandle w{Kind::window, std::int32_t(c->pid()), id};
    const auto minimized = other.windowControl().isMinimized(w);
    ASSERT_TRUE(minimized.ok());
    EXPECT_EQ(minimized.value(), false);

    ASSERT_TRUE(other.windowControl().move(w, Point{2000, 100}).ok());
    EXPECT_TRUE(ownProbe.waitFor([&] {
        const auto frame = ownProbe.frame(id);
        return ownProbe.cardinals(id, "_NET_WM_DESKTOP") == std::vector<std::uint32_t>{0} && frame
               && frame->origin() == Point{2000, 100};
    })) << testing::PrintToString(ownProbe.frame(id));
    EXPECT_EQ(ownProbe.wmState(id), 1u) << "shown, not iconic";
}

// icewm's task bar and fluxbox's toolbar are drawn by the window manager itself, with no strut
// to read: a maximized window shows the work area the window manager keeps free of them.
TEST_F(X11BackendTest, TheWindowManagersOwnPanelIsLeftOutOfTheWorkArea)
{
    if (s_desktop->windowManager() == "openbox")
        GTEST_SKIP() << "openbox draws no panel of its own";
    X11TestDesktop::Options options;
    options.windowManagerPanel = true;
    X11TestDesktop own(options);
    X11Probe ownProbe(own.display());
    auto c = own.startClient({"open w size=500x300 pos=100,100"});
    const xcb_window_t id = c->window("w");
    X11Backend other(XcbConnection::open(QString::fromStdString(own.display())), desktop::DesktopEntries());
    const Rect area = other.displays().monitors().front().workArea;
    EXPECT_LT(area.height, 1080) << testing::PrintToString(area);

    ownProbe.watch(id);
    ownProbe.request(
        id, "_NET_WM_STATE",
        {1, ownProbe.atom("_NET_WM_STATE_MAXIMIZED_VERT"), ownProbe.atom("_NET_WM_STATE_MAXIMIZED_HORZ"), 1});
    const WindowHandle w{Kind::window, std::int32_t(c->pid()), id};
    const auto frame = [&]() -> std::optional<Rect> {
        const auto p = other.windowControl().position(w);
        const auto s = other.windowControl().size(w);
        if (!p.ok() || !s.ok())
            return std::nullopt;
        return Rect(p.value(), s.value());
    };
    EXPECT_TRUE(ownProbe.waitThrough(
        xcb_get_file_descriptor(other.connection().get()), [&] { other.connection().sync(); },
        [&] { return frame() == area; }))
        << testing::PrintToString(frame()) << " in " << testing::PrintToString(area);
}

TEST_F(X11BackendTest, HugeAndBrokenTitlesAreReadBoundedAsPlainText)
{
    TestClient &c = client(
        {"open long size=300x200 pos=100,100 title-bytes=100000", "open broken size=300x200 pos=500,100 bad-utf8"});
    const auto longTitle = control().title(windowElement(c, "long")).valueOr();
    ASSERT_TRUE(longTitle);
    EXPECT_GT(longTitle->size(), 1000);
    EXPECT_LE(longTitle->toUtf8().size(), 4096);
    const auto broken = control().title(windowElement(c, "broken")).valueOr();
    ASSERT_TRUE(broken);
    EXPECT_TRUE(broken->startsWith(QStringLiteral("bad "))) << broken->toStdString();
    EXPECT_TRUE(broken->endsWith(QStringLiteral(" end"))) << broken->toStdString();
    EXPECT_TRUE(broken->contains(QChar::ReplacementCharacter));
}

// A compositing manager's selection, however its owner lets it go, is followed through events:
// once the first answer came, asking costs no round trip, yet every change is seen.
TEST_F(X11BackendTest, WhetherACompositingManagerRunsIsFollowedWithoutAskingTheServer)
{
    X11ScreenCapture &capture = backend->capture();
    ASSERT_FALSE(capture.compositingManagerRuns());
    const std::string selection = "_NET_WM_CM_S" + std::to_string(backend->connection().screenNumber());

    struct Manager {
        xcb_connection_t *connection;
        xcb_window_t window = XCB_WINDOW_NONE;
        xcb_atom_t selection = XCB_ATOM_NONE;
        ~Manager()
        {
            if (connection)
                xcb_disconnect(connection);
        }
    };
    using Ending = void (*)(Manager &);
    const std::vector<std::pair<const char *, Ending>> endings{
        {"gives the selection up",
         [](Manager &m) { xcb_set_selection_owner(m.connection, XCB_WINDOW_NONE, m.selection, XCB_CURRENT_TIME); }},
        {"destroys its window", [](Manager &m) { xcb_destroy_window(m.connection, m.window); }},
        {"closes its connection",
         [](Manager &m) {
             xcb_disconnect(m.connection);
             m.connection = nullptr;
         }},
    };
    for (const auto &[how, end] : endings) {
        SCOPED_TRACE(how);
        Manager manager{xcb_connect(s_desktop->display().c_str(), nullptr)};
        ASSERT_EQ(xcb_connection_has_error(manager.connection), 0);
        xcb_connection_t *m = manager.connection;
        xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(
            m, xcb_intern_atom(m, 0, std::uint16_t(selection.size()), selection.c_str()), nullptr);
        ASSERT_TRUE(atom);
        manager.selection = atom->atom;
        std::free(atom);
        manager.window = xcb_generate_id(m);
        const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m)).data;
        xcb_create_window(m, XCB_COPY_FROM_PARENT, manager.window, screen->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        xcb_set_selection_owner(m, manager.window, manager.selection, XCB_CURRENT_TIME);
        xcb_flush(m);

        EXPECT_TRUE(eventually([&] { return capture.compositingManagerRuns(); }));
        const std::uint64_t before = backend->connection().roundTrips();
        EXPECT_TRUE(capture.compositingManagerRuns());
        EXPECT_EQ(backend->connection().roundTrips(), before);

        end(manager);
        if (manager.connection)
            xcb_flush(manager.connection);
        EXPECT_TRUE(eventually([&] { return !capture.compositingManagerRuns(); }));
    }
}
