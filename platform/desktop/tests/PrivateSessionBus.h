// A private D-Bus session bus for one test: its own dbus-daemon, ended with the object.
#pragma once

#include <QDBusConnection>
#include <QProcess>
#include <QString>

#include <functional>

namespace vantrel::test {

// Turns the Qt event loop until `done` holds, for answers that arrive over the bus; the bound
// only ends a test that would otherwise hang. Whether it held.
bool turnEventLoopUntil(const std::function<bool()> &done);

class PrivateSessionBus final {
public:
    // Starts dbus-daemon and waits for its address; address() stays empty when it could not start.
    PrivateSessionBus();
    // Closes every connection made through connect(), then ends the daemon.
    ~PrivateSessionBus();
    PrivateSessionBus(const PrivateSessionBus &) = delete;
    PrivateSessionBus &operator=(const PrivateSessionBus &) = delete;

    const QString &address() const { return m_address; }
    // A new connection to this bus under a name no other connection uses.
    QDBusConnection connect();
    // Stops the daemon (SIGSTOP): the bus then answers nobody until resume(), as a hung peer.
    void pause();
    void resume();

private:
    QProcess m_daemon;
    QString m_address;
    QStringList m_connections;
};

} // namespace vantrel::test
