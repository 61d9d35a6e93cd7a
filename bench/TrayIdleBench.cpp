// Vantrel's idle cost with its tray icon shown, beside a minimal Qt tray program on the same desktop:
// wake-ups while another program's window renames itself, and resident memory before and after use.
//
// Both start on one private desktop with a tray and 200 windows; once each has settled (no context
// switch for a second), context switches (wake-ups) are read from /proc over 30 seconds while the
// benchmark renames a window of another client 10 times a second, as a terminal showing the running
// command does. Then Vantrel's launcher is shown 200 times, each time with an application's window
// grid, and its resident memory is read again.
#include "tests/e2e/VantrelProgram.h"
#include "tests/x11support/X11InputClient.h"
#include "tests/x11support/X11Probe.h"
#include "tests/x11support/X11TestDesktop.h"
#include "bench/BenchTiming.h"
#include "bench/ProcessSample.h"
#include "bench/TrayBenchDesktop.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

using namespace vantrel;
using namespace vantrel::test;
using namespace vantrel::bench;
using namespace std::chrono_literals;

namespace {

constexpr auto renameInterval = 100ms;
constexpr xcb_keysym_t superL = 0xffeb, shiftL = 0xffe1, space = 0x20, escape = 0xff1b, returnKey = 0xff0d;
constexpr auto patience = std::chrono::seconds(10);

// Sets the window's title as a terminal does: both title properties in one flush.
void rename(X11Probe &probe, xcb_window_t window, int count)
{
    const std::string title = "build step " + std::to_string(count);
    xcb_connection_t *c = probe.connection();
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, probe.atom("_NET_WM_NAME"), probe.atom("UTF8_STRING"), 8,
                        std::uint32_t(title.size()), title.data());
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        std::uint32_t(title.size()), title.data());
    xcb_flush(c);
}

// The launcher's list, an application's window grid (Return enters the selected one), back, closed.
void useLauncher(X11Probe &probe, X11InputClient &keys, VantrelProgram &program)
{
    keys.press({keys.code(superL), keys.code(shiftL), keys.code(space)});
    if (!probe.waitFor([&] { return program.isActive(); }, patience))
        throw std::runtime_error("the launcher list did not get the keyboard");
    // The list is filled once its rows are there; Return before that does nothing.
    std::this_thread::sleep_for(150ms);
    keys.press({keys.code(returnKey)});
    std::this_thread::sleep_for(250ms);
    keys.press({keys.code(escape)});
    keys.press({keys.code(escape)});
    // Closing takes a few tens of milliseconds; waiting out the whole patience here cost each
    // showing 10 s whenever the list stayed.
    if (!probe.waitFor([&] { return program.shownWindows().empty(); }, std::chrono::seconds(1))) {
        // A second Esc pressed while the grid was still opening leaves the list: one more closes it.
        keys.press({keys.code(escape)});
        if (!probe.waitFor([&] { return program.shownWindows().empty(); }, patience))
            throw std::runtime_error("the launcher did not close on Esc");
    }
}

// With VANTREL_BENCH_SMAPS naming a folder, keeps the process's mappings at a sample there (NAME.smaps),
// to see which libraries, fonts and heaps a figure is made of.
void keepMappings(pid_t pid, const char *name)
{
    const QString folder = qEnvironmentVariable("VANTREL_BENCH_SMAPS");
    if (folder.isEmpty())
        return;
    std::error_code error;
    std::filesystem::create_directories(folder.toStdString(), error);
    // /proc files report no size, so they are read, not copied.
    QFile mappings(QStringLiteral("/proc/%1/smaps").arg(pid));
    QFile kept(folder + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".smaps"));
    if (!mappings.open(QIODevice::ReadOnly) || !kept.open(QIODevice::WriteOnly) || kept.write(mappings.readAll()) < 0)
        std::printf("warning: the mappings were not kept in %s\n", qPrintable(kept.fileName()));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int seconds = runsFromEnvironment("VANTREL_BENCH_IDLE_SECONDS", 30);
    const int showings = runsFromEnvironment("VANTREL_BENCH_SHOWINGS", 200);
    try {
        X11TestDesktop desktop;
        auto tray = desktop.startTray();
        const std::vector<std::unique_ptr<TestClient>> clients = startTrayBenchApplications(desktop);
        const xcb_window_t renamed = clients.front()->window("w0");
        X11Probe probe(desktop.display());
        xcb_warp_pointer(probe.connection(), XCB_NONE, probe.root(), 0, 0, 0, 0, 2880, 540);
        X11InputClient keys(desktop.display());

        // Both shortcuts registered and both permissions granted: Vantrel starts with its icon alone.
        VantrelProgram vantrel(desktop, probe, {.destination = "M2", .environment = {}});
        auto peer = startTrayPeer(desktop);
        const bool settled = settleProcess(vantrel.pid(), 1s, 20s) && settleProcess(peer->pid(), 1s, 20s);
        if (!settled)
            std::printf("warning: a program kept waking up before the measurement began\n");

        const ProcessSample vantrelQuiet = sampleProcess(vantrel.pid()), peerQuiet = sampleProcess(peer->pid());
        std::this_thread::sleep_for(std::chrono::seconds(seconds));
        const ProcessSample vantrelIdle = sampleProcess(vantrel.pid()), peerIdle = sampleProcess(peer->pid());
        keepMappings(vantrel.pid(), "before");
        keepMappings(peer->pid(), "peer");

        int renames = 0;
        const auto renamingEnds = Clock::now() + std::chrono::seconds(seconds);
        while (Clock::now() < renamingEnds) {
            rename(probe, renamed, ++renames);
            std::this_thread::sleep_for(renameInterval);
        }
        const ProcessSample vantrelRenamed = sampleProcess(vantrel.pid()), peerRenamed = sampleProcess(peer->pid());

        // After the first showing what it made once is there; what grows later grows with showings.
        useLauncher(probe, keys, vantrel);
        settleProcess(vantrel.pid(), 1s, 20s);
        const ProcessSample vantrelFirst = sampleProcess(vantrel.pid());
        keepMappings(vantrel.pid(), "first");
        for (int i = 1; i < showings; ++i)
            useLauncher(probe, keys, vantrel);
        settleProcess(vantrel.pid(), 1s, 20s);
        const ProcessSample vantrelUsed = sampleProcess(vantrel.pid());
        keepMappings(vantrel.pid(), "used");

        const auto mib = [](const ProcessSample &s) { return s.residentKiB / 1024.0; };
        std::printf("Idle with the tray icon shown, %d applications x %d windows; %d s quiet, then %d s while another "
                    "client's window is renamed %d times (every %lld ms)\n\n",
                    trayBenchApplications, trayBenchWindowsPerApplication, seconds, seconds, renames,
                    (long long)std::chrono::milliseconds(renameInterval).count());
        std::printf("%-24s %12s %14s %18s %22s\n", "program", "resident", "wake-ups quiet", "wake-ups renaming",
                    "per 100 ms of renaming");
        const double periods = seconds * 10.0;
        std::printf("%-24s %9.1f MB %14ld %18ld %22.2f\n", "Vantrel", mib(vantrelIdle),
                    vantrelIdle.contextSwitches - vantrelQuiet.contextSwitches,
                    vantrelRenamed.contextSwitches - vantrelIdle.contextSwitches,
                    (vantrelRenamed.contextSwitches - vantrelIdle.contextSwitches) / periods);
        std::printf("%-24s %9.1f MB %14ld %18ld %22.2f\n", "minimal Qt tray program", mib(peerIdle),
                    peerIdle.contextSwitches - peerQuiet.contextSwitches,
                    peerRenamed.contextSwitches - peerIdle.contextSwitches,
                    (peerRenamed.contextSwitches - peerIdle.contextSwitches) / periods);
        std::printf("\nVantrel resident before the first showing %.1f MB, after it %.1f MB, after %d showings with "
                    "window grids "
                    "%.1f MB\n",
                    mib(vantrelIdle), mib(vantrelFirst), showings, mib(vantrelUsed));
        const auto parts = [](const char *when, const ProcessSample &s) {
            std::printf("  %s: heap and stacks %.1f MB, mapped files %.1f MB, shared memory %.1f MB\n", when,
                        s.anonymousKiB / 1024.0, s.fileKiB / 1024.0, s.sharedKiB / 1024.0);
        };
        parts("before", vantrelIdle);
        parts("after the first", vantrelFirst);
        parts("after all", vantrelUsed);
        std::printf("resident ratio Vantrel / minimal tray program (before use): %.2f\n",
                    mib(vantrelIdle) / mib(peerIdle));
        std::printf("goals: <= 32 MB before the first showing, <= 36 MB after 200 showings, no wake-ups while quiet, "
                    "at most one per 100 ms of renaming\n");
    } catch (const std::exception &error) {
        std::fprintf(stderr, "Idle benchmark: %s\n", error.what());
        return 1;
    }
    return 0;
}
