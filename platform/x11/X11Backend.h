// The real X11 backend: one connection and every platform facility built on it.
#pragma once

#include "platform/Platform.h"
#include "platform/QtExecutor.h"
#include "platform/x11/X11Displays.h"
#include "platform/x11/X11HotKeys.h"
#include "platform/x11/X11PanelWindows.h"
#include "platform/x11/X11Permissions.h"
#include "platform/x11/X11Pointer.h"
#include "platform/x11/X11ScreenCapture.h"
#include "platform/x11/X11WindowCache.h"
#include "platform/x11/X11WindowControl.h"
#include "platform/x11/X11WindowController.h"
#include "platform/x11/X11Workspace.h"
#include "platform/x11/XcbConnection.h"

#include <QString>

#include <functional>
#include <memory>

namespace vantrel::x11 {

class X11Backend final {
public:
    // Opens the named display, or $DISPLAY; throws X11Unavailable with a sentence for the user.
    static std::unique_ptr<X11Backend> open(const QString &displayName = {});
    // The same on a connection opened already (the program's session check opens it before Qt
    // starts), with the user's desktop files and session bus. Needs the main loop's application.
    static std::unique_ptr<X11Backend> open(std::unique_ptr<XcbConnection> connection);
    // Built on a given connection, desktop files and session bus (tests give private ones; a
    // disconnected bus turns reopening off, and showing a file then opens its folder).
    X11Backend(std::unique_ptr<XcbConnection> connection, desktop::DesktopEntries entries,
               QDBusConnection bus = QDBusConnection(QStringLiteral("vantrel-no-bus")));
    ~X11Backend();

    // Every facility as the services take them, on the backend's own main loop, with what this
    // program says about itself.
    Platform platform() { return platform(m_executor); }
    // The same with the services' waits and posts on another executor (tests step a virtual
    // clock); the backend's own notices still arrive through its main loop.
    Platform platform(Executor &executor);

    XcbConnection &connection() { return *m_connection; }
    X11WindowCache &windows() { return m_windows; }
    X11WindowControl &control() { return m_control; }
    X11Displays &displays() { return m_displays; }
    X11WindowController &windowControl() { return m_windowController; }
    X11Workspace &workspace() { return m_workspace; }
    X11Pointer &pointer() { return m_pointer; }
    X11Permissions &permissions() { return m_permissions; }
    X11ScreenCapture &capture() { return m_capture; }
    X11HotKeys &hotKeys() { return m_hotKeys; }
    X11PanelWindows &panelWindows() { return m_panelWindows; }
    // The main loop, which also reads the connection; the backend's notices are posted to it.
    QtExecutor &executor() { return m_executor; }

    // Told once, on a later turn of the main loop, when the X server went away (the connection
    // broke): from then on the backend lists no windows and no displays and reads nothing. The
    // program shows the message and ends with a non-zero status.
    std::function<void(const QString &message)> onConnectionLost;
    static QString connectionLostMessage();

private:
    QtExecutor m_executor;
    std::unique_ptr<XcbConnection> m_connection;
    X11WindowCache m_windows;
    X11WindowControl m_control;
    X11Displays m_displays;
    X11WindowController m_windowController;
    X11Workspace m_workspace;
    X11Pointer m_pointer;
    X11Permissions m_permissions;
    X11ScreenCapture m_capture;
    X11HotKeys m_hotKeys;
    X11PanelWindows m_panelWindows;
};

} // namespace vantrel::x11
