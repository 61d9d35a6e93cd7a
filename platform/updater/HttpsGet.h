// One HTTPS GET that follows only HTTPS redirects, never ignores certificate errors and stops at a size limit.
#pragma once

#include "platform/updater/UpdaterTexts.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QSslConfiguration>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

namespace vantrel {

class HttpsGet final {
public:
    struct Options {
        qint64 maximumBytes = 0;
        int transferTimeoutMs = 60'000;       // without any progress
        std::optional<QSslConfiguration> tls; // empty: the system's trusted certificates
        // Takes each piece of the body; an error text stops the transfer with that text.
        std::function<std::optional<QString>(const QByteArray &)> consume;
        std::function<void(qint64 received, qint64 total)> progress; // total -1 when unknown
        UpdaterTexts texts;                                          // the error texts' language
    };
    // Called once, never from inside the constructor; the caller may destroy the transfer in it.
    using Done = std::function<void(std::optional<QString> error)>;

    HttpsGet(QNetworkAccessManager &network, const QUrl &url, Options options, Done done);
    // Stops a running transfer without calling done.
    ~HttpsGet();
    HttpsGet(const HttpsGet &) = delete;
    HttpsGet &operator=(const HttpsGet &) = delete;

private:
    void onRedirected(const QUrl &target);
    void onMetaData();
    void onReadyRead();
    void onFinished();
    QString insecureRedirect() const;
    QString tooLarge() const;
    void fail(const QString &error);
    void report(std::optional<QString> error);
    int status() const;

    Options m_options;
    Done m_done;
    QObject m_context; // owns the connections to the reply
    QPointer<QNetworkReply> m_reply;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    qint64 m_received = 0;
    qint64 m_total = -1;
    std::optional<QString> m_error;
    QString m_sslErrors;
};

} // namespace vantrel
