// Accessibility requests answered by the simulated applications and windows.
#include "platform/sim/SimAccessibility.h"

#include "platform/sim/SimPermissions.h"
#include "platform/sim/SimWorkspace.h"

namespace vantrel::sim {

// Answers accessibility requests from the state of simulated applications and windows. Requests
// that read, write or act pass through resolve(), which turns an element into a live application
// and, for windows and buttons, an open window, or gives the error to return. Application requests
// are then answered here, while window requests go on to SimWindow. pid() and
// setMessagingTimeout() bypass resolve(), so neither depends on the permission or on a responsive
// application. elementOf() and handleOf() convert between window-control handles and these
// elements.
AXElement elementOf(const WindowHandle &handle)
{
    return AXElement{static_cast<AXElement::Kind>(handle.kind), handle.pid, handle.window};
}

// A button or an empty element gives a default handle, and for an application the window number
// becomes 0.
WindowHandle handleOf(const AXElement &element)
{
    switch (element.kind) {
    case AXElement::Kind::application:
        return WindowHandle{WindowHandle::Kind::application, element.pid, 0};
    case AXElement::Kind::window:
        return WindowHandle{WindowHandle::Kind::window, element.pid, element.window};
    default:
        return WindowHandle{};
    }
}

SimAccessibility::SimAccessibility(SimWorkspace &workspace, SimPermissions &permissions)
    : m_workspace(workspace), m_permissions(permissions)
{
}

// Takes the pid unchecked; one that is not running is reported by resolve() on a later request.
AXElement SimAccessibility::applicationElement(std::int32_t pid)
{
    return {AXElement::Kind::application, pid, 0};
}

// The order of the checks decides which error wins: a missing permission hides everything else,
// and a hung application answers cannotComplete even for a window that has closed. On success
// `app` is set, and `window` stays null for an application element.
int SimAccessibility::resolve(const AXElement &element, SimApp *&app, SimWindow *&window) const
{
    app = nullptr;
    window = nullptr;
    if (!m_permissions.accessibility)
        return AXError::apiDisabled;
    if (!element.isValid())
        return AXError::illegalArgument;
    app = m_workspace.app(element.pid);
    if (!app || app->isTerminated())
        return AXError::invalidUIElement;
    if (app->unresponsive)
        return AXError::cannotComplete;
    if (element.kind == AXElement::Kind::application)
        return AXError::success;
    window = m_workspace.window(element.window);
    // The element's pid and the window's must agree, so a window number paired with another
    // process is refused.
    if (!window || !window->isOpen() || window->pid() != element.pid)
        return AXError::invalidUIElement;
    // Button elements carry the number of their window. `window` is already set when this check
    // fails, so callers must look at the returned code first.
    if (element.kind != AXElement::Kind::window && !window->hasButton(element.kind))
        return AXError::invalidUIElement;
    return AXError::success;
}

void SimAccessibility::setMessagingTimeout(const AXElement &element, float seconds)
{
    if (element.kind == AXElement::Kind::application) {
        if (SimApp *app = m_workspace.app(element.pid))
            app->messagingTimeout = seconds;
    } else if (element.kind == AXElement::Kind::window) {
        if (SimWindow *window = m_workspace.window(element.window))
            window->messagingTimeout = seconds;
    }
}

int SimAccessibility::copyAttribute(const AXElement &element, QLatin1String attribute, AXValue &value)
{
    SimApp *app = nullptr;
    SimWindow *window = nullptr;
    // Success must be 0 here, since any other value returns at once as an error.
    if (const int code = resolve(element, app, window))
        return code;
    switch (element.kind) {
    case AXElement::Kind::application:
        if (attribute == AX::windows) {
            if (app->windowsReadError != AXError::success)
                return app->windowsReadError;
            if (app->windowsValue) {
                value = *app->windowsValue;
                return AXError::success;
            }
            std::vector<AXElement> elements;
            // windows() leaves closed windows out, so the list names the open ones in the order
            // they were added.
            for (const SimWindow *w : app->windows())
                elements.push_back(elementOf(w->element()));
            value = std::move(elements);
            return AXError::success;
        }
        if (attribute == AX::title) {
            value = app->name;
            return AXError::success;
        }
        return AXError::attributeUnsupported;
    case AXElement::Kind::window:
    case AXElement::Kind::fullScreenButton:
    case AXElement::Kind::zoomButton:
        // resolve() has set `window` for these kinds, so no null check is needed.
        return window->read(element.kind, attribute, value);
    case AXElement::Kind::none:
        break;
    }
    return AXError::illegalArgument;
}

int SimAccessibility::setAttribute(const AXElement &element, QLatin1String attribute, const AXValue &value)
{
    SimApp *app = nullptr;
    SimWindow *window = nullptr;
    if (const int code = resolve(element, app, window))
        return code;
    if (element.kind == AXElement::Kind::window)
        return window->write(attribute, value);
    return AXError::attributeUnsupported; // applications and buttons take no writes here
}

int SimAccessibility::isAttributeSettable(const AXElement &element, QLatin1String attribute, bool &settable)
{
    SimApp *app = nullptr;
    SimWindow *window = nullptr;
    if (const int code = resolve(element, app, window))
        return code;
    if (element.kind == AXElement::Kind::window)
        return window->isSettable(attribute, settable);
    // Applications and buttons answer success with false, rather than the attributeUnsupported
    // that setAttribute() gives them.
    settable = false;
    return AXError::success;
}

int SimAccessibility::copyActionNames(const AXElement &element, QStringList &names)
{
    SimApp *app = nullptr;
    SimWindow *window = nullptr;
    if (const int code = resolve(element, app, window))
        return code;
    if (window)
        return window->actionNames(element.kind, names);
    names.clear(); // applications offer none here
    return AXError::success;
}

int SimAccessibility::performAction(const AXElement &element, QLatin1String action)
{
    SimApp *app = nullptr;
    SimWindow *window = nullptr;
    if (const int code = resolve(element, app, window))
        return code;
    if (window)
        return window->perform(element.kind, action);
    return AXError::actionUnsupported;
}

int SimAccessibility::pid(const AXElement &element, std::int32_t &pid)
{
    // Asks nothing of the application: answers without the permission and from a hung process.
    const SimApp *app = m_workspace.app(element.pid);
    if (!element.isValid() || !app || app->isTerminated())
        return AXError::invalidUIElement;
    // For a button the open window is enough: whether it has that button is not checked.
    if (element.kind != AXElement::Kind::application) {
        const SimWindow *window = m_workspace.window(element.window);
        if (!window || !window->isOpen() || window->pid() != element.pid)
            return AXError::invalidUIElement;
    }
    pid = element.pid;
    return AXError::success;
}

} // namespace vantrel::sim
