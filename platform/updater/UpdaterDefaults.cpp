// The updater's remembered values (automatic checks, time of the last check) in the user defaults.
#include "UpdaterDefaults.h"

namespace vantrel {

std::optional<bool> readAutomaticChecks(const UpdaterDefaults &defaults)
{
    const QVariant value = defaults.value(QLatin1StringView(UpdaterDefaultsKeys::automaticChecks));
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    // Text-based stores (INI files) give the value back as text.
    if (value.typeId() == QMetaType::QString) {
        if (value.toString() == QLatin1StringView("true"))
            return true;
        if (value.toString() == QLatin1StringView("false"))
            return false;
    }
    return std::nullopt;
}

void writeAutomaticChecks(UpdaterDefaults &defaults, bool enabled)
{
    defaults.setValue(QLatin1StringView(UpdaterDefaultsKeys::automaticChecks), enabled);
}

std::optional<QDateTime> readLastCheck(const UpdaterDefaults &defaults)
{
    const QVariant value = defaults.value(QLatin1StringView(UpdaterDefaultsKeys::lastCheck));
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    const QDateTime when = QDateTime::fromString(value.toString(), Qt::ISODate);
    if (!when.isValid())
        return std::nullopt;
    return when.toUTC();
}

void writeLastCheck(UpdaterDefaults &defaults, const QDateTime &when)
{
    defaults.setValue(QLatin1StringView(UpdaterDefaultsKeys::lastCheck), when.toUTC().toString(Qt::ISODate));
}

QVariant MemoryUpdaterDefaults::value(const QString &key) const
{
    const auto it = m_values.find(key);
    return it == m_values.end() ? QVariant() : it->second;
}

void MemoryUpdaterDefaults::setValue(const QString &key, const QVariant &value)
{
    m_values[key] = value;
}

} // namespace vantrel
