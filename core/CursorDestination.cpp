// The remembered destination display with its shortcut, its store, and the pointer's target point.
#include "core/CursorDestination.h"

#include "core/StrictJson.h"

#include <QUuid>

#include <algorithm>
#include <cmath>

namespace vantrel {

namespace {

// Turns a remembered display choice into a place for the pointer, in three independent steps.
// Preferences pass through JSON as they stand, and sanitized() gives the display key one spelling;
// the store's base class calls it after decoding and before encoding. That spelling matters
// because index() compares keys exactly. localPoint() then converts a y-up screen point to an
// offset from the screen's top-left corner.
const QLatin1StringView displayKeyKey("displayKey");
const QLatin1StringView selectionShortcutKey("selectionShortcut");

// Only the 36-character hyphenated form, hex digits in either case.
std::optional<QString> canonicalUuid(const QString &text)
{
    constexpr qsizetype hyphenatedLength = 36;
    // QUuid also parses the braced form, so the shape is checked before parsing.
    if (text.size() != hyphenatedLength || text.startsWith(u'{'))
        return std::nullopt;
    const QUuid uuid = QUuid::fromString(text);
    // A parse failure also gives the nil UUID, which is itself a well-formed key.
    if (uuid.isNull() && text != QLatin1StringView("00000000-0000-0000-0000-000000000000"))
        return std::nullopt;
    // QUuid prints lower-case hex digits, so the result is raised to the upper-case form that is
    // stored.
    return uuid.toString(QUuid::WithoutBraces).toUpper();
}

} // namespace

CursorDestinationPreferences CursorDestinationPreferences::sanitized() const
{
    CursorDestinationPreferences out;
    // A key that is no UUID costs only itself; the shortcut is still kept.
    if (displayKey)
        out.displayKey = canonicalUuid(*displayKey);
    out.selectionShortcut = selectionShortcut.isValid() ? selectionShortcut : ShortcutBinding::displaySelection;
    return out;
}

std::optional<CursorDestinationPreferences> CursorDestinationStore::decode(const QByteArray &data)
{
    return StrictJson::decode(data, [](const QJsonObject &document) {
        CursorDestinationPreferences preferences;
        preferences.displayKey = StrictJson::optionalString(document, displayKeyKey);
        preferences.selectionShortcut =
            ShortcutBinding::fromJson(StrictJson::requireObject(document, selectionShortcutKey));
        return preferences;
    });
}

std::optional<QByteArray> CursorDestinationStore::encode(const CursorDestinationPreferences &preferences)
{
    QJsonObject document{{selectionShortcutKey, preferences.selectionShortcut.toJson()}};
    if (preferences.displayKey)
        document.insert(displayKeyKey, *preferences.displayKey);
    return StrictJson::encode(document);
}

namespace CursorDestinationPolicy {

std::optional<qsizetype> index(const std::optional<QString> &savedKey, const QStringList &connectedKeys)
{
    if (!savedKey)
        return std::nullopt;
    std::optional<qsizetype> found;
    for (qsizetype i = 0; i < connectedKeys.size(); ++i) {
        if (connectedKeys[i] != *savedKey)
            continue;
        // A second match ends the search with nothing, because the first can no longer be told
        // apart from it.
        if (found)
            return std::nullopt;
        found = i;
    }
    return found;
}

} // namespace CursorDestinationPolicy

namespace CursorTargetGeometry {

std::optional<Point> localPoint(const Point &point, const Rect &screen)
{
    if (!screen.isFinite() || !std::isfinite(point.x) || !std::isfinite(point.y))
        return std::nullopt;
    // Read standardized: a negative extent counts as its size, the edges swapped.
    const Rect s = screen.standardized();
    if (!(s.width > 0) || !(s.height > 0))
        return std::nullopt;
    // On a screen 1920 wide the margin is 1, so x stays within 1...1919. At width 1.5 it is 0.75,
    // both limits meet in the middle, and the lower limit never passes the upper.
    const double marginX = std::min(s.width * 0.5, 1.0);
    const double marginY = std::min(s.height * 0.5, 1.0);
    // Distance from the top edge: with maxY 1080, a point at y 1000 becomes 80.
    const Point local{point.x - s.minX(), s.maxY() - point.y};
    return Point{std::min(std::max(local.x, marginX), s.width - marginX),
                 std::min(std::max(local.y, marginY), s.height - marginY)};
}

} // namespace CursorTargetGeometry

} // namespace vantrel
