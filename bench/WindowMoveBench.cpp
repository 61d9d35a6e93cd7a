// Moves one test window between the two monitors of a private desktop, verified each time, and
// compares the times with the floor the verification's own waits impose; `xdotool windowmove
// --sync` (unverified, a process per move) runs on the same desktop in the same run for reference.
#include "core/MemoryUserDefaults.h"
#include "platform/x11/X11Backend.h"
#include "Vantrel/services/AccessibilityService.h"
#include "Vantrel/services/WindowMove.h"
#include "Vantrel/shell/AppServices.h"
#include "tests/x11support/RunOnEventLoop.h"
#include "tests/x11support/X11TestDesktop.h"
#include "bench/BenchTiming.h"

#include <QCoreApplication>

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

        std::vector<double> times;
        int warnings = 0;
        for (int i = 0; i < moves; ++i) {
            const auto start = Clock::now();
            const auto result = runOnEventLoop(windows.move.move(*record, displays[(i + 1) % 2], {}));
            times.push_back(millisecondsSince(start));
            warnings += result.isMoved() ? 0 : 1;
        }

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
        std::printf("%-34s %9.1f %9.1f\n", "xdotool windowmove --sync (peer)", median(peer), percentile(peer, 95));
        std::printf("\nratio median / floor = %.3f (goal <= 1.25)%s\n", middle / floorMs,
                    warnings ? "; some moves ended with a warning" : "");
        return 0;
    } catch (const std::exception &error) {
        std::fprintf(stderr, "Window move benchmark: %s\n", error.what());
        return 1;
    }
}
