// The program's main job on a real desktop: from the launcher shortcut to a window moved onto the pointer's monitor.
#include "tests/e2e/ScreenWatch.h"
#include "tests/e2e/VantrelProgram.h"
#include "tests/x11support/X11DesktopTest.h"
#include "tests/x11support/X11InputClient.h"

#include <xcb/xcb.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

using namespace vantrel;
using namespace vantrel::test;

namespace {

// X keysyms. Those of Latin-1 characters equal their character codes, which type() relies on.
constexpr xcb_keysym_t superL = 0xffeb, shiftL = 0xffe1, space = 0x20, returnKey = 0xff0d, escape = 0xff1b;
// Two monitors side by side. The tests point at 2880,540, the centre of the second: 1920 + 960 and
// 540.
const Rect firstMonitor{0, 0, 1920, 1080};
const Rect secondMonitor{1920, 0, 1920, 1080};
constexpr auto patience = std::chrono::seconds(10);

// Shared edges count as inside, so a window that fills a monitor exactly passes.
bool inside(const Rect &frame, const Rect &area)
{
    return frame.minX() >= area.minX() && frame.minY() >= area.minY() && frame.maxX() <= area.maxX()
           && frame.maxY() <= area.maxY();
}

// For failure messages: position, then size, cut to whole pixels, such as "1920,0 800x600".
std::string text(const std::optional<Rect> &frame)
{
    if (!frame)
        return "no frame";
    return std::to_string(int(frame->x)) + "," + std::to_string(int(frame->y)) + " " + std::to_string(int(frame->width))
           + "x" + std::to_string(int(frame->height));
}

// Drives the real program from outside: key presses go in through an input client, and results are
// read from the X server through the probe. Each test prepares pointer and clients first and then
// calls start().
class LauncherEndToEndTest : public X11DesktopTest {
protected:
    void SetUp() override
    {
        X11DesktopTest::SetUp();
        keys = std::make_unique<X11InputClient>(s_desktop->display());
        screen = std::make_unique<ScreenWatch>(*probe);
    }
    void TearDown() override
    {
        // The log path comes from the program object, so it is printed before the reset.
        if (HasFailure() && program)
            std::cerr << "Vantrel's log: " << program->logPath() << "\n";
        // The program ends first, then the helpers, and only then does the base take down the
        // desktop they were made for.
        program.reset();
        screen.reset();
        keys.reset();
        X11DesktopTest::TearDown();
    }

    void start(VantrelProgram::Options options)
    {
        program = std::make_unique<VantrelProgram>(*s_desktop, *probe, options);
    }

    // The window of a foreign client with this title, once the window manager manages it.
    xcb_window_t managed(const std::string &title)
    {
        // Stays XCB_WINDOW_NONE when the time runs out, which callers must check. If several
        // windows share the title, the last in the list wins.
        xcb_window_t found = XCB_WINDOW_NONE;
        probe->waitFor(
            [&] {
                for (xcb_window_t w : probe->clientList()) {
                    if (probe->title(w) == title)
                        found = w;
                }
                return found != XCB_WINDOW_NONE;
            },
            patience);
        return found;
    }
    // Asks the window manager to activate the window and waits until it has. ASSERT returns from
    // this helper only, which is why it must return void.
    void activate(xcb_window_t window)
    {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = probe->atom("_NET_ACTIVE_WINDOW");
        message.data.data32[0] = 2; // a pager: the window manager follows without a time check
        // The message goes to the root window with the substructure masks, since that is where a
        // window manager listens for such requests.
        xcb_send_event(probe->connection(), 0, probe->root(),
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char *>(&message));
        xcb_flush(probe->connection());
        ASSERT_TRUE(probe->waitFor([&] { return probe->activeWindow() == window; }, patience));
    }
    void pointTo(int x, int y)
    {
        // With no source window and the root as destination, the coordinates are absolute across
        // both monitors.
        xcb_warp_pointer(probe->connection(), XCB_NONE, probe->root(), 0, 0, 0, 0, std::int16_t(x), std::int16_t(y));
        ASSERT_TRUE(probe->waitFor([&] { return probe->pointer() == Point{double(x), double(y)}; }, patience));
    }

    // Qt takes a release and a press of the same key at the same server time for a held key
    // (repeats); XTest presses follow each other faster than a millisecond. A person's never do.
    void nextServerMillisecond()
    {
        const xcb_timestamp_t first = serverTime();
        // Each call is a round trip to the server, so this loops briefly until its clock has moved
        // on.
        while (serverTime() == first) {
        }
    }
    // X has no request for the current time, but a PropertyNotify event carries it. So a throwaway
    // window gets a property change, and the time is read from its event.
    xcb_timestamp_t serverTime()
    {
        xcb_connection_t *c = probe->connection();
        const xcb_window_t window = xcb_generate_id(c);
        const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(c, XCB_COPY_FROM_PARENT, window, probe->root(), 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
        // Appending zero bytes alters nothing and still produces the event.
        xcb_change_property(c, XCB_PROP_MODE_APPEND, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0, nullptr);
        xcb_flush(c);
        // XCB_CURRENT_TIME is 0 and here means that no time has been read yet.
        xcb_timestamp_t time = XCB_CURRENT_TIME;
        while (time == XCB_CURRENT_TIME) {
            // Blocks until an event arrives, or returns null when the connection has failed. Other
            // events read here are freed unhandled.
            xcb_generic_event_t *event = xcb_wait_for_event(c);
            if (!event)
                break;
            const auto *property = reinterpret_cast<const xcb_property_notify_event_t *>(event);
            // The mask removes the top bit, which marks events sent by another client.
            if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY && property->window == window)
                time = property->time;
            std::free(event);
        }
        xcb_destroy_window(c, window);
        xcb_flush(c);
        return time;
    }

    void pressShortcut() { keys->press({keys->code(superL), keys->code(shiftL), keys->code(space)}); }
    void press(xcb_keysym_t key) { keys->press({keys->code(key)}); }
    // Presses each key without Shift, so it suits lower-case text. A doubled letter would need
    // nextServerMillisecond() between its presses.
    void type(const std::string &letters)
    {
        for (char letter : letters)
            press(xcb_keysym_t(letter));
    }

    // The launcher list: the program's panel that has the keyboard, once it shows a selected row.
    std::optional<Rect> waitForList()
    {
        std::optional<Rect> frame;
        const bool shown = probe->waitFor(
            [&] {
                screen->acknowledge();
                if (!program->isActive())
                    return false;
                // Read again on each try, because the panel may still be moving or growing while
                // its rows arrive.
                frame = probe->frame(probe->activeWindow());
                return frame && screen->showsSelectedRow(*frame);
            },
            patience);
        // After a timeout, frame may still hold a panel that never showed a selected row, so it is
        // not returned.
        return shown ? frame : std::nullopt;
    }
    bool waitUntilHidden()
    {
        return probe->waitFor([&] { return program->shownWindows().empty(); }, patience);
    }

    std::unique_ptr<X11InputClient> keys;
    std::unique_ptr<ScreenWatch> screen;
    std::unique_ptr<VantrelProgram> program;
};

TEST_F(LauncherEndToEndTest, TheKeyboardAloneMovesAnXtermToThePointersMonitorAndEscapeGoesBack)
{
    const std::unique_ptr<ChildProcess> xterm = s_desktop->startXterm("vantrel-e2e-xterm", "80x24+100+100");
    const xcb_window_t terminal = managed("vantrel-e2e-xterm");
    ASSERT_NE(terminal, XCB_WINDOW_NONE);
    // The xterm has to start on the first monitor, or its later place on the second would prove
    // nothing.
    ASSERT_TRUE(inside(*probe->frame(terminal), firstMonitor));
    activate(terminal);
    // Done before the program starts and the shortcut is pressed, because the pointer's monitor
    // decides where the list opens and the window goes.
    pointTo(2880, 540);
    start({.destination = "M2", .environment = {}});

    pressShortcut();
    const std::optional<Rect> list = waitForList();
    ASSERT_TRUE(list) << "the list with its rows, holding the keyboard";
    EXPECT_TRUE(inside(*list, secondMonitor)) << text(list);
    // A rectangle of size zero turns the check into one for a single point.
    EXPECT_TRUE(inside(Rect(probe->pointer(), Size{0, 0}), *list)) << "the pointer moved onto the list";

    type("xter");
    press(returnKey); // into the xterm's windows
    // Without this pause the second Return could count as a repeat of the first and not move the
    // window.
    nextServerMillisecond();
    press(returnKey); // moves the one window

    // The move, the closing of the panels and the activation may finish in any order, so one poll
    // waits until all hold together.
    ASSERT_TRUE(probe->waitFor(
        [&] {
            const std::optional<Rect> frame = probe->frame(terminal);
            return frame && inside(*frame, secondMonitor) && program->shownWindows().empty()
                   && probe->activeWindow() == terminal;
        },
        patience))
        << "xterm at " << text(probe->frame(terminal)) << ", " << program->shownWindows().size()
        << " panels shown, active window " << probe->activeWindow();

    // Esc closes the launcher and gives the keyboard back to the window that had it.
    pressShortcut();
    ASSERT_TRUE(waitForList());
    press(escape);
    EXPECT_TRUE(
        probe->waitFor([&] { return program->shownWindows().empty() && probe->activeWindow() == terminal; }, patience))
        << "active window " << probe->activeWindow() << " instead of the xterm " << terminal;
    // Escape must only hide the launcher; the program keeps running for the next shortcut.
    EXPECT_TRUE(program->isRunning());
}

TEST_F(LauncherEndToEndTest, AWindowlessApplicationOpensTheWaitingPanelUntilItsNewWindowIsMovedHere)
{
    // Serves as both bus name and file name: a DBusActivatable entry is activated under the name
    // of its desktop file.
    const QString busName = QStringLiteral("org.vantrel.EndToEnd");
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    ASSERT_TRUE(QDir().mkpath(data.path() + QStringLiteral("/applications")));
    QFile entry(data.path() + QStringLiteral("/applications/") + busName + QStringLiteral(".desktop"));
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    entry.write(
        "[Desktop Entry]\nType=Application\nName=Reopen Test\nDBusActivatable=true\nStartupWMClass=ReopenTest\n");
    // Closing flushes the text, so the program started later reads a complete entry.
    entry.close();

    // The bus must be up before the environment is taken and before the two programs start, as
    // they meet on it.
    s_desktop->startSessionBus();
    ChildProcess::Options options;
    options.environment = s_desktop->environment();
    // The test steers the client by lines: it reports "ready ", "activated" and "opened " with a
    // window id, and opens its window when told "open".
    options.pipeInput = true;
    options.pipeOutput = true;
    ChildProcess windowless(VANTREL_X11REOPENAPP_PATH, {busName.toStdString(), "--on-request"}, options);
    const auto ready = windowless.readLine(patience);
    // rfind with position 0 tests for a prefix.
    ASSERT_TRUE(ready && ready->rfind("ready ", 0) == 0);

    pointTo(2880, 540);
    // The test's directory stands before the system's, so the Reopen Test entry is found along
    // with installed ones.
    start({.destination = "M2", .environment = {"XDG_DATA_DIRS=" + data.path().toStdString() + ":/usr/share"}});
    pressShortcut();
    ASSERT_TRUE(waitForList());
    type("reopen");
    press(returnKey);

    // Asked over the bus; the waiting panel stands at the bottom of M2 without taking the keyboard.
    ASSERT_EQ(windowless.readLine(patience), "activated");
    std::optional<xcb_window_t> waiting;
    // Exactly one window shown means that the list has gone and only the waiting panel remains.
    ASSERT_TRUE(probe->waitFor(
        [&] {
            waiting = program->shownWindow("Waiting for a new window");
            return waiting && program->shownWindows().size() == 1;
        },
        patience))
        << program->shownWindows().size() << " windows shown";
    const std::optional<Rect> panel = probe->frame(*waiting);
    EXPECT_TRUE(inside(*panel, secondMonitor)) << text(panel);
    // The middle of the second monitor is 1920 + 960 = 2880, with one pixel allowed for rounding.
    EXPECT_NEAR(panel->midX(), secondMonitor.midX(), 1) << text(panel);
    // The bottom edge belongs at 1080 - 28 = 1052, give or take two pixels.
    EXPECT_NEAR(panel->maxY(), secondMonitor.maxY() - 28, 2) << text(panel);
    EXPECT_NE(probe->activeWindow(), *waiting);

    windowless.writeLine("open");
    const auto opened = windowless.readLine(patience);
    ASSERT_TRUE(opened && opened->rfind("opened ", 0) == 0);
    // "opened " is 7 characters long; the window id follows in hexadecimal.
    const auto window = xcb_window_t(std::strtoul(opened->c_str() + 7, nullptr, 16));
    // The new window opens only now, so its arrival on the second monitor and the closing of the
    // panel show that the program was still waiting for it.
    EXPECT_TRUE(probe->waitFor(
        [&] {
            const std::optional<Rect> frame = probe->frame(window);
            return frame && inside(*frame, secondMonitor) && program->shownWindows().empty();
        },
        patience))
        << "new window at " << text(probe->frame(window)) << ", " << program->shownWindows().size() << " panels shown";
    windowless.terminate();
}

} // namespace
