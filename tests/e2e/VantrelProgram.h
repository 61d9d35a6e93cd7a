// The real Vantrel program on the private test desktop, with preferences of its own.
#pragma once

#include "tests/x11support/ChildProcess.h"

#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vantrel::test {

class X11Probe;
class X11TestDesktop;

class VantrelProgram final {
public:
    struct Options {
        // The monitor ("M2") the launcher opens on, remembered in the preferences before the start.
        std::optional<std::string> destination;
        // NAME=VALUE entries added to the desktop's environment (a session bus, data folders).
        std::vector<std::string> environment;
        // Whether the constructor waits for the shortcut; a benchmark timing the start watches itself.
        bool waitForShortcut = true;
    };

    // Writes the preferences, starts the program and waits (unless told not to) until it holds its
    // launcher shortcut (Super+Shift+Space). Throws std::runtime_error with the reason and the log's path.
    VantrelProgram(X11TestDesktop &desktop, X11Probe &probe, const Options &options);
    // Ends the program.
    ~VantrelProgram();
    VantrelProgram(const VantrelProgram &) = delete;
    VantrelProgram &operator=(const VantrelProgram &) = delete;

    pid_t pid() const { return m_process->pid(); }
    bool isRunning() { return m_process->isRunning(); }
    const std::string &logPath() const { return m_log; }
    // When the process was started (after the preferences were written).
    std::chrono::steady_clock::time_point startTime() const { return m_started; }

    // The program's managed windows that are on screen now (its panels), in client-list order;
    // among the `newest` clients only when given (a window manager lists the latest mapped last).
    std::vector<xcb_window_t> shownWindows(std::size_t newest = SIZE_MAX);
    // The program's shown window with that title, if any.
    std::optional<xcb_window_t> shownWindow(const std::string &title);
    // Whether the active window is one of the program's.
    bool isActive();

    // Whether another client can take the launcher shortcut's key grab now; asked atomically (the
    // server is grabbed meanwhile), so the program's own registration is never disturbed.
    static bool shortcutIsFree(X11Probe &probe);

private:
    X11Probe &m_probe;
    std::string m_folder;
    std::string m_log;
    std::unique_ptr<ChildProcess> m_process;
    std::chrono::steady_clock::time_point m_started;
};

} // namespace vantrel::test
