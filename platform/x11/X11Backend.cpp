// The real X11 backend: one connection and every platform facility built on it.
#include "platform/x11/X11Backend.h"

#include "platform/MainBundle.h"

#include <QLocale>

namespace vantrel::x11 {

std::unique_ptr<X11Backend> X11Backend::open(const QString &displayName)
{
    return open(XcbConnection::open(displayName));
}

std::unique_ptr<X11Backend> X11Backend::open(std::unique_ptr<XcbConnection> connection)
{
    connection->attachToEventLoop();
    return std::make_unique<X11Backend>(
        std::move(connection),
        // Read by the first application identified, after the start has shown what it shows.
        desktop::DesktopEntries::deferred(desktop::DesktopEntries::defaultDataDirs(), QLocale().name()),
        QDBusConnection::sessionBus());
}

X11Backend::X11Backend(std::unique_ptr<XcbConnection> connection, desktop::DesktopEntries entries, QDBusConnection bus)
    : m_connection(std::move(connection)),
      m_windows(*m_connection),
      m_control(*m_connection, m_windows),
      m_displays(*m_connection, m_windows, m_executor),
      m_windowController(*m_connection, m_windows, m_control, m_displays),
      m_workspace(*m_connection, m_windows, m_control, std::move(entries), bus, m_executor),
      m_pointer(m_control, m_displays),
      m_permissions(std::move(bus)),
      m_capture(*m_connection, m_windows, m_displays, m_executor),
      m_hotKeys(*m_connection),
      m_panelWindows(*m_connection, m_displays, m_windows, m_control, m_capture)
{
    m_connection->onLost = [this] {
        m_executor.post([this] {
            if (onConnectionLost)
                onConnectionLost(connectionLostMessage());
        });
    };
    // A process without windows can be offered a reopen only when the workspace can reach it.
    m_windowController.canReopen = [this](std::int32_t pid) {
        const auto app = m_workspace.application(pid);
        return app && m_workspace.canReopen(app);
    };
    m_windowController.processesOf = [this](std::int32_t pid) { return m_workspace.processesOf(pid); };
}

X11Backend::~X11Backend() = default;

QString X11Backend::connectionLostMessage()
{
    return QStringLiteral("Vantrel lost its connection to the X server and has to stop.");
}

Platform X11Backend::platform(Executor &executor)
{
    return Platform{m_windowController, m_displays,    m_workspace,    m_pointer, m_capture,
                    m_hotKeys,          m_permissions, m_panelWindows, executor,  mainBundle()};
}

} // namespace vantrel::x11
