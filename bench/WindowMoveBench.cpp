// Moves one test window between the two monitors of a private desktop, verified each time, and
// compares the times with the floor the verification's own waits impose; `xdotool windowmove
// --sync` (unverified, a process per move) runs on the same desktop in the same run for reference.
// The first landing (the request until the frame is seen on the destination from another
// connection) is timed on its own.
#include "core/MemoryUserDefaults.h"
#include "platform/x11/X11Backend.h"
#include "platform/x11/XcbReply.h"
#include "Vantrel/services/AccessibilityService.h"
#include "Vantrel/services/WindowMove.h"
#include "Vantrel/shell/assembly/AppServices.h"
#include "tests/x11support/RunOnEventLoop.h"
#include "tests/x11support/X11Probe.h"
#include "tests/x11support/X11TestDesktop.h"
#include "bench/BenchTiming.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

using namespace vantrel;
using namespace vantrel::x11;
using namespace vantrel::test;
using namespace vantrel::bench;

namespace {

// The nearest-rank percentile of the values.
double percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    const std::size_t rank = std::size_t(std::ceil(p / 100.0 * double(values.size())));
    return values[std::clamp<std::size_t>(rank, 1, values.size()) - 1];
}

std::uint32_t displayNamed(X11Backend &backend, const char *name)
{
    for (const Screen &screen : backend.displays().screens()) {
        if (screen.localizedName == QLatin1String(name))
            return screen.displayID;
    }
    throw std::runtime_error(std::string("no monitor ") + name);
}

// Watches the window's frame from a connection of its own: the moment the server reports it on
// the destination monitor, read on the main loop while the move waits for its verification.
class LandingWatch final {
public:
    // The probe watches the root's structure, where the window manager's frames are children.
    LandingWatch(const std::string &display, xcb_window_t client) : m_probe(display), m_frame(m_probe.topLevel(client))
    {
        if (m_frame == XCB_WINDOW_NONE)
            throw std::runtime_error("the test window has no frame");
        xcb_connection_t *c = m_probe.connection();
        // A round trip: the root's events are selected before the first move.
        Reply<&xcb_get_input_focus_reply>(c, xcb_get_input_focus(c)).get();
        m_notifier = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(c), QSocketNotifier::Read);
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] { drain(); });
    }

    // Starts watching for the frame's left edge to reach [minX, maxX).
    void expect(int minX, int maxX)
    {
        drain();
        m_minX = minX;
        m_maxX = maxX;
        m_landed.reset();
    }
    std::optional<Clock::time_point> landed()
    {
        drain();
        return m_landed;
    }

private:
    void drain()
    {
        while (const MallocPtr<xcb_generic_event_t> event{xcb_poll_for_event(m_probe.connection())}) {
            if ((event->response_type & ~0x80) == XCB_CONFIGURE_NOTIFY) {
                const auto *e = reinterpret_cast<const xcb_configure_notify_event_t *>(event.get());
                if (e->window == m_frame && e->x >= m_minX && e->x < m_maxX && !m_landed)
                    m_landed = Clock::now();
            }
        }
    }

    X11Probe m_probe;
    xcb_window_t m_frame;
    std::unique_ptr<QSocketNotifier> m_notifier; // gone before the probe's connection
    int m_minX = 0, m_maxX = 0;
    std::optional<Clock::time_point> m_landed;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int moves = runsFromEnvironment("VANTREL_BENCH_RUNS", 20);
    try {
        X11TestDesktop desktop;
        auto client = desktop.startClient({"open bench size=800x600 pos=100,100 title=Move benchmark"});
        const xcb_window_t window = client->window("bench");

        X11Backend backend(XcbConnection::open(QString::fromStdString(desktop.display())), desktop::DesktopEntries{});
        MemoryUserDefaults defaults;
        const std::unique_ptr<AppServices> services = assembleServices(backend.platform(), defaults);
        WindowServices &windows = services->windows;
        const RunningApplicationPtr owner = backend.workspace().application(std::int32_t(client->pid()));
        if (!owner)
            throw std::runtime_error("the test client is not listed");
        std::optional<WindowRecord> record;
        for (const WindowRecord &r : windows.accessibility.windows(*owner).windows) {
            if (r.element.window == window)
                record = r;
        }
        if (!record)
            throw std::runtime_error("the test window is not listed");
        const std::uint32_t displays[] = {displayNamed(backend, "M1"), displayNamed(backend, "M2")};

        LandingWatch watch(desktop.display(), window);
        std::vector<double> times, landings;
        int warnings = 0;
        for (int i = 0; i < moves; ++i) {
            // Odd moves go to M2 (x from 1920), even ones back to M1.
            const bool toSecond = (i + 1) % 2 == 1;
            watch.expect(toSecond ? 1920 : -10000, toSecond ? 100000 : 1920);
            const auto start = Clock::now();
            const auto result = runOnEventLoop(windows.move.move(*record, displays[(i + 1) % 2], {}));
            times.push_back(millisecondsSince(start));
            if (const auto landed = watch.landed())
                landings.push_back(std::chrono::duration<double, std::milli>(*landed - start).count());
            warnings += result.isMoved() ? 0 : 1;
        }
        if (landings.empty())
            throw std::runtime_error("no move was seen landing");

        std::vector<double> peer;
        for (int i = 0; i < moves; ++i) {
            const std::string x = std::to_string(i % 2 == 0 ? 1920 + 560 : 560);
            const auto start = Clock::now();
            if (desktop.run("xdotool", {"windowmove", "--sync", std::to_string(window), x, "240"}) != 0)
                throw std::runtime_error("xdotool windowmove failed (is xdotool installed?)");
            peer.push_back(millisecondsSince(start));
        }

        // A plain window that fits at once: the verification sleeps before each of its samples.
        const double floorMs = 1000.0 * WindowMove::minimumSamples * WindowMove::verificationInterval;
        const double middle = median(times);
        std::printf("Moving an 800x600 window between two 1920x1080 monitors (Xvfb, openbox), %d moves, "
                    "milliseconds\n\n",
                    moves);
        std::printf("%-34s %9s %9s\n", "", "median", "p95");
        std::printf("%-34s %9.1f %9.1f\n", "verified move (WindowMove)", middle, percentile(times, 95));
        std::printf("%-34s %9.1f %9s\n", "floor: 3 verification samples", floorMs, "");
        std::printf("%-34s %9.2f %9.2f  (goal <= 3 ms; %zu of %d seen)\n", "first landing (request -> frame)",
                    median(landings), percentile(landings, 95), landings.size(), moves);
        std::printf("%-34s %9.1f %9.1f\n", "xdotool windowmove --sync (peer)", median(peer), percentile(peer, 95));
        std::printf("\nratio median / floor = %.3f (goal <= 1.25)%s\n", middle / floorMs,
                    warnings ? "; some moves ended with a warning" : "");
        return 0;
    } catch (const std::exception &error) {
        std::fprintf(stderr, "Window move benchmark: %s\n", error.what());
        return 1;
    }
}
