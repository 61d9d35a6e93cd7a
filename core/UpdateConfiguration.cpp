// The checked update feed address and signing key, and the bookkeeping of one deferred update check.
#include "core/UpdateConfiguration.h"

#include <QByteArray>

namespace vantrel {

namespace {

using ValidationError = UpdateConfiguration::ValidationError;

// Checks the update feed address and public key, and tracks whether a deferred update check is
// due. The constructor requires both texts before it looks at either format, then checks the
// address and the key, throwing at the first failure. The deferred check rests on two flags:
// enabling or deferring marks it pending, and canBegin() weighs that against what the caller
// reports. canBegin() changes nothing, so the caller must follow it with didBeginCheck() or the
// same check stays due.
QString requireValue(const std::optional<QString> &value)
{
    if (!value)
        throw UpdateConfiguration::Error(ValidationError::missingConfiguration);
    // QChar::isSpace covers the Unicode separators, tabs and every line break.
    QString trimmed = value->trimmed();
    if (trimmed.isEmpty())
        throw UpdateConfiguration::Error(ValidationError::missingConfiguration);
    return trimmed;
}

QUrl requireFeedURL(const QString &text)
{
    // StrictMode refuses malformed input that the tolerant default would repair.
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().compare(QLatin1StringView("https"), Qt::CaseInsensitive) != 0
        || url.host().isEmpty())
        throw UpdateConfiguration::Error(ValidationError::invalidFeedURL);
    // An empty user part ("https://@host") still names one.
    if (!url.userName().isEmpty() || !url.password().isEmpty() || url.authority().contains(u'@') || url.hasFragment())
        throw UpdateConfiguration::Error(ValidationError::invalidFeedURL);
    return url;
}

void requirePublicKey(const QString &text)
{
    // Qt's strict decoding still accepts missing padding; standard base64 has none missing.
    const QByteArray encoded = text.toUtf8();
    const auto decoded = QByteArray::fromBase64Encoding(encoded, QByteArray::AbortOnBase64DecodingErrors);
    // The text QQ decodes to one byte but has length 2, so the remainder test stops it; QQ== goes
    // on to the size test.
    if (encoded.size() % 4 != 0 || !decoded || decoded.decoded.size() != UpdateConfiguration::publicKeyBytes)
        throw UpdateConfiguration::Error(ValidationError::invalidPublicKey);
}

} // namespace

UpdateConfiguration::UpdateConfiguration(const std::optional<QString> &feed, const std::optional<QString> &key)
{
    const QString trimmedFeed = requireValue(feed);
    const QString trimmedKey = requireValue(key);
    // An unexpanded reference such as $(NAME) counts as missing. Testing for it before the format
    // checks keeps it from being reported as an invalid address or key.
    const QLatin1StringView buildSettingReference("$(");
    if (trimmedFeed.contains(buildSettingReference) || trimmedKey.contains(buildSettingReference))
        throw Error(ValidationError::missingConfiguration);
    feedURL = requireFeedURL(trimmedFeed);
    requirePublicKey(trimmedKey);
    publicKey = trimmedKey;
}

void ImmediateUpdateCheck::setEnabled(bool enabled)
{
    // Only the change from off to on marks a check pending, so repeating setEnabled(true) does not
    // bring back one already begun. The old isEnabled is needed for this, hence its update comes
    // last.
    if (!enabled)
        isPending = false;
    else if (!isEnabled)
        isPending = true;
    isEnabled = enabled;
}

void ImmediateUpdateCheck::deferBackgroundCheck()
{
    // A deferral while disabled is dropped; enabling later marks a check pending anyway.
    if (isEnabled)
        isPending = true;
}

bool ImmediateUpdateCheck::canBegin(bool updaterReady, bool sessionInProgress, bool windowOperationsIdle) const
{
    return isEnabled && isPending && updaterReady && !sessionInProgress && windowOperationsIdle;
}

void ImmediateUpdateCheck::didBeginCheck()
{
    isPending = false;
}

} // namespace vantrel
