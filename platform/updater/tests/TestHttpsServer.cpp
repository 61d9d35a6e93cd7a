// A loopback HTTPS server for one test, with a certificate made for it and trusted only by that test.
#include "platform/updater/tests/TestHttpsServer.h"

#include "tests/support/ExternalPrograms.h"

#include <QFile>
#include <QProcess>
#include <QSslKey>
#include <QSslSocket>

#include <memory>

namespace vantrel::test {

namespace {

// Statuses other than 200, 302 and 404 share the placeholder phrase, so 500 still gives a
// well-formed status line, "HTTP/1.1 500 Status".
QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 302:
        return "Found";
    case 404:
        return "Not Found";
    default:
        return "Status";
    }
}

} // namespace

// Each step that fails leaves its reason in m_error. A certificate failure returns before
// listen(), so url() then has no real port to offer.
TestHttpsServer::TestHttpsServer()
{
    const QString certPath = m_dir.filePath(QStringLiteral("cert.pem"));
    const QString keyPath = m_dir.filePath(QStringLiteral("key.pem"));
    test::requireListedProgram("openssl");
    QProcess openssl;
    // Merging stderr into stdout lets the readAll() below pick up openssl's own error text.
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    // The key is written unencrypted (-nodes) because it is loaded below without a passphrase. The
    // subjectAltName entry must match the host in url(), or the client's host name check fails.
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
                   QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                   QStringLiteral("-keyout"), keyPath, QStringLiteral("-out"), certPath, QStringLiteral("-days"),
                   QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                   QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1")});
    if (!openssl.waitForFinished(30'000) || openssl.exitStatus() != QProcess::NormalExit || openssl.exitCode() != 0) {
        m_error = QStringLiteral("openssl could not make a certificate: ") + QString::fromLocal8Bit(openssl.readAll());
        return;
    }
    QFile certFile(certPath);
    QFile keyFile(keyPath);
    if (!certFile.open(QIODevice::ReadOnly) || !keyFile.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("the certificate files cannot be read");
        return;
    }
    m_certificate = QSslCertificate(&certFile, QSsl::Pem);
    // The algorithm given here has to agree with "-newkey ec" above; a mismatch yields a null key.
    const QSslKey key(&keyFile, QSsl::Ec, QSsl::Pem);

    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(m_certificate);
    configuration.setPrivateKey(key);
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    m_server.setSslConfiguration(configuration);
    // One signal may cover several waiting connections, so the loop drains the queue until it
    // returns null.
    QObject::connect(&m_server, &QTcpServer::pendingConnectionAvailable, &m_server, [this] {
        while (QTcpSocket *socket = m_server.nextPendingConnection())
            serve(socket);
    });
    if (!m_server.listen(QHostAddress::LocalHost, 0))
        m_error = QStringLiteral("cannot listen: ") + m_server.errorString();
}

QUrl TestHttpsServer::url(const QString &path) const
{
    return QUrl(QStringLiteral("https://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
}

int TestHttpsServer::requestCount(const QString &path) const
{
    const auto it = m_requests.find(path);
    return it == m_requests.end() ? 0 : it->second;
}

QSslConfiguration TestHttpsServer::clientConfiguration() const
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    // This replaces the system's CA list, leaving the self-signed certificate as the sole trust
    // anchor.
    configuration.setCaCertificates({m_certificate});
    return configuration;
}

void TestHttpsServer::serve(QTcpSocket *socket)
{
    QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    // Shared ownership keeps the bytes between readyRead signals, as a request may arrive in
    // pieces; the buffer goes when the socket's connection is destroyed.
    auto buffer = std::make_shared<QByteArray>();
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
        buffer->append(socket->readAll());
        if (!buffer->contains("\r\n\r\n"))
            return;
        // "GET /a HTTP/1.1" splits into three parts and part 1, "/a", is the path. Any query
        // string stays in it, so routes and counts match on the full target.
        const QList<QByteArray> requestLine = buffer->left(buffer->indexOf("\r\n")).split(' ');
        buffer->clear();
        const QString path = requestLine.size() >= 2 ? QString::fromLatin1(requestLine[1]) : QString();
        // Counting comes before the route lookup, so requests for unknown paths are counted too.
        ++m_requests[path];

        const auto it = m_routes.find(path);
        const Response response = it != m_routes.end() ? it->second : Response();

        QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reasonPhrase(response.status)
                          + "\r\nConnection: close\r\n";
        // The length announced is that of the full body even when sendOnly cuts it: a 1000-byte
        // body with sendOnly 400 promises 1000 bytes and delivers 400.
        if (response.withLength)
            head += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
        for (const auto &[name, value] : response.headers)
            head += name + ": " + value + "\r\n";
        head += "\r\n";
        socket->write(head);
        socket->write(response.sendOnly >= 0 ? response.body.left(response.sendOnly) : response.body);
        // disconnectFromHost() sends what is still queued before it closes; with holdOpen the
        // client is left waiting on an open connection.
        if (!response.holdOpen)
            socket->disconnectFromHost();
    });
}

// Connections are counted and closed at once, with nothing read or answered, so a test can tell
// whether anything tried plain HTTP.
PlainListener::PlainListener()
{
    QObject::connect(&m_server, &QTcpServer::pendingConnectionAvailable, &m_server, [this] {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            ++m_connections;
            socket->close();
            socket->deleteLater();
        }
    });
    m_server.listen(QHostAddress::LocalHost, 0);
}

QUrl PlainListener::url(const QString &path) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
}

} // namespace vantrel::test
