// A private D-Bus session bus for one test: its own dbus-daemon, ended with the object.
#include "platform/desktop/tests/PrivateSessionBus.h"

#include "tests/support/ExternalPrograms.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <signal.h>

namespace vantrel::test {

namespace {
// Runs a dbus-daemon as a child process and hands out connections to it. The constructor starts
// the daemon and reads its address, connect() uses that address and records the connection's name,
// and the destructor drops those connections before it ends the daemon. pause() and resume()
// signal the process, which stays alive in between.
constexpr int startTimeoutMs = 10'000;
constexpr int answerTimeoutMs = 10'000;
} // namespace

bool turnEventLoopUntil(const std::function<bool()> &done)
{
    QElapsedTimer guard;
    guard.start();
    while (!done() && guard.elapsed() < answerTimeoutMs)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    // Asked once more, so a condition met during the last turn counts even when the time has run
    // out.
    return done();
}

PrivateSessionBus::PrivateSessionBus()
{
    test::requireListedProgram("dbus-daemon");
    m_daemon.setProgram(QStringLiteral("dbus-daemon"));
    m_daemon.setArguments({QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                           QStringLiteral("--print-address=1")});
    m_daemon.start();
    if (!m_daemon.waitForStarted(startTimeoutMs))
        return;
    // The address arrives as one line on standard output. If the daemon exits without printing it,
    // waiting fails and the empty read leaves m_address empty.
    while (!m_daemon.canReadLine() && m_daemon.waitForReadyRead(startTimeoutMs)) {
    }
    m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
}

PrivateSessionBus::~PrivateSessionBus()
{
    // A process held by SIGSTOP does not act on the SIGTERM from terminate() until it is
    // continued.
    resume();
    for (const QString &name : m_connections)
        QDBusConnection::disconnectFromBus(name);
    m_daemon.terminate();
    m_daemon.waitForFinished(startTimeoutMs);
}

QDBusConnection PrivateSessionBus::connect()
{
    static int connections = 0;
    const QString name = QStringLiteral("vantrel-test-bus-%1").arg(++connections);
    m_connections.append(name);
    return QDBusConnection::connectToBus(m_address, name);
}

} // namespace vantrel::test

namespace vantrel::test {

void PrivateSessionBus::pause()
{
    if (m_daemon.processId() > 0)
        ::kill(pid_t(m_daemon.processId()), SIGSTOP);
}

void PrivateSessionBus::resume()
{
    if (m_daemon.processId() > 0)
        ::kill(pid_t(m_daemon.processId()), SIGCONT);
}

} // namespace vantrel::test
