// Accessibility elements over EWMH/ICCCM: windows of a process, their attributes and actions.
#pragma once

#include "platform/Accessibility.h"

#include <functional>
#include <vector>

namespace vantrel::x11 {

class XcbConnection;
class X11WindowCache;
class X11WindowControl;
class X11Displays;
struct WindowInfo;

// Whether a managed window counts as one of an application's windows (not a panel, desktop,
// menu or notification).
bool isListedWindow(const WindowInfo &info);

class X11Accessibility final : public AccessibilityApi {
public:
    X11Accessibility(XcbConnection &connection, X11WindowCache &windows, X11WindowControl &control,
                     X11Displays &displays);

    AXElement applicationElement(std::int32_t pid) override;
    // Requests go to the window manager and never wait on the application: nothing to bound.
    void setMessagingTimeout(const AXElement &element, float seconds) override;
    int copyAttribute(const AXElement &element, QLatin1String attribute, AXValue &value) override;
    int setAttribute(const AXElement &element, QLatin1String attribute, const AXValue &value) override;
    int isAttributeSettable(const AXElement &element, QLatin1String attribute, bool &settable) override;
    int copyActionNames(const AXElement &element, QStringList &names) override;
    int performAction(const AXElement &element, QLatin1String action) override;
    int pid(const AXElement &element, std::int32_t &pid) override;

    // Asked when a running process has no window: true lets the caller offer to reopen it.
    std::function<bool(std::int32_t pid)> canReopen;
    // The processes of the application an application element's pid stands for, that pid first:
    // AXWindows lists the windows of all of them. Unset: the pid alone.
    std::function<std::vector<std::int32_t>(std::int32_t pid)> processesOf;

private:
    // The element's window while it exists and still belongs to the element's process.
    const WindowInfo *liveWindow(const AXElement &element);
    int copyApplicationAttribute(const AXElement &element, QLatin1String attribute, AXValue &value);
    int copyWindowAttribute(const WindowInfo &info, const AXElement &element, QLatin1String attribute, AXValue &value);
    bool fullScreenSupported(const WindowInfo &info);
    // The window's outer frame as the user sees it on its monitor.
    Rect shownFrame(const WindowInfo &info);
    bool zoomSupported(const WindowInfo &info);

    XcbConnection &m_connection;
    X11WindowCache &m_windows;
    X11WindowControl &m_control;
    X11Displays &m_displays;
};

} // namespace vantrel::x11
