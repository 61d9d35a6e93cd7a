// One simulated running application: identity, windows, activation and reopen behaviour.
#pragma once

#include "platform/Workspace.h"
#include "platform/sim/SimWindow.h"

#include <QImage>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vantrel::sim {

class SimWorkspace;

class SimApp final : public RunningApplication {
public:
    // unavailable: reopen cannot reach it; opensWindow: answers, activates and opens a window
    // after reopenWindowDelay seconds; answersOnly: answers but no window ever comes;
    // fails: answers with an error; otherProcess: a different process answers.
    enum class Reopen { unavailable, opensWindow, answersOnly, fails, otherProcess };

    SimApp(SimWorkspace &workspace, std::int32_t pid, QString name);

    // Identity and look.
    QString name;
    QString bundleId;
    QString formerBundleId; // the identifier it was known by before, when that differs
    QString path;           // the desktop file or executable
    QImage appIcon;
    ActivationPolicy policy = ActivationPolicy::regular;

    // Behaviour.
    bool refusesActivation = false;
    bool refusesUnhide = false;
    // Every window-control request on the application and its windows fails with refused,
    // as when the application does not answer within its messaging time-out.
    bool unresponsive = false;
    // Listing the windows fails with this error (none: answers normally), or fails as malformed
    // when the list holds something other than windows.
    std::optional<WindowControlError> windowsReadError;
    bool windowsMalformed = false;
    Reopen reopen = Reopen::unavailable;
    double reopenWindowDelay = 0.5;
    Rect reopenFrame{100, 100, 800, 600};
    QString reopenTitle = QStringLiteral("New Window");
    int reopenWindowCount = 1;
    // Runs after the application accepted an activation.
    std::function<void(SimApp &)> onActivate;
    std::optional<float> messagingTimeout;

    // Adds an open window at the end of the application's window list (accessibility coordinates).
    SimWindow &addWindow(Rect frame, std::optional<QString> title = QStringLiteral("Window"));
    // Open windows in list order.
    std::vector<SimWindow *> windows() const;
    // Every window ever added, closed ones included.
    const std::vector<std::shared_ptr<SimWindow>> &allWindows() const { return m_windows; }
    // The process ends: its windows close and it leaves the running list.
    void terminate();

    int activations() const { return m_activations; }
    int unhides() const { return m_unhides; }
    int reopens() const { return m_reopens; }
    void countReopen() { ++m_reopens; }

    std::int32_t processIdentifier() const override { return m_pid; }
    bool isTerminated() const override { return m_terminated; }
    ActivationPolicy activationPolicy() const override { return policy; }
    QString bundleIdentifier() const override { return bundleId; }
    QString formerBundleIdentifier() const override { return formerBundleId; }
    QString bundlePath() const override { return path; }
    QString localizedName() const override { return name; }
    QImage icon() const override { return appIcon; }
    bool unhide() override;
    bool activate() override;

private:
    SimWorkspace &m_workspace;
    std::int32_t m_pid;
    bool m_terminated = false;
    int m_activations = 0;
    int m_unhides = 0;
    int m_reopens = 0;
    std::vector<std::shared_ptr<SimWindow>> m_windows;
};

} // namespace vantrel::sim
