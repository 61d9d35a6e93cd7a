// Previews of 12 windows of 800 x 600 on a private desktop, with `import -window ID` for the same
// 12 windows and the bare pixel reads of them (GetImage, MIT-SHM) in the same run; prints the
// times and their ratios.
#include "core/MemoryUserDefaults.h"
#include "platform/x11/X11Backend.h"
#include "platform/x11/X11ShmSegment.h"
#include "platform/x11/XcbReply.h"
#include "Vantrel/services/AccessibilityService.h"
#include "Vantrel/services/PreviewService.h"
#include "Vantrel/shell/assembly/AppServices.h"
#include "tests/support/RunSync.h"
#include "tests/x11support/RunOnEventLoop.h"
#include "tests/x11support/X11Probe.h"
#include "tests/x11support/X11TestDesktop.h"
#include "bench/BenchTiming.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <QSize>

#include <xcb/composite.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

using namespace vantrel;
using namespace vantrel::x11;
using namespace vantrel::test;
using namespace vantrel::bench;

namespace {

// Times window previews against three floors and an outside program on one private desktop. Filler
// clients and three clients of four windows are opened first, and their ids, window records and
// frames are collected once, outside the clocks. The runs then follow: one grid of all windows in
// turn with the redirection floor, one grid per application, the plain pixel reads, and `import`.
// Each phase fills its own vector of milliseconds, where an empty vector stands for a floor that
// could not run. The medians and ratios of these vectors are printed at the end, and an exception
// on the way prints an error instead.
constexpr int windowCount = 12;
// Must divide windowCount: main starts windowCount / windowsPerClient clients, here 12 / 4 = 3,
// and a remainder would leave fewer windows than the counts and ratios assume.
constexpr int windowsPerClient = 4;
constexpr int windowWidth = 800;
constexpr int windowHeight = 600;

// Where the floor reads each window's pixels: the window's area of the root, moved inside the
// screen (a window's own area may reach past its edge, where GetImage refuses to read).
std::vector<Point> readPlaces(XcbConnection &connection, int count)
{
    // The clamps below need a screen of at least 800 x 600, since a smaller one would give
    // negative coordinates.
    const xcb_screen_t *screen = connection.screen();
    std::vector<Point> places;
    for (int index = 0; index < count; ++index) {
        // The same steps as the windows opened in main. On a screen 3840 wide, index 11 would
        // begin at 60 + 3080 = 3140 and end at 3940, so it is moved to 3040.
        const int x = std::min(60 + 280 * index, screen->width_in_pixels - windowWidth);
        // The row starts again with each client: index 5 is the second window of the second
        // client, at 40 + 90 = 130.
        const int y = std::min(40 + 90 * (index % windowsPerClient), screen->height_in_pixels - windowHeight);
        places.push_back(Point(x, y));
    }
    return places;
}

// The floor: 12 areas of 800 x 600 read by another connection, every request sent before the
// first reply is read; nothing redirected, nothing scaled.
double plainFloor(XcbConnection &connection, const std::vector<Point> &places)
{
    xcb_connection_t *c = connection.get();
    const auto start = Clock::now();
    // Keeping the replies in a vector separates sending from reading, so the 12 requests do not
    // each wait for a round trip of their own.
    std::vector<Reply<&xcb_get_image_reply>> replies;
    for (const Point &place : places)
        replies.emplace_back(c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, connection.root(), std::int16_t(place.x),
                                              std::int16_t(place.y), windowWidth, windowHeight, ~0u));
    // A null reply ends the benchmark, because a failed read would otherwise count as a very fast
    // one.
    for (auto &reply : replies) {
        if (!reply)
            throw std::runtime_error("GetImage failed");
    }
    return millisecondsSince(start);
}

// The same through one shared-memory segment, one window after the other.
double sharedFloor(XcbConnection &connection, X11ShmSegment &segment, const std::vector<Point> &places)
{
    xcb_connection_t *c = connection.get();
    const auto start = Clock::now();
    // Every image is written at offset 0, over the one before. The segment must therefore hold one
    // area, not twelve, and its reservation is made by the caller before the clock starts.
    for (const Point &place : places) {
        Reply<&xcb_shm_get_image_reply> reply(c, xcb_shm_get_image(c, connection.root(), std::int16_t(place.x),
                                                                   std::int16_t(place.y), windowWidth, windowHeight,
                                                                   ~0u, XCB_IMAGE_FORMAT_Z_PIXMAP, segment.id(), 0));
        if (!reply)
            throw std::runtime_error("ShmGetImage failed");
    }
    return millisecondsSince(start);
}

// A top-level window as GetGeometry reports it: width and height leave out the border, which is
// kept apart because the off-screen image includes it.
struct Frame {
    xcb_window_t window;
    int width;
    int height;
    int border;
};

// The server's own part of a grid's previews: another connection redirects the 12 frames (as
// the program does when a grid opens), reads each one's off-screen image through one
// shared-memory segment, then ends the redirections; no content wait, nothing scaled.
double redirectionFloor(XcbConnection &connection, X11ShmSegment &segment, const std::vector<Frame> &frames)
{
    xcb_connection_t *c = connection.get();
    const auto start = Clock::now();
    std::vector<xcb_pixmap_t> pixmaps;
    // The order within a turn matters: a window has an off-screen image to name only once it is
    // redirected. Nothing is read here, so all 12 redirections are queued before the first reply
    // is waited for.
    for (const Frame &frame : frames) {
        xcb_composite_redirect_window(c, frame.window, XCB_COMPOSITE_REDIRECT_AUTOMATIC);
        pixmaps.push_back(xcb_generate_id(c));
        xcb_composite_name_window_pixmap(c, frame.window, pixmaps.back());
    }
    // Reading starts at (border, border) to skip the border in the pixmap. The segment must hold
    // the largest frame, since each one is written at offset 0.
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const Frame &frame = frames[i];
        Reply<&xcb_shm_get_image_reply> reply(
            c, xcb_shm_get_image(c, pixmaps[i], std::int16_t(frame.border), std::int16_t(frame.border),
                                 std::uint16_t(frame.width), std::uint16_t(frame.height), ~0u,
                                 XCB_IMAGE_FORMAT_Z_PIXMAP, segment.id(), 0));
        if (!reply)
            throw std::runtime_error("ShmGetImage of a redirected window failed");
    }
    // Taken after the last read, so freeing the pixmaps and ending the redirections below stay out
    // of the figure.
    const double elapsed = millisecondsSince(start);
    // The pixmap ids belong to this connection and would otherwise pile up with each run.
    // Unredirecting has to name the same update mode that the redirection used.
    for (std::size_t i = 0; i < frames.size(); ++i) {
        xcb_free_pixmap(c, pixmaps[i]);
        xcb_composite_unredirect_window(c, frames[i].window, XCB_COMPOSITE_REDIRECT_AUTOMATIC);
    }
    connection.sync();
    return elapsed;
}

// Lets the server and the clients finish what the previous run left (the ended redirections'
// repaints) before the next run starts its clock: a user does not open a grid the moment the
// last one closed.
void settle(XcbConnection &connection, const std::vector<TestClient *> &clients)
{
    // Callers run this before they take their start time, so neither the syncs nor the sleep is
    // measured.
    connection.sync();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    for (TestClient *client : clients)
        client->ask("sync", "synced");
    connection.sync();
}

} // namespace

int main(int argc, char **argv)
{
    // Must exist before the captures below, which are run on the Qt event loop.
    QCoreApplication app(argc, argv);
    const int runs = runsFromEnvironment("VANTREL_BENCH_RUNS", 20);
    // Fewer by default because every run starts one process per window: 3 runs are 36 processes.
    const int peerRuns = runsFromEnvironment("VANTREL_BENCH_PEER_RUNS", 3);
    try {
        // Declared first, so it is destroyed last, after the backend, the clients and the
        // connections that use its display.
        X11TestDesktop desktop;
        X11Probe probe(desktop.display());
        // The resident program, started before any window exists; it redirects none of them.
        X11Backend backend(XcbConnection::open(QString::fromStdString(desktop.display())), desktop::DesktopEntries{});
        // VANTREL_BENCH_PLAIN=1: window pixels in GetImage replies, as from a server without MIT-SHM.
        backend.capture().setSharedMemoryAllowed(qEnvironmentVariableIntValue("VANTREL_BENCH_PLAIN") == 0);
        // The clock and the defaults are declared before the services built with them, so they
        // outlive them.
        VirtualClock clock;
        MemoryUserDefaults defaults;
        const std::unique_ptr<AppServices> services = assembleServices(backend.platform(clock), defaults);

        // The desktop's other windows (200 in all by default, as where the peer was measured),
        // beneath the previewed ones.
        const int desktopWindows = runsFromEnvironment("VANTREL_BENCH_DESKTOP_WINDOWS", 200);
        std::vector<std::unique_ptr<TestClient>> others;
        // Batches of up to 50 windows per client. With 200 in all, 188 are opened here by four
        // clients, the last holding 38; a setting of 12 or less opens none. The remainders spread
        // the positions in the same way every time, so runs of the benchmark stay comparable.
        for (int first = 0; first < desktopWindows - windowCount; first += 50) {
            std::vector<std::string> commands;
            for (int i = first; i < std::min(first + 50, desktopWindows - windowCount); ++i)
                commands.push_back("open o" + std::to_string(i) + " size=300x200 pos=" + std::to_string(i * 137 % 3500)
                                   + "," + std::to_string(i * 89 % 850) + " class=other/Other title=Other "
                                   + std::to_string(i));
            others.push_back(desktop.startClient(commands));
        }

        // Overlapping windows on both monitors, each a solid colour; each client an application of
        // its own class (applications are told apart by their identity, not by process alone).
        std::vector<std::unique_ptr<TestClient>> clients;
        for (int c = 0; c < windowCount / windowsPerClient; ++c) {
            std::vector<std::string> commands;
            for (int w = 0; w < windowsPerClient; ++w) {
                // Counts across clients: c = 2 and w = 1 give 9, which is placed at x = 60 + 2520
                // = 2580 and y = 130.
                const int index = c * windowsPerClient + w;
                char colour[8];
                // The mask keeps six digits, which with the terminator fit the buffer of 8. It
                // matters from index 7 on: 8 * 0x203040 is 0x1018200, cut to 018200, where the
                // padding keeps the leading zero.
                std::snprintf(colour, sizeof colour, "%06x", (0x203040 * (index + 1)) & 0xffffff);
                commands.push_back("open w" + std::to_string(w) + " size=" + std::to_string(windowWidth) + "x"
                                   + std::to_string(windowHeight) + " pos=" + std::to_string(60 + 280 * index) + ","
                                   + std::to_string(40 + 90 * w) + " colour=" + colour + " class=preview"
                                   + std::to_string(c) + "/Preview" + std::to_string(c) + " title=Window "
                                   + std::to_string(index + 1));
            }
            clients.push_back(desktop.startClient(commands));
        }
        // The frames looked up further down and the window records are read only after the window
        // manager has dealt with all the new windows.
        if (!probe.syncWindowManager())
            throw std::runtime_error("the window manager did not settle");
        backend.connection().sync();

        AccessibilityService &accessibility = services->windows.accessibility;
        PreviewService &previews = services->previews;
        // One list per client, in the order of the clients. The lists are reused by every run, so
        // looking the windows up is not part of the times.
        std::vector<std::vector<WindowRecord>> lists;
        std::vector<std::string> ids;
        std::vector<std::uint32_t> previewed;
        for (const auto &client : clients) {
            lists.push_back(accessibility.windows(*backend.workspace().application(client->pid())).windows);
            for (int w = 0; w < windowsPerClient; ++w) {
                char id[16];
                // The names w0 to w3 repeat in every client, so each is looked up through its own
                // client.
                previewed.push_back(client->window("w" + std::to_string(w)));
                // The prefix, at most eight hex digits and the terminator need 11 of the 16
                // characters.
                std::snprintf(id, sizeof id, "0x%x", previewed.back());
                ids.emplace_back(id);
            }
        }

        // A connection apart from the program's, so the floors' redirections and pixmaps belong to
        // another X client than the backend's.
        const std::unique_ptr<XcbConnection> bare = XcbConnection::open(QString::fromStdString(desktop.display()));
        // Declared after its connection, so it is destroyed before it.
        X11ShmSegment segment(*bare);
        const std::vector<Point> places = readPlaces(*bare, windowCount);
        // 800 * 600 * 4 = 1,920,000 bytes, one area at four bytes a pixel. If this fails, both
        // floors that use the segment are left out and their columns show "none".
        const bool shared = segment.reserve(std::size_t(windowWidth) * windowHeight * 4);

        // The server's redirection work for the same 12 windows, read through shared memory.
        xcb_connection_t *b = bare->get();
        // Composite expects each client to agree on a version before its other requests, so this
        // comes before the first redirection on this connection.
        Reply<&xcb_composite_query_version_reply> compositeVersion(b, xcb_composite_query_version(b, 0, 4));
        if (!compositeVersion)
            throw std::runtime_error("the server has no Composite");
        std::vector<Frame> frames;
        for (const std::uint32_t window : previewed) {
            // The redirection floor works on the top-level frame instead of the client's own
            // window, and a frame may be larger than 800 x 600, hence the geometry request.
            const xcb_window_t frame = probe.topLevel(window);
            Reply<&xcb_get_geometry_reply> geometry(b, xcb_get_geometry(b, frame));
            if (!geometry)
                throw std::runtime_error("a previewed frame is gone");
            frames.push_back({frame, geometry->width, geometry->height, geometry->border_width});
        }
        // The frames are read one at a time, so the segment needs room for the largest only. A
        // frame of 802 x 630, for example, takes 2,021,040 bytes, more than was reserved above.
        std::size_t largest = 0;
        for (const Frame &frame : frames)
            largest = std::max(largest, std::size_t(frame.width) * std::size_t(frame.height) * 4);
        const bool redirectionFloorRuns = shared && segment.reserve(largest);
        // Stays empty when the floor cannot run, which the printing below tests before it takes a
        // median or divides.
        std::vector<double> redirected;

        // One grid of all 12 (one application's windows): the capturable windows once, the grid's
        // windows readied together, then one image per card; each run pays for redirecting them
        // and waiting for their content again.
        std::vector<double> oneGrid;
        // Borrowed pointers: `others` and `clients` own the clients and are not changed after
        // this. The fillers are included because a window beneath a redirected one may have to
        // repaint too.
        std::vector<TestClient *> everyClient;
        for (const auto *group : {&others, &clients})
            for (const auto &client : *group)
                everyClient.push_back(client.get());
        for (int run = 0; run < runs; ++run) {
            // Taken in turn with the program's runs, so both meet the server in the same state.
            if (redirectionFloorRuns) {
                settle(*bare, everyClient);
                redirected.push_back(redirectionFloor(*bare, segment, frames));
            }
            // Needed again here, since the redirection floor has just ended its own redirections.
            settle(backend.connection(), everyClient);
            int shown = 0;
            const auto start = Clock::now();
            const std::vector<CapturableWindow> windows = runSync(clock, previews.shareableWindows());
            // Taken before the captures are prepared and held until the run's body ends, after the
            // time is recorded. Its release closes the grid, so the next run begins with windows
            // that are not redirected.
            const std::shared_ptr<void> grid = previews.holdCaptures();
            std::vector<CaptureRequest> requests;
            // The list covers the desktop's windows, fillers included, so only the 12 previewed
            // ones are turned into requests.
            for (const CapturableWindow &w : windows) {
                if (std::find(previewed.begin(), previewed.end(), w.windowNumber) == previewed.end())
                    continue;
                // Asks for the size the preview service itself computes for this frame.
                const QSize size = PreviewService::imageSize(w.frame);
                requests.push_back({w.windowNumber, size.width(), size.height()});
            }
            // Called on the capture itself with a list of requests, because this grid spans three
            // processes; the service's own call in the next loop takes a single process.
            runOnEventLoop(backend.capture().prepareCaptures(requests));
            // Each record is passed with its siblings and the full window list, so an image is
            // still paired within its own application although the grid holds all three.
            for (const std::vector<WindowRecord> &records : lists) {
                for (const WindowRecord &record : records)
                    shown += runOnEventLoop(previews.image(record, records, windows)) ? 1 : 0;
            }
            oneGrid.push_back(millisecondsSince(start));
            // A missing preview is only reported; the run's time still enters the median.
            if (shown != windowCount)
                std::fprintf(stderr, "warning: %d previews for %d windows\n", shown, windowCount);
        }

        // Each application's grid opened and closed in turn: three redirections and waits.
        std::vector<double> ours;
        // Declared outside the loop and reset in each run, so the check after the loop sees the
        // count of the last run.
        int images = 0;
        for (int run = 0; run < runs; ++run) {
            settle(backend.connection(), everyClient);
            images = 0;
            const auto start = Clock::now();
            // Fetched once per run and shared by the three grids.
            const std::vector<CapturableWindow> windows = runSync(clock, previews.shareableWindows());
            for (const std::vector<WindowRecord> &records : lists) {
                // Scoped to one application: it is released before the next grid opens, so the
                // three closings fall within the measured time.
                const std::shared_ptr<void> grid = previews.holdCaptures();
                // Taking the process from the first record needs a non-empty list; each client
                // opened four windows.
                runOnEventLoop(previews.prepareCaptures(records.front().processID, windows));
                for (const WindowRecord &record : records) {
                    const std::optional<QImage> image = runOnEventLoop(previews.image(record, records, windows));
                    images += image ? 1 : 0;
                }
            }
            ours.push_back(millisecondsSince(start));
        }
        if (images != windowCount)
            std::fprintf(stderr, "warning: %d previews for %d windows\n", images, windowCount);
        // By now every grid handle has been released, so no redirection should remain.
        if (backend.capture().redirectedCount() != 0)
            std::fprintf(stderr, "warning: windows left redirected after the grids closed\n");

        // Measured after the grids have closed, so these read the ordinary screen.
        std::vector<double> plain, viaShm;
        for (int run = 0; run < runs; ++run) {
            plain.push_back(plainFloor(*bare, places));
            if (shared)
                viaShm.push_back(sharedFloor(*bare, segment, places));
        }
        // The faster median is the stricter divisor. Without shared memory viaShm is empty, so its
        // median is not asked for.
        const double floor = shared ? std::min(median(plain), median(viaShm)) : median(plain);

        // Removes itself and the PNG files when it goes out of scope. The file names come from the
        // window ids, so a later run writes over the files of the one before.
        QTemporaryDir folder;
        std::vector<double> peer;
        for (int run = 0; run < peerRuns; ++run) {
            // Covers starting the processes as well as their reading and writing, one after the
            // other.
            const auto start = Clock::now();
            for (const std::string &id : ids) {
                const std::string file = folder.filePath(QString::fromStdString(id) + ".png").toStdString();
                if (desktop.run("import", {"-window", id, file}, std::chrono::seconds(60)) != 0)
                    throw std::runtime_error("import -window failed (is imagemagick installed?)");
            }
            peer.push_back(millisecondsSince(start));
        }

        const double vantrel = median(oneGrid);
        const double threeGrids = median(ours);
        const double import = median(peer);
        // The larger of the two counts is shown because the 12 previewed windows are opened even
        // when the setting asks for fewer.
        std::printf("Previews of %d windows of %dx%d on a private two-monitor Xvfb desktop with openbox,\n"
                    "%d windows in all\n",
                    windowCount, windowWidth, windowHeight, std::max(desktopWindows, windowCount));
        std::printf("(medians: Vantrel and the floors of %d runs, import of %d runs; milliseconds)\n\n", runs,
                    peerRuns);
        // The column widths must match those of the row format below.
        std::printf("%-14s | %8s | %11s | %8s | %8s | %10s | %20s | %14s | %13s | %12s\n", "", "vantrel", "per preview",
                    "GetImage", "MIT-SHM", "redirected", "import -window (x12)", "vantrel/import", "vantrel/floor",
                    "v/redirected");
        // Text instead of a number, so the column can show "none". These arrays are named locals
        // so that the pointers from constData() stay valid during the printf.
        const QByteArray shmFloor = shared ? QByteArray::number(median(viaShm), 'f', 2) : QByteArray("none");
        // The 0.0 is not divided by: the ratio below tests the same empty vector first.
        const double serverFloor = redirected.empty() ? 0.0 : median(redirected);
        const QByteArray serverShown =
            redirected.empty() ? QByteArray("none") : QByteArray::number(serverFloor, 'f', 2);
        // Both rows stand for 12 previews, so both are divided by windowCount: 90 ms would show as
        // 7.50 per preview.
        for (const auto &[name, value] :
             {std::pair{"one grid of 12", vantrel}, std::pair{"3 grids of 4", threeGrids}}) {
            const QByteArray serverRatio =
                redirected.empty() ? QByteArray("none") : QByteArray::number(value / serverFloor, 'f', 2);
            std::printf("%-14s | %8.2f | %11.2f | %8.2f | %8s | %10s | %20.2f | %14.4f | %13.2f | %12s\n", name, value,
                        value / windowCount, median(plain), shmFloor.constData(), serverShown.constData(), import,
                        value / import, value / floor, serverRatio.constData());
        }
        std::printf("\nvantrel (pixels through %s): the capturable windows once, then a grid opened (all 12\n"
                    "windows, or each application's %d in turn): its windows redirected together (Composite),\n"
                    "their pixels read and each scaled once to at most 640 pixels, their content waited for\n"
                    "once where covered, on the main loop (covered windows drawn meanwhile read again, one per\n"
                    "turn of it), each card paired and given its image, the grid closed (every run pays the\n"
                    "first redirection again).\n"
                    "floor: another connection reads 12 areas of 800x600 of the screen, nothing redirected or scaled\n"
                    "(GetImage pipelined; MIT-SHM one window after the other into one segment); vantrel/floor\n"
                    "divides by the faster. redirected: another connection redirects the 12 windows, reads their\n"
                    "off-screen images through MIT-SHM and ends the redirections: the server's own part of a grid\n"
                    "(new off-screen images, repainting what was covered), without waiting or scaling, taken in\n"
                    "turn with the one-grid runs so both meet the server in the same state.\n"
                    "import: one process per window writing a PNG. Before every run the desktop settles (the\n"
                    "previous run's repaints finish), as a user does not open a grid the moment one closed.\n"
                    "Goals: 12 previews <= 100 ms, vantrel/import <= 0.05.\n",
                    backend.capture().usesSharedMemory() ? "MIT-SHM" : "GetImage", windowsPerClient);
        // The goals are only printed; missing them, like the warnings above, does not change the
        // exit status.
        return 0;
    } catch (const std::exception &error) {
        // By the time this prints, leaving the try block has already destroyed the clients, the
        // backend and the desktop.
        std::fprintf(stderr, "X11 preview benchmark: %s\n", error.what());
        return 1;
    }
}
