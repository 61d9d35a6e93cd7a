// Reads the release feed (RSS with one signed enclosure per release) and picks the release to offer.
#pragma once

#include "platform/Updater.h"
#include "platform/updater/UpdaterTexts.h"

#include <QByteArray>
#include <QString>
#include <QVersionNumber>

#include <optional>
#include <variant>
#include <vector>

namespace vantrel::UpdateFeed {

// The namespace of the feed's own elements and attributes.
inline constexpr char xmlNamespace[] = "urn:vantrel:update-feed:1";

inline constexpr qint64 maximumFeedBytes = 1024 * 1024;
inline constexpr qint64 maximumDownloadBytes = qint64(1) << 30;
inline constexpr int maximumTitleLength = 200;
inline constexpr int maximumNotesLength = 4000;
inline constexpr int maximumUrlLength = 2048;
inline constexpr int signatureBytes = 64;

struct Release {
    AvailableUpdate update;
    QVersionNumber version;
    QByteArray signature; // Ed25519, detached, over the whole download
};

struct Failure {
    QString message; // user-readable, says what is wrong with the feed
};

// Every release of the feed, or why the feed cannot be used. A feed with one bad release is
// refused as a whole: a partly broken feed is not trusted to say what the newest release is.
// Failure messages come through `texts`.
std::variant<std::vector<Release>, Failure> parse(const QByteArray &xml, const UpdaterTexts &texts = UpdaterTexts());

// Digits separated by dots, one to four parts, nothing else ("1.2.10"; not "v1.2", "1.2-beta").
std::optional<QVersionNumber> parseVersion(const QString &text);

// The newest release newer than the running version; releases of equal version go to the first.
std::optional<Release> newestNewerThan(const std::vector<Release> &releases, const QVersionNumber &running);

// An absolute https URL with a host and no user name or password.
bool isSecureUrl(const QUrl &url);

} // namespace vantrel::UpdateFeed
