// One HTTPS GET that follows only HTTPS redirects, never ignores certificate errors and stops at a size limit.
#include "platform/updater/HttpsGet.h"

#include "platform/updater/UpdateFeed.h"

#include <QMetaObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslError>

namespace vantrel {

namespace {

// Runs one GET and hands its outcome to the done callback a single time. Chunks pass from
// onReadyRead() through the size limit to the consume callback, and each redirect is checked
// before it is followed. Errors detected during the transfer go through fail(), which records the
// text and aborts the reply; other outcomes are judged in onFinished(). The owner may destroy the
// transfer inside the done callback, so fail() and onFinished() look at a weak token before they
// go on.
constexpr int maximumRedirects = 5;

} // namespace

HttpsGet::HttpsGet(QNetworkAccessManager &network, const QUrl &url, Options options, Done done)
    : m_options(std::move(options)), m_done(std::move(done))
{
    if (!UpdateFeed::isSecureUrl(url)) {
        // Reported on the next turn: the owner is still inside this constructor.
        QMetaObject::invokeMethod(
            &m_context,
            [this] { report(m_options.texts(updaterText("The address is not a secure (https) address."))); },
            Qt::QueuedConnection);
        // No request exists on this path, which is why status() and the destructor test m_reply.
        return;
    }

    QNetworkRequest request(url);
    // With this policy Qt holds each redirect until redirectAllowed() is emitted, so a refused
    // target is not contacted.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(maximumRedirects);
    // Limits the time without progress, not the whole transfer, so a slow but steady download can
    // finish.
    request.setTransferTimeout(m_options.transferTimeoutMs);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Vantrel updater"));
    // Byte for byte: the signature covers the file as published, and nothing is inflated past the limit.
    request.setRawHeader("Accept-Encoding", "identity");
    if (m_options.tls)
        request.setSslConfiguration(*m_options.tls);

    m_reply = network.get(request);
    QObject::connect(m_reply, &QNetworkReply::redirected, &m_context,
                     [this](const QUrl &target) { onRedirected(target); });
    QObject::connect(m_reply, &QNetworkReply::sslErrors, &m_context, [this](const QList<QSslError> &errors) {
        // Never ignored: the transfer fails with a handshake error and this text explains it.
        QStringList texts;
        for (const QSslError &error : errors)
            texts.append(error.errorString());
        m_sslErrors = texts.join(QStringLiteral("; "));
    });
    QObject::connect(m_reply, &QNetworkReply::metaDataChanged, &m_context, [this] { onMetaData(); });
    QObject::connect(m_reply, &QNetworkReply::readyRead, &m_context, [this] { onReadyRead(); });
    QObject::connect(m_reply, &QNetworkReply::finished, &m_context, [this] { onFinished(); });
}

HttpsGet::~HttpsGet()
{
    if (m_reply) {
        // Comes before abort(), which emits finished at once and would otherwise report to an
        // owner that is discarding this transfer.
        m_reply->disconnect(&m_context);
        m_reply->abort();
        // Deleted later because the reply may be in the middle of emitting a signal.
        m_reply->deleteLater();
    }
}

int HttpsGet::status() const
{
    return m_reply ? m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() : 0;
}

void HttpsGet::onRedirected(const QUrl &target)
{
    if (!UpdateFeed::isSecureUrl(target)) {
        fail(insecureRedirect());
        return;
    }
    emit m_reply->redirectAllowed();
}

void HttpsGet::onMetaData()
{
    // The length of a redirect or an error page says nothing about the file.
    if (status() != 200)
        return;
    const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
    if (!length.isValid())
        return;
    m_total = length.toLongLong();
    // An announced length over the limit ends the transfer before the body is consumed.
    if (m_total > m_options.maximumBytes)
        fail(tooLarge());
}

void HttpsGet::onReadyRead()
{
    const QByteArray chunk = m_reply->readAll();
    if (status() != 200)
        return; // an error page: the status decides the outcome
    // Counted before the chunk is passed on. With a limit of 1000 and 900 received, a chunk of 100
    // is accepted, while one of 101 fails and none of it reaches the consumer.
    m_received += chunk.size();
    if (m_received > m_options.maximumBytes) {
        fail(tooLarge());
        return;
    }
    if (m_options.consume) {
        if (std::optional<QString> error = m_options.consume(chunk)) {
            fail(*error);
            return;
        }
    }
    if (m_options.progress)
        m_options.progress(m_received, m_total);
}

void HttpsGet::onFinished()
{
    // Set by fail(), whose abort() brought us here; the recorded text is more exact than the
    // reply's own cancel error.
    if (m_error) {
        report(m_error);
        return;
    }
    // Takes in the rest of the body before the received count is compared with the announced
    // length.
    if (m_reply->bytesAvailable() > 0) {
        const std::weak_ptr<int> alive = m_alive;
        onReadyRead();
        if (alive.expired() || m_error)
            return; // onReadyRead failed and reported through fail()
    }
    const UpdaterTexts &texts = m_options.texts;
    const QNetworkReply::NetworkError error = m_reply->error();
    if (error == QNetworkReply::SslHandshakeFailedError && !m_sslErrors.isEmpty()) {
        report(texts(updaterText("The server's certificate could not be verified (%1$@)."), {m_sslErrors}));
    } else if (error == QNetworkReply::OperationCanceledError) {
        // Cancels made by fail() have returned above and the destructor disconnects first, so what
        // remains is the transfer timeout.
        report(texts(updaterText("The server did not answer in time.")));
    } else if (error == QNetworkReply::InsecureRedirectError) {
        report(insecureRedirect());
    } else if (error == QNetworkReply::TooManyRedirectsError) {
        report(texts(updaterText("The server redirected too many times.")));
    } else if (const int code = status(); code != 0 && code != 200) {
        // Tested before the general network errors, because Qt also reports a status such as 404
        // as an error and the number tells the user more.
        report(texts(updaterText("The server answered with HTTP status %1$@."), {QString::number(code)}));
    } else if (error == QNetworkReply::RemoteHostClosedError
               || (error == QNetworkReply::NoError && m_total >= 0 && m_received != m_total)) {
        // Also covers a reply that ended without an error but short, such as 900 bytes of an
        // announced 1000.
        report(texts(updaterText("The connection closed before all data arrived.")));
    } else if (error != QNetworkReply::NoError) {
        report(m_reply->errorString());
    } else if (!UpdateFeed::isSecureUrl(m_reply->url())) {
        report(insecureRedirect());
    } else {
        report(std::nullopt);
    }
}

QString HttpsGet::insecureRedirect() const
{
    return m_options.texts(
        updaterText("The server redirected to an address that is not secure (https); it was not contacted."));
}

QString HttpsGet::tooLarge() const
{
    return m_options.texts(updaterText("The server's answer is larger than the allowed %1$@ bytes."),
                           {QString::number(m_options.maximumBytes)});
}

void HttpsGet::fail(const QString &error)
{
    // The first error wins; later ones, and those after the report, are dropped.
    if (m_error || !m_done)
        return;
    m_error = error;
    const std::weak_ptr<int> alive = m_alive;
    // Aborting finishes the reply at once, which reports the error; the owner may then be gone.
    m_reply->abort();
    // Normally onFinished() has already reported during abort(). A reply that had finished before
    // does not emit again, so the error is reported here.
    if (!alive.expired() && m_done)
        report(m_error);
}

void HttpsGet::report(std::optional<QString> error)
{
    if (!m_done)
        return;
    Done done = std::move(m_done);
    // A moved-from std::function has no specified state, so it is emptied explicitly for the tests
    // of m_done to work.
    m_done = nullptr;
    done(std::move(error)); // last statement: the owner may destroy this transfer here
}

} // namespace vantrel
