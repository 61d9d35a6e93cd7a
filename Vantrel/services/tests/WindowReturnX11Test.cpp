// Returning moved windows to their own monitors on a private X11 desktop, monitors removed and added.
#include "platform/x11/X11Backend.h"
#include "Vantrel/services/AccessibilityService.h"
#include "Vantrel/services/WindowMoveDiagnostics.h"
#include "Vantrel/services/WindowReturnService.h"
#include "Vantrel/services/tests/X11ServicesTest.h"
#include "tests/support/QtPrinters.h"
#include "tests/x11support/RunOnEventLoop.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <map>
#include <string>

using namespace vantrel;
using namespace vantrel::x11;
using namespace vantrel::test;

namespace {

// Tests that windows moved to the other monitor go back to the exact frames they had before. The
// fixture opens windows in a test client, moves them through the move service and then asks the
// return service to restore them. Positions are read through the probe, so the backend's own view
// is not what confirms the result. Monitors are changed with xrandr, and a test goes on once the
// backend has reported the change.
const Rect m1(0, 0, 1920, 1080);
const Rect m2(1920, 0, 1920, 1080);
// Arguments for xrandr, with size in pixels/millimetres and then the offset: 1920 pixels over 508
// mm, starting at x 1920. They must describe the same area as m2, or the restored frames could not
// equal the old ones.
const std::vector<std::string> m2Geometry{"--setmonitor", "M2", "1920/508x1080/286+1920+0", "none"};

bool inside(const Rect &outer, const Rect &inner)
{
    return inner.minX() >= outer.minX() && inner.maxX() <= outer.maxX() && inner.minY() >= outer.minY()
           && inner.maxY() <= outer.maxY();
}

std::string text(const Rect &rect)
{
    return WindowMoveDiagnostics::rectangle(rect).toStdString();
}

class WindowReturnX11Test : public X11ServicesTest {
protected:
    // The default desktop: M1 and M2 side by side, 1920x1080 each, no panels.
    void SetUp() override
    {
        X11ServicesTest::SetUp();
        changes = backend->displays().subscribeChanges([this] { ++displayChanges; });
    }
    // Runs even when a failed ASSERT ends a test while M2 is removed.
    void TearDown() override
    {
        // The next test starts with both monitors.
        if (backend->displays().screens().size() < 2)
            setMonitors(m2Geometry, 2);
        // Comes last because setMonitors still needs the backend and the probe.
        X11ServicesTest::TearDown();
    }

    // The test client with one window per entry (name → client options).
    void openWindows(const std::map<std::string, std::string> &windows)
    {
        std::vector<std::string> commands;
        for (const auto &[name, options] : windows)
            commands.push_back("open " + name + " " + options);
        // One client owns the whole set, so moveTo can find any of the windows under a single
        // process id. A second call would redirect later name lookups to the new client.
        windowOwner = &client(commands);
    }
    // The frame the window manager gave the window, read independently of the backend.
    Rect frameOf(const std::string &name)
    {
        probe->syncWindowManager();
        // A window without a frame yields a default Rect, which shows up as a failed comparison in
        // the caller.
        return probe->frame(windowOwner->window(name)).value_or(Rect());
    }
    // Moves the window as the launcher does, which remembers where it was.
    void moveTo(const std::string &name, const char *monitor)
    {
        const xcb_window_t id = windowOwner->window(name);
        std::optional<WindowRecord> record;
        backend->connection().sync();
        if (const RunningApplicationPtr app = backend->workspace().application(std::int32_t(windowOwner->pid()))) {
            for (const WindowRecord &r : assembled().windows.accessibility.windows(*app).windows) {
                // Matched by window id, so titles play no part.
                if (r.element.window == id)
                    record = r;
            }
        }
        // A failure here leaves only this helper; the test itself carries on.
        ASSERT_TRUE(record) << name << " is not listed";
        const AccessibilityService::MoveResult result =
            runOnEventLoop(assembled().windows.move.move(*record, display(monitor), {}));
        EXPECT_TRUE(result.isMoved()) << result.warning.value_or("").toStdString();
    }
    QString restoreAll() { return runOnEventLoop(assembled().windows.returns.restoreAll(), std::chrono::seconds(30)); }
    // Changes the monitors with xrandr and waits for the backend's notice of the change.
    void setMonitors(const std::vector<std::string> &arguments, std::size_t monitors)
    {
        // Read before xrandr runs, so that a notice arriving at any point afterwards counts as
        // new.
        const int before = displayChanges;
        ASSERT_EQ(s_desktop->run("xrandr", arguments), 0);
        EXPECT_TRUE(probe->waitFor(
            [&] {
                backend->connection().sync();
                for (int turn = 0; turn < 3; ++turn)
                    QCoreApplication::processEvents();
                // Needs both a new notice and the expected number of screens, since either alone
                // could hold before the change is complete.
                return displayChanges > before && backend->displays().screens().size() == monitors;
            },
            std::chrono::milliseconds(5000), {xcb_get_file_descriptor(backend->connection().get())}))
            << "no display change notice";
    }

    // Null until openWindows runs; frameOf and moveTo dereference it unchecked.
    TestClient *windowOwner = nullptr;
    Subscription changes;
    int displayChanges = 0;
};

} // namespace

TEST_F(WindowReturnX11Test, EachWindowGoesBackToItsOwnMonitorAtItsOldOffset)
{
    openWindows(
        {{"a", "size=640x480 pos=100,120"}, {"b", "size=500x400 pos=1100,500"}, {"c", "size=600x420 pos=2300,200"}});
    const std::map<std::string, Rect> before{{"a", frameOf("a")}, {"b", frameOf("b")}, {"c", frameOf("c")}};
    // Checks the starting layout first: a window already on its target monitor would prove
    // nothing. For example, "c" spans x 2300 to about 2900, within M2's 1920 to 3840.
    ASSERT_TRUE(inside(m1, before.at("a")) && inside(m1, before.at("b")) && inside(m2, before.at("c")));

    moveTo("a", "M2");
    moveTo("b", "M2");
    moveTo("c", "M1");
    ASSERT_EQ(assembled().windows.returns.count(), 3);
    EXPECT_TRUE(inside(m2, frameOf("a")) && inside(m2, frameOf("b")) && inside(m1, frameOf("c")));

    EXPECT_EQ(restoreAll(), "Returned 3 windows to their original displays. 0 remaining.");
    // Compares whole frames, so a wrong offset or size fails even on the right monitor.
    for (const auto &[name, frame] : before)
        EXPECT_EQ(frameOf(name), frame) << name << " is at " << text(frameOf(name)) << ", was at " << text(frame);
    EXPECT_EQ(assembled().windows.returns.count(), 0);
    EXPECT_FALSE(assembled().windows.returns.isRestoring());
    EXPECT_EQ(assembled().windows.returns.progress(), "");
}

TEST_F(WindowReturnX11Test, WindowsOfARemovedMonitorWaitUntilItIsBack)
{
    openWindows({{"d", "size=640x480 pos=2100,150"}, {"e", "size=500x300 pos=3000,600"}});
    const Rect d = frameOf("d"), e = frameOf("e");
    ASSERT_TRUE(inside(m2, d) && inside(m2, e));
    moveTo("d", "M1");
    moveTo("e", "M1");
    // The baseline for showing that a restore without M2 leaves both windows alone.
    const Rect movedD = frameOf("d"), movedE = frameOf("e");
    ASSERT_TRUE(inside(m1, movedD) && inside(m1, movedE));

    setMonitors({"--delmonitor", "M2"}, 1);
    EXPECT_EQ(restoreAll(), "Returned 0 windows to their original displays. 2 remaining. "
                            "Reconnect the original displays for 2 windows, then retry.");
    // Both entries must survive the unsuccessful attempt, because the retry below depends on them.
    EXPECT_EQ(assembled().windows.returns.count(), 2);
    EXPECT_EQ(frameOf("d"), movedD);
    EXPECT_EQ(frameOf("e"), movedE);
    EXPECT_FALSE(assembled().windows.returns.isRestoring());
    EXPECT_EQ(assembled().windows.returns.progress(), "");

    setMonitors(m2Geometry, 2);
    EXPECT_EQ(restoreAll(), "Returned 2 windows to their original displays. 0 remaining.");
    // Equality with the first frames also shows that the earlier attempt did not replace the
    // remembered positions.
    EXPECT_EQ(frameOf("d"), d);
    EXPECT_EQ(frameOf("e"), e);
    EXPECT_EQ(assembled().windows.returns.count(), 0);
}
