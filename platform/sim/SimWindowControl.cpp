// Window control on the simulated desktop: each typed request asked of the scripted applications and windows.
#include "platform/sim/SimWindowControl.h"

#include "platform/sim/SimAccessibility.h"

namespace vantrel::sim {

namespace {

using Error = WindowControlError;

Error errorOf(int code)
{
    return windowControlErrorFromNumber(code).value_or(Error::failed);
}

WindowResult<void> resultOf(int code)
{
    if (code == AXError::success)
        return {};
    return errorOf(code);
}

// A scripted read; a value of another type than asked fails like an unreadable one.
template<typename T>
WindowResult<T> read(SimAccessibility &ax, const AXElement &element, QLatin1String attribute)
{
    AXValue value;
    if (const int code = ax.copyAttribute(element, attribute, value))
        return errorOf(code);
    if (const T *typed = std::get_if<T>(&value))
        return *typed;
    return Error::failed;
}

QLatin1String attributeOf(WindowChange change)
{
    switch (change) {
    case WindowChange::move:
        return AX::position;
    case WindowChange::resize:
        return AX::size;
    case WindowChange::minimize:
        return AX::minimized;
    case WindowChange::fullScreen:
        return AX::fullScreen;
    case WindowChange::maximize: // asked of the zoom button
    case WindowChange::activate:
        break;
    }
    return AX::main;
}

WindowRole roleOf(const QString &subrole)
{
    if (subrole == AX::standardWindowSubrole)
        return WindowRole::standard;
    if (subrole == AX::dialogSubrole)
        return WindowRole::dialog;
    if (subrole == AX::floatingWindowSubrole)
        return WindowRole::floating;
    return WindowRole::other;
}

} // namespace

SimWindowControl::SimWindowControl(SimAccessibility &accessibility) : m_accessibility(accessibility)
{
}

WindowHandle SimWindowControl::application(std::int32_t pid)
{
    return handleOf(m_accessibility.applicationElement(pid));
}

void SimWindowControl::setMessagingTimeout(const WindowHandle &handle, float seconds)
{
    m_accessibility.setMessagingTimeout(elementOf(handle), seconds);
}

WindowResult<std::vector<WindowHandle>> SimWindowControl::windows(const WindowHandle &application)
{
    const auto elements = read<std::vector<AXElement>>(m_accessibility, elementOf(application), AX::windows);
    if (!elements.ok())
        return *elements.error();
    std::vector<WindowHandle> handles;
    for (const AXElement &element : elements.value())
        handles.push_back(handleOf(element));
    return handles;
}

WindowResult<QString> SimWindowControl::title(const WindowHandle &window)
{
    return read<QString>(m_accessibility, elementOf(window), AX::title);
}

WindowResult<Point> SimWindowControl::position(const WindowHandle &window)
{
    return read<Point>(m_accessibility, elementOf(window), AX::position);
}

WindowResult<Size> SimWindowControl::size(const WindowHandle &window)
{
    return read<Size>(m_accessibility, elementOf(window), AX::size);
}

WindowResult<WindowRole> SimWindowControl::role(const WindowHandle &window)
{
    const auto role = read<QString>(m_accessibility, elementOf(window), AX::role);
    if (!role.ok())
        return *role.error();
    if (role.value() != AX::windowRole)
        return WindowRole::notWindow;
    const auto subrole = read<QString>(m_accessibility, elementOf(window), AX::subrole);
    if (!subrole.ok())
        return *subrole.error();
    return roleOf(subrole.value());
}

WindowResult<bool> SimWindowControl::isMinimized(const WindowHandle &window)
{
    return read<bool>(m_accessibility, elementOf(window), AX::minimized);
}

WindowResult<bool> SimWindowControl::isFullScreen(const WindowHandle &window)
{
    return read<bool>(m_accessibility, elementOf(window), AX::fullScreen);
}

WindowResult<bool> SimWindowControl::isActive(const WindowHandle &window)
{
    return read<bool>(m_accessibility, elementOf(window), AX::main);
}

WindowResult<std::int32_t> SimWindowControl::owner(const WindowHandle &handle)
{
    std::int32_t pid = 0;
    if (const int code = m_accessibility.pid(elementOf(handle), pid))
        return errorOf(code);
    return pid;
}

WindowResult<bool> SimWindowControl::allows(const WindowHandle &window, WindowChange change)
{
    if (change == WindowChange::maximize) {
        const auto button = read<AXElement>(m_accessibility, elementOf(window), AX::zoomButton);
        if (button.error() == Error::noValue)
            return false;
        if (!button.ok())
            return *button.error();
        QStringList actions;
        if (const int code = m_accessibility.copyActionNames(button.value(), actions))
            return errorOf(code);
        return actions.contains(QString(AX::zoomWindow)) || actions.contains(QString(AX::press));
    }
    bool settable = false;
    if (const int code = m_accessibility.isAttributeSettable(elementOf(window), attributeOf(change), settable))
        return errorOf(code);
    return settable;
}

WindowResult<void> SimWindowControl::move(const WindowHandle &window, Point position)
{
    return resultOf(m_accessibility.setAttribute(elementOf(window), AX::position, position));
}

WindowResult<void> SimWindowControl::resize(const WindowHandle &window, Size size)
{
    return resultOf(m_accessibility.setAttribute(elementOf(window), AX::size, size));
}

WindowResult<void> SimWindowControl::setMinimized(const WindowHandle &window, bool minimized)
{
    return resultOf(m_accessibility.setAttribute(elementOf(window), AX::minimized, minimized));
}

WindowResult<void> SimWindowControl::leaveFullScreen(const WindowHandle &window)
{
    const AXElement element = elementOf(window);
    const auto settable = allows(window, WindowChange::fullScreen);
    if (settable.ok() && settable.value())
        return resultOf(m_accessibility.setAttribute(element, AX::fullScreen, false));
    const auto fullScreen = isFullScreen(window);
    if (!fullScreen.ok() || !fullScreen.value())
        return fullScreen.ok() ? Error::refused : *fullScreen.error();
    const auto button = read<AXElement>(m_accessibility, element, AX::fullScreenButton);
    if (!button.ok())
        return *button.error();
    QStringList actions;
    if (const int code = m_accessibility.copyActionNames(button.value(), actions))
        return errorOf(code);
    if (!actions.contains(QString(AX::press)))
        return Error::noAction;
    return resultOf(m_accessibility.performAction(button.value(), AX::press));
}

WindowResult<void> SimWindowControl::maximize(const WindowHandle &window)
{
    const auto button = read<AXElement>(m_accessibility, elementOf(window), AX::zoomButton);
    if (!button.ok())
        return *button.error();
    QStringList actions;
    if (const int code = m_accessibility.copyActionNames(button.value(), actions))
        return errorOf(code);
    if (actions.contains(QString(AX::zoomWindow)))
        return resultOf(m_accessibility.performAction(button.value(), AX::zoomWindow));
    const auto subrole = read<QString>(m_accessibility, button.value(), AX::subrole);
    if (subrole.ok() && subrole.value() == AX::zoomButtonSubrole && actions.contains(QString(AX::press)))
        return resultOf(m_accessibility.performAction(button.value(), AX::press));
    return Error::noAction;
}

WindowResult<void> SimWindowControl::raise(const WindowHandle &window)
{
    return resultOf(m_accessibility.performAction(elementOf(window), AX::raise));
}

WindowResult<void> SimWindowControl::activate(const WindowHandle &window)
{
    return resultOf(m_accessibility.setAttribute(elementOf(window), AX::main, true));
}

} // namespace vantrel::sim
