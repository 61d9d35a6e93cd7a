// The accessibility adapter: other applications' windows listed, read and written attribute by attribute.
#include "Vantrel/services/AccessibilityService.h"

#include "Vantrel/services/L10n.h"
#include "Vantrel/services/VantrelError.h"

#include "core/runtime/Sleep.h"

#include <QUuid>

#include <cmath>

namespace vantrel {

AccessibilityService::AccessibilityService(Platform platform) : m_platform(std::move(platform))
{
}

AccessibilityService::WindowList AccessibilityService::windows(const RunningApplication &app)
{
    AccessibilityApi &ax = m_platform.accessibility;
    const std::int32_t pid = app.processIdentifier();
    const AXElement appElement = ax.applicationElement(pid);
    ax.setMessagingTimeout(appElement, messagingTimeout);

    AXValue value;
    const int code = ax.copyAttribute(appElement, AX::windows, value);
    if (code == AXError::noValue)
        return {};
    const auto *elements = std::get_if<std::vector<AXElement>>(&value);
    if (code != AXError::success || !elements)
        return {{}, L10n::tr("Could not get window information. Check that the app is responding."), false};
    if (elements->empty())
        return {{}, std::nullopt, true};

    WindowList list;
    const QString preparing = L10n::tr("Preparing preview…");
    for (const AXElement &element : *elements) {
        ax.setMessagingTimeout(element, messagingTimeout);
        const std::optional<Rect> windowFrame = frame(element);
        if (!windowFrame)
            continue;
        WindowRecord record;
        record.id = QUuid::createUuid();
        record.element = element;
        // A window may belong to another of the application's processes.
        record.processID = element.pid != 0 ? element.pid : pid;
        record.title = stringValue(element, AX::title).value_or(QString());
        record.frame = *windowFrame;
        record.isMinimized = boolValue(element, AX::minimized);
        record.isFullscreen = boolValue(element, AX::fullScreen);
        record.previewMessage = preparing;
        list.windows.push_back(std::move(record));
    }
    return list;
}

bool AccessibilityService::isStandardWindow(const WindowRecord &record)
{
    if (stringValue(record.element, AX::role) != QString(AX::windowRole))
        return false;
    return stringValue(record.element, AX::subrole) == QString(AX::standardWindowSubrole);
}

bool AccessibilityService::boolValue(const AXElement &element, QLatin1String attribute)
{
    AXValue value;
    if (m_platform.accessibility.copyAttribute(element, attribute, value) != AXError::success)
        return false;
    const bool *flag = std::get_if<bool>(&value);
    return flag && *flag;
}

std::optional<QString> AccessibilityService::stringValue(const AXElement &element, QLatin1String attribute)
{
    AXValue value;
    if (m_platform.accessibility.copyAttribute(element, attribute, value) != AXError::success)
        return std::nullopt;
    if (const QString *text = std::get_if<QString>(&value))
        return *text;
    return std::nullopt;
}

std::optional<Rect> AccessibilityService::frame(const AXElement &element)
{
    AccessibilityApi &ax = m_platform.accessibility;
    AXValue position;
    if (ax.copyAttribute(element, AX::position, position) != AXError::success)
        return std::nullopt;
    AXValue size;
    if (ax.copyAttribute(element, AX::size, size) != AXError::success)
        return std::nullopt;
    const Point *p = std::get_if<Point>(&position);
    const Size *s = std::get_if<Size>(&size);
    if (!p || !s)
        return std::nullopt;
    const Rect rect(*p, *s);
    if (!rect.isFinite() || !(rect.width > 0) || !(rect.height > 0))
        return std::nullopt;
    return rect;
}

void AccessibilityService::set(const AXElement &element, QLatin1String attribute, const AXValue &value)
{
    const int code = m_platform.accessibility.setAttribute(element, attribute, value);
    if (code != AXError::success)
        throw VantrelError(L10n::tr("Could not control this window (AX: %1$@). Refresh the list and try again.",
                                    {QString::number(code)}));
}

bool AccessibilityService::hasAction(const AXElement &element, QLatin1String action)
{
    QStringList names;
    if (m_platform.accessibility.copyActionNames(element, names) != AXError::success)
        return false;
    return names.contains(QString(action));
}

Task<bool> AccessibilityService::unminimize(AXElement element, std::function<void()> check, std::stop_token stop)
{
    if (!boolValue(element, AX::minimized))
        co_return false;
    set(element, AX::minimized, false);
    for (int checks = 0; checks < unminimizeChecks; ++checks) {
        if (check)
            check();
        if (!boolValue(element, AX::minimized))
            break;
        co_await sleepFor(m_platform.executor, unminimizeInterval, stop);
    }
    co_return boolValue(element, AX::minimized);
}

bool AccessibilityService::requestFullscreenExit(const AXElement &element)
{
    AccessibilityApi &ax = m_platform.accessibility;
    bool settable = false;
    if (ax.isAttributeSettable(element, AX::fullScreen, settable) == AXError::success && settable)
        return ax.setAttribute(element, AX::fullScreen, false) == AXError::success;
    if (!boolValue(element, AX::fullScreen))
        return false;
    AXValue value;
    if (ax.copyAttribute(element, AX::fullScreenButton, value) != AXError::success)
        return false;
    const AXElement *button = std::get_if<AXElement>(&value);
    if (!button || !hasAction(*button, AX::press))
        return false;
    return ax.performAction(*button, AX::press) == AXError::success;
}

bool AccessibilityService::maximizeWithoutFullScreen(const AXElement &element)
{
    AccessibilityApi &ax = m_platform.accessibility;
    AXValue value;
    if (ax.copyAttribute(element, AX::zoomButton, value) != AXError::success)
        return false;
    const AXElement *button = std::get_if<AXElement>(&value);
    if (!button)
        return false;
    QStringList actions;
    if (ax.copyActionNames(*button, actions) != AXError::success)
        return false;
    if (actions.contains(QString(AX::zoomWindow)))
        return ax.performAction(*button, AX::zoomWindow) == AXError::success;
    if (stringValue(*button, AX::subrole) == QString(AX::zoomButtonSubrole) && actions.contains(QString(AX::press)))
        return ax.performAction(*button, AX::press) == AXError::success;
    return false;
}

} // namespace vantrel
