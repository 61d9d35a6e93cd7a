// Lists all applications and windows (with their names and icons) on a private desktop with 40,
// 200 and 400 windows, beside `wmctrl -lp` and a pipelined xcb listing (the floor) on the same
// desktop in the same run, and prints the times and ratios. Cold is a new process (this program
// again) that connects and lists once, as wmctrl does; warm is the resident backend after every
// window changed; hot is nothing changed. The backend lists with the session bus it is given, as
// the program does.
#include "platform/x11/X11Backend.h"
#include "tests/x11support/X11Probe.h"
#include "tests/x11support/X11TestDesktop.h"
#include "bench/BackendListing.h"
#include "bench/BenchTiming.h"
#include "bench/ListingFloor.h"

#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

using namespace vantrel;
using namespace vantrel::x11;
using namespace vantrel::test;
using namespace vantrel::bench;

namespace {

int runs = 30; // VANTREL_BENCH_RUNS overrides
constexpr int windowsPerClient = 4;
constexpr int maxClients = 400 / windowsPerClient;

// Every test client is one application with a desktop file whose icon is a drawing in hicolor, so
// each listed application has its icon looked up as on a desktop.
std::unique_ptr<X11Backend> openBackend(const QString &display, const QString &applications, QDBusConnection bus)
{
    return std::make_unique<X11Backend>(
        XcbConnection::open(display),
        desktop::DesktopEntries::load(QStringList{applications} + desktop::DesktopEntries::defaultDataDirs(),
                                      QStringLiteral("en_US")),
        std::move(bus));
}

// Lets the main loop turn once and wait (as between two openings of the launcher), so the next
// listing is the first of a turn and reads the socket.
void newTurn()
{
    QTimer::singleShot(1, [] {});
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// Rewrites every client window's _NET_WM_NAME with its own value, from another connection: each
// window changed as far as a listener can tell, its title kept.
struct Toucher {
    xcb_connection_t *c;
    xcb_atom_t name, utf8;
    std::vector<std::pair<xcb_window_t, std::string>> titles;

    Toucher(xcb_connection_t *connection) : c(connection)
    {
        name = internAtom(c, "_NET_WM_NAME");
        utf8 = internAtom(c, "UTF8_STRING");
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        xcb_get_property_reply_t *list = xcb_get_property_reply(
            c, xcb_get_property(c, 0, root, internAtom(c, "_NET_CLIENT_LIST"), XCB_ATOM_WINDOW, 0, 16384), nullptr);
        if (!list)
            return;
        const auto *ids = static_cast<const xcb_window_t *>(xcb_get_property_value(list));
        for (int i = 0; i < xcb_get_property_value_length(list) / 4; ++i) {
            xcb_get_property_reply_t *title =
                xcb_get_property_reply(c, xcb_get_property(c, 0, ids[i], name, utf8, 0, 1024), nullptr);
            if (title)
                titles.emplace_back(ids[i], std::string(static_cast<const char *>(xcb_get_property_value(title)),
                                                        std::size_t(xcb_get_property_value_length(title))));
            std::free(title);
        }
        std::free(list);
    }

    void touchAll() const
    {
        for (const auto &[w, title] : titles)
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, name, utf8, 8, std::uint32_t(title.size()), title.data());
        std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    }
};

// Requests this connection has sent so far: the sequence number of a request that waits for its reply.
std::uint64_t requestsSent(xcb_connection_t *c)
{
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
    const std::uint64_t requests = requestsSent(backend.connection().get());
    const std::uint64_t roundTrips = backend.connection().roundTrips();
    listing = listEverything(backend);
    return {requestsSent(backend.connection().get()) - requests - 1, backend.connection().roundTrips() - roundTrips};
}

} // namespace

int main(int argc, char **argv)
{
    // Icons from the theme need the GUI application, as the program has one.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const auto appStart = Clock::now();
    QGuiApplication app(argc, argv);
    if (qEnvironmentVariableIsSet("VANTREL_COLD_TRACE"))
        std::fprintf(stderr, "app %.2f\n", millisecondsSince(appStart));
    // What any cold listing in a Qt GUI program pays before it lists: the application's start and end.
    if (argc == 2 && std::string(argv[1]) == "--qt-only")
        return 0;
    if (argc == 4 && std::string(argv[1]) == "--list-once") {
        // The cold listing's own process, on the session bus its environment names.
        auto t0 = Clock::now();
        auto entries = desktop::DesktopEntries::load(QStringList{QString::fromLocal8Bit(argv[3])}
                                                         + desktop::DesktopEntries::defaultDataDirs(),
                                                     QStringLiteral("en_US"));
        const double entriesMs = millisecondsSince(t0);
        t0 = Clock::now();
        QDBusConnection bus = QDBusConnection::sessionBus();
        const double busMs = millisecondsSince(t0);
        t0 = Clock::now();
        auto connection = XcbConnection::open(QString::fromLocal8Bit(argv[2]));
        const double connectMs = millisecondsSince(t0);
        t0 = Clock::now();
        auto backend = std::make_unique<X11Backend>(std::move(connection), std::move(entries), bus);
        if (qEnvironmentVariableIsSet("VANTREL_COLD_TRACE"))
            std::fprintf(stderr, "entries %.2f bus %.2f connect %.2f backend %.2f\n", entriesMs, busMs, connectMs,
                         millisecondsSince(t0));
        const auto t1 = Clock::now();
        const bool ok = listEverything(*backend).windows > 0;
        if (qEnvironmentVariableIsSet("VANTREL_COLD_TRACE"))
            std::fprintf(stderr, "open %.2f list %.2f\n", std::chrono::duration<double, std::milli>(t1 - t0).count(),
                         millisecondsSince(t1));
        backend.reset();
        if (qEnvironmentVariableIsSet("VANTREL_COLD_TRACE"))
            std::fprintf(stderr, "main %.2f\n", millisecondsSince(appStart));
        return ok ? 0 : 1;
    }
    runs = runsFromEnvironment("VANTREL_BENCH_RUNS", runs);
    try {
        QTemporaryDir data;
        QDir().mkpath(data.filePath(QStringLiteral("applications")));
        // Each client is an application of its own (processes of one class would be one application).
        for (int c = 1; c <= maxClients; ++c) {
            QFile entry(data.filePath(QStringLiteral("applications/org.vantrel.BenchClient%1.desktop").arg(c)));
            if (!entry.open(QIODevice::WriteOnly)
                || entry.write(QStringLiteral("[Desktop Entry]\nType=Application\nName=Bench Client %1\n"
                                              "Icon=xterm-color\nStartupWMClass=BenchClient%1\n")
                                   .arg(c)
                                   .toUtf8())
                       <= 0)
                throw std::runtime_error("cannot write the desktop file");
        }
        X11TestDesktop desktop;
        const QString busAddress = QString::fromStdString(desktop.startSessionBus());
        X11Probe probe(desktop.display());
        // Typed as toolkits type their windows (Qt, GTK and Electron all do).
        std::vector<std::unique_ptr<TestClient>> clients;
        const QString display = QString::fromStdString(desktop.display());
        const std::string self = QGuiApplication::applicationFilePath().toStdString();

        std::printf("Listing all applications and windows on a private two-monitor Xvfb desktop with openbox and a\n"
                    "session bus (%d windows per test client; medians of %d runs; milliseconds)\n\n",
                    windowsPerClient, runs);
        std::printf("%7s %5s | %7s %7s %7s %7s %6s %6s | %6s %7s %7s %6s %6s | %9s %9s %9s | %13s %13s\n", "windows",
                    "apps", "cold", "floor", "qt app", "wmctrl", "c/wm", "qt/wm", "hot", "warm", "reread", "floor",
                    "rr/fl", "warm r/w", "reread", "floor", "start ms", "start rq(rt)");
        for (int target : {40, 200, 400}) {
            while (int(clients.size()) * windowsPerClient < target) {
                const int c = int(clients.size());
                std::vector<std::string> commands;
                for (int w = 0; w < windowsPerClient; ++w)
                    commands.push_back("open w" + std::to_string(w) + " type=normal size=320x240 pos="
                                       + std::to_string(40 + 7 * c) + "," + std::to_string(40 + 90 * w)
                                       + " class=benchclient/BenchClient" + std::to_string(c + 1) + " title=Client "
                                       + std::to_string(c + 1) + " window " + std::to_string(w + 1));
                clients.push_back(desktop.startClient(commands));
            }
            if (!probe.syncWindowManager())
                throw std::runtime_error("the window manager did not settle");

            std::vector<double> cold, coldFloor, qtOnly, warm, reread, warmFloor, hot, peer, start, first;
            // Cold: a new process that connects and lists once; its floor likewise.
            for (int run = 0; run < runs; ++run) {
                auto begin = Clock::now();
                if (desktop.run(self, {"--list-once", desktop.display(), data.path().toStdString()},
                                std::chrono::seconds(60))
                    != 0)
                    throw std::runtime_error("the cold listing process failed");
                cold.push_back(millisecondsSince(begin));
                begin = Clock::now();
                if (desktop.run(VANTREL_LISTING_FLOOR, {desktop.display()}) != 0)
                    throw std::runtime_error("the cold floor process failed");
                coldFloor.push_back(millisecondsSince(begin));
                begin = Clock::now();
                if (desktop.run(self, {"--qt-only"}) != 0)
                    throw std::runtime_error("the Qt application process failed");
                qtOnly.push_back(millisecondsSince(begin));
            }
            // Starting in this process: the backend's start, then its first listing.
            xcb_connection_t *other = xcb_connect(desktop.display().c_str(), nullptr);
            Cost startCost;
            std::unique_ptr<X11Backend> resident;
            const QString busName = QStringLiteral("vantrel-bench-%1").arg(target);
            for (int run = 0; run < std::min(runs, 10); ++run) {
                // The last one ends after the clock stops: its ending is no part of a start.
                auto begin = Clock::now();
                auto opened = openBackend(display, data.path(), QDBusConnection::connectToBus(busAddress, busName));
                opened->connection().attachToEventLoop(); // read by the main loop, as in the program
                start.push_back(millisecondsSince(begin));
                startCost = {requestsSent(opened->connection().get()) - 1, opened->connection().roundTrips()};
                Listing listing;
                begin = Clock::now();
                measure(*opened, listing);
                first.push_back(millisecondsSince(begin));
                resident = std::move(opened);
            }
            // Warm: every window changed (its title rewritten from another connection), the events
            // taken in before the clock starts.
            const Toucher toucher(other);
            Listing listing;
            Cost warmCost, rereadCost;
            for (int run = 0; run < runs; ++run) {
                toucher.touchAll();
                resident->connection().sync();
                newTurn();
                const auto begin = Clock::now();
                warmCost = measure(*resident, listing);
                warm.push_back(millisecondsSince(begin));
            }
            // Re-read: told that everything of every window changed, as after a lost track.
            for (int run = 0; run < runs; ++run) {
                resident->windows().invalidateAll();
                newTurn();
                const auto begin = Clock::now();
                rereadCost = measure(*resident, listing);
                reread.push_back(millisecondsSince(begin));
            }
            // Hot: nothing changed since the last listing.
            for (int run = 0; run < runs; ++run) {
                newTurn();
                const auto begin = Clock::now();
                listEverything(*resident);
                hot.push_back(millisecondsSince(begin));
            }
            // The floor on an open connection, and its requests.
            const Floor floor(other);
            std::size_t floorWindows = 0;
            for (int run = 0; run < runs; ++run) {
                const auto begin = Clock::now();
                floorWindows = floor.list();
                warmFloor.push_back(millisecondsSince(begin));
            }
            const std::uint64_t floorBefore = requestsSent(other);
            floor.list();
            const std::uint64_t floorRequests = requestsSent(other) - floorBefore - 1;
            xcb_disconnect(other);
            for (int run = 0; run < runs; ++run) {
                const auto begin = Clock::now();
                if (desktop.run("wmctrl", {"-lp"}) != 0)
                    throw std::runtime_error("wmctrl -lp failed (is wmctrl installed?)");
                peer.push_back(millisecondsSince(begin));
            }
            if (int(listing.windows) != target)
                std::fprintf(stderr, "warning: listed %zu windows, expected %d\n", listing.windows, target);
            const auto perWindow = [](const Cost &cost, std::size_t windows) {
                char text[32];
                std::snprintf(text, sizeof text, "%.1f (%llu)",
                              double(cost.requests) / double(std::max<std::size_t>(windows, 1)),
                              static_cast<unsigned long long>(cost.roundTrips));
                return std::string(text);
            };
            const Cost floorCost{floorRequests, 2};
            char startCosts[32];
            std::snprintf(startCosts, sizeof startCosts, "%llu (%llu)",
                          static_cast<unsigned long long>(startCost.requests),
                          static_cast<unsigned long long>(startCost.roundTrips));
            std::printf(
                "%7zu %5zu | %7.2f %7.2f %7.2f %7.2f %6.3f %6.3f | %6.2f %7.2f %7.2f %6.2f %6.2f | %9s %9s %9s | "
                "%6.2f+%6.2f %13s\n",
                listing.windows, listing.applications, median(cold), median(coldFloor), median(qtOnly), median(peer),
                median(cold) / median(peer), median(qtOnly) / median(peer), median(hot), median(warm), median(reread),
                median(warmFloor), median(reread) / median(warmFloor), perWindow(warmCost, listing.windows).c_str(),
                perWindow(rereadCost, listing.windows).c_str(), perWindow(floorCost, floorWindows).c_str(),
                median(start), median(first), startCosts);
            resident.reset();
            QDBusConnection::disconnectFromBus(busName);
        }
        std::printf(
            "\ncold: a new process that connects and lists everything once (its floor: a new process with the\n"
            "pipelined xcb listing below); c/wm: cold / wmctrl -lp, the whole process as a user or script runs it.\n"
            "qt app: a new process that only starts and ends its Qt GUI application (offscreen, as the cold\n"
            "listing does; it needs one for theme icons): what any Qt program pays before it lists; qt/wm likewise.\n"
            "hot: the open backend listing when nothing changed; warm: after every window changed (its title\n"
            "rewritten); reread: after being told everything of every window changed; floor: a pipelined xcb\n"
            "listing on an open connection (stacking list, then geometry, position, owner, title, state and frame\n"
            "extents of every window); rr/fl: reread / floor. r/w: X requests per listed window (round trips).\n"
            "start ms: opening the backend + its first listing; start rq(rt): the requests (round trips) of\n"
            "opening it, whatever the window count.\n"
            "Goals: c/wm <= 0.33; warm <= 15 ms at 200, <= 25 ms at 400, <= 2.5 x floor; hot <= 2 ms at 200.\n");
        return 0;
    } catch (const std::exception &error) {
        std::fprintf(stderr, "X11 listing benchmark: %s\n", error.what());
        return 1;
    }
}
