// A private X11 desktop for tests and benchmarks: Xvfb with RandR monitors, a window manager
// (openbox, icewm or fluxbox), test clients.
#pragma once

#include "tests/x11support/ChildProcess.h"

#include <xcb/xcb.h>

#include <chrono>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vantrel::test {

struct MonitorLayout {
    std::string name;
    int x = 0, y = 0, width = 0, height = 0;
};

class TestClient;

class X11TestDesktop final {
public:
    struct Options {
        int screenWidth = 3840;
        int screenHeight = 1080;
        std::vector<MonitorLayout> monitors{{"M1", 0, 0, 1920, 1080}, {"M2", 1920, 0, 1920, 1080}};
        // "openbox", "icewm", "fluxbox", or empty for none.
        std::string windowManager = defaultWindowManager();
        // Desktops (workspaces) the window manager offers.
        int desktops = 1;
        // The window manager's own panel (icewm's task bar, fluxbox's toolbar; openbox has none).
        bool windowManagerPanel = false;
        // openbox animates minimizing and restoring, as it does by default (off in the tests:
        // geometry reads wrong while the animation runs).
        bool animations = false;
    };
    // $VANTREL_X11_WM, else openbox: each x11 test runs once per window manager.
    static std::string defaultWindowManager();

    // Starts the server, sets the monitors, starts the window manager configured alike for each
    // (no key bindings, no animations, the desktops asked for) and waits until it manages new
    // windows. Throws std::runtime_error with the reason (and the log folder) when anything fails.
    explicit X11TestDesktop(Options options);
    X11TestDesktop();
    // Ends every process it started, newest first.
    ~X11TestDesktop();
    X11TestDesktop(const X11TestDesktop &) = delete;
    X11TestDesktop &operator=(const X11TestDesktop &) = delete;

    const std::string &display() const { return m_display; }
    // Ends the X server at once, as a crash or a closed session would; its clients lose it.
    void killServer();
    const std::string &windowManager() const { return m_windowManagerName; }
    // DISPLAY and a private XDG_RUNTIME_DIR, for processes started on this desktop.
    std::vector<std::string> environment() const;
    const std::string &folder() const { return m_folder; }
    // Keeps the logs folder after the desktop ends (call when a test failed).
    void keepLogs() { m_keepLogs = true; }

    // The project's test client, started with the given commands.
    std::unique_ptr<TestClient> startClient(const std::vector<std::string> &commands = {});
    // xterm as a foreign client, with the given title.
    std::unique_ptr<ChildProcess> startXterm(const std::string &title, const std::string &geometry = "80x24+100+100");
    // A system tray (trayer, the XEmbed tray) along the bottom of M1; returns once it owns the
    // tray selection of screen 0. Throws std::runtime_error when it does not start.
    std::unique_ptr<ChildProcess> startTray();
    // Starts a private D-Bus session bus (once) and returns its address; from then on it is
    // part of environment().
    std::string startSessionBus();
    // Runs a program on this desktop and waits for it; its exit status.
    int run(const std::string &program, const std::vector<std::string> &arguments,
            std::chrono::milliseconds timeout = std::chrono::seconds(10));

private:
    void startServer(const Options &options);
    void setMonitors(const Options &options);
    void startWindowManager(const Options &options);
    void awaitWindowManager();
    std::string log(const std::string &name) const { return m_folder + "/" + name + ".log"; }

    std::string m_folder;
    std::string m_display;
    bool m_keepLogs = false;
    std::unique_ptr<ChildProcess> m_server;
    std::unique_ptr<ChildProcess> m_windowManager;
    std::string m_windowManagerName;
    std::unique_ptr<ChildProcess> m_bus;
    std::string m_busAddress;
};

// The test client process: opens and closes windows on command.
class TestClient final {
public:
    TestClient(const X11TestDesktop &desktop, const std::vector<std::string> &commands);

    // The pid the client reported (its own).
    pid_t pid() const { return m_pid; }
    // Opens a window and waits until the window manager manages it; throws on time-out.
    xcb_window_t open(const std::string &name, const std::string &options = {});
    xcb_window_t window(const std::string &name) const { return m_windows.at(name); }
    // Destroys the window; returns after the client's round trip.
    void close(const std::string &name);
    // Sends any other command and waits for the answer starting with `answer`; returns it.
    std::string ask(const std::string &command, const std::string &answer);
    // Waits for a line the client reports by itself ("destroyed NAME"); throws on time-out.
    std::string expectReport(const std::string &prefix) { return expect(prefix); }
    // Asks the client to exit and waits for it.
    void exit();
    ChildProcess &process() { return *m_process; }

private:
    std::string expect(const std::string &prefix);

    std::unique_ptr<ChildProcess> m_process;
    pid_t m_pid = 0;
    std::map<std::string, xcb_window_t> m_windows;
    std::list<std::string> m_unclaimed;
};

} // namespace vantrel::test
