// Window control on the simulated desktop: each typed request answered by the scripted applications and windows.
#include "platform/sim/SimWindowControl.h"

#include "platform/sim/SimApp.h"
#include "platform/sim/SimPermissions.h"
#include "platform/sim/SimWindow.h"
#include "platform/sim/SimWorkspace.h"

namespace vantrel::sim {

namespace {

using Error = WindowControlError;

// Answers window-control requests by finding the scripted application or window behind a handle
// and passing the request on. Most requests go through resolve(), which returns either live
// targets or the error to answer, and those that need a window go through ask(), which adds the
// refusal for application handles. No target is kept between requests, so a window closed during
// one request is noticed by the next. Maximizing and leaving full screen are sequences of smaller
// requests, and their order shows in the window's log.
SimProperty propertyOf(WindowChange change)
{
    switch (change) {
    case WindowChange::move:
        return SimProperty::position;
    case WindowChange::resize:
        return SimProperty::size;
    case WindowChange::minimize:
        return SimProperty::minimized;
    case WindowChange::fullScreen:
        return SimProperty::fullScreen;
    case WindowChange::maximize: // asked of the zoom button
    case WindowChange::activate:
        break;
    }
    return SimProperty::active;
}

} // namespace

SimWindowControl::SimWindowControl(SimWorkspace &workspace, SimPermissions &permissions)
    : m_workspace(workspace), m_permissions(permissions)
{
}

// When no error is set, app is non-null, and window is null only for an application handle;
// callers rely on this before dereferencing. The order of checks decides which error wins: a
// closed window of an unresponsive application answers refused, not windowGone.
SimWindowControl::Target SimWindowControl::resolve(const WindowHandle &handle) const
{
    if (!m_permissions.accessibility)
        return {nullptr, nullptr, Error::notPermitted};
    if (!handle.isValid())
        return {nullptr, nullptr, Error::invalidArgument};
    SimApp *app = m_workspace.app(handle.pid);
    if (!app || app->isTerminated())
        return {nullptr, nullptr, Error::windowGone};
    if (app->unresponsive)
        return {nullptr, nullptr, Error::refused};
    if (handle.kind == WindowHandle::Kind::application)
        return {app, nullptr, std::nullopt};
    SimWindow *window = m_workspace.window(handle.window);
    // The process must match too: a handle with pid 10 and the id of a window owned by pid 20
    // answers windowGone.
    if (!window || !window->isOpen() || window->pid() != handle.pid)
        return {nullptr, nullptr, Error::windowGone};
    return {app, window, std::nullopt};
}

// T is named by the caller, since it cannot be deduced from the arguments, and the lambda runs
// only once an open window has been found. Errors from resolve() are returned unchanged and leave
// no entry in a window's log.
template<typename T, typename Ask>
WindowResult<T> SimWindowControl::ask(const WindowHandle &handle, Ask request) const
{
    const Target target = resolve(handle);
    if (target.error)
        return *target.error;
    if (!target.window)
        return Error::unsupported; // an application has no frame, state or buttons
    return request(*target.window);
}

// Builds the handle without looking the process up; a pid with no application shows as windowGone
// on the first request that resolves it.
WindowHandle SimWindowControl::application(std::int32_t pid)
{
    return {WindowHandle::Kind::application, pid, 0};
}

// Bypasses resolve(), so the value is stored even without the permission or when the application
// is unresponsive. An unknown target is passed over silently, as there is no result to report it
// in.
void SimWindowControl::setMessagingTimeout(const WindowHandle &handle, float seconds)
{
    if (handle.kind == WindowHandle::Kind::application) {
        if (SimApp *app = m_workspace.app(handle.pid))
            app->messagingTimeout = seconds;
    } else if (handle.kind == WindowHandle::Kind::window) {
        if (SimWindow *window = m_workspace.window(handle.window))
            window->messagingTimeout = seconds;
    }
}

WindowResult<std::vector<WindowHandle>> SimWindowControl::windows(const WindowHandle &application)
{
    const Target target = resolve(application);
    if (target.error)
        return *target.error;
    if (target.window)
        return Error::unsupported; // a window lists no windows
    if (target.app->windowsReadError)
        return *target.app->windowsReadError;
    if (target.app->windowsMalformed)
        return Error::failed;
    std::vector<WindowHandle> handles;
    for (const SimWindow *window : target.app->windows())
        handles.push_back(window->element());
    return handles;
}

WindowResult<QString> SimWindowControl::title(const WindowHandle &handle)
{
    const Target target = resolve(handle);
    if (target.error)
        return *target.error;
    if (!target.window)
        return target.app->name;
    return target.window->readTitle();
}

// Each call that reaches the window is one poll, which can run the window's hook, close it, or
// land a delayed move or resize.
WindowResult<Point> SimWindowControl::position(const WindowHandle &window)
{
    return ask<Point>(window, [](SimWindow &w) { return w.readPosition(); });
}

// Does not poll. After a resize with a delay of 2, repeated calls here keep returning the old size
// until position() has been called twice.
WindowResult<Size> SimWindowControl::size(const WindowHandle &window)
{
    return ask<Size>(window, [](SimWindow &w) { return w.readSize(); });
}

WindowResult<WindowRole> SimWindowControl::role(const WindowHandle &window)
{
    return ask<WindowRole>(window, [](SimWindow &w) { return w.readRole(); });
}

WindowResult<bool> SimWindowControl::isMinimized(const WindowHandle &window)
{
    return ask<bool>(window, [](SimWindow &w) { return w.readMinimized(); });
}

WindowResult<bool> SimWindowControl::isFullScreen(const WindowHandle &window)
{
    return ask<bool>(window, [](SimWindow &w) { return w.readFullScreen(); });
}

WindowResult<bool> SimWindowControl::isActive(const WindowHandle &window)
{
    return ask<bool>(window, [](SimWindow &w) { return w.readActive(); });
}

WindowResult<std::int32_t> SimWindowControl::owner(const WindowHandle &handle)
{
    const SimApp *app = m_workspace.app(handle.pid);
    // An invalid handle answers windowGone here, where resolve() would answer invalidArgument.
    if (!handle.isValid() || !app || app->isTerminated())
        return Error::windowGone;
    if (handle.kind != WindowHandle::Kind::application) {
        const SimWindow *window = m_workspace.window(handle.window);
        if (!window || !window->isOpen() || window->pid() != handle.pid)
            return Error::windowGone;
    }
    return handle.pid;
}

WindowResult<bool> SimWindowControl::allows(const WindowHandle &handle, WindowChange change)
{
    const Target target = resolve(handle);
    if (target.error)
        return *target.error;
    if (change == WindowChange::maximize) {
        if (!target.window)
            return Error::unsupported;
        const auto button = target.window->readButton(SimButton::zoom);
        // A missing button means the change is not allowed, which is a plain false; other failures
        // are passed on as errors. On success error() holds nothing, so the comparison is simply
        // false.
        if (button.error() == Error::noValue)
            return false;
        if (!button.ok())
            return *button.error();
        const auto actions = target.window->buttonActions(SimButton::zoom);
        if (!actions.ok())
            return *actions.error();
        return offers(actions.value(), SimButtonAction::zoom) || offers(actions.value(), SimButtonAction::press);
    }
    if (!target.window)
        return false; // an application itself takes no changes
    return target.window->isSettable(propertyOf(change));
}

// Success means the window accepted the request, not that it moved: a full-screen window, or one
// whose position follows late or never, also answers success. Reading the position back shows the
// result.
WindowResult<void> SimWindowControl::move(const WindowHandle &window, Point position)
{
    return ask<void>(window, [&](SimWindow &w) { return w.writePosition(position); });
}

WindowResult<void> SimWindowControl::resize(const WindowHandle &window, Size size)
{
    return ask<void>(window, [&](SimWindow &w) { return w.writeSize(size); });
}

WindowResult<void> SimWindowControl::setMinimized(const WindowHandle &window, bool minimized)
{
    return ask<void>(window, [&](SimWindow &w) { return w.writeMinimized(minimized); });
}

WindowResult<void> SimWindowControl::leaveFullScreen(const WindowHandle &window)
{
    // A failure here is not returned; it leads to the button route, just as an unsettable state
    // does. A failure that still holds, such as a missing permission, comes back from the state
    // read below.
    const auto settable = allows(window, WindowChange::fullScreen);
    if (settable.ok() && settable.value())
        return ask<void>(window, [](SimWindow &w) { return w.writeFullScreen(false); });
    const auto fullScreen = isFullScreen(window);
    // The button toggles, so pressing it on a window that is not full screen would enter full
    // screen; such a window answers refused instead. The button route therefore needs a state that
    // can be read. With fullScreenSettable false, the log runs "settable fullScreen", "read
    // fullScreen", "read fullScreenButton", "fullScreenButton actions", "fullScreenButton perform
    // press".
    if (!fullScreen.ok() || !fullScreen.value())
        return fullScreen.ok() ? Error::refused : *fullScreen.error();
    return ask<void>(window, [](SimWindow &w) -> WindowResult<void> {
        if (const auto button = w.readButton(SimButton::fullScreen); !button.ok())
            return *button.error();
        const auto actions = w.buttonActions(SimButton::fullScreen);
        if (!actions.ok())
            return *actions.error();
        if (!offers(actions.value(), SimButtonAction::press))
            return Error::noAction;
        return w.perform(SimButton::fullScreen, SimButtonAction::press);
    });
}

WindowResult<void> SimWindowControl::maximize(const WindowHandle &window)
{
    return ask<void>(window, [](SimWindow &w) -> WindowResult<void> {
        if (const auto button = w.readButton(SimButton::zoom); !button.ok())
            return *button.error();
        const auto actions = w.buttonActions(SimButton::zoom);
        if (!actions.ok())
            return *actions.error();
        if (offers(actions.value(), SimButtonAction::zoom))
            return w.perform(SimButton::zoom, SimButtonAction::zoom);
        // The kind is asked only when the button offers no zoom action, so "zoomButton read kind"
        // is missing from the log of an ordinary maximize. A button that offers just press and
        // says it is a full-screen button gives noAction, and so does a failed kind request.
        const auto kind = w.buttonKind(SimButton::zoom);
        if (kind.ok() && kind.value() == SimButton::zoom && offers(actions.value(), SimButtonAction::press))
            return w.perform(SimButton::zoom, SimButtonAction::press);
        return Error::noAction;
    });
}

// Resolves the handle itself instead of using ask(), because an application handle must answer
// noAction here rather than unsupported.
WindowResult<void> SimWindowControl::raise(const WindowHandle &handle)
{
    const Target target = resolve(handle);
    if (target.error)
        return *target.error;
    if (!target.window)
        return Error::noAction; // an application cannot be raised, only its windows
    return target.window->raise();
}

// Sets the active flag of this window alone; flags of other windows are not cleared here.
WindowResult<void> SimWindowControl::activate(const WindowHandle &window)
{
    return ask<void>(window, [](SimWindow &w) { return w.writeActive(true); });
}

} // namespace vantrel::sim
