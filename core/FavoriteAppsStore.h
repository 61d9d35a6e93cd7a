// The favorite applications: a set of identity strings kept as a sorted list in the user defaults.
#pragma once

#include "core/UserDefaults.h"

#include <QSet>
#include <QString>

#include <optional>

namespace vantrel {

class FavoriteAppsStore final {
public:
    static constexpr QLatin1StringView defaultKey{"Vantrel.favoriteApps.v1"};

    // The defaults must outlive the store.
    explicit FavoriteAppsStore(UserDefaults &defaults, QString key = QString(defaultKey));

    // An absent value or one that is not a list of strings loads as empty; empty strings are dropped.
    QSet<QString> load() const;
    // Stores the non-empty identities in ascending code-point order; an empty set stores an empty list.
    void save(const QSet<QString> &identities);

    // "bundle:" + identifier, else "path:" + path, else nothing (such an app cannot be a favorite).
    static std::optional<QString> identity(const std::optional<QString> &bundleIdentifier,
                                           const std::optional<QString> &bundlePath);

private:
    UserDefaults *m_defaults;
    QString m_key;
};

} // namespace vantrel
