// Asks a running application that has no window for a new one, waits for it and moves it to the chosen display.
#pragma once

#include "core/Subscription.h"
#include "core/WindowOpening.h"
#include "core/runtime/Executor.h"
#include "core/runtime/Spawn.h"
#include "core/runtime/Task.h"
#include "platform/Displays.h"
#include "platform/Platform.h"
#include "platform/Workspace.h"
#include "Vantrel/services/AccessibilityService.h"
#include "Vantrel/services/WindowRecord.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <stop_token>
#include <vector>

namespace vantrel {

class WindowMove;

// One model serves one request: the waiting panel reads its state, its owner starts and cancels
// it and learns the outcome through succeeded and cancelled. Main thread only. The request task
// holds the model weakly: dropping the model ends a wait silently, while a move it started runs
// to its end.
class WindowOpeningModel final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isWaiting READ isWaiting NOTIFY isWaitingChanged)
    Q_PROPERTY(bool isMoving READ isMoving NOTIFY isMovingChanged)
    Q_PROPERTY(std::optional<QString> error READ error NOTIFY errorChanged)

public:
    // Seconds between two listings of the application's windows.
    static constexpr double pollInterval = 0.15;

    // The platform, the accessibility adapter that lists the windows and the move outlive the
    // model; `app` is not null. The screen is a snapshot of the destination display; its number
    // and key are checked before every listing.
    WindowOpeningModel(Platform platform, AccessibilityService &accessibility, WindowMove &move,
                       RunningApplicationPtr app, const Screen &screen, QObject *parent = nullptr);
    ~WindowOpeningModel() override;

    // The application's name, or "App" when it has none.
    const QString &name() const { return m_name; }
    // The application's icon, or an empty 32 x 32 image.
    const QImage &icon() const { return m_icon; }
    const QString &screenName() const { return m_screenName; }
    // The time limit in whole seconds, as the time-out text shows it.
    int waitSeconds() const { return m_waitSeconds; }
    // True until the request ends (also before start()).
    bool isWaiting() const { return m_isWaiting; }
    // True while the new window is being moved; cancel() is ignored then.
    bool isMoving() const { return m_isMoving; }
    // The last failure or warning text; never cleared.
    const std::optional<QString> &error() const { return m_error; }
    const RunningApplicationPtr &app() const { return m_app; }
    std::uint32_t screenID() const { return m_screenID; }
    const QString &screenKey() const { return m_screenKey; }

    // Starts the request on the next turn of the main loop; once per model.
    void start();
    // Ends the wait at once; nothing while moving. Emits nothing itself.
    void cancel();

signals:
    // The window moved without a warning. A receiver may delete the model.
    void succeeded();
    // The user turned to another application, or the request was cancelled; it may come twice.
    // A receiver may delete the model.
    void cancelled();
    void isWaitingChanged(bool isWaiting);
    void isMovingChanged(bool isMoving);
    void errorChanged(const std::optional<QString> &error);

private:
    using Operations = WindowOpening::Operations<WindowRecord>;

    static Task<void> performRequest(QPointer<WindowOpeningModel> model, WindowMove *move, Executor *executor,
                                     std::stop_token stop);
    // The core wait's operations; each gives up silently once the model is gone.
    static Operations waitOperations(QPointer<WindowOpeningModel> model, Executor *executor, std::stop_token stop);

    // The check before every listing: reopen answer, activation gate, application, display, permission.
    void validate();
    void requestReopen();
    // The standard windows listed now, in listing order; throws the listing's issue text.
    std::vector<WindowRecord> standardWindows();
    void observeActivations();
    void stopObservingActivation();
    void activationNoticed(std::optional<std::int32_t> pid);
    void reopenAnswered(std::optional<std::int32_t> pid, const QString &failure);
    void report(const AccessibilityService::MoveResult &result);
    void report(std::exception_ptr failure);
    void finishRequest();

    void setWaiting(bool waiting);
    void setMoving(bool moving);
    void setError(const QString &text);

    Platform m_platform;
    AccessibilityService &m_accessibility;
    WindowMove &m_move;

    QString m_name;
    QImage m_icon;
    QString m_screenName;
    int m_waitSeconds;
    bool m_isWaiting = true;
    bool m_isMoving = false;
    std::optional<QString> m_error;
    RunningApplicationPtr m_app;
    std::uint32_t m_screenID;
    QString m_screenKey;
    JobHandle m_task;
    std::optional<QString> m_reopenError;
    WindowOpening::ActivationGate m_activationGate;
    Subscription m_activationObserver;
};

} // namespace vantrel
