// Keeps the launcher preferences as one JSON document in the user defaults.
#pragma once

#include "LauncherPreferences.h"
#include "UserDefaults.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace vantrel {

// Never reports an error: a missing or unreadable document loads as the defaults as a whole
// (and stays stored until the next save replaces it); values are sanitized on load and save.
class PreferencesStore final {
public:
    static constexpr QLatin1StringView defaultKey{"Vantrel.preferences.v1"};

    // The defaults must outlive the store.
    explicit PreferencesStore(UserDefaults &defaults, QString key = QString(defaultKey));

    LauncherPreferences load() const;
    void save(const LauncherPreferences &preferences);

    // The stored document: {"shortcut": {...}, "opacity": n, "iconPositions": {key: {"x", "y"}},
    // "listPositions": {...}}, all four required. Decoding does not sanitize.
    static std::optional<LauncherPreferences> decode(const QByteArray &data);
    static std::optional<QByteArray> encode(const LauncherPreferences &preferences);

private:
    UserDefaults *m_defaults;
    QString m_key;
};

} // namespace vantrel
