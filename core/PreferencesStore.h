// Keeps the launcher preferences as one JSON document in the user defaults.
#pragma once

#include "core/JsonDocumentStore.h"
#include "core/LauncherPreferences.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace vantrel {

// load() and save() never report an error (JsonDocumentStore).
class PreferencesStore final : public JsonDocumentStore<PreferencesStore, LauncherPreferences> {
public:
    static constexpr QLatin1StringView defaultKey{"Vantrel.preferences.v1"};

    // The defaults must outlive the store.
    explicit PreferencesStore(UserDefaults &defaults, QString key = QString(defaultKey))
        : JsonDocumentStore(defaults, std::move(key))
    {
    }

    // The stored document: {"shortcut": {...}, "opacity": n, "iconPositions": {key: {"x", "y"}},
    // "listPositions": {...}}, all four required. Decoding does not sanitize.
    static std::optional<LauncherPreferences> decode(const QByteArray &data);
    static std::optional<QByteArray> encode(const LauncherPreferences &preferences);
};

} // namespace vantrel
