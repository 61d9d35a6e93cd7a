// Puts a remembered window back at its frame: out of full screen, un-minimized, brought to the
// front and positioned until it stays there.
#include "Vantrel/services/WindowRestore.h"

#include "core/FullscreenExit.h"
#include "core/WindowReturnVerification.h"
#include "core/runtime/Sleep.h"

#include <cmath>
#include <optional>

namespace vantrel {

namespace {

WindowReturnVerification::Error unavailable()
{
    return WindowReturnVerification::Error(WindowReturnVerification::Failure::unavailable);
}

// One restore: lives in the frame of the restore that made it; run() is awaited once.
class RestoreRun final {
public:
    RestoreRun(AccessibilityService &service, Platform platform, WindowRecord record, RunningApplicationPtr app,
               Rect frame, std::function<void()> validate, std::stop_token stop);
    RestoreRun(const RestoreRun &) = delete;
    RestoreRun &operator=(const RestoreRun &) = delete;

    Task<void> run();

private:
    // The caller's validation, then: the application runs, the handle is still its window and
    // the frame reads. Throws unavailable otherwise.
    void check();
    std::optional<bool> readFullScreenState();
    // Throw unavailable for coordinates that are not finite, the window's refusal as it comes.
    void move(Point position);
    void resize(Size size);
    Task<void> sleep(double seconds);

    AccessibilityService &m_service;
    Platform m_platform;
    const WindowRecord m_record;
    const RunningApplicationPtr m_app;
    const Rect m_frame;
    const std::function<void()> m_validate;
    std::stop_token m_stop;
    bool m_wasFullScreen = false;
};

RestoreRun::RestoreRun(AccessibilityService &service, Platform platform, WindowRecord record, RunningApplicationPtr app,
                       Rect frame, std::function<void()> validate, std::stop_token stop)
    : m_service(service),
      m_platform(platform),
      m_record(std::move(record)),
      m_app(std::move(app)),
      m_frame(frame),
      m_validate(std::move(validate)),
      m_stop(std::move(stop))
{
}

Task<void> RestoreRun::run()
{
    check();
    m_wasFullScreen = m_service.isFullScreen(m_record.element);
    FullscreenExit::Operations exit{
        [this] { return readFullScreenState(); },
        [this] { return m_service.requestFullscreenExit(m_record.element); },
        [this] { return m_service.frame(m_record.element); },
        [this] { check(); },
        [this] { return sleep(AccessibilityService::fullScreenPollInterval); },
    };
    co_await FullscreenExit::prepare(m_wasFullScreen, std::move(exit), m_stop);
    const bool stillMinimized = co_await m_service.unminimize(
        m_record.element, [this] { check(); }, m_stop);
    if (stillMinimized)
        throw unavailable();
    check();

    m_app->unhide();
    if (!m_app->activate())
        throw unavailable();
    // Raising is a courtesy: a window that stays behind others still goes back.
    (void)m_platform.windowControl.raise(m_record.element);

    WindowReturnVerification::RestoreOperations place{
        [this] { return m_service.frame(m_record.element); },
        [this](Point position) { move(position); },
        [this](Size size) { resize(size); },
        [this] { check(); },
        [this] { return sleep(WindowRestore::positionInterval); },
    };
    co_await WindowReturnVerification::restore(m_frame, std::move(place), m_stop);
}

void RestoreRun::check()
{
    if (m_validate)
        m_validate();
    if (!m_app || m_app->isTerminated()
        || m_platform.windowControl.owner(m_record.element).valueOr() != m_record.processID
        || !m_service.frame(m_record.element))
        throw unavailable();
}

std::optional<bool> RestoreRun::readFullScreenState()
{
    if (const auto fullScreen = m_platform.windowControl.isFullScreen(m_record.element); fullScreen.ok())
        return fullScreen.value();
    // Unreadable: a window that started in full screen is not taken to have left it.
    if (m_wasFullScreen)
        return std::nullopt;
    return false;
}

void RestoreRun::move(Point position)
{
    if (!std::isfinite(position.x) || !std::isfinite(position.y))
        throw unavailable();
    m_service.move(m_record.element, position);
}

void RestoreRun::resize(Size size)
{
    if (!std::isfinite(size.width) || !std::isfinite(size.height))
        throw unavailable();
    m_service.resize(m_record.element, size);
}

Task<void> RestoreRun::sleep(double seconds)
{
    return sleepFor(m_platform.executor, seconds, m_stop);
}

} // namespace

WindowRestore::WindowRestore(Platform platform, AccessibilityService &accessibility)
    : m_platform(platform), m_accessibility(accessibility)
{
}

Task<void> WindowRestore::restore(WindowRecord record, RunningApplicationPtr app, Rect frame,
                                  std::function<void()> validate, std::stop_token stop)
{
    RestoreRun run(m_accessibility, m_platform, std::move(record), std::move(app), frame, std::move(validate),
                   std::move(stop));
    co_await run.run();
}

} // namespace vantrel
