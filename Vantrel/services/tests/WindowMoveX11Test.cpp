// Moves real windows between the monitors of a private X11 desktop: xterm and the test client.
#include "core/WindowGeometry.h"
#include "platform/x11/X11Backend.h"
#include "Vantrel/services/AccessibilityService.h"
#include "Vantrel/services/DisplayKey.h"
#include "Vantrel/services/WindowMoveDiagnostics.h"
#include "Vantrel/services/WindowReturnService.h"
#include "Vantrel/services/tests/X11ServicesTest.h"
#include "tests/support/QtPrinters.h"
#include "tests/x11support/RunOnEventLoop.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <iostream>
#include <string>

using namespace vantrel;
using namespace vantrel::x11;
using namespace vantrel::test;

namespace {

using MoveResult = AccessibilityService::MoveResult;

// M2 is smaller than M1, so that a window can be too large for it. No panels: the work areas are
// the monitors.
const Rect m1(0, 0, 1920, 1080);
const Rect m2(1920, 0, 1280, 800);

bool inside(const Rect &outer, const Rect &inner)
{
    return inner.minX() >= outer.minX() && inner.maxX() <= outer.maxX() && inner.minY() >= outer.minY()
           && inner.maxY() <= outer.maxY();
}

std::string hex(xcb_window_t window)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", window);
    return text;
}

class WindowMoveX11Test : public X11ServicesTest {
protected:
    static void SetUpTestSuite() { startDesktop(desktopOptions(false)); }
    static X11TestDesktop::Options desktopOptions(bool animations)
    {
        X11TestDesktop::Options options;
        options.screenWidth = 3200;
        options.monitors = {{"M1", 0, 0, 1920, 1080}, {"M2", 1920, 0, 1280, 800}};
        options.animations = animations;
        return options;
    }

    void SetUp() override { X11ServicesTest::SetUp(); }
    void TearDown() override
    {
        if (HasFailure()) {
            for (const QString &line : WindowMoveDiagnostics::shared().events())
                std::cerr << "  trace: " << line.toStdString() << '\n';
        }
        const bool hadTerminals = !terminals.empty();
        terminals.clear();
        X11ServicesTest::TearDown();
        if (hadTerminals)
            probe->waitFor([&] { return probe->clientList().empty(); });
    }

    QString keyOf(const char *name)
    {
        for (const Screen &screen : backend->displays().screens()) {
            if (screen.localizedName == QLatin1String(name))
                return DisplayKey::preferenceKey(screen, backend->displays());
        }
        return {};
    }

    struct Window {
        pid_t pid = 0;
        xcb_window_t id = XCB_WINDOW_NONE;
    };

    // An xterm, managed by the window manager.
    Window xterm(const std::string &title, const std::string &geometry)
    {
        terminals.push_back(s_desktop->startXterm(title, geometry));
        Window window{terminals.back()->pid(), XCB_WINDOW_NONE};
        EXPECT_TRUE(probe->waitFor([&] {
            for (xcb_window_t w : probe->clientList()) {
                if (probe->title(w) == title)
                    window.id = w;
            }
            return window.id != XCB_WINDOW_NONE;
        })) << "xterm did not appear";
        probe->watch(window.id);
        return window;
    }
    Window testClientWindow(const std::string &options)
    {
        TestClient &c = client({"open w " + options});
        Window window{c.pid(), c.window("w")};
        probe->watch(window.id);
        return window;
    }

    // Asks the window manager through a foreign tool and waits until the window shows the result.
    void change(const std::string &program, const std::vector<std::string> &arguments,
                const std::function<bool()> &shows)
    {
        ASSERT_EQ(s_desktop->run(program, arguments), 0) << program;
        ASSERT_TRUE(probe->waitFor(shows)) << program << " had no effect";
    }

    // The window as the launcher lists it, once the backend sees it.
    WindowRecord listed(const Window &window)
    {
        std::optional<WindowRecord> record;
        const bool found = probe->waitFor(
            [&] {
                backend->connection().sync();
                const RunningApplicationPtr app = backend->workspace().application(std::int32_t(window.pid));
                if (!app)
                    return false;
                for (const WindowRecord &r : assembled().windows.accessibility.windows(*app).windows) {
                    if (r.element.window == window.id)
                        record = r;
                }
                return record.has_value();
            },
            std::chrono::milliseconds(5000), {xcb_get_file_descriptor(backend->connection().get())});
        EXPECT_TRUE(found) << "window not listed";
        return record.value_or(WindowRecord{});
    }

    MoveResult move(const WindowRecord &record, std::uint32_t displayID)
    {
        return runOnEventLoop(assembled().windows.move.move(record, displayID, {}));
    }

    // The frame the window manager gave the window, read independently of the backend.
    std::optional<Rect> frameOf(const Window &window)
    {
        probe->syncWindowManager();
        return probe->frame(window.id);
    }

    // Whether the frame fits the area; icewm keeps a maximized window's borders (no more) beyond it.
    bool fitsIn(const Rect &frame, const Rect &area, const Window &window)
    {
        if (WindowGeometry::fits(frame, area))
            return true;
        if (s_desktop->windowManager() != "icewm" || !probe->hasState(window.id, "_NET_WM_STATE_MAXIMIZED_VERT"))
            return false;
        const std::vector<std::uint32_t> e = probe->cardinals(window.id, "_NET_FRAME_EXTENTS");
        if (e.size() != 4)
            return false;
        const Rect grown(area.x - e[0], area.y - e[2], area.width + e[0] + e[1], area.height + e[2] + e[3]);
        return WindowGeometry::fits(frame, grown);
    }

    std::vector<std::unique_ptr<ChildProcess>> terminals;
};

// The same desktop with openbox animating minimize and restore, as it does out of the box.
class AnimatedWindowMoveX11Test : public WindowMoveX11Test {
protected:
    static void SetUpTestSuite() { startDesktop(desktopOptions(true)); }
};

} // namespace

TEST_F(WindowMoveX11Test, XtermMovesFromM1IntoM2AndIsRemembered)
{
    const Window term = xterm("move me", "80x24+200+150");
    const std::optional<Rect> before = frameOf(term);
    ASSERT_TRUE(before && inside(m1, *before));
    const WindowRecord record = listed(term);

    const MoveResult result = move(record, display("M2"));
    EXPECT_TRUE(result.isMoved()) << result.warning.value_or("").toStdString();
    const std::optional<Rect> after = frameOf(term);
    ASSERT_TRUE(after);
    EXPECT_TRUE(inside(m2, *after)) << WindowMoveDiagnostics::rectangle(*after).toStdString();
    // Centred in M2's work area (xterm keeps its size).
    EXPECT_NEAR(after->midX(), m2.midX(), 1);
    EXPECT_NEAR(after->midY(), m2.midY(), 1);
    EXPECT_EQ(WindowMoveDiagnostics::shared().events().last(),
              "Final: " + WindowMoveDiagnostics::rectangle(*after) + " fits=true reason=none");

    ASSERT_EQ(assembled().windows.returns.count(), 1);
    const auto remembered = assembled().windows.returns.remembered();
    EXPECT_EQ(remembered[0].placement.displayKey, keyOf("M1"));
    EXPECT_EQ(remembered[0].placement.offset, (Point{before->x, before->y}));
    EXPECT_EQ(remembered[0].placement.size, (Size{before->width, before->height}));
}

TEST_F(WindowMoveX11Test, MaximizedMinimizedAndFullScreenXtermsEndInM2)
{
    struct Row {
        const char *name;
        std::string program;
        std::vector<std::string> arguments; // "%w" stands for the window
        const char *state;                  // the _NET_WM_STATE the window has before the move
    };
    // clang-format off
    const std::vector<Row> rows = {
        {"maximized", "wmctrl", {"-i", "-r", "%w", "-b", "add,maximized_vert,maximized_horz"},
         "_NET_WM_STATE_MAXIMIZED_VERT"},
        {"minimized", "xdotool", {"windowminimize", "%w"}, "_NET_WM_STATE_HIDDEN"},
        {"full screen", "wmctrl", {"-i", "-r", "%w", "-b", "add,fullscreen"}, "_NET_WM_STATE_FULLSCREEN"},
    };
    // clang-format on
    int remembered = 0;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const Window term = xterm(std::string("xterm ") + row.name, "80x24+300+200");
        std::vector<std::string> arguments = row.arguments;
        for (std::string &a : arguments) {
            if (a == "%w")
                a = hex(term.id);
        }
        change(row.program, arguments, [&] { return probe->hasState(term.id, row.state); });
        const WindowRecord record = listed(term);
        EXPECT_EQ(record.isMinimized, std::string(row.name) == "minimized");
        EXPECT_EQ(record.isFullscreen, std::string(row.name) == "full screen");

        const MoveResult result = move(record, display("M2"));
        EXPECT_TRUE(result.isMoved()) << result.warning.value_or("").toStdString();
        const std::optional<Rect> after = frameOf(term);
        ASSERT_TRUE(after);
        EXPECT_TRUE(inside(m2, *after)) << WindowMoveDiagnostics::rectangle(*after).toStdString();
        for (const char *state : {"_NET_WM_STATE_HIDDEN", "_NET_WM_STATE_FULLSCREEN"})
            EXPECT_FALSE(probe->hasState(term.id, state)) << state;
        EXPECT_EQ(probe->wmState(term.id), 1u); // normal, not iconic
        EXPECT_EQ(assembled().windows.returns.count(), ++remembered);
    }
}

TEST_F(WindowMoveX11Test, WindowsLargerThanM2AreFitted)
{
    struct Row {
        const char *name;
        bool xterm;
        std::string geometry;
    };
    const std::vector<Row> rows = {
        {"test client window, maximized into the work area", false, "size=1800x1000 pos=40,30"},
        {"xterm, sized on its character grid", true, "250x70+10+10"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const Window window = row.xterm ? xterm("large terminal", row.geometry) : testClientWindow(row.geometry);
        const std::optional<Rect> before = frameOf(window);
        ASSERT_TRUE(before);
        ASSERT_TRUE(before->width > m2.width || before->height > m2.height)
            << WindowMoveDiagnostics::rectangle(*before).toStdString();

        const MoveResult result = move(listed(window), display("M2"));
        EXPECT_TRUE(result.isMoved()) << result.warning.value_or("").toStdString();
        const std::optional<Rect> after = frameOf(window);
        ASSERT_TRUE(after);
        EXPECT_TRUE(fitsIn(*after, m2, window)) << WindowMoveDiagnostics::rectangle(*after).toStdString();
        const QStringList trace = WindowMoveDiagnostics::shared().events();
        EXPECT_TRUE(trace.contains("Normal maximize accepted=true")) << trace.join('\n').toStdString();
        // Back to M1: the large window comes back as it is, whole and inside M1.
        EXPECT_TRUE(move(listed(window), display("M1")).isMoved());
        const std::optional<Rect> back = frameOf(window);
        ASSERT_TRUE(back);
        EXPECT_TRUE(inside(m1, *back)) << WindowMoveDiagnostics::rectangle(*back).toStdString();
    }
}

// A window that asks not to become smaller than M2 still moves there, as far as the window manager
// lets it: maximized to M2 where the window manager overrides the hint (icewm, fluxbox), else
// left larger, with the warning that it sticks out. No window manager makes that an error.
TEST_F(WindowMoveX11Test, AWindowWhoseMinimumSizeExceedsM2StillMoves)
{
    const Window window = testClientWindow("size=1800x1000 pos=40,30 min-size=1800x1000");
    const MoveResult result = move(listed(window), display("M2"));
    const std::optional<Rect> after = frameOf(window);
    ASSERT_TRUE(after);
    const std::string trace = WindowMoveDiagnostics::shared().events().join('\n').toStdString();
    if (result.isMoved()) {
        EXPECT_TRUE(fitsIn(*after, m2, window)) << trace;
    } else {
        EXPECT_EQ(result.warning, QString("The window moved, but it still extends beyond the destination screen. "
                                          "Close this list using the × at the top right to adjust it manually."))
            << trace;
        EXPECT_GE(after->width, 1800);
        EXPECT_GT(after->maxX(), m2.minX() + m2.width / 2) << trace;
    }
}

// While openbox animates a restore, the window's frame travels up from below its monitor: the
// place it came from is where it rests while minimized, not a step of that animation.
TEST_F(AnimatedWindowMoveX11Test, AMinimizedWindowIsRememberedWhereItRested)
{
    const Window term = xterm("minimized and moved", "80x24+300+200");
    const std::optional<Rect> before = frameOf(term);
    ASSERT_TRUE(before && inside(m1, *before));
    change("xdotool", {"windowminimize", hex(term.id)},
           [&] { return probe->hasState(term.id, "_NET_WM_STATE_HIDDEN"); });
    // The minimize animation over, the frame is back in its place.
    ASSERT_TRUE(probe->waitFor([&] { return frameOf(term) == before; }));
    const WindowRecord record = listed(term);
    ASSERT_TRUE(record.isMinimized);

    const MoveResult result = move(record, display("M2"));
    EXPECT_TRUE(result.isMoved()) << result.warning.value_or("").toStdString();
    ASSERT_TRUE(probe->waitFor([&] {
        const std::optional<Rect> after = frameOf(term);
        return after && inside(m2, *after);
    })) << "not on M2";
    ASSERT_EQ(assembled().windows.returns.count(), 1)
        << WindowMoveDiagnostics::shared().events().join('\n').toStdString();
    const auto remembered = assembled().windows.returns.remembered();
    EXPECT_EQ(remembered[0].placement.displayKey, keyOf("M1"));
    EXPECT_EQ(remembered[0].placement.offset, (Point{before->x, before->y}));
    EXPECT_EQ(remembered[0].placement.size, (Size{before->width, before->height}));
}
