// The simulated workspace: running applications, the frontmost one, activation notices and reopen.
#pragma once

#include "core/runtime/Executor.h"
#include "platform/ObserverList.h"
#include "platform/Workspace.h"
#include "platform/sim/SimApp.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace vantrel::sim {

class SimDisplays;

class SimWorkspace final : public Workspace {
public:
    SimWorkspace(Executor &executor, SimDisplays &displays, std::int32_t ownPid);

    // Adds a running application at the end of the system order.
    SimApp &addApp(std::int32_t pid, QString name);
    // Any application ever added with this pid, terminated ones included; null when none.
    SimApp *app(std::int32_t pid) const;
    // The window with this id, open or closed; null when none.
    SimWindow *window(std::uint64_t id) const;
    // The user brings an application to the front (none: no application is frontmost).
    void setFrontmost(std::optional<std::int32_t> pid);
    std::optional<std::int32_t> frontmostPid() const { return m_frontmost; }

    // Used by SimApp.
    std::uint64_t nextWindowId() { return m_nextWindowId++; }
    SimDisplays &displays() { return m_displays; }
    void appTerminated(SimApp &app);
    Executor &executor() { return m_executor; }

    std::vector<RunningApplicationPtr> runningApplications() override;
    RunningApplicationPtr application(std::int32_t pid) override;
    RunningApplicationPtr frontmostApplication() override;
    std::int32_t ownProcessIdentifier() const override { return m_ownPid; }
    Subscription subscribeActivations(std::function<void(std::optional<std::int32_t>)> onActivate) override;
    Subscription subscribeApplicationsChanged(std::function<void()> onChange) override;
    // Tests: a change only a later look sees (as a bus answer coming in), posted like the system's.
    void announceApplicationsChanged();
    void reopen(const RunningApplicationPtr &app,
                std::function<void(std::optional<std::int32_t> pid, QString error)> completion) override;
    bool canReopen(const RunningApplicationPtr &app) override;
    // Simulated applications have one name each; the language is only kept for tests to read.
    void setNameLanguage(const QString &language) override { m_nameLanguage = language; }
    const QString &nameLanguage() const { return m_nameLanguage; }
    bool hasWindowManager() override { return m_windowManager; }
    // Tests: the desktop without a window manager.
    void setWindowManager(bool runs) { m_windowManager = runs; }

private:
    std::shared_ptr<SimApp> shared(std::int32_t pid) const;

    Executor &m_executor;
    SimDisplays &m_displays;
    std::int32_t m_ownPid;
    bool m_windowManager = true;
    std::uint64_t m_nextWindowId = 0x400001;
    std::vector<std::shared_ptr<SimApp>> m_apps;
    std::optional<std::int32_t> m_frontmost;
    ObserverList<std::optional<std::int32_t>> m_activations; // posted, like the system's notices
    ObserverList<> m_applicationsChanged;
    QString m_nameLanguage;
};

} // namespace vantrel::sim
