// The updater's remembered values (automatic checks, time of the last check) in the user defaults.
#include "platform/updater/UpdaterDefaults.h"

namespace vantrel::UpdaterDefaults {

std::optional<bool> automaticChecks(const UserDefaults &defaults)
{
    const std::optional<QString> text = defaults.string(automaticChecksKey);
    // An absent value equals neither text, so it falls through to the end, as do other spellings
    // such as "yes" or "True".
    if (text == QLatin1StringView("true"))
        return true;
    if (text == QLatin1StringView("false"))
        return false;
    return std::nullopt;
}

void setAutomaticChecks(UserDefaults &defaults, bool enabled)
{
    defaults.setString(automaticChecksKey, enabled ? QStringLiteral("true") : QStringLiteral("false"));
}

std::optional<QDateTime> lastCheck(const UserDefaults &defaults)
{
    const std::optional<QString> text = defaults.string(lastCheckKey);
    if (!text)
        return std::nullopt;
    // Text that is not an ISO date gives an invalid QDateTime, which must not reach the schedule
    // as a time.
    const QDateTime when = QDateTime::fromString(*text, Qt::ISODateWithMs);
    if (!when.isValid())
        return std::nullopt;
    return when.toUTC();
}

void setLastCheck(UserDefaults &defaults, const QDateTime &when)
{
    // Converted to UTC so that a later change of time zone does not shift the moment; milliseconds
    // are kept, as in "2025-01-02T03:04:05.678Z".
    defaults.setString(lastCheckKey, when.toUTC().toString(Qt::ISODateWithMs));
}

} // namespace vantrel::UpdaterDefaults
