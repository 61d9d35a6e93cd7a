// Software updates: starts the updater when the build's feed settings are valid, mirrors its state
// for the menus, and keeps every update session away from a running window operation.
#include "Vantrel/services/UpdateService.h"

#include "core/runtime/Cancellation.h"
#include "core/runtime/Sleep.h"
#include "Vantrel/services/L10n.h"

#include <QtGlobal>

namespace vantrel {

UpdateService::UpdateService(Executor &executor, UpdaterFactory makeUpdater)
    : m_executor(executor), m_makeUpdater(std::move(makeUpdater))
{
}

UpdateService::~UpdateService()
{
    m_immediateCheckTask.cancel();
    m_presentationTask.cancel();
}

UpdateCheckRefusal UpdateService::refusal()
{
    return {QLatin1StringView(refusalDomain), refusalCode,
            L10n::tr("Wait for the window to finish moving, then try again.")};
}

void UpdateService::start(const BundleInfo &bundle)
{
    if (m_controller)
        return;
    std::optional<UpdateConfiguration> configuration;
    try {
        configuration.emplace(bundle.updateFeedURL, bundle.updatePublicKey);
    } catch (const UpdateConfiguration::Error &) {
        return; // a build without a usable feed never contacts one
    }
    m_controller = m_makeUpdater(*configuration, *this, *this);
    if (!m_controller)
        return;
    m_isConfigured = true;
    emit isConfiguredChanged(true);

    setCanCheck(m_controller->canCheck());
    m_canCheckObservation = m_controller->subscribeCanCheck([this](bool value) { setCanCheck(value); });
    setSessionInProgress(m_controller->sessionInProgress());
    m_sessionObservation =
        m_controller->subscribeSessionInProgress([this](bool value) { setSessionInProgress(value); });
    // The initial value counts: a launch with automatic checks on marks one immediate check.
    automaticallyChecksDidChange(m_controller->automaticallyChecks());
    m_preferenceObservation =
        m_controller->subscribeAutomaticallyChecks([this](bool value) { automaticallyChecksDidChange(value); });

    if (const std::optional<QString> error = m_controller->start())
        qWarning("vantrel: the updater did not start: %s", qUtf8Printable(*error));
}

void UpdateService::checkForUpdates()
{
    if (!m_canCheck || !mayBeginUpdate())
        return;
    activateApplication();
    if (m_controller)
        m_controller->checkForUpdates();
}

void UpdateService::setAutomaticallyChecks(bool enabled)
{
    if (m_isConfigured && m_controller)
        m_controller->setAutomaticallyChecks(enabled);
}

void UpdateService::setCanCheck(bool value)
{
    if (value == m_canCheck)
        return;
    m_canCheck = value;
    emit canCheckChanged(value);
}

void UpdateService::setSessionInProgress(bool value)
{
    if (value == m_sessionInProgress)
        return;
    m_sessionInProgress = value;
    emit sessionInProgressChanged(value);
}

void UpdateService::automaticallyChecksDidChange(bool value)
{
    const bool changed = value != m_automaticallyChecks;
    m_automaticallyChecks = value;
    m_immediateCheck.setEnabled(value);
    scheduleImmediateCheck();
    if (changed)
        emit automaticallyChecksChanged(value);
}

void UpdateService::scheduleImmediateCheck()
{
    if (!m_immediateCheck.isPending) {
        m_immediateCheckTask.cancel();
        m_immediateCheckTask = {};
        return;
    }
    if (m_immediateCheckTask.isRunning())
        return; // one loop at most
    std::stop_source stop;
    m_immediateCheckTask = spawn(immediateCheckLoop(this, &m_executor, stop.get_token()), stop);
}

Task<void> UpdateService::immediateCheckLoop(QPointer<UpdateService> service, Executor *executor, std::stop_token stop)
{
    for (;;) {
        checkCancellation(stop);
        co_await sleepFor(*executor, pollInterval, stop);
        if (!service)
            co_return;
        if (!service->m_immediateCheck.isPending) {
            service->m_immediateCheckTask = {};
            co_return;
        }
        // The mark is cleared only when the check is allowed, so a refused one keeps this polling.
        service->immediateCheckTick();
    }
}

void UpdateService::immediateCheckTick()
{
    if (!m_controller)
        return;
    const bool updaterReady = m_controller->canCheck();
    const bool inSession = m_controller->sessionInProgress();
    const bool idle = mayBeginUpdate();
    if (m_immediateCheck.canBegin(updaterReady, inSession, idle))
        m_controller->checkForUpdatesInBackground();
}

std::optional<UpdateCheckRefusal> UpdateService::mayPerformCheck(UpdateCheckKind kind)
{
    if (mayBeginUpdate()) {
        m_immediateCheck.didBeginCheck();
        prepareForUpdate();
        return std::nullopt;
    }
    if (kind == UpdateCheckKind::background) {
        // Runs again once the program is idle, when automatic checks are on.
        m_immediateCheck.deferBackgroundCheck();
        scheduleImmediateCheck();
    }
    return refusal();
}

bool UpdateService::shouldHandleShowingScheduledUpdate(const AvailableUpdate &, bool)
{
    return false; // scheduled updates wait here until the program is idle
}

void UpdateService::willHandleShowingUpdate(bool, const AvailableUpdate &, const UpdateUserState &state)
{
    if (state.userInitiated)
        return;
    m_presentationTask.cancel();
    std::stop_source stop;
    m_presentationTask = spawn(presentationLoop(this, &m_executor, stop.get_token()), stop);
}

void UpdateService::willFinishUpdateSession()
{
    m_presentationTask.cancel();
    m_presentationTask = {};
}

Task<void> UpdateService::presentationLoop(QPointer<UpdateService> service, Executor *executor, std::stop_token stop)
{
    // From the next turn on: never inside the updater's own notice.
    co_await sleepFor(*executor, 0, stop);
    for (;;) {
        checkCancellation(stop);
        if (!service || service->presentWhenIdle())
            co_return;
        co_await sleepFor(*executor, pollInterval, stop);
    }
}

bool UpdateService::presentWhenIdle()
{
    if (!mayBeginUpdate())
        return false;
    prepareForUpdate();
    activateApplication();
    // Cleared first: the check's own notices may start or cancel a wait.
    m_presentationTask = {};
    if (m_controller)
        m_controller->checkForUpdates(); // user-initiated: shows the waiting update
    return true;
}

} // namespace vantrel
