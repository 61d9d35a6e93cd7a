// Software updates: starts the updater when the build's feed settings are valid, mirrors its state
// for the menus, and keeps every update session away from a running window operation.
#pragma once

#include "core/Subscription.h"
#include "core/UpdateConfiguration.h"
#include "core/runtime/Executor.h"
#include "core/runtime/Spawn.h"
#include "core/runtime/Task.h"
#include "platform/BundleInfo.h"
#include "platform/Updater.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

namespace vantrel {

class UpdateService final : public QObject, private UpdaterDelegate, private UpdaterUserDriverDelegate {
    Q_OBJECT
    Q_PROPERTY(bool isConfigured READ isConfigured NOTIFY isConfiguredChanged)
    Q_PROPERTY(bool canCheck READ canCheck NOTIFY canCheckChanged)
    Q_PROPERTY(bool sessionInProgress READ sessionInProgress NOTIFY sessionInProgressChanged)
    Q_PROPERTY(bool automaticallyChecks READ automaticallyChecks NOTIFY automaticallyChecksChanged)

public:
    // Makes the updater with this service as both delegates, without starting it.
    using UpdaterFactory =
        std::function<std::unique_ptr<Updater>(const UpdateConfiguration &configuration, UpdaterDelegate &delegate,
                                               UpdaterUserDriverDelegate &userDriverDelegate)>;

    static constexpr double pollInterval = 0.5;
    static constexpr char refusalDomain[] = "Vantrel.Update";
    static constexpr int refusalCode = 1;

    // The executor runs both polling loops; it outlives the service.
    UpdateService(Executor &executor, UpdaterFactory makeUpdater);
    ~UpdateService() override;

    bool isConfigured() const { return m_isConfigured; }
    bool canCheck() const { return m_canCheck; }
    bool sessionInProgress() const { return m_sessionInProgress; }
    bool automaticallyChecks() const { return m_automaticallyChecks; }

    // Asked before any update session may begin; the delegate makes it false while a window is
    // moved or returned or a launcher panel is shown.
    std::function<bool()> mayBeginUpdate = [] { return true; };
    // Called right before an update session begins (hides the launcher and the help window).
    std::function<void()> prepareForUpdate = [] {};
    // Brings the program to the front before an update is shown.
    std::function<void()> activateApplication = [] {};

    // Validates the bundle's feed settings and starts the updater; once, at launch. An invalid
    // configuration leaves the service unconfigured, silently.
    void start(const BundleInfo &bundle);
    // A user-initiated check; nothing while a check cannot start or a window operation runs.
    void checkForUpdates();
    // Writes the updater's setting when configured; the new value comes back through the updater.
    void setAutomaticallyChecks(bool enabled);

    const ImmediateUpdateCheck &immediateCheck() const { return m_immediateCheck; }
    bool isPollingForImmediateCheck() const { return m_immediateCheckTask.isRunning(); }
    bool isWaitingToPresentUpdate() const { return m_presentationTask.isRunning(); }

    // The error handed to the updater when a check is refused.
    static UpdateCheckRefusal refusal();

signals:
    void isConfiguredChanged(bool isConfigured);
    void canCheckChanged(bool canCheck);
    void sessionInProgressChanged(bool inProgress);
    void automaticallyChecksChanged(bool enabled);

private:
    std::optional<UpdateCheckRefusal> mayPerformCheck(UpdateCheckKind kind) override;
    bool supportsGentleScheduledUpdateReminders() const override { return true; }
    bool shouldHandleShowingScheduledUpdate(const AvailableUpdate &update, bool immediateFocus) override;
    void willHandleShowingUpdate(bool handleShowingUpdate, const AvailableUpdate &update,
                                 const UpdateUserState &state) override;
    void willFinishUpdateSession() override;

    void setCanCheck(bool value);
    void setSessionInProgress(bool value);
    void automaticallyChecksDidChange(bool value);
    void scheduleImmediateCheck();
    void immediateCheckTick();
    // True when the update was shown and the wait is over.
    bool presentWhenIdle();

    static Task<void> immediateCheckLoop(QPointer<UpdateService> service, Executor *executor, std::stop_token stop);
    static Task<void> presentationLoop(QPointer<UpdateService> service, Executor *executor, std::stop_token stop);

    Executor &m_executor;
    UpdaterFactory m_makeUpdater;

    bool m_isConfigured = false;
    bool m_canCheck = false;
    bool m_sessionInProgress = false;
    bool m_automaticallyChecks = false;
    std::unique_ptr<Updater> m_controller;
    ImmediateUpdateCheck m_immediateCheck;
    JobHandle m_immediateCheckTask;
    Subscription m_canCheckObservation;
    Subscription m_sessionObservation;
    Subscription m_preferenceObservation;
    JobHandle m_presentationTask;
};

} // namespace vantrel
