// The launcher list model on a private desktop with 30 applications and 200 windows: from refresh()
// to the list published, beside the backend's own listing, and from entering an application with
// 12 windows to all of its previews shown, beside the preview service capturing them alone.
#include "core/MemoryUserDefaults.h"
#include "platform/desktop/DesktopEntries.h"
#include "platform/x11/X11Backend.h"
#include "Vantrel/services/AccessibilityService.h"
#include "Vantrel/services/L10n.h"
#include "Vantrel/services/PreviewService.h"
#include "Vantrel/launcher/model/LauncherModel.h"
#include "Vantrel/shell/assembly/AppServices.h"
#include "tests/support/RunSync.h"
#include "tests/x11support/RunOnEventLoop.h"
#include "tests/x11support/X11Probe.h"
#include "tests/x11support/X11TestDesktop.h"
#include "bench/BackendListing.h"
#include "bench/BenchTiming.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <functional>
#include <stdexcept>

using namespace vantrel;
using namespace vantrel::x11;
using namespace vantrel::test;
using namespace vantrel::bench;

namespace {

constexpr int applicationCount = 30;
constexpr int windowCount = 200;
constexpr int previewWindows = 12;

// Runs the main loop (X events, the model's tasks) until the condition holds.
void runUntil(const std::function<bool()> &done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.hasExpired(30000))
            throw std::runtime_error("the launcher model did not finish in time");
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    }
}

// One application with the 12 large coloured windows the grid shows, then 29 with 188 small ones.
std::vector<std::unique_ptr<TestClient>> startClients(X11TestDesktop &desktop)
{
    std::vector<std::unique_ptr<TestClient>> clients;
    std::vector<std::string> large;
    for (int w = 0; w < previewWindows; ++w) {
        char colour[8];
        std::snprintf(colour, sizeof colour, "%06x", (0x203040 * (w + 1)) & 0xffffff);
        large.push_back("open w" + std::to_string(w) + " size=800x600 pos=" + std::to_string(60 + 280 * w) + ","
                        + std::to_string(40 + 30 * w) + " colour=" + colour + " class=grid/Grid title=Card "
                        + std::to_string(w + 1));
    }
    clients.push_back(desktop.startClient(large));
    const int others = applicationCount - 1;
    const int small = windowCount - previewWindows;
    for (int c = 0; c < others; ++c) {
        const int count = small / others + (c < small % others ? 1 : 0);
        std::vector<std::string> commands;
        const std::string name = "app" + std::to_string(c + 1);
        for (int w = 0; w < count; ++w)
            commands.push_back("open w" + std::to_string(w) + " size=320x240 pos=" + std::to_string(40 + 12 * c) + ","
                               + std::to_string(40 + 80 * w) + " class=" + name + "/" + name + " title=" + name
                               + " window " + std::to_string(w + 1));
        clients.push_back(desktop.startClient(commands));
    }
    return clients;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int runs = runsFromEnvironment("VANTREL_BENCH_RUNS", 30);
    try {
        X11TestDesktop desktop;
        X11Probe probe(desktop.display());
        // The resident program: made before any window, so window images are kept from the start.
        X11Backend backend(
            XcbConnection::open(QString::fromStdString(desktop.display())),
            desktop::DesktopEntries::load(desktop::DesktopEntries::defaultDataDirs(), QStringLiteral("en_US")));
        const std::vector<std::unique_ptr<TestClient>> clients = startClients(desktop);
        if (!probe.syncWindowManager())
            throw std::runtime_error("the window manager did not settle");
        backend.connection().sync();

        MemoryUserDefaults defaults;
        const std::unique_ptr<AppServices> services = assembleServices(backend.platform(), defaults);
        Screen destination;
        for (const Screen &screen : backend.displays().screens())
            destination = screen; // the last monitor, M2
        LauncherModel model(backend.platform(), destination, services->permissions, services->settings,
                            services->windows);

        // Listing: both read everything afresh, as after a change of every window.
        std::vector<double> plain, listing;
        std::size_t modelWindows = 0;
        for (int run = 0; run < runs; ++run) {
            backend.windows().invalidateAll();
            auto start = Clock::now();
            listEverything(backend);
            plain.push_back(millisecondsSince(start));

            backend.windows().invalidateAll();
            start = Clock::now();
            model.refresh();
            runUntil([&] { return !model.isLoading(); });
            listing.push_back(millisecondsSince(start));
        }
        for (const RunningApp &row : model.apps())
            modelWindows += row.windows.size();
        if (model.apps().size() != std::size_t(applicationCount) || modelWindows != std::size_t(windowCount))
            std::fprintf(stderr, "warning: the model listed %zu applications and %zu windows\n", model.apps().size(),
                         modelWindows);

        // Previews: entering the application until every card has its image or its text, and the
        // preview service alone on the same windows (the capturable windows once, then one image
        // each), taken in turns. Both keep their images until the next run, as the grid does.
        const auto gridPid = std::int32_t(clients.front()->pid());
        std::optional<RunningApp> gridApp;
        for (const RunningApp &row : model.apps()) {
            if (row.processID == gridPid)
                gridApp = row;
        }
        if (!gridApp)
            throw std::runtime_error("the application with the large windows is not listed");
        const QString preparing = L10n::tr("Preparing preview…");
        VirtualClock clock;
        const Platform direct = backend.platform(clock);
        PreviewService previews(direct);
        const std::vector<WindowRecord> records =
            AccessibilityService(direct).windows(*backend.workspace().application(gridPid)).windows;
        std::vector<double> shown, alone;
        std::vector<std::optional<QImage>> images;
        int modelImages = 0;
        for (int run = 0; run < runs; ++run) {
            // The model's grid closes first, so both meet the windows no longer redirected.
            model.back();
            auto start = Clock::now();
            images.clear();
            {
                // A grid of the service alone: its windows readied together, then one image each.
                const std::shared_ptr<void> grid = previews.holdCaptures();
                const std::vector<CapturableWindow> capturable = runSync(clock, previews.shareableWindows());
                runOnEventLoop(previews.prepareCaptures(gridPid, capturable));
                for (const WindowRecord &record : records)
                    images.push_back(runOnEventLoop(previews.image(record, records, capturable)));
                alone.push_back(millisecondsSince(start));
            }

            start = Clock::now();
            model.selectApp(*gridApp);
            runUntil([&] {
                const std::vector<WindowRecord> cards = model.filteredWindows();
                return std::none_of(cards.begin(), cards.end(),
                                    [&](const WindowRecord &w) { return w.previewMessage == preparing; });
            });
            shown.push_back(millisecondsSince(start));
            modelImages = 0;
            for (const WindowRecord &card : model.filteredWindows())
                modelImages += card.thumbnail ? 1 : 0;
        }
        if (modelImages != previewWindows)
            std::fprintf(stderr, "warning: %d previews for %d windows\n", modelImages, previewWindows);

        std::printf("Launcher list model on a private two-monitor Xvfb desktop with openbox\n");
        std::printf("(%zu applications with %zu windows listed; medians of %d runs; milliseconds)\n\n",
                    model.apps().size(), modelWindows, runs);
        std::printf("%-34s | %16s | %16s | %10s | %s\n", "", "reference", "launcher model", "added", "goal");
        std::printf("%-34s | %16.2f | %16.2f | %10.2f | added <= 5 ms\n", "refresh() to apps published", median(plain),
                    median(listing), median(listing) - median(plain));
        std::printf("%-34s | %16.2f | %16.2f | %10.2f | model <= 100 ms\n", "entering to 12 previews shown",
                    median(alone), median(shown), median(shown) - median(alone));
        std::printf("\nreference for the listing: the backend's own listing of every application (name, icon) and\n"
                    "window (title, frame, states) on the same resident connection, both after every window was\n"
                    "marked changed; reference for the previews: the preview service opening a grid of the same\n"
                    "12 windows itself (held, readied together, paired and captured), after the model's grid\n"
                    "closed, keeping the images as the grid does (freeing them at once lets\n"
                    "the allocator hand large buffers back, and the next run pays the page faults again). The model\n"
                    "adds sorting, records, favorites identities and one main-loop turn per application (listing),\n"
                    "and reading the windows afresh, one turn and the card updates (previews).\n");
        return 0;
    } catch (const std::exception &error) {
        std::fprintf(stderr, "Launcher model benchmark: %s\n", error.what());
        return 1;
    }
}
