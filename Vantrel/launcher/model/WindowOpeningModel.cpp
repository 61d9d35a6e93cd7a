// Asks a running application that has no window for a new one, waits for it and moves it to the chosen display.
#include "Vantrel/launcher/model/WindowOpeningModel.h"

#include "core/runtime/Cancellation.h"
#include "core/runtime/Sleep.h"
#include "Vantrel/services/DisplayKey.h"
#include "Vantrel/services/L10n.h"
#include "Vantrel/services/VantrelError.h"
#include "Vantrel/services/WindowMove.h"

#include <utility>

namespace vantrel {

namespace {

// Carries one request through a coroutine: start() spawns performRequest(), which subscribes to
// activations, awaits WindowOpening::firstWindow with the operations from waitOperations(), and
// hands the window it gets to WindowMove. m_isWaiting and m_isMoving separate the two phases, and
// cancel() and the destructor stop the task only outside the move. A refused reopen arrives in a
// callback, is stored in m_reopenError and surfaces at the next validate(). The outcome leaves
// through report() as a signal or an error text, after which finishRequest() clears the state.
QString reopenFailedText()
{
    return L10n::tr("Could not reopen this app. Open it from the Dock and try again.");
}

// The wait's operations run between suspensions: a model dropped meanwhile ends the wait silently.
WindowOpeningModel &require(const QPointer<WindowOpeningModel> &model)
{
    if (!model)
        throw Cancelled{};
    return *model;
}

QImage emptyIcon()
{
    QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
    // A QImage made from a size starts with uninitialised pixels, so the fill is what makes it
    // transparent.
    image.fill(Qt::transparent);
    return image;
}

} // namespace

// Remembers the display by both its ID and its preference key, so that validate() can tell when
// the ID has come to belong to another display. The body reads m_app, since app has already been
// moved from.
WindowOpeningModel::WindowOpeningModel(Platform platform, AccessibilityService &accessibility, WindowMove &move,
                                       RunningApplicationPtr app, const Screen &screen, QObject *parent)
    : QObject(parent),
      m_platform(platform),
      m_accessibility(accessibility),
      m_move(move),
      m_waitSeconds(int(WindowOpening::maximumWait)),
      m_app(std::move(app)),
      m_screenID(screen.displayID),
      m_screenKey(DisplayKey::preferenceKey(screen, platform.displays))
{
    Q_ASSERT(m_app);
    m_name = m_app->localizedName();
    if (m_name.isEmpty())
        m_name = L10n::tr("App");
    m_icon = m_app->icon();
    if (m_icon.isNull())
        m_icon = emptyIcon();
    m_screenName = screen.localizedName;
}

WindowOpeningModel::~WindowOpeningModel()
{
    // A wait ends with its model; a move, once begun, is left to finish.
    if (!m_isMoving)
        m_task.cancel();
}

void WindowOpeningModel::start()
{
    // A valid task means a request is under way. finishRequest() and cancel() empty the handle but
    // leave m_isWaiting false, so a request that has ended is not started again by a second call.
    if (m_task.isValid() || !m_isWaiting)
        return;
    std::stop_source stop;
    m_task = spawn(performRequest(this, &m_move, &m_platform.executor, stop.get_token()), stop);
}

void WindowOpeningModel::cancel()
{
    if (m_isMoving)
        return;
    m_task.cancel();
    m_task = {};
    setWaiting(false);
    stopObservingActivation();
}

// Static and holding a QPointer because the coroutine can outlive the model. The move and the
// executor are used without a check, so both have to live until it ends.
Task<void> WindowOpeningModel::performRequest(QPointer<WindowOpeningModel> model, WindowMove *move, Executor *executor,
                                              std::stop_token stop)
{
    // Exactly one of these is set when the try block is left, which is why result can be
    // dereferenced below once failure is empty.
    std::optional<AccessibilityService::MoveResult> result;
    std::exception_ptr failure;
    try {
        // A started task runs from the next turn on: start() returns before anything is asked.
        co_await sleepFor(*executor, 0, stop);
        require(model).observeActivations();
        Operations operations = waitOperations(model, executor, stop);
        WindowRecord window;
        window = co_await WindowOpening::firstWindow(WindowOpening::maximumWait, std::move(operations), stop);
        // A stop may have been requested just as the window turned up; this is the last point
        // where it still prevents the move.
        checkCancellation(stop);
        // The reference holds only up to the next suspension. Nothing after the move's co_await
        // uses it, and the model is checked again there.
        WindowOpeningModel &self = require(model);
        self.validate();
        // Moving first: the pair never reads as ended while the move begins.
        self.setMoving(true);
        self.setWaiting(false);
        const std::uint32_t displayID = self.m_screenID;
        // The move is never cancelled: it runs to its end, also when the model goes away.
        result = co_await move->move(std::move(window), displayID, {});
    } catch (...) {
        failure = std::current_exception();
    }
    if (!model)
        co_return;
    if (failure)
        model->report(failure);
    else
        model->report(*result);
    // A receiver of the outcome may have dropped the model.
    if (model)
        model->finishRequest();
}

// The operations that need the model hold it weakly and go through require(), so a dropped model
// ends the wait with Cancelled. The clock and the pause need only the executor.
WindowOpeningModel::Operations WindowOpeningModel::waitOperations(QPointer<WindowOpeningModel> model,
                                                                  Executor *executor, std::stop_token stop)
{
    Operations operations;
    operations.now = [executor] { return executor->now(); };
    operations.validate = [model] { require(model).validate(); };
    operations.reopen = [model] { require(model).requestReopen(); };
    operations.windows = [model] { return require(model).standardWindows(); };
    // Only the element is compared, so a window whose title changes between two looks still counts
    // as the same one.
    operations.sameWindow = [](const WindowRecord &earlier, const WindowRecord &later) {
        return earlier.element == later.element;
    };
    operations.wait = [executor, stop] { return sleepFor(*executor, pollInterval, stop); };
    return operations;
}

// Throws when the request must not go on, and returns quietly otherwise. The first failing check
// decides the message: an application that refused to reopen and then quit is reported as not
// reopened. It runs during the wait, right before the reopen and once more before the move, as any
// of these conditions can change in between.
void WindowOpeningModel::validate()
{
    if (m_reopenError)
        throw VantrelError(*m_reopenError);

    const RunningApplicationPtr frontmost = m_platform.workspace.frontmostApplication();
    const std::optional<std::int32_t> frontmostPID =
        frontmost ? std::optional<std::int32_t>(frontmost->processIdentifier()) : std::nullopt;
    if (m_activationGate.shouldCancel(frontmostPID, m_app->processIdentifier(),
                                      m_platform.workspace.ownProcessIdentifier()))
        throw Cancelled{};

    if (m_app->isTerminated())
        throw VantrelError(L10n::tr("This app has quit. Refresh the list."));

    bool destinationAvailable = false;
    for (const Screen &screen : m_platform.displays.screens()) {
        // Both parts must match. A display with the same ID but a different key leaves
        // destinationAvailable false, as does a matching display that is not active.
        if (screen.displayID == m_screenID && DisplayKey::preferenceKey(screen, m_platform.displays) == m_screenKey) {
            destinationAvailable = m_platform.displays.isActive(m_screenID);
            break;
        }
    }
    if (!destinationAvailable)
        throw VantrelError(L10n::tr("The destination display is unavailable. Reopen the launcher."));

    if (!m_platform.permissions.accessibilityTrusted())
        throw VantrelError(L10n::tr("Accessibility permission is required. Open permission settings."));
}

// Lists the windows afresh and takes one of three ways: ask for a reopen, pass on the listing's
// issue, or, when windows have appeared by now, send the user back to choose one.
void WindowOpeningModel::requestReopen()
{
    const AccessibilityService::WindowList listing = m_accessibility.windows(*m_app);
    if (listing.canReopen) {
        validate();
        // Only an application the workspace can reach is asked; nothing is started in its place.
        if (!m_platform.workspace.canReopen(m_app))
            throw VantrelError(reopenFailedText());
        // The answer may come after the model is gone, so the callback holds it weakly.
        QPointer<WindowOpeningModel> model(this);
        m_platform.workspace.reopen(m_app, [model](std::optional<std::int32_t> pid, QString failure) {
            if (model)
                model->reopenAnswered(pid, failure);
        });
        return;
    }
    if (listing.issue)
        throw VantrelError(*listing.issue);
    throw VantrelError(L10n::tr("The app now has windows. Select a window from the list."));
}

void WindowOpeningModel::reopenAnswered(std::optional<std::int32_t> pid, const QString &failure)
{
    // A late answer is ignored once the wait has ended, been cancelled or passed into the move.
    if (!m_isWaiting || !m_task.isValid() || m_task.token().stop_requested())
        return;
    // Another process answering is no answer from this application.
    if (failure.isEmpty() && pid == m_app->processIdentifier())
        return;
    // Only stored here, since an exception thrown from this callback would not reach the
    // coroutine. With process 410 asked, an answer from 512 or one without a process ends up here
    // even when failure is empty.
    m_reopenError = reopenFailedText();
}

// An issue with the listing ends the wait by exception instead of passing for "no window yet".
std::vector<WindowRecord> WindowOpeningModel::standardWindows()
{
    AccessibilityService::WindowList listing = m_accessibility.windows(*m_app);
    if (listing.issue)
        throw VantrelError(*listing.issue);
    std::vector<WindowRecord> standard;
    for (WindowRecord &record : listing.windows) {
        if (m_accessibility.isStandardWindow(record))
            standard.push_back(std::move(record));
    }
    return standard;
}

void WindowOpeningModel::observeActivations()
{
    QPointer<WindowOpeningModel> model(this);
    Executor *executor = &m_platform.executor;
    m_activationObserver =
        m_platform.workspace.subscribeActivations([model, executor](std::optional<std::int32_t> pid) {
            // Never inside the workspace's own notice: a receiver of cancelled may drop the model.
            executor->post([model, pid] {
                if (model)
                    model->activationNoticed(pid);
            });
        });
}

void WindowOpeningModel::stopObservingActivation()
{
    m_activationObserver.reset();
}

void WindowOpeningModel::activationNoticed(std::optional<std::int32_t> pid)
{
    // A notice posted before the subscription ended can still arrive afterwards, for example when
    // the move has begun, and must not cancel anything then.
    if (!m_isWaiting)
        return;
    // Answers true again once cancelled, so a wait already given up is cancelled for good.
    if (!m_activationGate.shouldCancel(pid, m_app->processIdentifier(), m_platform.workspace.ownProcessIdentifier()))
        return;
    m_task.cancel();
    emit cancelled();
}

// A move that ended with a warning shows it as the error and does not emit succeeded.
void WindowOpeningModel::report(const AccessibilityService::MoveResult &result)
{
    if (result.warning)
        setError(*result.warning);
    else
        emit succeeded();
}

// Rethrows to sort the failure by type. The std::exception handler has to stay behind the specific
// ones, or it would take over those that derive from it.
void WindowOpeningModel::report(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const Cancelled &) {
        emit cancelled();
    } catch (const WindowOpening::Error &e) {
        if (e.failure() == WindowOpening::Failure::ambiguousWindows)
            setError(L10n::tr("Several windows opened. Choose the window you want from the list."));
        else
            setError(L10n::tr("No new window appeared within %1$@ seconds. Waiting has ended. Select the app again to "
                              "retry.",
                              {QString::number(m_waitSeconds)}));
    } catch (const VantrelError &e) {
        setError(e.message());
    } catch (const std::exception &e) {
        setError(QString::fromUtf8(e.what()));
    } catch (...) {
        setError(L10n::tr("Unknown"));
    }
}

// Serves every ending. After a failed wait m_isMoving is already false, so only the waiting change
// is signalled.
void WindowOpeningModel::finishRequest()
{
    stopObservingActivation();
    setMoving(false);
    setWaiting(false);
    m_task = {};
}

// The flag is set before the signal, so a receiver that reads it sees the new state; setting the
// same value again signals nothing.
void WindowOpeningModel::setWaiting(bool waiting)
{
    if (m_isWaiting == waiting)
        return;
    m_isWaiting = waiting;
    emit isWaitingChanged(waiting);
}

void WindowOpeningModel::setMoving(bool moving)
{
    if (m_isMoving == moving)
        return;
    m_isMoving = moving;
    emit isMovingChanged(moving);
}

void WindowOpeningModel::setError(const QString &text)
{
    if (m_error == text)
        return;
    m_error = text;
    emit errorChanged(m_error);
}

} // namespace vantrel
