// The window-control adapter: other applications' windows listed, read and driven for the services.
#include "Vantrel/services/AccessibilityService.h"

#include "Vantrel/services/L10n.h"

#include "core/runtime/Sleep.h"

#include <QUuid>

#include <cmath>

namespace vantrel {

AccessibilityService::AccessibilityService(Platform platform) : m_platform(std::move(platform))
{
}

AccessibilityService::WindowList AccessibilityService::windows(const RunningApplication &app)
{
    WindowControl &control = m_platform.windowControl;
    const std::int32_t pid = app.processIdentifier();
    const WindowHandle application = control.application(pid);
    // Set before the first question to the application, so one that hangs costs at most 0.3 s per
    // call.
    control.setMessagingTimeout(application, messagingTimeout);

    const auto handles = control.windows(application);
    // Tested before the general failure: an application with no window list gives an empty result
    // with neither an error text nor the offer to reopen.
    if (handles.error() == WindowControlError::noValue)
        return {};
    if (!handles.ok())
        return {{}, L10n::tr("Could not get window information. Check that the app is responding."), false};
    if (handles.value().empty())
        return {{}, std::nullopt, true};

    WindowList list;
    const QString preparing = L10n::tr("Preparing preview…");
    for (const WindowHandle &window : handles.value()) {
        control.setMessagingTimeout(window, messagingTimeout);
        // When every window is left out here, the list comes back empty with canReopen still
        // false, because the application did report windows.
        const std::optional<Rect> windowFrame = frame(window);
        if (!windowFrame)
            continue;
        WindowRecord record;
        // New on each listing, so an id from an earlier list never finds the same window in a
        // later one; `element` is what refers to the window itself.
        record.id = QUuid::createUuid();
        record.element = window;
        // A window may belong to another of the application's processes.
        record.processID = window.pid != 0 ? window.pid : pid;
        // A failed read and a missing title both end as an empty string.
        record.title = control.title(window).valueOr().value_or(QString());
        record.frame = *windowFrame;
        record.isMinimized = isMinimized(window);
        record.isFullscreen = isFullScreen(window);
        record.previewMessage = preparing;
        list.windows.push_back(std::move(record));
    }
    return list;
}

bool AccessibilityService::isStandardWindow(const WindowRecord &record)
{
    const auto role = m_platform.windowControl.role(record.element);
    return role.ok() && role.value() == WindowRole::standard;
}

bool AccessibilityService::isMinimized(const WindowHandle &window)
{
    // A failed read also gives false, so false does not prove that the window is on screen.
    return m_platform.windowControl.isMinimized(window).valueOr().value_or(false);
}

bool AccessibilityService::isFullScreen(const WindowHandle &window)
{
    return m_platform.windowControl.isFullScreen(window).valueOr().value_or(false);
}

std::optional<Rect> AccessibilityService::frame(const WindowHandle &window)
{
    WindowControl &control = m_platform.windowControl;
    // Position and size are two separate calls, and a window can vanish between them; either
    // failure means no frame.
    const auto position = control.position(window);
    if (!position.ok())
        return std::nullopt;
    const auto size = control.size(window);
    if (!size.ok())
        return std::nullopt;
    const Rect rect(position.value(), size.value());
    // Written as !(x > 0) so that zero, negative and NaN sizes are all refused; a 0 by 600 window
    // has no frame.
    if (!rect.isFinite() || !(rect.width > 0) || !(rect.height > 0))
        return std::nullopt;
    return rect;
}

VantrelError AccessibilityService::controlFailure(WindowControlError error)
{
    return VantrelError(L10n::tr("Could not control this window (AX: %1$@). Refresh the list and try again.",
                                 {QString::number(windowControlErrorNumber(error))}));
}

void AccessibilityService::move(const WindowHandle &window, Point position)
{
    // An empty error means that the request was accepted. The new position is not read back here,
    // so a caller that needs the real place must ask frame().
    if (const auto error = m_platform.windowControl.move(window, position).error())
        throw controlFailure(*error);
}

void AccessibilityService::resize(const WindowHandle &window, Size size)
{
    if (const auto error = m_platform.windowControl.resize(window, size).error())
        throw controlFailure(*error);
}

// The window and the callback are taken by value because the coroutine can outlive the caller's
// own objects while it sleeps.
Task<bool> AccessibilityService::unminimize(WindowHandle window, std::function<void()> check, std::stop_token stop)
{
    if (!isMinimized(window))
        co_return false;
    if (const auto error = m_platform.windowControl.setMinimized(window, false).error())
        throw controlFailure(*error);
    // With 12 checks and a sleep of 0.08 s after each, the wait lasts about 0.96 s at most. An
    // exception from `check` leaves the loop and ends the task, which lets a caller break off
    // between reads.
    for (int checks = 0; checks < unminimizeChecks; ++checks) {
        if (check)
            check();
        if (!isMinimized(window))
            break;
        co_await sleepFor(m_platform.executor, unminimizeInterval, stop);
    }
    // Read afresh, since the window may have come back during the last sleep. A failed read counts
    // as not minimized, here and in the loop.
    co_return isMinimized(window);
}

bool AccessibilityService::requestFullscreenExit(const WindowHandle &window)
{
    // A refusal becomes false instead of an exception. True only means that the request was taken;
    // the window may still be leaving full screen.
    return m_platform.windowControl.leaveFullScreen(window).ok();
}

bool AccessibilityService::maximizeWithoutFullScreen(const WindowHandle &window)
{
    return m_platform.windowControl.maximize(window).ok();
}

} // namespace vantrel
