// Brings another application's window onto a chosen display: out of full screen, un-minimized,
// fitted into the display's work area and verified until stable, remembered for the return.
#include "Vantrel/services/WindowMove.h"

#include "core/FullscreenExit.h"
#include "core/PlacementVerification.h"
#include "core/WindowFitting.h"
#include "core/WindowGeometry.h"
#include "core/WindowReturnPlacement.h"
#include "core/runtime/Cancellation.h"
#include "core/runtime/Sleep.h"
#include "platform/Workspace.h"
#include "Vantrel/services/DisplayKey.h"
#include "Vantrel/services/L10n.h"
#include "Vantrel/services/ScreenGeometry.h"
#include "Vantrel/services/VantrelError.h"
#include "Vantrel/services/WindowMoveDiagnostics.h"
#include "Vantrel/services/WindowReturnService.h"

#include <QString>

#include <cmath>
#include <exception>
#include <optional>
#include <vector>

namespace vantrel {

namespace {

// WindowMove::move builds one MoveRun per call and awaits run(), which refuses while windows are
// being returned and wraps steps() with the trace. steps() checks the target, leaves full screen,
// restores a minimized window, notes the display it came from, then fits and verifies, and hands
// the old place to the return service even when fitting or verifying throws. The core helpers do
// the polling and call back through lambdas that capture the MoveRun, so it must stay at one
// address while they run. A window that moved but does not fit gives a warning result, not an
// error.
QString permissionText()
{
    return L10n::tr("Accessibility permission is required. Open permission settings.");
}

QString appQuitText()
{
    return L10n::tr("This app has quit. Refresh the list.");
}

QString windowClosedText()
{
    return L10n::tr("This window has closed or is no longer available. Refresh the list.");
}

QString displayUnavailableText()
{
    return L10n::tr("The destination display is unavailable. Reopen the launcher.");
}

// A request's number in the trace: 0 for success, else its error's number.
QString code(const std::optional<WindowControlError> &error)
{
    return QString::number(windowControlErrorNumber(error));
}

QString boolean(bool value)
{
    return WindowMoveDiagnostics::boolean(value);
}

QString number(double value)
{
    return WindowMoveDiagnostics::number(value);
}

QString rectangle(const Rect &rect)
{
    return WindowMoveDiagnostics::rectangle(rect);
}

// One move: its steps, the state it keeps while it runs, and its trace. Lives in the frame of the
// move that made it; run() is awaited once. The window's frame, minimized state, full-screen exit
// and maximize go through `service`; the full-screen read, the position and size requests, raise,
// activation and the owner check are asked of the platform's window control directly.
class MoveRun final {
public:
    using MoveResult = WindowMove::MoveResult;

    MoveRun(AccessibilityService &service, Platform platform, WindowReturnService &returns, WindowRecord record,
            std::uint32_t displayID, std::stop_token stop);
    // The lambdas given to the core helpers capture this, so a copy would leave them working on
    // the other object. Deleting the copy operations also suppresses the implicit moves.
    MoveRun(const MoveRun &) = delete;
    MoveRun &operator=(const MoveRun &) = delete;

    Task<MoveResult> run();

private:
    // Why the latest size request failed.
    enum class ResizeFailure { notWritable, rejected };

    // The source display in the form remember() takes: a preference key and the work area as it
    // was before the move.
    struct SourceDisplay {
        QString key;
        Rect visibleFrame; // accessibility coordinates
    };

    Task<MoveResult> steps();
    Task<void> exitFullScreen();
    Task<void> unminimize();
    void findSourceDisplay();
    Task<WindowFitting::Result> verify();
    void writeFinalLines(const WindowFitting::Result &verified);
    void handOver();
    MoveResult outcome(const WindowFitting::Result &verified) const;

    // The checks handed to the core as `validate`: permission, application, window, display.
    void validateTarget();
    // The destination display's work area in accessibility coordinates, read afresh.
    Rect currentVisibleFrame();
    // One fitting pass with a fresh work area; also the verification's repair.
    Task<WindowFitting::Result> fitCurrentWindow();

    std::optional<bool> readFullScreenState();
    bool requestFullScreenExit();
    Rect readFittingFrame();
    void setPosition(Point position);
    bool setSize(Size size);
    bool maximize();
    void prepareForResize();

    void requireTrusted();
    bool ownerMatches();
    bool destinationConnected();
    Task<void> sleep(double seconds);
    void trace(const QString &line) { m_trace.append(line); }

    AccessibilityService &m_service;
    Platform m_platform;
    WindowReturnService &m_returns;
    const WindowRecord m_record;
    const std::uint32_t m_displayID;
    std::stop_token m_stop;
    WindowMoveDiagnostics &m_trace;

    // Set once the final lines are written, so run() can tell an error before verification from a
    // later one.
    bool m_completed = false;
    // Starts from the listing and is raised when a read finds the window in full screen. It stays
    // raised after the exit, because verify() picks its timing from it.
    bool m_fullScreen = false;
    // Written by setSize() and read by outcome() to choose between the two resize warnings; an
    // accepted request clears it.
    std::optional<ResizeFailure> m_resizeFailure;
    // The last frame written to the trace, kept across repeated fits so that unchanged reads add
    // no line.
    std::optional<Rect> m_lastObserved;
    RunningApplicationPtr m_app;
    // Where a minimized window rested before it was restored.
    std::optional<Rect> m_restingFrame;
    // The place handed to the return service. It is read after full screen has been left, so it is
    // not the full-screen frame.
    std::optional<Rect> m_frameBefore;
    std::optional<SourceDisplay> m_source;
};

MoveRun::MoveRun(AccessibilityService &service, Platform platform, WindowReturnService &returns, WindowRecord record,
                 std::uint32_t displayID, std::stop_token stop)
    : m_service(service),
      m_platform(platform),
      m_returns(returns),
      m_record(std::move(record)),
      m_displayID(displayID),
      m_stop(std::move(stop)),
      m_trace(WindowMoveDiagnostics::shared())
{
}

// Rethrows whatever steps() threw without translating it, so the caller can still tell a
// cancellation from a VantrelError. The wrapper adds a closing trace line and nothing else.
Task<MoveRun::MoveResult> MoveRun::run()
{
    // A refused move keeps the previous move's trace.
    if (m_returns.isRestoring())
        throw VantrelError(L10n::tr("Returning windows…"));
    m_trace.reset();
    m_completed = false;

    std::optional<MoveResult> result;
    std::exception_ptr failure;
    try {
        result = co_await steps();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // An error thrown by handOver() after a verified move arrives with m_completed set, so the
        // trace keeps its final lines without this one.
        if (!m_completed)
            trace(QStringLiteral("Stopped before verified completion."));
        std::rethrow_exception(failure);
    }
    // With no failure steps() has returned, so result holds a value here.
    co_return std::move(*result);
}

// The order matters: full screen and the minimized state are dealt with before the source display
// is looked up, and that lookup comes before the first fit changes the frame. An error before the
// fit skips the hand-over, so nothing is remembered for a move that did not get that far.
Task<MoveRun::MoveResult> MoveRun::steps()
{
    requireTrusted();
    // Set before any call of validateTarget(), prepareForResize() or handOver(); the first two
    // dereference it without a null check.
    m_app = m_platform.workspace.application(m_record.processID);
    if (!m_app || m_app->isTerminated())
        throw VantrelError(appQuitText());
    // The window counts as gone when its owner is not the listed process or its frame cannot be
    // read.
    if (!ownerMatches() || !m_service.frame(m_record.element))
        throw VantrelError(windowClosedText());
    if (const std::optional<Rect> initial = m_service.frame(m_record.element))
        trace(QStringLiteral("Initial: ") + rectangle(*initial));
    // Checked up front so that a window is not taken out of full screen or restored for a display
    // that is no longer there.
    if (!destinationConnected())
        throw VantrelError(displayUnavailableText());
    // A move cancelled by now ends before the window has been touched.
    checkCancellation(m_stop);

    co_await exitFullScreen();
    co_await unminimize();
    findSourceDisplay();

    // From the first fit on the window may have left its place: whatever happens, the return
    // service hears where it was before.
    std::optional<WindowFitting::Result> verified;
    std::exception_ptr failure;
    try {
        // The result is dropped on purpose: verify() reads the frame again, judges it afresh and
        // may repeat this fit as its repair.
        co_await fitCurrentWindow();
        verified = co_await verify();
        writeFinalLines(*verified);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        try {
            handOver();
        } catch (...) {
            // The move's own error is the one to report.
        }
        std::rethrow_exception(failure);
    }
    // Here an error from the return service does reach the caller, unlike on the failure path
    // above.
    handOver();
    co_return outcome(*verified);
}

Task<void> MoveRun::exitFullScreen()
{
    // Must be set before prepare() runs, because readFullScreenState() consults it to judge a
    // missing state.
    m_fullScreen = m_record.isFullscreen;
    // Filled by position, so the order has to match the fields of Operations: state, exit request,
    // frame, validation, sleep.
    FullscreenExit::Operations operations{
        [this] { return readFullScreenState(); },
        [this] { return requestFullScreenExit(); },
        [this] { return m_service.frame(m_record.element); },
        [this] { validateTarget(); },
        [this] { return sleep(AccessibilityService::fullScreenPollInterval); },
    };
    try {
        co_await FullscreenExit::prepare(m_record.isFullscreen, std::move(operations), m_stop);
    } catch (const FullscreenExit::Error &error) {
        // An unreadable state gets its own text and the other failures share the one below. A
        // VantrelError thrown by one of the callbacks is not caught here and keeps its own
        // message.
        if (error.failure() == FullscreenExit::Failure::stateUnavailable)
            throw VantrelError(
                L10n::tr("Could not read this window's full-screen state. Refresh the list and try again."));
        throw VantrelError(
            L10n::tr("Could not exit full screen for this window. Exit full screen in its app, then try again."));
    }
}

// Gives true, false, or none when the state cannot be told. A closed window throws instead, so
// polling does not go on for a window that is gone.
std::optional<bool> MoveRun::readFullScreenState()
{
    const auto fullScreen = m_platform.windowControl.isFullScreen(m_record.element);
    if (fullScreen.error() == WindowControlError::windowGone)
        throw VantrelError(windowClosedText());
    if (!fullScreen.ok()) {
        // Windows without the state are not in full screen, unless one was seen in it.
        const auto error = *fullScreen.error();
        // For a window listed as normal, an unsupported state reads as false. Once it has been
        // listed or seen in full screen, the same error gives none, so a missing answer is not
        // mistaken for a finished exit.
        if (!m_fullScreen && (error == WindowControlError::unsupported || error == WindowControlError::noValue))
            return false;
        return std::nullopt;
    }
    if (fullScreen.value())
        m_fullScreen = true;
    return fullScreen.value();
}

bool MoveRun::requestFullScreenExit()
{
    const bool accepted = m_service.requestFullscreenExit(m_record.element);
    trace(QStringLiteral("Exit full screen accepted=") + boolean(accepted));
    return accepted;
}

// The resting frame has to be read before the restore begins. If it cannot be read, m_restingFrame
// stays empty and findSourceDisplay() falls back to the frame after the restore.
Task<void> MoveRun::unminimize()
{
    // A window manager may animate the restore, the frame travelling in from elsewhere (openbox:
    // from below the monitor): the place the window came from is where it rests while minimized.
    if (m_service.isMinimized(m_record.element))
        m_restingFrame = m_service.frame(m_record.element);
    // The answer is whether the window is still minimized, so true means the restore failed.
    const bool stillMinimized = co_await m_service.unminimize(m_record.element, {}, m_stop);
    if (stillMinimized)
        throw VantrelError(L10n::tr("Could not restore this minimized window. Restore it in its app first."));
}

// Leaves m_source empty when the frame is unreadable, no screen is listed or the window lies on
// none of them. The move still goes on; handOver() then has nothing to remember.
void MoveRun::findSourceDisplay()
{
    m_frameBefore = m_restingFrame ? m_restingFrame : m_service.frame(m_record.element);
    const std::vector<Screen> screens = m_platform.displays.screens();
    if (!m_frameBefore || screens.empty())
        return;
    const std::optional<std::size_t> index = ScreenGeometry::screenHolding(*m_frameBefore, screens);
    if (!index)
        return;
    const Screen &source = screens[*index];
    // The index is valid for this list of screens alone, so the key and the converted work area
    // are stored instead.
    m_source = SourceDisplay{DisplayKey::preferenceKey(source, m_platform.displays),
                             ScreenGeometry::visibleFrame(source, screens)};
}

// Lets the core sample the window until it has settled, with fitCurrentWindow() as the repair.
// Closing the window or unplugging the display during the wait throws out of the sampling.
Task<WindowFitting::Result> MoveRun::verify()
{
    WindowFitting::VerificationOperations operations{
        [this] {
            const std::optional<Rect> frame = m_service.frame(m_record.element);
            if (!frame)
                throw VantrelError(windowClosedText());
            // Read again for each sample, so a work area that changes during verification is
            // judged by its new size.
            const Rect area = currentVisibleFrame();
            return WindowFitting::Result(*frame, WindowGeometry::fits(*frame, area), std::nullopt);
        },
        [this] { return fitCurrentWindow(); },
        [this] { validateTarget(); },
        [this] {
            return sleep(m_fullScreen ? WindowMove::fullScreenVerificationInterval : WindowMove::verificationInterval);
        },
    };
    // m_fullScreen no longer changes after exitFullScreen(), so the interval and both sample
    // counts come from the same set.
    const int samples = m_fullScreen ? WindowMove::fullScreenMinimumSamples : WindowMove::minimumSamples;
    const int stable = m_fullScreen ? WindowMove::fullScreenStableSamples : WindowMove::stableSamples;
    WindowFitting::Result verified =
        co_await WindowFitting::verifyAfterActivation(std::move(operations), samples, stable, m_stop);
    co_return verified;
}

void MoveRun::writeFinalLines(const WindowFitting::Result &verified)
{
    // This lookup throws if the display has just gone. m_completed is then still false, and run()
    // marks the trace as stopped.
    trace(QStringLiteral("Final work area: ") + rectangle(currentVisibleFrame()));
    const QString reason =
        verified.reason ? QString::fromLatin1(WindowFitting::rawValue(*verified.reason)) : QStringLiteral("none");
    trace(QStringLiteral("Final: ") + rectangle(verified.frame) + QStringLiteral(" fits=") + boolean(verified.fits)
          + QStringLiteral(" reason=") + reason);
    m_completed = true;
}

// Called on success and on failure, even when the first fit threw before sending a request; the
// remembered place may then be where the window still stands.
void MoveRun::handOver()
{
    if (m_frameBefore && m_source)
        m_returns.remember(m_record, m_app, *m_frameBefore, m_source->key, m_source->visibleFrame);
}

// Turns the verified state into the user's message. A fitting window counts as moved even if a
// size request failed on the way, so m_resizeFailure matters just for a window that does not fit.
MoveRun::MoveResult MoveRun::outcome(const WindowFitting::Result &verified) const
{
    if (verified.fits)
        return MoveResult::moved();
    using WindowFitting::NotFitReason;
    if (verified.reason == NotFitReason::resizeRejected) {
        // If the window reports that it cannot be resized, the failure is notWritable and this
        // text is used. If that query itself failed, or the request returned an error, it is
        // rejected and the next text is used.
        if (m_resizeFailure == ResizeFailure::notWritable)
            return MoveResult::movedWithWarning(
                L10n::tr("The window moved, but automatic resizing is unavailable for this window. "
                         "Close this list using the × at the top right to adjust it manually."));
        return MoveResult::movedWithWarning(
            L10n::tr("The window moved, but the resize request was not accepted. "
                     "Close this list using the × at the top right to adjust it manually."));
    }
    if (verified.reason == NotFitReason::unstable)
        return MoveResult::movedWithWarning(
            L10n::tr("The window moved, but its final size or position could not be confirmed. "
                     "Wait for the window to settle, then try again."));
    // Also covers a result that does not fit and carries no reason.
    return MoveResult::movedWithWarning(
        L10n::tr("The window moved, but it still extends beyond the destination screen. "
                 "Close this list using the × at the top right to adjust it manually."));
}

// Throws for the first check that fails, from the broadest cause to the narrowest. With the owner
// check first, a lost permission or an ended application could be reported as a closed window.
void MoveRun::validateTarget()
{
    requireTrusted();
    if (m_app->isTerminated())
        throw VantrelError(appQuitText());
    if (!ownerMatches())
        throw VantrelError(windowClosedText());
    if (!destinationConnected())
        throw VantrelError(L10n::tr("The destination display was disconnected during the move."));
}

// The whole list goes along with the match, because the conversion needs the primary screen's top
// edge. A display missing from the list throws rather than yielding an empty area.
Rect MoveRun::currentVisibleFrame()
{
    const std::vector<Screen> screens = m_platform.displays.screens();
    for (const Screen &screen : screens) {
        if (screen.displayID == m_displayID)
            return ScreenGeometry::visibleFrame(screen, screens);
    }
    throw VantrelError(displayUnavailableText());
}

Task<WindowFitting::Result> MoveRun::fitCurrentWindow()
{
    validateTarget();
    const Rect area = currentVisibleFrame();
    trace(QStringLiteral("Fit work area: ") + rectangle(area));
    // A failed query counts as a refusal: valueOr() gives none, which value_or(false) turns into
    // false.
    if (!m_platform.windowControl.allows(m_record.element, WindowChange::move).valueOr().value_or(false))
        throw VantrelError(L10n::tr("This app does not allow its windows to be repositioned."));

    // Also filled by position: frame, position, size, maximize, preparation, validation, sleep.
    WindowFitting::Operations operations{
        [this] { return readFittingFrame(); },
        [this](Point position) { setPosition(position); },
        [this](Size size) { return setSize(size); },
        [this] { return maximize(); },
        [this] { prepareForResize(); },
        [this] { validateTarget(); },
        [this] { return sleep(WindowMove::fittingInterval); },
    };
    try {
        WindowFitting::Result result = co_await WindowFitting::fit(area, std::move(operations), m_stop);
        co_return result;
    } catch (const WindowFitting::Error &) {
        // The core's own fitting errors share this text; a VantrelError from a callback passes
        // through with its own message.
        throw VantrelError(L10n::tr("The app did not move its window to the requested position. "
                                    "Check for another desktop or full-screen mode."));
    }
}

Rect MoveRun::readFittingFrame()
{
    const std::optional<Rect> frame = m_service.frame(m_record.element);
    if (!frame)
        throw VantrelError(windowClosedText());
    // Polling reads the same frame many times, so a line is written for the first read and then
    // for changes.
    if (!m_lastObserved || !(*m_lastObserved == *frame)) {
        trace(QStringLiteral("Observed: ") + rectangle(*frame));
        m_lastObserved = frame;
    }
    return *frame;
}

void MoveRun::setPosition(Point position)
{
    // A NaN or infinite coordinate is stopped here, before it reaches the window system.
    if (!std::isfinite(position.x) || !std::isfinite(position.y))
        throw VantrelError(L10n::tr("Could not calculate the window position."));
    const auto error = m_platform.windowControl.move(m_record.element, position).error();
    // Written before the throw below, so a refused request also shows in the trace with its error
    // number.
    trace(QStringLiteral("Position request x=") + number(position.x) + QStringLiteral(" y=") + number(position.y)
          + QStringLiteral(" AX=") + code(error));
    // A refused position ends the fit, unlike a refused size, because without it the window cannot
    // reach the display.
    if (error)
        throw AccessibilityService::controlFailure(*error);
}

// Reports failure by returning false instead of throwing, so the fit can carry on and the move can
// end with a warning.
bool MoveRun::setSize(Size size)
{
    const auto query = m_platform.windowControl.allows(m_record.element, WindowChange::resize);
    const bool settable = query.ok() && query.value();
    if (!settable) {
        // A query that succeeded with "no" gives notWritable; a query that failed gives rejected,
        // since nothing is known about the window then.
        m_resizeFailure = query.ok() ? ResizeFailure::notWritable : ResizeFailure::rejected;
        trace(QStringLiteral("Size capability writable=") + boolean(settable) + QStringLiteral(" AX=")
              + code(query.error()));
        return false;
    }
    if (!std::isfinite(size.width) || !std::isfinite(size.height))
        return false;
    const auto error = m_platform.windowControl.resize(m_record.element, size).error();
    if (error)
        m_resizeFailure = ResizeFailure::rejected;
    else
        m_resizeFailure.reset();
    trace(QStringLiteral("Size request w=") + number(size.width) + QStringLiteral(" h=") + number(size.height)
          + QStringLiteral(" AX=") + code(error));
    return !error;
}

bool MoveRun::maximize()
{
    const bool accepted = m_service.maximizeWithoutFullScreen(m_record.element);
    trace(QStringLiteral("Normal maximize accepted=") + boolean(accepted));
    return accepted;
}

// The error texts say that the window has moved, so this step belongs after a position request.
// The application is unhidden and activated first, then the window is raised within it; failing to
// activate or raise ends the fit.
void MoveRun::prepareForResize()
{
    m_app->unhide();
    if (!m_app->activate())
        throw VantrelError(L10n::tr("The window moved, but the app could not be brought to the front."));
    const auto error = m_platform.windowControl.raise(m_record.element).error();
    trace(QStringLiteral("Activate/raise AX=") + code(error));
    if (error)
        throw VantrelError(L10n::tr("The window moved, but could not be brought to the front. Check it in its app."));
    (void)m_platform.windowControl.activate(m_record.element); // a hint; its answer does not matter
}

void MoveRun::requireTrusted()
{
    if (!m_platform.permissions.accessibilityTrusted())
        throw VantrelError(permissionText());
}

// A failed query gives an empty optional, which equals no process identifier. For a record of
// process 4120, the answer 4120 matches, while 977 or an error does not.
bool MoveRun::ownerMatches()
{
    return m_platform.windowControl.owner(m_record.element).valueOr() == m_record.processID;
}

bool MoveRun::destinationConnected()
{
    for (const Screen &screen : m_platform.displays.screens()) {
        if (screen.displayID == m_displayID)
            return true;
    }
    return false;
}

// Passes the run's stop token along, so the waits inside the core helpers respond to cancellation
// too.
Task<void> MoveRun::sleep(double seconds)
{
    return sleepFor(m_platform.executor, seconds, m_stop);
}

} // namespace

// Both services are kept by reference, so they must outlive this object and any move still
// running.
WindowMove::WindowMove(Platform platform, AccessibilityService &accessibility, WindowReturnService &returns)
    : m_platform(platform), m_accessibility(accessibility), m_returns(returns)
{
}

Task<WindowMove::MoveResult> WindowMove::move(WindowRecord record, std::uint32_t displayID, std::stop_token stop)
{
    // Lives in this coroutine's frame, so its address stays fixed across suspensions, as the
    // callbacks capturing it need. The by-value parameters live there too and do not depend on the
    // caller's copies.
    MoveRun run(m_accessibility, m_platform, m_returns, std::move(record), displayID, std::move(stop));
    MoveResult result = co_await run.run();
    co_return result;
}

} // namespace vantrel
