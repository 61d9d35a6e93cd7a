// The updater's remembered values (automatic checks, time of the last check) in the user defaults.
#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <map>
#include <optional>

namespace vantrel {

// The key/value store the updater writes through.
class UpdaterDefaults {
public:
    virtual ~UpdaterDefaults() = default;
    virtual QVariant value(const QString &key) const = 0; // invalid when absent
    virtual void setValue(const QString &key, const QVariant &value) = 0;
};

namespace UpdaterDefaultsKeys {
inline constexpr char automaticChecks[] = "Vantrel.automaticUpdateChecks.v1";
inline constexpr char lastCheck[] = "Vantrel.lastUpdateCheck.v1";
} // namespace UpdaterDefaultsKeys

// A value of the wrong type counts as absent.
std::optional<bool> readAutomaticChecks(const UpdaterDefaults &defaults);
void writeAutomaticChecks(UpdaterDefaults &defaults, bool enabled);
std::optional<QDateTime> readLastCheck(const UpdaterDefaults &defaults);
void writeLastCheck(UpdaterDefaults &defaults, const QDateTime &when);

// In memory; for tests and for a session that must not persist anything.
class MemoryUpdaterDefaults final : public UpdaterDefaults {
public:
    QVariant value(const QString &key) const override;
    void setValue(const QString &key, const QVariant &value) override;

private:
    std::map<QString, QVariant> m_values;
};

} // namespace vantrel
