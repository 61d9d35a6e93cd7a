// Vantrel's start to its tray icon docked and its launcher shortcut grabbed, beside a minimal Qt tray
// program's start to its icon docked, on one private desktop with a tray and 200 windows.
//
// The dock is seen as the tray does it: the icon window (the one with _XEMBED_INFO, of the started
// process) reparented into the tray, watched on the root through SubstructureNotify. No event says that
// a key grab was taken, so the shortcut is tried every few milliseconds while the program starts (the
// same atomic look the end-to-end tests use). The two programs start in turn, alternating which is first.
#include "tests/e2e/VantrelProgram.h"
#include "tests/x11support/X11Probe.h"
#include "tests/x11support/X11TestDesktop.h"
#include "bench/BenchTiming.h"
#include "bench/TrayBenchDesktop.h"

#include <QCoreApplication>

#include <poll.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <thread>

using namespace vantrel;
using namespace vantrel::test;
using namespace vantrel::bench;
using namespace std::chrono_literals;

namespace {

constexpr auto patience = std::chrono::seconds(20);
constexpr int grabLookMilliseconds = 3;

// A connection that hears every reparenting of the root's children and tells a tray dock apart.
class DockWatch final {
public:
    explicit DockWatch(const std::string &display) : m_c(xcb_connect(display.c_str(), nullptr))
    {
        if (xcb_connection_has_error(m_c))
            throw std::runtime_error("cannot connect to " + display);
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data->root;
        const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_c, m_root, XCB_CW_EVENT_MASK, &mask);
        m_xembedInfo = atom("_XEMBED_INFO");
        m_pid = atom("_NET_WM_PID");
    }
    ~DockWatch() { xcb_disconnect(m_c); }
    DockWatch(const DockWatch &) = delete;
    DockWatch &operator=(const DockWatch &) = delete;

    // Drops what happened before a start.
    void discard()
    {
        std::free(xcb_get_input_focus_reply(m_c, xcb_get_input_focus(m_c), nullptr));
        while (xcb_generic_event_t *event = xcb_poll_for_event(m_c))
            std::free(event);
    }

    // Waits at most `timeout` for events; true once a window of `pid` carrying _XEMBED_INFO was
    // reparented away from the root (into the tray).
    bool docked(pid_t pid, int timeoutMilliseconds)
    {
        pollfd fd{xcb_get_file_descriptor(m_c), POLLIN, 0};
        ::poll(&fd, 1, timeoutMilliseconds);
        bool found = false;
        while (xcb_generic_event_t *event = xcb_poll_for_event(m_c)) {
            if ((event->response_type & 0x7f) == XCB_REPARENT_NOTIFY) {
                const auto *reparent = reinterpret_cast<const xcb_reparent_notify_event_t *>(event);
                found = found || (reparent->parent != m_root && isIconOf(reparent->window, pid));
            }
            std::free(event);
        }
        return found;
    }

private:
    xcb_atom_t atom(const char *name)
    {
        xcb_intern_atom_reply_t *reply =
            xcb_intern_atom_reply(m_c, xcb_intern_atom(m_c, 0, std::uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return result;
    }

    bool isIconOf(xcb_window_t window, pid_t pid)
    {
        const auto infoCookie = xcb_get_property(m_c, 0, window, m_xembedInfo, XCB_GET_PROPERTY_TYPE_ANY, 0, 2);
        const auto pidCookie = xcb_get_property(m_c, 0, window, m_pid, XCB_ATOM_CARDINAL, 0, 1);
        xcb_get_property_reply_t *info = xcb_get_property_reply(m_c, infoCookie, nullptr);
        xcb_get_property_reply_t *owner = xcb_get_property_reply(m_c, pidCookie, nullptr);
        const bool embeddable = info && info->type != XCB_ATOM_NONE;
        const bool ours = owner && owner->format == 32 && xcb_get_property_value_length(owner) >= 4
                          && *static_cast<const std::uint32_t *>(xcb_get_property_value(owner)) == std::uint32_t(pid);
        std::free(info);
        std::free(owner);
        return embeddable && ours;
    }

    xcb_connection_t *m_c;
    xcb_window_t m_root = XCB_WINDOW_NONE;
    xcb_atom_t m_xembedInfo = XCB_ATOM_NONE, m_pid = XCB_ATOM_NONE;
};

struct StartTimes {
    double docked = -1;
    double grabbed = -1; // only for Vantrel
    double ready() const { return std::max(docked, grabbed); }
};

// Watches a process started at `start` until its icon is docked and, when asked, the shortcut is held.
StartTimes watchStart(DockWatch &dock, X11Probe &probe, Clock::time_point start, pid_t pid, bool shortcut)
{
    StartTimes times;
    const auto deadline = start + patience;
    while ((times.docked < 0 || (shortcut && times.grabbed < 0)) && Clock::now() < deadline) {
        if (times.docked < 0 && dock.docked(pid, grabLookMilliseconds))
            times.docked = millisecondsSince(start);
        else if (times.docked >= 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(grabLookMilliseconds));
        if (shortcut && times.grabbed < 0 && !VantrelProgram::shortcutIsFree(probe))
            times.grabbed = millisecondsSince(start);
    }
    if (times.docked < 0 || (shortcut && times.grabbed < 0))
        throw std::runtime_error("a program did not dock its icon or take its shortcut within 20 s");
    return times;
}

StartTimes startVantrel(X11TestDesktop &desktop, X11Probe &probe, DockWatch &dock)
{
    dock.discard();
    VantrelProgram program(desktop, probe, {.destination = "M2", .environment = {}, .waitForShortcut = false});
    return watchStart(dock, probe, program.startTime(), program.pid(), true);
}

StartTimes startPeer(X11TestDesktop &desktop, X11Probe &probe, DockWatch &dock)
{
    dock.discard();
    const auto start = Clock::now();
    const std::unique_ptr<ChildProcess> peer = startTrayPeer(desktop);
    return watchStart(dock, probe, start, peer->pid(), false);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int runs = runsFromEnvironment("VANTREL_BENCH_RUNS", 15);
    try {
        X11TestDesktop desktop;
        auto tray = desktop.startTray();
        const std::vector<std::unique_ptr<TestClient>> clients = startTrayBenchApplications(desktop);
        X11Probe probe(desktop.display());
        DockWatch dock(desktop.display());

        std::vector<double> docked, grabbed, ready, peer;
        for (int run = 0; run < runs; ++run) {
            // Alternating which starts first, so that neither always meets what the other left behind.
            StartTimes vantrel, minimal;
            if (run % 2 == 0) {
                vantrel = startVantrel(desktop, probe, dock);
                minimal = startPeer(desktop, probe, dock);
            } else {
                minimal = startPeer(desktop, probe, dock);
                vantrel = startVantrel(desktop, probe, dock);
            }
            docked.push_back(vantrel.docked);
            grabbed.push_back(vantrel.grabbed);
            ready.push_back(vantrel.ready());
            peer.push_back(minimal.docked);
        }

        std::printf("Start to the tray icon docked (and, for Vantrel, the launcher shortcut grabbed): private "
                    "desktop with trayer and %d windows; medians of %d starts each, in turn; milliseconds\n\n",
                    trayBenchApplications * trayBenchWindowsPerApplication, runs);
        std::printf("%-24s %10s %16s %10s\n", "program", "docked", "shortcut grabbed", "both");
        std::printf("%-24s %10.1f %16.1f %10.1f\n", "Vantrel", median(docked), median(grabbed), median(ready));
        std::printf("%-24s %10.1f %16s %10.1f\n", "minimal Qt tray program", median(peer), "-", median(peer));
        const double ratio = median(ready) / median(peer);
        std::printf("\nstart ratio Vantrel (both) / minimal tray program (docked): %.2f (goal <= 1.25: %s)\n", ratio,
                    ratio <= 1.25 ? "met" : "NOT MET");
    } catch (const std::exception &error) {
        std::fprintf(stderr, "Tray start benchmark: %s\n", error.what());
        return 1;
    }
    return 0;
}
