// The updater's remembered values (automatic checks, time of the last check) in the user defaults.
#pragma once

#include "core/UserDefaults.h"

#include <QDateTime>
#include <QLatin1StringView>

#include <optional>

namespace vantrel::UpdaterDefaults {

// "true" or "false".
inline constexpr QLatin1StringView automaticChecksKey{"Vantrel.automaticUpdateChecks.v1"};
// ISO 8601 in UTC.
inline constexpr QLatin1StringView lastCheckKey{"Vantrel.lastUpdateCheck.v1"};

// A missing value, or one that does not read as its kind, counts as absent.
std::optional<bool> automaticChecks(const UserDefaults &defaults);
void setAutomaticChecks(UserDefaults &defaults, bool enabled);
std::optional<QDateTime> lastCheck(const UserDefaults &defaults);
void setLastCheck(UserDefaults &defaults, const QDateTime &when);

} // namespace vantrel::UpdaterDefaults
