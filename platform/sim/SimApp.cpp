// One simulated running application: identity, windows, activation and reopen behaviour.
#include "platform/sim/SimApp.h"

#include "platform/sim/SimWorkspace.h"

namespace vantrel::sim {

// Keeps one simulated application's windows and counters, and tells the workspace when it comes to
// the front or ends. Closed windows stay owned here, so pointers from windows() remain valid while
// the application lives. After terminate() it refuses to activate or unhide.
SimApp::SimApp(SimWorkspace &workspace, std::int32_t pid, QString name)
    : name(std::move(name)), m_workspace(workspace), m_pid(pid)
{
}

SimWindow &SimApp::addWindow(Rect frame, std::optional<QString> title)
{
    auto window = std::make_shared<SimWindow>(m_workspace.nextWindowId(), m_pid, frame, &m_workspace.displays());
    window->title = std::move(title);
    // A window added after the end is closed at once, yet still kept in allWindows().
    if (m_terminated)
        window->close();
    m_windows.push_back(window);
    return *window;
}

std::vector<SimWindow *> SimApp::windows() const
{
    std::vector<SimWindow *> open;
    for (const auto &w : m_windows) {
        if (w->isOpen())
            open.push_back(w.get());
    }
    return open;
}

void SimApp::terminate()
{
    if (m_terminated)
        return;
    m_terminated = true;
    for (const auto &w : m_windows)
        w->close();
    // The workspace is told last and once, after the windows have been closed.
    m_workspace.appTerminated(*this);
}

bool SimApp::unhide()
{
    if (m_terminated || refusesUnhide)
        return false;
    ++m_unhides;
    return true;
}

bool SimApp::activate()
{
    if (m_terminated || refusesActivation)
        return false;
    ++m_activations;
    m_workspace.setFrontmost(m_pid);
    // The count and the frontmost application are already updated when the callback runs.
    if (onActivate)
        onActivate(*this);
    return true;
}

} // namespace vantrel::sim
