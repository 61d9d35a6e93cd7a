// A private X11 desktop for tests and benchmarks: Xvfb with RandR monitors, openbox, test clients.
#include "tests/x11support/X11TestDesktop.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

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

// openbox's settings for tests: one desktop, no key bindings (no grabs that tests could collide
// with), and no iconify animation, which makes geometry read wrong around minimize and restore.
const char *const openboxConfig = R"(<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <focus><focusNew>yes</focusNew><followMouse>no</followMouse></focus>
  <placement><policy>Smart</policy><center>yes</center><monitor>Primary</monitor></placement>
  <theme><name>Clearlooks</name><titleLayout>NLIMC</titleLayout><keepBorder>yes</keepBorder>
    <animateIconify>no</animateIconify></theme>
  <desktops><number>1</number><firstdesk>1</firstdesk></desktops>
  <resize><drawContents>yes</drawContents></resize>
  <keyboard></keyboard>
  <mouse></mouse>
  <applications></applications>
</openbox_config>
)";

std::string makeFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "vantrel-x11-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a temporary folder");
    std::filesystem::create_directory(pattern + "/runtime");
    std::filesystem::permissions(pattern + "/runtime", std::filesystem::perms::owner_all);
    return pattern;
}

std::string monitorGeometry(const MonitorSpec &m)
{
    // Physical size for 96 dpi: 1920 px is 508 mm.
    const int widthMm = m.width * 254 / 960, heightMm = m.height * 254 / 960;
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
        pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
        if (left.count() <= 0 || ::poll(&fd, 1, int(left.count())) <= 0)
            return ready();
        while (xcb_generic_event_t *event = xcb_poll_for_event(c))
            std::free(event);
    }
    return true;
}

} // namespace

X11TestDesktop::X11TestDesktop() : X11TestDesktop(Options{})
{
}

X11TestDesktop::X11TestDesktop(Options options) : m_folder(makeFolder())
{
    try {
        startServer(options);
        setMonitors(options);
        if (options.windowManager)
            startWindowManager();
    } catch (...) {
        m_keepLogs = true;
        m_windowManager.reset();
        m_server.reset();
        throw;
    }
}

X11TestDesktop::~X11TestDesktop()
{
    m_bus.reset();
    m_windowManager.reset();
    m_server.reset();
    if (!m_keepLogs && std::getenv("VANTREL_KEEP_X11_LOGS") == nullptr) {
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
}

std::vector<std::string> X11TestDesktop::environment() const
{
    std::vector<std::string> result{"DISPLAY=" + m_display, "XDG_RUNTIME_DIR=" + m_folder + "/runtime"};
    if (!m_busAddress.empty())
        result.push_back("DBUS_SESSION_BUS_ADDRESS=" + m_busAddress);
    return result;
}

std::string X11TestDesktop::startSessionBus()
{
    if (!m_busAddress.empty())
        return m_busAddress;
    ChildProcess::Options child;
    child.environment = environment();
    child.pipeOutput = true;
    child.logFile = log("dbus");
    m_bus = std::make_unique<ChildProcess>("dbus-daemon",
                                           std::vector<std::string>{"--session", "--nofork", "--nopidfile",
                                                                    "--print-address=1",
                                                                    "--address=unix:path=" + m_folder + "/runtime/bus"},
                                           child);
    // The daemon prints its address once it listens.
    const auto address = m_bus->readLine(std::chrono::seconds(10));
    if (!address || address->empty())
        throw std::runtime_error("dbus-daemon did not start; see " + log("dbus"));
    m_busAddress = *address;
    return m_busAddress;
}

void X11TestDesktop::startServer(const Options &options)
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    ChildProcess::Options child;
    child.keepDescriptor = fds[1];
    child.logFile = log("xvfb");
    const std::string screen = std::to_string(options.screenWidth) + "x" + std::to_string(options.screenHeight) + "x24";
    // -noreset: without it the server resets when its last client leaves and forgets the monitors.
    m_server = std::make_unique<ChildProcess>("Xvfb",
                                              std::vector<std::string>{"-displayfd", std::to_string(fds[1]), "-screen",
                                                                       "0", screen, "-nolisten", "tcp", "-noreset"},
                                              child);
    ::close(fds[1]);
    // The server writes its display number once it accepts connections.
    std::string number;
    pollfd fd{fds[0], POLLIN, 0};
    while (number.find('\n') == std::string::npos) {
        if (::poll(&fd, 1, 10000) <= 0)
            break;
        char chunk[32];
        const ssize_t n = ::read(fds[0], chunk, sizeof chunk);
        if (n <= 0)
            break;
        number.append(chunk, std::size_t(n));
    }
    ::close(fds[0]);
    if (number.find('\n') == std::string::npos)
        throw std::runtime_error("Xvfb did not start; see " + log("xvfb"));
    m_display = ":" + number.substr(0, number.find('\n'));
}

void X11TestDesktop::setMonitors(const Options &options)
{
    // The first monitor takes the server's one output; the others name none (two monitors both
    // naming none would leave a third one, the whole screen).
    bool first = true;
    for (const MonitorSpec &m : options.monitors) {
        const int status = run("xrandr", {"--setmonitor", m.name, monitorGeometry(m), first ? "screen" : "none"});
        if (status != 0)
            throw std::runtime_error("xrandr --setmonitor " + m.name + " failed; see " + log("xrandr"));
        first = false;
    }
}

void X11TestDesktop::startWindowManager()
{
    const std::string config = m_folder + "/openbox-rc.xml";
    std::ofstream(config) << openboxConfig;

    xcb_connection_t *c = xcb_connect(m_display.c_str(), nullptr);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        throw std::runtime_error("cannot connect to " + m_display);
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    // WORKAROUND: openbox publishes _NET_SUPPORTING_WM_CHECK before it manages new windows (a window
    // mapped right after it can stay unmanaged); its --startup command runs once it is ready, and
    // sets this property.
    const char *name = "_VANTREL_WM_READY";
    xcb_intern_atom_reply_t *atomReply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::strlen(name), name), nullptr);
    const xcb_atom_t check = atomReply ? atomReply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(atomReply);

    ChildProcess::Options child;
    child.environment = environment();
    child.logFile = log("openbox");
    m_windowManager = std::make_unique<ChildProcess>(
        "openbox",
        std::vector<std::string>{"--sm-disable", "--config-file", config, "--startup",
                                 "xprop -root -f _VANTREL_WM_READY 32c -set _VANTREL_WM_READY 1"},
        child);

    // Ready when openbox publishes its check window: wait for that property, not for a time.
    const bool ready = waitForRootEvents(c, [&] {
        xcb_get_property_reply_t *reply =
            xcb_get_property_reply(c, xcb_get_property(c, 0, root, check, XCB_ATOM_CARDINAL, 0, 1), nullptr);
        const bool published = reply && xcb_get_property_value_length(reply) == 4;
        std::free(reply);
        return published;
    });
    xcb_disconnect(c);
    if (!ready)
        throw std::runtime_error("openbox did not start; see " + log("openbox"));
}

int X11TestDesktop::run(const std::string &program, const std::vector<std::string> &arguments,
                        std::chrono::milliseconds timeout)
{
    ChildProcess::Options child;
    child.environment = environment();
    child.logFile = log(std::filesystem::path(program).filename().string());
    ChildProcess process(program, arguments, child);
    const auto status = process.waitForExit(timeout);
    if (!status)
        return -1;
    return WIFEXITED(*status) ? WEXITSTATUS(*status) : -1;
}

std::unique_ptr<ChildProcess> X11TestDesktop::startTray()
{
    xcb_connection_t *c = xcb_connect(m_display.c_str(), nullptr);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        throw std::runtime_error("cannot connect to " + m_display);
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    // A tray that takes the selection announces it with a MANAGER message to the root.
    const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    const char *name = "_NET_SYSTEM_TRAY_S0";
    xcb_intern_atom_reply_t *atomReply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::strlen(name), name), nullptr);
    const xcb_atom_t selection = atomReply ? atomReply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(atomReply);

    ChildProcess::Options child;
    child.environment = environment();
    child.logFile = log("trayer");
    auto tray = std::make_unique<ChildProcess>(
        "trayer", std::vector<std::string>{"--edge",        "bottom",  "--align", "right",     "--widthtype",
                                           "pixel",         "--width", "160",     "--height",  "28",
                                           "--SetDockType", "true",    "--tint",  "0xd8d8d8",  "--transparent",
                                           "true",          "--alpha", "0",       "--monitor", "0"},
        child);

    const bool owned = waitForRootEvents(c, [&] {
        xcb_get_selection_owner_reply_t *reply =
            xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr);
        const bool taken = reply && reply->owner != XCB_WINDOW_NONE;
        std::free(reply);
        return taken;
    });
    xcb_disconnect(c);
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
    const std::string line = expect("pid ");
    m_pid = pid_t(std::stol(line.substr(4)));
    for (const std::string &command : commands) {
        if (command.rfind("open ", 0) != 0)
            continue;
        const std::string name = command.substr(5, command.find(' ', 5) - 5);
        const std::string reply = expect("window " + name + " ");
        m_windows[name] = xcb_window_t(std::stoul(reply.substr(reply.rfind(' ') + 1), nullptr, 16));
    }
}

std::string TestClient::expect(const std::string &prefix)
{
    // Answers may come in another order than asked (windows are managed in any order).
    for (auto it = m_unclaimed.begin(); it != m_unclaimed.end(); ++it)
        if (it->rfind(prefix, 0) == 0) {
            std::string line = *it;
            m_unclaimed.erase(it);
            return line;
        }
    while (true) {
        const auto line = m_process->readLine(std::chrono::seconds(10));
        if (!line)
            throw std::runtime_error("test client did not answer \"" + prefix + "\"");
        if (line->rfind(prefix, 0) == 0)
            return *line;
        if (line->rfind("error", 0) == 0)
            throw std::runtime_error("test client: " + *line);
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
    m_windows.erase(name);
}

void TestClient::exit()
{
    m_process->writeLine("exit");
    m_process->waitForExit(std::chrono::seconds(10));
}

} // namespace vantrel::test
