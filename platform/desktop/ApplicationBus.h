// Running applications on the session bus: who owns a name, and asking one for a new window.
#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>

namespace vantrel::desktop {

// Programs whose desktop file says DBusActivatable=true own their desktop id on the session bus
// and answer org.freedesktop.Application there. A disconnected bus answers nothing.
class ApplicationBus final {
public:
    explicit ApplicationBus(QDBusConnection bus);

    bool isConnected() const { return m_bus.isConnected(); }
    // The process that owns the name now; none when nobody does or the bus cannot tell.
    std::optional<std::int32_t> owner(const QString &name) const;
    // Which process owns each well-known name that `wanted` accepts, asked without waiting: `done`
    // runs later on the main loop, never after `context` is gone, with name -> pid, or with none
    // when the bus did not answer within lookupTimeoutMs (or is not connected).
    using Owners = std::map<QString, std::int32_t>;
    void lookUpOwners(std::function<bool(const QString &name)> wanted, QObject *context,
                      std::function<void(const std::optional<Owners> &owners)> done) const;
    static constexpr int lookupTimeoutMs = 1000;

    // Sends org.freedesktop.Application.Activate to the name's owner. `done` runs later on the
    // main loop, never after `context` is gone: with none when the application accepted, else
    // with the bus's error text.
    void activate(const QString &name, QObject *context,
                  std::function<void(const std::optional<QString> &error)> done) const;

    // The application's object path for its desktop id: dots become slashes, dashes underscores.
    static QString objectPath(const QString &name);

private:
    QDBusConnection m_bus;
};

} // namespace vantrel::desktop
