// The simulated workspace: running applications, the frontmost one, activation notices and reopen.
#include "platform/sim/SimWorkspace.h"

namespace vantrel::sim {

SimWorkspace::SimWorkspace(Executor &executor, SimDisplays &displays, std::int32_t ownPid)
    : m_executor(executor), m_displays(displays), m_ownPid(ownPid)
{
}

// The workspace keeps shared ownership and does not drop entries when an application ends, so the
// returned reference stays valid as long as the workspace. A pid already in the list is accepted;
// lookups by pid then find the newer entry.
SimApp &SimWorkspace::addApp(std::int32_t pid, QString name)
{
    auto app = std::make_shared<SimApp>(*this, pid, std::move(name));
    m_apps.push_back(app);
    return *app;
}

std::shared_ptr<SimApp> SimWorkspace::shared(std::int32_t pid) const
{
    // The latest process with the pid wins: a pid may be reused after a process ended.
    for (auto it = m_apps.rbegin(); it != m_apps.rend(); ++it) {
        if ((*it)->processIdentifier() == pid)
            return *it;
    }
    return nullptr;
}

SimApp *SimWorkspace::app(std::int32_t pid) const
{
    return shared(pid).get();
}

SimWindow *SimWorkspace::window(std::uint64_t id) const
{
    for (const auto &app : m_apps) {
        for (const auto &w : app->allWindows()) {
            if (w->id() == id)
                return w.get();
        }
    }
    return nullptr;
}

void SimWorkspace::setFrontmost(std::optional<std::int32_t> pid)
{
    if (m_frontmost == pid)
        return;
    m_frontmost = pid;
    // Posted once for each change, not merged: going from 501 to 600 and back before the next turn
    // still delivers both pids, in that order.
    m_activations.post(m_executor, pid);
}

// Clears the frontmost pid without posting an activation notice, and no other application takes
// its place.
void SimWorkspace::appTerminated(SimApp &app)
{
    if (m_frontmost == app.processIdentifier())
        m_frontmost.reset();
}

std::vector<RunningApplicationPtr> SimWorkspace::runningApplications()
{
    std::vector<RunningApplicationPtr> running;
    for (const auto &app : m_apps) {
        if (!app->isTerminated())
            running.push_back(app);
    }
    return running;
}

RunningApplicationPtr SimWorkspace::application(std::int32_t pid)
{
    auto app = shared(pid);
    if (!app || app->isTerminated())
        return nullptr;
    return app;
}

RunningApplicationPtr SimWorkspace::frontmostApplication()
{
    return m_frontmost ? application(*m_frontmost) : nullptr;
}

Subscription SimWorkspace::subscribeApplicationsChanged(std::function<void()> onChange)
{
    return m_applicationsChanged.subscribe(std::move(onChange));
}

void SimWorkspace::announceApplicationsChanged()
{
    // Announcements made before the notice's turn merge into one.
    m_applicationsChanged.postLatest(m_executor);
}

Subscription SimWorkspace::subscribeActivations(std::function<void(std::optional<std::int32_t>)> onActivate)
{
    return m_activations.subscribe(std::move(onActivate));
}

bool SimWorkspace::canReopen(const RunningApplicationPtr &app)
{
    auto *sim = app ? dynamic_cast<SimApp *>(app.get()) : nullptr;
    return sim && !sim->isTerminated() && sim->reopen != SimApp::Reopen::unavailable;
}

void SimWorkspace::reopen(const RunningApplicationPtr &app,
                          std::function<void(std::optional<std::int32_t> pid, QString error)> completion)
{
    auto sim = std::dynamic_pointer_cast<SimApp>(app);
    // Counted before the checks, so an attempt on a terminated or unavailable application counts
    // too.
    if (sim)
        sim->countReopen();
    if (!sim || sim->isTerminated() || sim->reopen == SimApp::Reopen::unavailable) {
        m_executor.post(
            [completion] { completion(std::nullopt, QStringLiteral("The application cannot be reached.")); });
        return;
    }
    switch (sim->reopen) {
    case SimApp::Reopen::fails:
        m_executor.post([completion] { completion(std::nullopt, QStringLiteral("The application did not answer.")); });
        return;
    case SimApp::Reopen::otherProcess: {
        // Pid 501 answers as 100501. No application is added for that pid, and the frontmost one
        // stays as it was.
        const std::int32_t other = sim->processIdentifier() + 100000;
        m_executor.post([completion, other] { completion(other, QString()); });
        return;
    }
    case SimApp::Reopen::answersOnly:
    case SimApp::Reopen::opensWindow:
    case SimApp::Reopen::unavailable:
        break;
    }
    const std::int32_t pid = sim->processIdentifier();
    std::weak_ptr<SimApp> weak = sim;
    // The frontmost pid changes before the completion runs, so the completion already sees it. If
    // the application ended in the meantime, the completion still gets its pid but the frontmost
    // one is left alone. The weak pointer keeps queued work from prolonging the application's
    // life.
    m_executor.post([this, weak, pid, completion] {
        if (auto target = weak.lock(); target && !target->isTerminated())
            setFrontmost(pid);
        completion(pid, QString());
    });
    if (sim->reopen != SimApp::Reopen::opensWindow)
        return;
    // The delay counts from the call, not from the answer. Count, frame and title are read when
    // the timer fires, so they may still change until then. Three windows with a frame at (100,
    // 50) open at (100, 50), (130, 80) and (160, 110).
    m_executor.scheduleAfter(sim->reopenWindowDelay, [weak] {
        auto target = weak.lock();
        if (!target || target->isTerminated())
            return;
        for (int i = 0; i < target->reopenWindowCount; ++i) {
            Rect frame = target->reopenFrame;
            frame.x += 30 * i;
            frame.y += 30 * i;
            target->addWindow(frame, target->reopenTitle);
        }
    });
}

} // namespace vantrel::sim
