// Previews of 12 windows of 800 x 600 on a private desktop, and `import -window ID` for the same
// 12 windows in the same run; prints both times and their ratio.
#include "core/MemoryUserDefaults.h"
#include "platform/x11/X11Backend.h"
#include "Vantrel/services/AccessibilityService.h"
#include "Vantrel/services/PreviewService.h"
#include "Vantrel/shell/AppServices.h"
#include "tests/support/RunSync.h"
#include "tests/x11support/X11Probe.h"
#include "tests/x11support/X11TestDesktop.h"
#include "bench/BenchTiming.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>

using namespace vantrel;
using namespace vantrel::x11;
using namespace vantrel::test;
using namespace vantrel::bench;

namespace {

constexpr int windowCount = 12;
constexpr int windowsPerClient = 4;

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int runs = runsFromEnvironment("VANTREL_BENCH_RUNS", 20);
    const int peerRuns = runsFromEnvironment("VANTREL_BENCH_PEER_RUNS", 3);
    try {
        X11TestDesktop desktop;
        X11Probe probe(desktop.display());
        // The resident program, started before any window exists; it redirects none of them.
        X11Backend backend(XcbConnection::open(QString::fromStdString(desktop.display())), desktop::DesktopEntries{});
        VirtualClock clock;
        MemoryUserDefaults defaults;
        const std::unique_ptr<AppServices> services = assembleServices(backend.platform(clock), defaults);

        // Overlapping windows on both monitors, each a solid colour.
        std::vector<std::unique_ptr<TestClient>> clients;
        for (int c = 0; c < windowCount / windowsPerClient; ++c) {
            std::vector<std::string> commands;
            for (int w = 0; w < windowsPerClient; ++w) {
                const int index = c * windowsPerClient + w;
                char colour[8];
                std::snprintf(colour, sizeof colour, "%06x", (0x203040 * (index + 1)) & 0xffffff);
                commands.push_back("open w" + std::to_string(w) + " size=800x600 pos="
                                   + std::to_string(60 + 280 * index) + "," + std::to_string(40 + 90 * w)
                                   + " colour=" + colour + " title=Window " + std::to_string(index + 1));
            }
            clients.push_back(desktop.startClient(commands));
        }
        if (!probe.syncWindowManager())
            throw std::runtime_error("the window manager did not settle");
        backend.connection().sync();

        AccessibilityService &accessibility = services->windows.accessibility;
        PreviewService &previews = services->previews;
        std::vector<std::vector<WindowRecord>> lists;
        std::vector<std::string> ids;
        for (const auto &client : clients) {
            lists.push_back(accessibility.windows(*backend.workspace().application(client->pid())).windows);
            for (int w = 0; w < windowsPerClient; ++w) {
                char id[16];
                std::snprintf(id, sizeof id, "0x%x", client->window("w" + std::to_string(w)));
                ids.emplace_back(id);
            }
        }

        // What the window grid does: the capturable windows once, then one image per card. Each
        // run opens and closes every application's grid, so each pays for redirecting its windows
        // and waiting for their content.
        std::vector<double> ours;
        int images = 0;
        for (int run = 0; run < runs; ++run) {
            images = 0;
            const auto start = Clock::now();
            const std::vector<CapturableWindow> windows = runSync(clock, previews.shareableWindows());
            for (const std::vector<WindowRecord> &records : lists) {
                const std::shared_ptr<void> grid = previews.holdCaptures();
                runSync(clock, previews.prepareCaptures(records.front().processID, windows));
                for (const WindowRecord &record : records) {
                    const std::optional<QImage> image = runSync(clock, previews.image(record, records, windows));
                    images += image ? 1 : 0;
                }
            }
            ours.push_back(millisecondsSince(start));
        }
        if (images != windowCount)
            std::fprintf(stderr, "warning: %d previews for %d windows\n", images, windowCount);

        QTemporaryDir folder;
        std::vector<double> peer;
        for (int run = 0; run < peerRuns; ++run) {
            const auto start = Clock::now();
            for (const std::string &id : ids) {
                const std::string file = folder.filePath(QString::fromStdString(id) + ".png").toStdString();
                if (desktop.run("import", {"-window", id, file}, std::chrono::seconds(60)) != 0)
                    throw std::runtime_error("import -window failed (is imagemagick installed?)");
            }
            peer.push_back(millisecondsSince(start));
        }

        std::printf("Previews of %d windows of 800x600 on a private two-monitor Xvfb desktop with openbox\n",
                    windowCount);
        std::printf("(medians: Vantrel of %d runs, import of %d runs; milliseconds)\n\n", runs, peerRuns);
        std::printf("%16s | %22s | %12s\n", "vantrel", "import -window (x12)", "ratio");
        std::printf("%16.2f | %22.2f | %12.4f\n", median(ours), median(peer), median(ours) / median(peer));
        std::printf("\nvantrel: the capturable windows once, then each application's grid opened: its windows\n"
                    "redirected (Composite), their content waited for where covered, each window paired,\n"
                    "captured whole and scaled to at most 640 pixels, the grid closed; import: one process\n"
                    "per window writing a PNG.\n"
                    "Goal: ratio <= 0.5.\n");
        return 0;
    } catch (const std::exception &error) {
        std::fprintf(stderr, "X11 preview benchmark: %s\n", error.what());
        return 1;
    }
}
