// Shared pieces of the updater tests: signing keys and feed documents.
#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

namespace vantrel::test {

struct SigningKeys {
    QByteArray publicKey; // 32 bytes
    QByteArray secretKey; // 64 bytes

    static SigningKeys generate();
    QByteArray sign(const QByteArray &data) const; // detached, 64 bytes
};

struct FeedItem {
    QString version;
    QString url;
    QString signature; // base64
    QString length;    // the enclosure's length attribute; empty leaves it out
    QString title;
};

// An RSS release feed listing the items in order.
QByteArray feedXml(const std::vector<FeedItem> &items);

} // namespace vantrel::test
