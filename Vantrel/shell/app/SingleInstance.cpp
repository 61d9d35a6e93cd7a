// One copy per user and display: a later start asks the running copy to open the launcher.
#include "Vantrel/shell/app/SingleInstance.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QRegularExpression>

#include <sys/socket.h>
#include <unistd.h>

namespace vantrel {

namespace {

constexpr int connectTimeoutMs = 2000;
// The running copy answers from its event loop, which may be busy moving a window for a moment.
constexpr int answerTimeoutMs = 5000;

QString safePart(QString text)
{
    static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9._-]"));
    return text.replace(unsafe, QStringLiteral("_"));
}

bool peerIsThisUser(const QLocalSocket &socket)
{
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (getsockopt(int(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return false;
    return credentials.uid == getuid();
}

} // namespace

QString SingleInstance::serverName(const QString &applicationId, unsigned uid, const QString &display,
                                   const QString &runtimeDir)
{
    const QString name = safePart(applicationId) + '-' + QString::number(uid) + '-' + safePart(display);
    if (!runtimeDir.isEmpty() && QDir(runtimeDir).exists())
        return QDir(runtimeDir).filePath(name + QStringLiteral(".socket"));
    return name;
}

SingleInstance::SingleInstance(QString serverName, QObject *parent) : QObject(parent), m_name(std::move(serverName))
{
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::isListening() const
{
    return m_server && m_server->isListening();
}

SingleInstance::Outcome SingleInstance::start()
{
    if (askRunningCopy() == Answer::accepted)
        return Outcome::handedOff;
    if (listen())
        return Outcome::first;
    // Another copy may have started listening between our question and our listen.
    if (askRunningCopy() == Answer::accepted)
        return Outcome::handedOff;
    // Nobody answers on the name: a crashed copy's socket file.
    QLocalServer::removeServer(m_name);
    listen();
    return Outcome::first;
}

SingleInstance::Answer SingleInstance::askRunningCopy() const
{
    QLocalSocket socket;
    socket.connectToServer(m_name);
    if (!socket.waitForConnected(connectTimeoutMs))
        return Answer::none;
    socket.write(request);
    if (!socket.waitForBytesWritten(connectTimeoutMs))
        return Answer::none;
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(answerTimeoutMs))
            break;
    }
    // A copy that took the connection is running, even when its answer is late: starting a
    // second one beside it would grab the same keys twice.
    return Answer::accepted;
}

bool SingleInstance::listen()
{
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_name)) {
        m_server.reset();
        return false;
    }
    connect(m_server.get(), &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server->nextPendingConnection())
            serve(socket);
    });
    return true;
}

void SingleInstance::serve(QLocalSocket *socket)
{
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    if (!peerIsThisUser(*socket)) {
        socket->abort();
        socket->deleteLater();
        return;
    }
    const auto readRequest = [this, socket] {
        if (!socket->canReadLine()) {
            // A request is one short line; anything longer is not one.
            if (socket->bytesAvailable() > qint64(sizeof request))
                socket->abort();
            return;
        }
        const QByteArray line = socket->readLine(sizeof request + 1);
        if (line == request) {
            socket->write(acknowledgement);
            socket->flush();
            emit launcherRequested();
        }
        socket->disconnectFromServer();
    };
    connect(socket, &QLocalSocket::readyRead, socket, readRequest);
    if (socket->bytesAvailable() > 0)
        readRequest();
}

} // namespace vantrel
