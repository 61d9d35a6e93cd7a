// From the launcher shortcut pressed through XTest to the list on screen with its rows, for the real
// program on a private desktop with 30 applications; `rofi -show window` (a process per showing,
// timed until its window maps) runs on the same desktop in the same run.
#include "tests/e2e/ScreenWatch.h"
#include "tests/e2e/VantrelProgram.h"
#include "tests/x11support/X11InputClient.h"
#include "tests/x11support/X11Probe.h"
#include "tests/x11support/X11TestDesktop.h"
#include "bench/BenchTiming.h"

#include <QCoreApplication>

#include <poll.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace vantrel;
using namespace vantrel::test;
using namespace vantrel::bench;

namespace {

constexpr int applications = 30;
constexpr xcb_keysym_t superL = 0xffeb, shiftL = 0xffe1, space = 0x20, escape = 0xff1b;
constexpr auto patience = std::chrono::seconds(10);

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
            for (xcb_window_t window : program.shownWindows()) {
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
    const auto deadline = Clock::now() + patience;
    while (mapped < 0 && Clock::now() < deadline) {
        while (xcb_generic_event_t *event = xcb_poll_for_event(c)) {
            if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY && mapped < 0)
                mapped = millisecondsSince(start);
            std::free(event);
        }
        if (mapped >= 0 || !rofi.isRunning())
            break;
        pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
        ::poll(&fd, 1, 100);
    }
    xcb_disconnect(c);
    rofi.terminate();
    if (mapped < 0)
        throw std::runtime_error("rofi did not map a window");
    return mapped;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int runs = runsFromEnvironment("VANTREL_BENCH_RUNS", 20);
    try {
        X11TestDesktop desktop;
        std::vector<std::unique_ptr<TestClient>> clients;
        for (int i = 0; i < applications; ++i)
            clients.push_back(desktop.startClient({"open w size=640x480 pos=" + std::to_string(60 + 20 * i) + ",80"
                                                   + " title=Application " + std::to_string(i + 1)}));
        X11Probe probe(desktop.display());
        // The pointer on M2, where the list is remembered to open.
        xcb_warp_pointer(probe.connection(), XCB_NONE, probe.root(), 0, 0, 0, 0, 2880, 540);
        ScreenWatch screen(probe);
        X11InputClient keys(desktop.display());
        VantrelProgram program(desktop, probe, {.destination = "M2", .environment = {}});

        // The first showing builds what later ones reuse; it is not counted.
        showLauncher(probe, screen, keys, program);
        std::vector<double> mapped, filled, looks, peer;
        for (int i = 0; i < runs; ++i) {
            const Showing times = showLauncher(probe, screen, keys, program);
            mapped.push_back(times.mapped);
            filled.push_back(times.filled);
            looks.push_back(times.look);
            peer.push_back(showRofi(desktop, desktop.folder() + "/rofi"));
        }

        std::printf("Launcher shortcut to the list on screen: private two-monitor Xvfb desktop with openbox,\n"
                    "%d applications, XTest press; medians of %d showings; milliseconds\n\n",
                    applications, runs);
        std::printf("%-44s %9s\n", "", "median");
        std::printf("%-44s %9.1f\n", "Vantrel: list panel mapped", median(mapped));
        std::printf("%-44s %9.1f\n", "Vantrel: list mapped with its rows filled", median(filled));
        std::printf("%-44s %9.1f\n", "rofi -show window: window mapped (peer)", median(peer));
        std::printf("%-44s %9.1f\n", "(one look at the list's image, included above)", median(looks));
        const double ratio = median(filled) / median(peer);
        std::printf("\nratio Vantrel (rows filled) / rofi = %.2f (goal: <= 50 ms and below the peer) %s\n", ratio,
                    median(filled) <= 50 && ratio < 1 ? "met" : "NOT MET");
    } catch (const std::exception &error) {
        std::fprintf(stderr, "Launcher hot-key benchmark: %s\n", error.what());
        return 1;
    }
    return 0;
}
