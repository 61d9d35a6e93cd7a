// A loopback HTTPS server for one test, with a certificate made for it and trusted only by that test.
#pragma once

#include <QByteArray>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslServer>
#include <QString>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QUrl>

#include <map>
#include <utility>
#include <vector>

namespace vantrel::test {

class TestHttpsServer final {
public:
    struct Response {
        using Headers = std::vector<std::pair<QByteArray, QByteArray>>;
        Response(int status_ = 404, QByteArray body_ = {}, Headers headers_ = {})
            : status(status_), body(std::move(body_)), headers(std::move(headers_))
        {
        }
        int status;
        QByteArray body;
        Headers headers;
        bool withLength = true; // without it the body ends when the connection closes
        qint64 sendOnly = -1;   // close after this many body bytes (a cut-off transfer)
        bool holdOpen = false;  // with sendOnly: keep the connection open instead (a stalled transfer)
    };

    TestHttpsServer();
    // Empty when the server runs; otherwise why it could not start.
    QString error() const { return m_error; }

    void setRoute(const QString &path, Response response) { m_routes[path] = std::move(response); }
    QUrl url(const QString &path) const;
    int requestCount(const QString &path) const;
    // Trusts this server's certificate and nothing else.
    QSslConfiguration clientConfiguration() const;

private:
    void serve(QTcpSocket *socket);

    QTemporaryDir m_dir;
    QSslCertificate m_certificate;
    QSslServer m_server;
    std::map<QString, Response> m_routes;
    std::map<QString, int> m_requests;
    QString m_error;
};

// A plain-HTTP listener that only counts connections: redirects to it must never reach it.
class PlainListener final {
public:
    PlainListener();
    QUrl url(const QString &path) const;
    int connectionCount() const { return m_connections; }

private:
    QTcpServer m_server;
    int m_connections = 0;
};

} // namespace vantrel::test
