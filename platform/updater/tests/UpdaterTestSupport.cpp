// Shared pieces of the updater tests: signing keys and feed documents.
#include "platform/updater/tests/UpdaterTestSupport.h"

#include "platform/updater/UpdateFeed.h"

#include <stdexcept>

#include <gtest/gtest.h>
#include <sodium.h>

namespace vantrel::test {

namespace {

QString escaped(const QString &text)
{
    return text.toHtmlEscaped();
}

} // namespace

SigningKeys SigningKeys::generate()
{
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium cannot start");
    SigningKeys keys;
    keys.publicKey.resize(crypto_sign_PUBLICKEYBYTES);
    keys.secretKey.resize(crypto_sign_SECRETKEYBYTES);
    crypto_sign_keypair(reinterpret_cast<unsigned char *>(keys.publicKey.data()),
                        reinterpret_cast<unsigned char *>(keys.secretKey.data()));
    return keys;
}

QByteArray SigningKeys::sign(const QByteArray &data) const
{
    QByteArray signature(crypto_sign_BYTES, '\0');
    crypto_sign_detached(reinterpret_cast<unsigned char *>(signature.data()), nullptr,
                         reinterpret_cast<const unsigned char *>(data.constData()),
                         static_cast<unsigned long long>(data.size()),
                         reinterpret_cast<const unsigned char *>(secretKey.constData()));
    return signature;
}

QByteArray feedXml(const std::vector<FeedItem> &items)
{
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                                 "<rss version=\"2.0\" xmlns:vantrel=\"%1\">\n<channel>\n<title>Vantrel</title>\n")
                      .arg(QLatin1StringView(UpdateFeed::xmlNamespace));
    for (const FeedItem &item : items) {
        xml += QStringLiteral("<item>\n");
        if (!item.title.isEmpty())
            xml += QStringLiteral("  <title>%1</title>\n").arg(escaped(item.title));
        xml += QStringLiteral("  <vantrel:version>%1</vantrel:version>\n").arg(escaped(item.version));
        xml += QStringLiteral("  <enclosure url=\"%1\" type=\"application/octet-stream\"").arg(escaped(item.url));
        if (!item.length.isEmpty())
            xml += QStringLiteral(" length=\"%1\"").arg(escaped(item.length));
        xml += QStringLiteral(" vantrel:edSignature=\"%1\"/>\n</item>\n").arg(escaped(item.signature));
    }
    xml += QStringLiteral("</channel>\n</rss>\n");
    return xml.toUtf8();
}

} // namespace vantrel::test
