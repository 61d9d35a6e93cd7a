// The favorite applications: a set of identity strings kept as a sorted list in the user defaults.
#include "core/FavoriteAppsStore.h"

#include <algorithm>

namespace vantrel {

FavoriteAppsStore::FavoriteAppsStore(UserDefaults &defaults, QString key) : m_defaults(&defaults), m_key(std::move(key))
{
}

QSet<QString> FavoriteAppsStore::load() const
{
    QSet<QString> identities;
    for (const QString &identity : m_defaults->stringList(m_key).value_or(QStringList{}))
        if (!identity.isEmpty())
            identities.insert(identity);
    return identities;
}

void FavoriteAppsStore::save(const QSet<QString> &identities)
{
    QStringList list;
    for (const QString &identity : identities)
        if (!identity.isEmpty())
            list.append(identity);
    // UTF-8 bytes compare in code-point order, which UTF-16 units do not beyond the BMP.
    std::sort(list.begin(), list.end(), [](const QString &a, const QString &b) { return a.toUtf8() < b.toUtf8(); });
    m_defaults->setStringList(m_key, list);
}

std::optional<QString> FavoriteAppsStore::identity(const std::optional<QString> &bundleIdentifier,
                                                   const std::optional<QString> &bundlePath)
{
    if (bundleIdentifier && !bundleIdentifier->isEmpty())
        return QStringLiteral("bundle:") + *bundleIdentifier;
    if (bundlePath && !bundlePath->isEmpty())
        return QStringLiteral("path:") + *bundlePath;
    return std::nullopt;
}

} // namespace vantrel
