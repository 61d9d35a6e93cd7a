// A private X11 desktop for tests and benchmarks: Xvfb with RandR monitors, a window manager
// (openbox, icewm or fluxbox), test clients.
#include "tests/x11support/X11TestDesktop.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>

#ifndef VANTREL_X11CLIENT_PATH
#error "VANTREL_X11CLIENT_PATH must name the test client"
#endif

namespace vantrel::test {

namespace {

// Each window manager is set up alike for tests: the desktops asked for, no key bindings (no grabs
// that tests could collide with), no animations (geometry reads wrong around minimize and restore
// while one runs), and its own panel only when asked for. openbox keeps one mouse binding of its
// default set, a click on the title bar's maximise button, which grabs only that button.
std::string openboxConfig(int desktops, bool animations)
{
    // The XML is one raw string cut open at two places, where the animation switch and the desktop
    // count are spliced in: with desktops = 2 the middle reads <number>2</number>. The M in
    // titleLayout puts the maximise button on the title bar, and the one mouse binding needs it
    // there.
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <focus><focusNew>yes</focusNew><followMouse>no</followMouse></focus>
  <placement><policy>Smart</policy><center>yes</center><monitor>Primary</monitor></placement>
  <theme><name>Clearlooks</name><titleLayout>NLIMC</titleLayout><keepBorder>yes</keepBorder>
    <animateIconify>)"
           + std::string(animations ? "yes" : "no") + R"(</animateIconify></theme>
  <desktops><number>)"
           + std::to_string(desktops) + R"(</number><firstdesk>1</firstdesk></desktops>
  <resize><drawContents>yes</drawContents></resize>
  <keyboard></keyboard>
  <mouse><context name="Maximize"><mousebind button="Left" action="Click"><action name="ToggleMaximize"/></mousebind></context></mouse>
  <applications></applications>
</openbox_config>
)";
}

// icewm binds these itself (preferences "Key..."); every one is cleared.
const char *const icewmKeys[] = {
    "KeySysAddressBar",
    "KeySysArrange",
    "KeySysArrangeIcons",
    "KeySysCascade",
    "KeySysCollapseTaskBar",
    "KeySysDialog",
    "KeySysHideAll",
    "KeySysKeyboardNext",
    "KeySysMenu",
    "KeySysMinimizeAll",
    "KeySysShowDesktop",
    "KeySysSwitchClass",
    "KeySysSwitchLast",
    "KeySysSwitchNext",
    "KeySysTileHorizontal",
    "KeySysTileVertical",
    "KeySysUndoArrange",
    "KeySysWinListMenu",
    "KeySysWinMenu",
    "KeySysWinNext",
    "KeySysWinPrev",
    "KeySysWindowList",
    "KeySysWorkspaceLast",
    "KeySysWorkspaceLastTakeWin",
    "KeySysWorkspaceNext",
    "KeySysWorkspaceNextTakeWin",
    "KeySysWorkspacePrev",
    "KeySysWorkspacePrevTakeWin",
    "KeyTaskBarMoveNext",
    "KeyTaskBarMovePrev",
    "KeyTaskBarSwitchNext",
    "KeyTaskBarSwitchPrev",
    "KeyWinArrangeC",
    "KeyWinArrangeE",
    "KeyWinArrangeN",
    "KeyWinArrangeNE",
    "KeyWinArrangeNW",
    "KeyWinArrangeS",
    "KeyWinArrangeSE",
    "KeyWinArrangeSW",
    "KeyWinArrangeW",
    "KeyWinClose",
    "KeyWinFullscreen",
    "KeyWinHide",
    "KeyWinLower",
    "KeyWinMaximize",
    "KeyWinMaximizeHoriz",
    "KeyWinMaximizeVert",
    "KeyWinMenu",
    "KeyWinMinimize",
    "KeyWinMove",
    "KeyWinNext",
    "KeyWinOccupyAll",
    "KeyWinPrev",
    "KeyWinRaise",
    "KeyWinRestore",
    "KeyWinRollup",
    "KeyWinSize",
    "KeyWinSmartPlace",
    "KeyWinTileBottom",
    "KeyWinTileBottomLeft",
    "KeyWinTileBottomRight",
    "KeyWinTileCenter",
    "KeyWinTileLeft",
    "KeyWinTileRight",
    "KeyWinTileTop",
    "KeyWinTileTopLeft",
    "KeyWinTileTopRight",
};

// Builds the text of icewm's preferences file. icewm takes its number of workspaces from the
// number of names, so the desktop count is expressed as a list.
std::string icewmPreferences(int desktops, bool panel)
{
    // For desktops = 3 the loop yields WorkspaceNames=" 1 ", " 2 ", " 3 ", with the comma going
    // before each name but the first.
    std::string text = "WorkspaceNames=";
    for (int i = 1; i <= desktops; ++i)
        text += (i > 1 ? ", \" " : "\" ") + std::to_string(i) + " \"";
    text += "\nWin95Keys=0\nShowTaskBar=" + std::string(panel ? "1" : "0")
            + "\nTaskBarAtTop=0\nShowPopupsAbovePointer=0\nEdgeSwitch=0\nQuickSwitch=0\n";
    // An entry absent from the file would leave icewm's built-in binding active, so a key missing
    // from icewmKeys stays grabbed.
    for (const char *key : icewmKeys)
        text += std::string(key) + "=\"\"\n";
    return text;
}

// fluxbox writes its default settings over an -rc file unless ~/.fluxbox/init exists: the settings
// live there. The overlay keeps it from running fbsetbg, which opens a window to complain.
std::string fluxboxInit(const std::string &folder, int desktops, bool panel)
{
    // `folder` must be the directory that startWindowManager fills with keys, apps, menu and
    // overlay, since these paths point there. maxOver is the inverse of `panel`: with a visible
    // toolbar, maximised windows stop at its edge, and without one they take the whole monitor.
    return "session.configVersion: 13\nsession.keyFile: " + folder + "/keys\nsession.appsFile: " + folder
           + "/apps\nsession.menuFile: " + folder
           + "/menu\nsession.styleFile: /usr/share/fluxbox/styles/Squared_for_Debian\nsession.styleOverlay: " + folder
           + "/overlay\nsession.screen0.workspaces: " + std::to_string(desktops) + "\nsession.screen0.toolbar.visible: "
           + (panel ? "true" : "false") + "\nsession.screen0.toolbar.maxOver: " + (panel ? "false" : "true")
           + "\nsession.screen0.toolbar.onhead: 1\nsession.screen0.toolbar.placement: BottomCenter\n"
             "session.screen0.focusNewWindows: true\nsession.screen0.tabs.usePixmap: false\n"
             // Without its own system tray: the tests' tray (trayer) takes the tray selection.
             "session.screen0.toolbar.tools: prevworkspace, workspacename, nextworkspace, iconbar, clock\n";
}

std::string makeFolder()
{
    // mkdtemp replaces the six X characters in place, so after the call `pattern` holds the name
    // of the folder really created. That is why it needs a writable string, and why the same
    // string is returned.
    std::string pattern = (std::filesystem::temp_directory_path() / "vantrel-x11-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a temporary folder");
    std::filesystem::create_directory(pattern + "/runtime");
    // A runtime directory is meant to be accessible to its owner alone, and programs that use
    // XDG_RUNTIME_DIR may complain about or refuse one with wider permissions. This call replaces
    // the mode left by the umask.
    std::filesystem::permissions(pattern + "/runtime", std::filesystem::perms::owner_all);
    return pattern;
}

// Formats a monitor as xrandr --setmonitor expects it: width/mm x height/mm + x + y, without
// spaces. Sizes in millimetres are integer divisions and round down.
std::string monitorGeometry(const MonitorLayout &m)
{
    // Physical size for 96 dpi: 1920 px is 508 mm.
    const int widthMm = m.width * 254 / 960, heightMm = m.height * 254 / 960;
    // The default M2 gives "1920/508x1080/285+1920+0": 1080 * 254 / 960 is 285.75, cut to 285.
    return std::to_string(m.width) + "/" + std::to_string(widthMm) + "x" + std::to_string(m.height) + "/"
           + std::to_string(heightMm) + "+" + std::to_string(m.x) + "+" + std::to_string(m.y);
}

// Re-checks `ready` after every event the connection receives (the caller selected them on the
// root) until it holds or ten seconds pass. Returns whether it held.
bool waitForRootEvents(xcb_connection_t *c, const std::function<bool()> &ready)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!ready()) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // Polling the descriptor works although `ready` may itself make xcb read events into its
        // queue. With a condition that asks the server, such events precede the reply, so the
        // reply already reflects what they announced and no wake-up is missed.
        pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
        // A timeout or a failed poll ends the wait with one last check, so a condition that became
        // true at the very end still counts.
        if (left.count() <= 0 || ::poll(&fd, 1, int(left.count())) <= 0)
            return ready();
        // The events serve as wake-ups and their content is ignored. The queue is emptied before
        // the next check, and xcb hands over each event as malloc'ed memory that the caller frees.
        while (xcb_generic_event_t *event = xcb_poll_for_event(c))
            std::free(event);
    }
    return true;
}

// A connection of its own that receives `mask` events of the root window, with one atom interned.
struct RootWatch {
    // Throws when the display cannot be reached. When it returns, the event selection is in force:
    // the server handles a connection's requests in order, so the reply to the atom request shows
    // that the earlier attribute change was processed.
    RootWatch(const std::string &display, std::uint32_t mask, const char *atomName)
        : c(xcb_connect(display.c_str(), nullptr))
    {
        // xcb_connect reports failure through the connection object, not through a null pointer.
        // That object must be released here too, because the destructor does not run when a
        // constructor throws.
        if (xcb_connection_has_error(c)) {
            xcb_disconnect(c);
            throw std::runtime_error("cannot connect to " + display);
        }
        root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
        // The 0 (only_if_exists) makes the server create the atom if needed, so it can be watched
        // before the window manager or tray has used the name.
        xcb_intern_atom_reply_t *reply =
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::strlen(atomName), atomName), nullptr);
        atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
    }
    ~RootWatch() { xcb_disconnect(c); }
    // The destructor closes the connection, so a copy would close it a second time.
    RootWatch(const RootWatch &) = delete;
    RootWatch &operator=(const RootWatch &) = delete;

    xcb_connection_t *c;
    xcb_window_t root = XCB_WINDOW_NONE;
    xcb_atom_t atom = XCB_ATOM_NONE;
};

} // namespace

void X11TestDesktop::killServer()
{
    // m_server stays set afterwards, so the destructor still releases it in its usual place, after
    // the bus and the window manager.
    if (m_server)
        m_server->terminate(std::chrono::milliseconds(0));
}

std::string X11TestDesktop::defaultWindowManager()
{
    const char *chosen = std::getenv("VANTREL_X11_WM");
    // A variable that is set but empty counts as unset. Any other value passes unchecked here, and
    // startWindowManager rejects names it does not know.
    return chosen && *chosen ? chosen : "openbox";
}

// Delegation stands in for a default argument on the other constructor, which would need the
// member initialisers of the nested Options before the enclosing class is complete.
X11TestDesktop::X11TestDesktop() : X11TestDesktop(Options{})
{
}

X11TestDesktop::X11TestDesktop(Options options) : m_folder(makeFolder())
{
    // The order matters: startServer sets m_display, which environment() hands to xrandr and to
    // the window manager, and the monitors are in place before the window manager first looks at
    // the screen. The folder comes before all of them because the logs go there.
    try {
        startServer(options);
        setMonitors(options);
        if (!options.windowManager.empty())
            startWindowManager(options);
    } catch (...) {
        m_keepLogs = true;
        // The destructor does not run when this constructor throws, so the processes are ended
        // here, the window manager before the server it is connected to. The folder is not removed
        // on this path, so the log named in the exception can still be read.
        m_windowManager.reset();
        m_server.reset();
        throw;
    }
}

X11TestDesktop::~X11TestDesktop()
{
    // Clients go before the server, so that none of them sees its display vanish and logs errors
    // about it.
    m_bus.reset();
    m_windowManager.reset();
    m_server.reset();
    // The variable's mere presence keeps the folder, even with an empty value.
    if (!m_keepLogs && std::getenv("VANTREL_KEEP_X11_LOGS") == nullptr) {
        // The overload with an error code is used because a destructor must not let an exception
        // out; a folder that cannot be removed is left behind.
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
}

std::vector<std::string> X11TestDesktop::environment() const
{
    // The list is built anew on each call, so a process started before startSessionBus does not
    // get the bus address. Entries are NAME=value, and the value may contain "=" itself
    // (unix:path=...), so split them at the first one.
    std::vector<std::string> result{"DISPLAY=" + m_display, "XDG_RUNTIME_DIR=" + m_folder + "/runtime"};
    if (!m_busAddress.empty())
        result.push_back("DBUS_SESSION_BUS_ADDRESS=" + m_busAddress);
    return result;
}

std::string X11TestDesktop::startSessionBus()
{
    // A non-empty address marks the bus as running. After a failed start it is still empty, so
    // another call tries again with a new daemon.
    if (!m_busAddress.empty())
        return m_busAddress;
    ChildProcess::Options child;
    child.environment = environment();
    child.pipeOutput = true;
    child.logFile = log("dbus");
    // --nofork keeps the daemon as the direct child that m_bus controls, and --print-address=1
    // sends the address to standard output, which is the pipe read below.
    m_bus = std::make_unique<ChildProcess>("dbus-daemon",
                                           std::vector<std::string>{"--session", "--nofork", "--nopidfile",
                                                                    "--print-address=1",
                                                                    "--address=unix:path=" + m_folder + "/runtime/bus"},
                                           child);
    // The daemon prints its address once it listens.
    const auto address = m_bus->readLine(std::chrono::seconds(10));
    // No line within ten seconds and an empty line are both treated as a failed start, and
    // m_busAddress is left empty.
    if (!address || address->empty())
        throw std::runtime_error("dbus-daemon did not start; see " + log("dbus"));
    // The printed line is stored instead of the path passed in, because the daemon may add to it,
    // such as its guid.
    m_busAddress = *address;
    return m_busAddress;
}

void X11TestDesktop::startServer(const Options &options)
{
    int fds[2];
    // O_CLOEXEC keeps both ends from leaking into other programs. The write end is handed to Xvfb
    // explicitly through keepDescriptor, under the same number that -displayfd names.
    if (::pipe2(fds, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    ChildProcess::Options child;
    child.keepDescriptor = fds[1];
    child.logFile = log("xvfb");
    // Width, height and colour depth, by default "3840x1080x24". The screen has to be large enough
    // to hold the monitors laid out on it.
    const std::string screen = std::to_string(options.screenWidth) + "x" + std::to_string(options.screenHeight) + "x24";
    // -noreset: without it the server resets when its last client leaves and forgets the monitors.
    m_server = std::make_unique<ChildProcess>("Xvfb",
                                              std::vector<std::string>{"-displayfd", std::to_string(fds[1]), "-screen",
                                                                       "0", screen, "-nolisten", "tcp", "-noreset"},
                                              child);
    ::close(fds[1]);
    // The server writes its display number once it accepts connections.
    std::string number;
    // This process has closed its own copy of the write end by now. If Xvfb dies early, no writer
    // is left and read returns 0, which ends the loop at once instead of after the timeout.
    pollfd fd{fds[0], POLLIN, 0};
    while (number.find('\n') == std::string::npos) {
        // The ten seconds apply to each wait for more data, not to the whole loop.
        if (::poll(&fd, 1, 10000) <= 0)
            break;
        char chunk[32];
        const ssize_t n = ::read(fds[0], chunk, sizeof chunk);
        if (n <= 0)
            break;
        // A pipe may deliver the number in pieces, such as "1" and then "2\n", so digits are
        // collected until the newline shows that the number is complete.
        number.append(chunk, std::size_t(n));
    }
    ::close(fds[0]);
    if (number.find('\n') == std::string::npos)
        throw std::runtime_error("Xvfb did not start; see " + log("xvfb"));
    // "99\n" becomes ":99".
    m_display = ":" + number.substr(0, number.find('\n'));
}

void X11TestDesktop::setMonitors(const Options &options)
{
    // The first monitor takes the server's one output; the others name none (two monitors both
    // naming none would leave a third one, the whole screen).
    bool first = true;
    for (const MonitorLayout &m : options.monitors) {
        // run() waits for xrandr to finish, so the monitors are created one after another in the
        // order of the list. A status of -1 (time-out or signal) counts as a failure as well.
        const int status = run("xrandr", {"--setmonitor", m.name, monitorGeometry(m), first ? "screen" : "none"});
        if (status != 0)
            throw std::runtime_error("xrandr --setmonitor " + m.name + " failed; see " + log("xrandr"));
        // With the default layout M1 is given "screen" and M2 "none". An empty list runs no xrandr
        // and leaves the server's own monitor.
        first = false;
    }
}

void X11TestDesktop::startWindowManager(const Options &options)
{
    const std::string &wm = options.windowManager;
    ChildProcess::Options child;
    child.environment = environment();
    // Its settings stay in the desktop's folder, never in the user's home.
    const std::string home = m_folder + "/home";
    std::filesystem::create_directories(home);
    // fluxbox finds ~/.fluxbox/init through this HOME, so it must be the parent of the folder
    // written in the fluxbox branch.
    child.environment.push_back("HOME=" + home);
    child.environment.push_back("XDG_CONFIG_HOME=" + home + "/.config");
    child.logFile = log(wm);
    std::vector<std::string> arguments;
    if (wm == "openbox") {
        const std::string config = m_folder + "/openbox-rc.xml";
        // The temporary stream is closed at the end of the statement, so the file is complete on
        // disk before the window manager starts. The other configuration files below are written
        // the same way.
        std::ofstream(config) << openboxConfig(options.desktops, options.animations);
        arguments = {"--sm-disable", "--config-file", config};
    } else if (wm == "icewm") {
        const std::string config = m_folder + "/icewm";
        std::filesystem::create_directories(config);
        std::ofstream(config + "/preferences") << icewmPreferences(options.desktops, options.windowManagerPanel);
        // icewm falls back to its system-wide copy of a file it does not find in the private
        // folder. Empty files stop that, so no default keys, toolbar or menu entries come in.
        for (const char *file : {"keys", "toolbar", "menu", "programs", "winoptions"})
            std::ofstream(config + "/" + file) << "";
        // icewm learns its folder from this variable, so its argument list stays empty.
        child.environment.push_back("ICEWM_PRIVCFG=" + config);
    } else if (wm == "fluxbox") {
        const std::string config = home + "/.fluxbox";
        std::filesystem::create_directories(config);
        std::ofstream(config + "/init") << fluxboxInit(config, options.desktops, options.windowManagerPanel);
        std::ofstream(config + "/overlay") << "background: none\n";
        for (const char *file : {"keys", "apps", "menu"})
            std::ofstream(config + "/" + file) << "";
        arguments = {"-rc", config + "/init"};
    } else {
        // Thrown before any window manager process exists; the constructor then shuts down the
        // server that is already running.
        throw std::runtime_error("unknown window manager \"" + wm + "\" (openbox, icewm or fluxbox)");
    }
    // Set before the wait because awaitWindowManager uses the name in its error message and to
    // point to the log. Without a window manager it stays empty, and so does the result of
    // windowManager().
    m_windowManagerName = wm;
    m_windowManager = std::make_unique<ChildProcess>(wm, arguments, child);
    awaitWindowManager();
}

void X11TestDesktop::awaitWindowManager()
{
    // Ready once it manages a window mapped now: a window manager publishes its check window
    // before it handles new windows (openbox leaves a window mapped in between unmanaged), so the
    // test window is mapped again until it is managed.
    const RootWatch watch(m_display, XCB_EVENT_MASK_PROPERTY_CHANGE, "_NET_CLIENT_LIST");
    xcb_connection_t *c = watch.c;
    const xcb_window_t root = watch.root;
    const xcb_atom_t clientList = watch.atom;
    const xcb_window_t probe = xcb_generate_id(c);
    // The window is created unmapped; the first pass of `await` maps it. It has its own
    // connection, so it never mixes with the windows of a test.
    xcb_create_window(c, XCB_COPY_FROM_PARENT, probe, root, 0, 0, 64, 64, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    // Asks the server whether the probe is in the window manager's client list. A missing property
    // gives a reply of length zero and so counts as not listed. The limit 4096 is in 32-bit units,
    // one per window id.
    const auto listed = [&] {
        xcb_get_property_reply_t *reply =
            xcb_get_property_reply(c, xcb_get_property(c, 0, root, clientList, XCB_ATOM_WINDOW, 0, 4096), nullptr);
        bool found = false;
        if (reply) {
            const auto *ids = static_cast<const xcb_window_t *>(xcb_get_property_value(reply));
            // The length is in bytes and an id takes four: 12 bytes are 3 windows.
            const int count = xcb_get_property_value_length(reply) / 4;
            found = std::find(ids, ids + count, probe) != ids + count;
        }
        std::free(reply);
        return found;
    };
    // Waits for client-list changes until `wanted` holds, mapping the window afresh every
    // `retry` while it does not.
    const auto await = [&](const std::function<bool()> &wanted, bool remap) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Starting at the current time makes the first pass map the window immediately; after that
        // it happens about every 500 ms until the window is listed or ten seconds are over.
        auto retry = std::chrono::steady_clock::now();
        while (!wanted()) {
            const auto now = std::chrono::steady_clock::now();
            if (now >= deadline)
                return false;
            if (remap && now >= retry) {
                // Mapping a window that is already mapped does nothing, so it is unmapped first to
                // make the next map a new request that the window manager can act on. On the first
                // pass the unmap has no effect.
                xcb_unmap_window(c, probe);
                xcb_map_window(c, probe);
                // Polling the descriptor directly does not send what xcb has buffered, so without
                // this flush the map request could sit here during the wait.
                xcb_flush(c);
                retry = now + std::chrono::milliseconds(500);
            }
            // Sleeps until the next remap or the deadline, whichever is sooner; without remapping
            // only the deadline counts.
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                std::min(deadline, remap ? retry : deadline) - now);
            // The cast to milliseconds drops fractions, so 0.4 ms would become a timeout of 0 and
            // the loop would spin. The minimum of 1 ms prevents that.
            pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
            ::poll(&fd, 1, int(std::max<long>(1, left.count())));
            while (xcb_generic_event_t *event = xcb_poll_for_event(c))
                std::free(event);
        }
        return true;
    };
    const bool managed = await(listed, true);
    // The probe must not outlive the check: the wait below lasts until the window manager has
    // dropped it from the list, so callers start with a client list that does not contain it.
    xcb_destroy_window(c, probe);
    xcb_flush(c);
    const bool left = managed && await([&] { return !listed(); }, false);
    if (!managed || !left)
        throw std::runtime_error(m_windowManagerName + " did not start; see " + log(m_windowManagerName));
}

int X11TestDesktop::run(const std::string &program, const std::vector<std::string> &arguments,
                        std::chrono::milliseconds timeout)
{
    ChildProcess::Options child;
    child.environment = environment();
    // The log is named after the last path component, so "/usr/bin/xrandr" and "xrandr" both log
    // to xrandr.log.
    child.logFile = log(std::filesystem::path(program).filename().string());
    ChildProcess process(program, arguments, child);
    const auto status = process.waitForExit(timeout);
    if (!status)
        return -1;
    // The status is the raw value from wait: exit code 1 arrives as 256 and is unpacked to 1. A
    // program ended by a signal has no exit code and gives -1, the same as a time-out.
    return WIFEXITED(*status) ? WEXITSTATUS(*status) : -1;
}

std::unique_ptr<ChildProcess> X11TestDesktop::startTray()
{
    // A tray that takes the selection announces it with a MANAGER message to the root.
    const RootWatch watch(m_display, XCB_EVENT_MASK_STRUCTURE_NOTIFY, "_NET_SYSTEM_TRAY_S0");
    xcb_connection_t *c = watch.c;
    const xcb_atom_t selection = watch.atom;

    ChildProcess::Options child;
    child.environment = environment();
    child.logFile = log("trayer");
    // Started only after the watch is listening, so the tray's announcement cannot arrive before
    // anyone waits for it.
    auto tray = std::make_unique<ChildProcess>(
        "trayer", std::vector<std::string>{"--edge",        "bottom",  "--align", "right",     "--widthtype",
                                           "pixel",         "--width", "160",     "--height",  "28",
                                           "--SetDockType", "true",    "--tint",  "0xd8d8d8",  "--transparent",
                                           "true",          "--alpha", "0",       "--monitor", "0"},
        child);

    // The announcement is just the wake-up; what decides is whether the selection has an owner,
    // which is also asked once before the first wait.
    const bool owned = waitForRootEvents(c, [&] {
        xcb_get_selection_owner_reply_t *reply =
            xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr);
        const bool taken = reply && reply->owner != XCB_WINDOW_NONE;
        std::free(reply);
        return taken;
    });
    if (!owned)
        throw std::runtime_error("the tray did not start; see " + log("trayer"));
    return tray;
}

std::unique_ptr<TestClient> X11TestDesktop::startClient(const std::vector<std::string> &commands)
{
    return std::make_unique<TestClient>(*this, commands);
}

std::unique_ptr<ChildProcess> X11TestDesktop::startXterm(const std::string &title, const std::string &geometry)
{
    ChildProcess::Options child;
    child.environment = environment();
    child.logFile = log("xterm");
    // xterm runs cat instead of a shell: cat waits for input, so the window stays open and shows
    // no prompt. The call returns without waiting for the window to appear.
    return std::make_unique<ChildProcess>(
        "xterm", std::vector<std::string>{"-title", title, "-geometry", geometry, "-e", "cat"}, child);
}

TestClient::TestClient(const X11TestDesktop &desktop, const std::vector<std::string> &commands)
{
    ChildProcess::Options child;
    child.environment = desktop.environment();
    child.pipeInput = true;
    child.pipeOutput = true;
    child.logFile = desktop.folder() + "/client.log";
    m_process = std::make_unique<ChildProcess>(VANTREL_X11CLIENT_PATH, commands, child);
    // The client reports its process id as "pid N", and the first four characters are cut off to
    // read the number.
    const std::string line = expect("pid ");
    m_pid = pid_t(std::stol(line.substr(4)));
    for (const std::string &command : commands) {
        // Commands passed at start are run by the client itself, so here only the replies to the
        // "open" ones are collected. Other commands get no wait, and their answers stay available
        // to expect().
        if (command.rfind("open ", 0) != 0)
            continue;
        // For "open main 200x100" the next space is at 9, so 9 - 5 = 4 characters give "main".
        // Without options find returns npos, and the oversized count simply runs to the end of the
        // string.
        const std::string name = command.substr(5, command.find(' ', 5) - 5);
        // The space after the name keeps a reply for "a2" from being taken for "a".
        const std::string reply = expect("window " + name + " ");
        // The id is the last word of the reply and is read as hexadecimal; base 16 accepts it with
        // or without a leading 0x.
        m_windows[name] = xcb_window_t(std::stoul(reply.substr(reply.rfind(' ') + 1), nullptr, 16));
    }
}

std::string TestClient::expect(const std::string &prefix)
{
    // Answers may come in another order than asked (windows are managed in any order).
    for (auto it = m_unclaimed.begin(); it != m_unclaimed.end(); ++it)
        if (it->rfind(prefix, 0) == 0) {
            // Copied before the erase, which destroys the stored line.
            std::string line = *it;
            m_unclaimed.erase(it);
            return line;
        }
    while (true) {
        // The ten seconds apply to each line, so unrelated lines that keep arriving extend the
        // total wait.
        const auto line = m_process->readLine(std::chrono::seconds(10));
        if (!line)
            throw std::runtime_error("test client did not answer \"" + prefix + "\"");
        // Tested before the error check, so a caller can wait for a line that itself begins with
        // "error".
        if (line->rfind(prefix, 0) == 0)
            return *line;
        if (line->rfind("error", 0) == 0)
            throw std::runtime_error("test client: " + *line);
        // Set aside in order of arrival for a later call. Without this, a reply or report that
        // came early would be lost and its own wait would time out.
        m_unclaimed.push_back(*line);
    }
}

xcb_window_t TestClient::open(const std::string &name, const std::string &options)
{
    m_process->writeLine("open " + name + " " + options);
    const std::string reply = expect("window " + name + " ");
    const xcb_window_t id = xcb_window_t(std::stoul(reply.substr(reply.rfind(' ') + 1), nullptr, 16));
    m_windows[name] = id;
    return id;
}

void TestClient::close(const std::string &name)
{
    m_process->writeLine("close " + name);
    expect("closed " + name);
    // From here on window() throws std::out_of_range for this name until it is opened again.
    m_windows.erase(name);
}

std::string TestClient::ask(const std::string &command, const std::string &answer)
{
    m_process->writeLine(command);
    // Lines set aside earlier are searched first, so choose a prefix specific enough that it
    // matches only this command's answer.
    return expect(answer);
}

void TestClient::exit()
{
    m_process->writeLine("exit");
    // Waits ten seconds at most; the process object stays alive, so process() remains usable
    // afterwards.
    m_process->waitForExit(std::chrono::seconds(10));
}

} // namespace vantrel::test
