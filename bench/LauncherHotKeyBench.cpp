// From the launcher shortcut pressed through XTest to the list on screen with its rows, for the real
// program on a private desktop with as many applications and windows as asked (arguments such as
// "30x1 200x2"); `rofi -show window` (a process per showing, timed until its window maps) runs on the
// same desktop in the same run. The first press after each start is timed too.
#include "tests/e2e/ScreenWatch.h"
#include "tests/e2e/VantrelProgram.h"
#include "tests/x11support/X11InputClient.h"
#include "tests/x11support/X11Probe.h"
#include "tests/x11support/X11TestDesktop.h"
#include "bench/BenchTiming.h"
#include "bench/ProcessSample.h"

#include <QCoreApplication>

#include <poll.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace vantrel;
using namespace vantrel::test;
using namespace vantrel::bench;

namespace {

constexpr xcb_keysym_t superL = 0xffeb, shiftL = 0xffe1, space = 0x20, escape = 0xff1b;
constexpr auto patience = std::chrono::seconds(10);
// The launcher's panels: a list or an icon on each of the two displays, and a window of its own.
constexpr std::size_t newestClients = 4;

struct Showing {
    double mapped = 0; // the program's list panel is on screen
    double filled = 0; // and shows its rows, the first one selected
    double look = 0;   // what one look at the list's image costs the benchmark itself
};

// One showing of the launcher: the shortcut, the list with its rows, then Esc and the panels gone.
Showing showLauncher(X11Probe &probe, ScreenWatch &screen, X11InputClient &keys, VantrelProgram &program)
{
    Showing times;
    screen.acknowledge();
    const auto start = Clock::now();
    keys.press({keys.code(superL), keys.code(shiftL), keys.code(space)});
    const bool shown = probe.waitFor(
        [&] {
            screen.acknowledge();
            // The window manager lists a window mapped now last: the benchmark's own look stays
            // as cheap with 400 windows as with 30.
            for (xcb_window_t window : program.shownWindows(newestClients)) {
                const std::optional<Rect> frame = probe.frame(window);
                // The list, not one of the 64-point icons.
                if (!frame || frame->width < 200)
                    continue;
                if (times.mapped == 0)
                    times.mapped = millisecondsSince(start);
                if (screen.showsSelectedRow(*frame)) {
                    times.filled = millisecondsSince(start);
                    return true;
                }
            }
            return false;
        },
        patience);
    if (!shown)
        throw std::runtime_error("the launcher list did not show its rows; see " + program.logPath());
    // Esc reaches the list once it has the keyboard.
    if (!probe.waitFor([&] { return program.isActive(); }, patience))
        throw std::runtime_error("the launcher list did not get the keyboard");
    if (const std::optional<Rect> frame = probe.frame(probe.activeWindow())) {
        const auto before = Clock::now();
        screen.showsSelectedRow(*frame);
        times.look = millisecondsSince(before);
    }
    keys.press({keys.code(escape)});
    if (!probe.waitFor([&] { return program.shownWindows().empty(); }, patience))
        throw std::runtime_error("the launcher did not close on Esc");
    return times;
}

// `rofi -show window` from its start until its window is mapped; then it is ended.
double showRofi(X11TestDesktop &desktop, const std::string &home)
{
    xcb_connection_t *c = xcb_connect(desktop.display().c_str(), nullptr);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));

    ChildProcess::Options options;
    options.environment = desktop.environment();
    options.environment.push_back("HOME=" + home);
    options.environment.push_back("XDG_CONFIG_HOME=" + home + "/config");
    const auto start = Clock::now();
    ChildProcess rofi("rofi", {"-show", "window"}, options);
    double mapped = -1;
    xcb_window_t window = XCB_WINDOW_NONE;
    bool destroyed = false;
    // Until its window maps, or once it is ended, until that window is gone.
    const auto follow = [&](const std::function<bool()> &done, std::chrono::steady_clock::time_point deadline) {
        while (!done() && Clock::now() < deadline) {
            while (xcb_generic_event_t *event = xcb_poll_for_event(c)) {
                const int type = event->response_type & 0x7f;
                if (type == XCB_MAP_NOTIFY && mapped < 0) {
                    mapped = millisecondsSince(start);
                    window = reinterpret_cast<xcb_map_notify_event_t *>(event)->window;
                } else if (type == XCB_DESTROY_NOTIFY
                           && reinterpret_cast<xcb_destroy_notify_event_t *>(event)->window == window) {
                    destroyed = true;
                }
                std::free(event);
            }
            if (done() || xcb_connection_has_error(c))
                break;
            pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
            ::poll(&fd, 1, 100);
        }
    };
    follow([&] { return mapped >= 0 || !rofi.isRunning(); }, Clock::now() + patience);
    rofi.terminate();
    // The next press meets a desktop without rofi's window, as rofi's start met one without the
    // launcher's panels.
    if (window != XCB_WINDOW_NONE) {
        follow([&] { return destroyed; }, Clock::now() + patience);
        if (!destroyed)
            std::fprintf(stderr, "warning: rofi's window outlived its process\n");
    }
    xcb_disconnect(c);
    if (mapped < 0)
        throw std::runtime_error("rofi did not map a window");
    return mapped;
}

struct DesktopSize {
    int applications = 0;
    int windows = 0; // per application
};

// "30x1" is 30 applications of one window each.
std::optional<DesktopSize> parseSize(const std::string &text)
{
    DesktopSize size;
    if (std::sscanf(text.c_str(), "%dx%d", &size.applications, &size.windows) != 2 || size.applications < 1
        || size.windows < 1)
        return std::nullopt;
    return size;
}

struct Figures {
    DesktopSize size;
    double mapped = 0, filled = 0, rofi = 0, firstFilled = 0, look = 0;
};

// Each application a process of its own with its own class, its windows spread over M1.
std::vector<std::unique_ptr<TestClient>> startApplications(X11TestDesktop &desktop, DesktopSize size)
{
    std::vector<std::unique_ptr<TestClient>> clients;
    for (int i = 0; i < size.applications; ++i) {
        const std::string name = "Application" + std::to_string(i + 1);
        std::vector<std::string> commands;
        for (int w = 0; w < size.windows; ++w)
            commands.push_back("open w" + std::to_string(w) + " size=320x240 pos=" + std::to_string(40 + (7 * i) % 1400)
                               + "," + std::to_string(60 + (11 * i + 40 * w) % 700) + " class=" + name + "/" + name
                               + " title=" + name + " window " + std::to_string(w + 1));
        clients.push_back(desktop.startClient(commands));
    }
    return clients;
}

// A started program once it has done what it does after start: the first press meets what a user's does.
std::unique_ptr<VantrelProgram> startProgram(X11TestDesktop &desktop, X11Probe &probe)
{
    auto program = std::make_unique<VantrelProgram>(desktop, probe,
                                                    VantrelProgram::Options{.destination = "M2", .environment = {}});
    if (!settleProcess(program->pid(), std::chrono::milliseconds(300), std::chrono::seconds(10)))
        std::fprintf(stderr, "warning: the program kept waking up after its start\n");
    return program;
}

// VANTREL_BENCH_PAUSE_MS: how long the launcher stays closed before each later press (0 by
// default); beyond a second the closed launcher has given back its memory, and the press pays for
// touching it again.
Figures measure(DesktopSize size, int runs, int starts, std::chrono::milliseconds pause)
{
    X11TestDesktop desktop;
    const std::vector<std::unique_ptr<TestClient>> clients = startApplications(desktop, size);
    X11Probe probe(desktop.display());
    // The pointer on M2, where the list is remembered to open.
    xcb_warp_pointer(probe.connection(), XCB_NONE, probe.root(), 0, 0, 0, 0, 2880, 540);
    ScreenWatch screen(probe);
    X11InputClient keys(desktop.display());

    std::vector<double> firsts, mapped, filled, looks, peer;
    for (int start = 0; start < starts; ++start) {
        const std::unique_ptr<VantrelProgram> program = startProgram(desktop, probe);
        firsts.push_back(showLauncher(probe, screen, keys, *program).filled);
        if (start > 0)
            continue;
        for (int i = 0; i < runs; ++i) {
            std::this_thread::sleep_for(pause);
            const Showing times = showLauncher(probe, screen, keys, *program);
            mapped.push_back(times.mapped);
            filled.push_back(times.filled);
            looks.push_back(times.look);
            peer.push_back(showRofi(desktop, desktop.folder() + "/rofi"));
            // And the window manager is done with it (its focus handed back).
            if (!probe.syncWindowManager())
                std::fprintf(stderr, "warning: the window manager did not answer after rofi ended\n");
        }
    }
    return {size, median(mapped), median(filled), median(peer), median(firsts), median(looks)};
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int runs = runsFromEnvironment("VANTREL_BENCH_RUNS", 15);
    const int starts = runsFromEnvironment("VANTREL_BENCH_STARTS", 3);
    const std::chrono::milliseconds pause(qEnvironmentVariableIntValue("VANTREL_BENCH_PAUSE_MS"));
    std::vector<DesktopSize> sizes;
    for (int i = 1; i < argc; ++i) {
        const std::optional<DesktopSize> size = parseSize(argv[i]);
        if (!size) {
            std::fprintf(stderr, "usage: %s [APPLICATIONSxWINDOWS]... (default: 30x1 200x2)\n", argv[0]);
            return 2;
        }
        sizes.push_back(*size);
    }
    if (sizes.empty())
        sizes = {{30, 1}, {200, 2}};
    std::vector<Figures> results;
    try {
        for (const DesktopSize &size : sizes)
            results.push_back(measure(size, runs, starts, pause));
    } catch (const std::exception &error) {
        std::fprintf(stderr, "Launcher hot-key benchmark: %s\n", error.what());
        return 1;
    }

    std::printf("Launcher shortcut to the list on screen: private two-monitor Xvfb desktop with openbox, XTest press;\n"
                "medians of %d showings (rofi after each), first press: median of %d starts; milliseconds;\n"
                "each press and each rofi start meets a desktop the other's windows have left\n\n",
                runs, starts);
    std::printf("%-9s %8s %8s %8s %12s %10s %12s %12s\n", "apps x w", "mapped", "filled", "rofi", "filled/rofi",
                "first", "first/later", "(one look)");
    bool met = true;
    for (const Figures &f : results) {
        const double ratio = f.filled / f.rofi, firstRatio = f.firstFilled / f.filled;
        std::printf("%4dx%-4d %8.1f %8.1f %8.1f %12.2f %10.1f %12.2f %12.1f\n", f.size.applications, f.size.windows,
                    f.mapped, f.filled, f.rofi, ratio, f.firstFilled, firstRatio, f.look);
        const double bound = f.size.applications <= 30 ? 50 : 80;
        met = met && ratio <= 0.5 && firstRatio <= 2 && f.filled <= bound;
    }
    std::printf("\ngoals: rows filled <= 50 ms at 30 applications, <= 80 ms at 200 x 2, <= 0.5 x rofi; "
                "first press <= 2 x a later one: %s\n",
                met ? "met" : "NOT MET");
    return 0;
}
