// vantrel-x11desktop: runs a command on a private two-monitor X11 desktop and cleans up after it.
//
//   vantrel-x11desktop [--wm openbox|icewm|fluxbox] [--desktops N] [--panel] [--clients N] [--windows K]
//                      [--xterm] [--tray] [--keep-logs] [--] [COMMAND ARGS...]
// Without a command it prints the display and waits until interrupted.
#include "tests/x11support/X11TestDesktop.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <iostream>

using namespace vantrel::test;

namespace {

// Turns the command line into desktop options and a command, starts the desktop with its optional
// clients, tray and terminal, then runs the command there or waits for a signal. The signal
// handler only sets a flag, which the waiting loops test, so main leaves by a normal return and
// the destructors of the child processes and the desktop run.
volatile sig_atomic_t interrupted = 0;

void onSignal(int)
{
    interrupted = 1;
}

} // namespace

int main(int argc, char **argv)
{
    int clients = 0, windowsPerClient = 4;
    bool xterm = false, tray = false, keepLogs = false;
    X11TestDesktop::Options options;
    std::vector<std::string> command;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--wm" && i + 1 < argc)
            options.windowManager = argv[++i];
        else if (arg == "--desktops" && i + 1 < argc)
            options.desktops = std::stoi(argv[++i]);
        else if (arg == "--panel")
            options.windowManagerPanel = true;
        else if (arg == "--clients" && i + 1 < argc)
            clients = std::stoi(argv[++i]);
        else if (arg == "--windows" && i + 1 < argc)
            windowsPerClient = std::stoi(argv[++i]);
        else if (arg == "--xterm")
            xterm = true;
        else if (arg == "--tray")
            tray = true;
        else if (arg == "--keep-logs")
            keepLogs = true;
        else if (arg == "--") {
            // What follows the separator is taken as it is, so a command may start with a word
            // that is also an option here.
            command.assign(argv + i + 1, argv + argc);
            break;
        } else {
            command.assign(argv + i, argv + argc);
            break;
        }
    }

    // Installed before the desktop exists: the default action of these signals would end the
    // process without running the destructors.
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);

    try {
        X11TestDesktop desktop(options);
        if (keepLogs)
            desktop.keepLogs();
        // Declared after the desktop, as are the tray and the terminal, so they are destroyed
        // first, while the desktop still exists.
        std::vector<std::unique_ptr<TestClient>> running;
        for (int c = 0; c < clients; ++c) {
            std::vector<std::string> commands;
            // Windows of a client step 30 pixels to the right, clients 20 down: client index 1,
            // window index 2 gives pos=120,80. The vertical step wraps at 600, so client index 30
            // starts at 60 again.
            for (int w = 0; w < windowsPerClient; ++w)
                commands.push_back("open w" + std::to_string(w) + " size=640x480 pos=" + std::to_string(60 + 30 * w)
                                   + "," + std::to_string(60 + 20 * c % 600) + " title=Client " + std::to_string(c + 1)
                                   + " window " + std::to_string(w + 1));
            running.push_back(desktop.startClient(commands));
        }
        std::unique_ptr<ChildProcess> trayProcess;
        if (tray)
            trayProcess = desktop.startTray();
        std::unique_ptr<ChildProcess> term;
        if (xterm)
            term = desktop.startXterm("xterm on the test desktop");

        if (command.empty()) {
            std::cout << "DISPLAY=" << desktop.display() << "  (logs in " << desktop.folder()
                      << "; Ctrl+C ends the desktop)" << std::endl;
            while (!interrupted)
                ::pause();
            return 0;
        }
        ChildProcess::Options child;
        child.environment = desktop.environment();
        child.inheritOutput = true;
        child.personsCommand = true;
        ChildProcess process(command.front(), {command.begin() + 1, command.end()}, child);
        std::optional<int> status;
        // The short wait lets the loop notice an interrupt within about 200 ms.
        while (!status && !interrupted)
            status = process.waitForExit(std::chrono::milliseconds(200));
        if (!status)
            return 130;
        // A command killed by signal 9 gives 137, as a shell reports it.
        return WIFEXITED(*status) ? WEXITSTATUS(*status) : 128 + WTERMSIG(*status);
    } catch (const std::exception &error) {
        std::cerr << "vantrel-x11desktop: " << error.what() << std::endl;
        return 1;
    }
}
