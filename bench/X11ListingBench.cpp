// Lists all applications and windows (with their names and icons) on a private desktop with 40,
// 200 and 400 windows, and runs `wmctrl -lp` on the same desktop in the same run; prints both
// times and their ratio.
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
#include <iostream>

using namespace vantrel;
using namespace vantrel::x11;
using namespace vantrel::test;
using namespace vantrel::bench;

namespace {

int runs = 30; // VANTREL_BENCH_RUNS overrides
constexpr int windowsPerClient = 4;

// Every test client is one application with a desktop file whose icon is a drawing in hicolor, so
// each listed application has its icon looked up as on a desktop.
std::unique_ptr<X11Backend> openBackend(const X11TestDesktop &desktop, const QString &applications)
{
    return std::make_unique<X11Backend>(
        XcbConnection::open(QString::fromStdString(desktop.display())),
        desktop::DesktopEntries::load(QStringList{applications} + desktop::DesktopEntries::defaultDataDirs(),
                                      QStringLiteral("en_US")));
}

} // namespace

int main(int argc, char **argv)
{
    // Icons from the theme need the GUI application, as the program has one.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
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
        std::printf("%8s %6s | %14s %14s | %12s | %14s %9s\n", "windows", "apps", "vantrel cold", "vantrel warm",
                    "wmctrl -lp", "cold / wmctrl", "round trips");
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

            // Cold: a new connection that has read nothing (what a freshly started program pays).
            std::vector<double> cold, warm, peer;
            Listing listing;
            std::uint64_t roundTrips = 0;
            for (int run = 0; run < runs; ++run) {
                const auto start = Clock::now();
                auto backend = openBackend(desktop, data.path());
                listing = listEverything(*backend);
                cold.push_back(millisecondsSince(start));
                roundTrips = backend->connection().roundTrips();
            }
            // Warm: the resident program re-reading everything after being told all of it changed.
            auto resident = openBackend(desktop, data.path());
            listEverything(*resident);
            for (int run = 0; run < runs; ++run) {
                resident->windows().invalidateAll();
                const auto start = Clock::now();
                listEverything(*resident);
                warm.push_back(millisecondsSince(start));
            }
            for (int run = 0; run < runs; ++run) {
                const auto start = Clock::now();
                if (desktop.run("wmctrl", {"-lp"}) != 0)
                    throw std::runtime_error("wmctrl -lp failed (is wmctrl installed?)");
                peer.push_back(millisecondsSince(start));
            }
            if (int(listing.windows) != target)
                std::fprintf(stderr, "warning: listed %zu windows, expected %d\n", listing.windows, target);
            std::printf("%8zu %6zu | %14.2f %14.2f | %12.2f | %14.3f %9llu\n", listing.windows, listing.applications,
                        median(cold), median(warm), median(peer), median(cold) / median(peer),
                        static_cast<unsigned long long>(roundTrips));
        }
        std::printf(
            "\ncold: connect, then list everything; warm: the open connection re-reads everything;\n"
            "wmctrl -lp: the whole process, as a user or script runs it. Goal: cold / wmctrl <= 0.33 at 200.\n");
        return 0;
    } catch (const std::exception &error) {
        std::fprintf(stderr, "X11 listing benchmark: %s\n", error.what());
        return 1;
    }
}
