// Lists all applications and windows (with their names and icons) on a private desktop with 40,
// 200 and 400 windows, and runs `wmctrl -lp` on the same desktop in the same run; prints both
// times and their ratio. Cold is a new process (this program again) that connects and lists once,
// as wmctrl does.
#include "platform/x11/X11Backend.h"
#include "tests/x11support/X11Probe.h"
#include "tests/x11support/X11TestDesktop.h"
#include "bench/BackendListing.h"
#include "bench/BenchTiming.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

using namespace vantrel;
using namespace vantrel::x11;
using namespace vantrel::test;
using namespace vantrel::bench;

namespace {

int runs = 30; // VANTREL_BENCH_RUNS overrides
constexpr int windowsPerClient = 4;

// Every test client is one application with a desktop file whose icon is a drawing in hicolor, so
// each listed application has its icon looked up as on a desktop.
std::unique_ptr<X11Backend> openBackend(const QString &display, const QString &applications)
{
    return std::make_unique<X11Backend>(
        XcbConnection::open(display),
        desktop::DesktopEntries::load(QStringList{applications} + desktop::DesktopEntries::defaultDataDirs(),
                                      QStringLiteral("en_US")));
}

// Requests this connection has sent so far: the sequence number of a request that waits for its reply.
std::uint64_t requestsSent(XcbConnection &connection)
{
    xcb_connection_t *c = connection.get();
    const xcb_get_input_focus_cookie_t cookie = xcb_get_input_focus(c);
    std::free(xcb_get_input_focus_reply(c, cookie, nullptr));
    return cookie.sequence;
}

struct Cost {
    std::uint64_t requests = 0;
    std::uint64_t roundTrips = 0;
};

// One listing with the requests and round trips it took (the counting request itself left out).
Cost measure(X11Backend &backend, Listing &listing)
{
    const std::uint64_t requests = requestsSent(backend.connection());
    const std::uint64_t roundTrips = backend.connection().roundTrips();
    listing = listEverything(backend);
    return {requestsSent(backend.connection()) - requests - 1, backend.connection().roundTrips() - roundTrips};
}

} // namespace

int main(int argc, char **argv)
{
    // Icons from the theme need the GUI application, as the program has one.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc == 4 && std::string(argv[1]) == "--list-once") {
        // The cold listing's own process.
        auto backend = openBackend(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
        return listEverything(*backend).windows > 0 ? 0 : 1;
    }
    runs = runsFromEnvironment("VANTREL_BENCH_RUNS", runs);
    try {
        QTemporaryDir data;
        QDir().mkpath(data.filePath(QStringLiteral("applications")));
        QFile entry(data.filePath(QStringLiteral("applications/org.vantrel.BenchClient.desktop")));
        if (!entry.open(QIODevice::WriteOnly)
            || entry.write("[Desktop Entry]\nType=Application\nName=Bench Client\nExec=vantrel-x11client\n"
                           "Icon=xterm-color\nStartupWMClass=VantrelTestClient\n")
                   <= 0)
            throw std::runtime_error("cannot write the desktop file");
        entry.close();
        X11TestDesktop desktop;
        X11Probe probe(desktop.display());
        std::vector<std::unique_ptr<TestClient>> clients;

        std::printf("Listing all applications and windows on a private two-monitor Xvfb desktop with openbox\n");
        std::printf("(%d test clients x %d windows at 200 windows; medians of %d runs; milliseconds)\n\n",
                    200 / windowsPerClient, windowsPerClient, runs);
        std::printf("%8s %6s | %12s %12s %10s | %12s | %13s | %18s %18s\n", "windows", "apps", "vantrel cold",
                    "vantrel warm", "hot", "wmctrl -lp", "cold / wmctrl", "warm req/win (rt)", "start req (rt)");
        for (int target : {40, 200, 400}) {
            while (int(clients.size()) * windowsPerClient < target) {
                const int c = int(clients.size());
                std::vector<std::string> commands;
                for (int w = 0; w < windowsPerClient; ++w)
                    commands.push_back("open w" + std::to_string(w) + " size=320x240 pos=" + std::to_string(40 + 7 * c)
                                       + "," + std::to_string(40 + 90 * w) + " title=Client " + std::to_string(c + 1)
                                       + " window " + std::to_string(w + 1));
                clients.push_back(desktop.startClient(commands));
            }
            if (!probe.syncWindowManager())
                throw std::runtime_error("the window manager did not settle");

            // Cold: a new process that connects and lists once.
            std::vector<double> cold, warm, hot, peer;
            const std::string self = QGuiApplication::applicationFilePath().toStdString();
            for (int run = 0; run < runs; ++run) {
                const auto start = Clock::now();
                if (desktop.run(self, {"--list-once", desktop.display(), data.path().toStdString()},
                                std::chrono::seconds(60))
                    != 0)
                    throw std::runtime_error("the cold listing process failed");
                cold.push_back(millisecondsSince(start));
            }
            // What starting costs before the first listing, and that listing, in this process.
            const QString display = QString::fromStdString(desktop.display());
            auto resident = openBackend(display, data.path());
            const Cost startCost{requestsSent(resident->connection()) - 1, resident->connection().roundTrips()};
            Listing listing;
            measure(*resident, listing);
            // Warm: the resident program re-reading everything after being told all of it changed.
            Cost warmCost;
            for (int run = 0; run < runs; ++run) {
                resident->windows().invalidateAll();
                const auto start = Clock::now();
                warmCost = measure(*resident, listing);
                warm.push_back(millisecondsSince(start));
            }
            // Hot: nothing changed since the last listing.
            for (int run = 0; run < runs; ++run) {
                const auto start = Clock::now();
                listEverything(*resident);
                hot.push_back(millisecondsSince(start));
            }
            for (int run = 0; run < runs; ++run) {
                const auto start = Clock::now();
                if (desktop.run("wmctrl", {"-lp"}) != 0)
                    throw std::runtime_error("wmctrl -lp failed (is wmctrl installed?)");
                peer.push_back(millisecondsSince(start));
            }
            if (int(listing.windows) != target)
                std::fprintf(stderr, "warning: listed %zu windows, expected %d\n", listing.windows, target);
            const double perWindow = double(warmCost.requests) / double(std::max<std::size_t>(listing.windows, 1));
            std::printf("%8zu %6zu | %12.2f %12.2f %10.2f | %12.2f | %13.3f | %11.1f (%4llu) %12llu (%3llu)\n",
                        listing.windows, listing.applications, median(cold), median(warm), median(hot), median(peer),
                        median(cold) / median(peer), perWindow, static_cast<unsigned long long>(warmCost.roundTrips),
                        static_cast<unsigned long long>(startCost.requests),
                        static_cast<unsigned long long>(startCost.roundTrips));
        }
        std::printf("\ncold: a new process that connects and lists everything once; warm: the open connection\n"
                    "re-reads everything after being told all of it changed; hot: nothing changed; wmctrl -lp: the\n"
                    "whole process, as a user or script runs it. req/win: X requests per listed window in a warm\n"
                    "listing, (rt) its round trips; start: the requests and round trips of opening the backend.\n"
                    "Goals: cold / wmctrl <= 0.33; warm <= 15 ms at 200, <= 25 ms at 400; hot <= 2 ms at 200.\n");
        return 0;
    } catch (const std::exception &error) {
        std::fprintf(stderr, "X11 listing benchmark: %s\n", error.what());
        return 1;
    }
}
