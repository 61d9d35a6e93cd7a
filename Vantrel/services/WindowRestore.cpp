// Puts a remembered window back at its frame: out of full screen, un-minimized, brought to the
// front and positioned until it stays there.
#include "Vantrel/services/WindowRestore.h"

#include "core/FullscreenExit.h"
#include "core/WindowReturnVerification.h"
#include "core/runtime/Sleep.h"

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
    // The caller's validation, then: the application runs, the element is still its window and
    // the frame reads. Throws unavailable otherwise.
    void check();
    std::optional<bool> readFullScreenState();
    void write(QLatin1String attribute, const std::optional<AXValue> &value);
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
    m_wasFullScreen = m_service.boolValue(m_record.element, AX::fullScreen);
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
    m_platform.accessibility.performAction(m_record.element, AX::raise);

    WindowReturnVerification::RestoreOperations place{
        [this] { return m_service.frame(m_record.element); },
        [this](Point position) { write(AX::position, makePointValue(position)); },
        [this](Size size) { write(AX::size, makeSizeValue(size)); },
        [this] { check(); },
        [this] { return sleep(WindowRestore::positionInterval); },
    };
    co_await WindowReturnVerification::restore(m_frame, std::move(place), m_stop);
}

void RestoreRun::check()
{
    if (m_validate)
        m_validate();
    std::int32_t owner = 0;
    if (!m_app || m_app->isTerminated() || m_platform.accessibility.pid(m_record.element, owner) != AXError::success
        || owner != m_record.processID || !m_service.frame(m_record.element))
        throw unavailable();
}

std::optional<bool> RestoreRun::readFullScreenState()
{
    AXValue value;
    if (m_platform.accessibility.copyAttribute(m_record.element, AX::fullScreen, value) == AXError::success) {
        if (const bool *flag = std::get_if<bool>(&value))
            return *flag;
    }
    // Unreadable: a window that started in full screen is not taken to have left it.
    if (m_wasFullScreen)
        return std::nullopt;
    return false;
}

void RestoreRun::write(QLatin1String attribute, const std::optional<AXValue> &value)
{
    if (!value)
        throw unavailable();
    m_service.set(m_record.element, attribute, *value);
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
