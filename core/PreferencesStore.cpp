// Keeps the launcher preferences as one JSON document in the user defaults.
#include "core/PreferencesStore.h"

#include "core/StrictJson.h"

namespace vantrel {

namespace {

// Maps LauncherPreferences to a JSON object with four required members and back. Decoding pulls
// each member through the StrictJson readers, which throw on a missing or mistyped one;
// StrictJson::decode turns that throw into an empty result, so a document is read whole or not at
// all. Encoding uses the same key constants, so renaming one changes both directions and makes
// stored documents unreadable.
const QLatin1StringView shortcutKey("shortcut");
const QLatin1StringView opacityKey("opacity");
const QLatin1StringView iconPositionsKey("iconPositions");
const QLatin1StringView listPositionsKey("listPositions");
const QLatin1StringView xKey("x");
const QLatin1StringView yKey("y");

// Call this only from inside the StrictJson::decode callback, which is what catches Unreadable.
LauncherPositions readPositions(const QJsonObject &document, QLatin1StringView key)
{
    const QJsonObject object = StrictJson::requireObject(document, key);
    LauncherPositions positions;
    for (auto it = object.begin(); it != object.end(); ++it) {
        // One entry that is not an object rejects the whole document, not just that position.
        if (!it.value().isObject())
            throw StrictJson::Unreadable{};
        const QJsonObject entry = it.value().toObject();
        positions.insert_or_assign(
            it.key(), LauncherPosition{StrictJson::requireNumber(entry, xKey), StrictJson::requireNumber(entry, yKey)});
    }
    return positions;
}

QJsonObject positionsJson(const LauncherPositions &positions)
{
    QJsonObject object;
    for (const auto &[key, position] : positions)
        object.insert(key, QJsonObject{{xKey, position.x}, {yKey, position.y}});
    return object;
}

} // namespace

std::optional<LauncherPreferences> PreferencesStore::decode(const QByteArray &data)
{
    return StrictJson::decode(data, [](const QJsonObject &document) {
        LauncherPreferences preferences;
        preferences.shortcut = ShortcutBinding::fromJson(StrictJson::requireObject(document, shortcutKey));
        preferences.opacity = StrictJson::requireNumber(document, opacityKey);
        preferences.iconPositions = readPositions(document, iconPositionsKey);
        preferences.listPositions = readPositions(document, listPositionsKey);
        return preferences;
    });
}

std::optional<QByteArray> PreferencesStore::encode(const LauncherPreferences &preferences)
{
    // The result is empty when the opacity or a coordinate is NaN or infinite, so callers must
    // handle having nothing to store.
    return StrictJson::encode(QJsonObject{
        {shortcutKey, preferences.shortcut.toJson()},
        {opacityKey, preferences.opacity},
        {iconPositionsKey, positionsJson(preferences.iconPositions)},
        {listPositionsKey, positionsJson(preferences.listPositions)},
    });
}

} // namespace vantrel
