// The remembered destination display with its shortcut, its store, and the pointer's target point.
#pragma once

#include "core/Geometry.h"
#include "core/JsonDocumentStore.h"
#include "core/ShortcutBinding.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace vantrel {

struct CursorDestinationPreferences {
    // A canonical upper-case UUID; "display-N" keys are never remembered.
    std::optional<QString> displayKey;
    ShortcutBinding selectionShortcut = ShortcutBinding::displaySelection;

    // The display key as a canonical UUID (dropped when it is none), a valid shortcut
    // (else the display-selection default).
    CursorDestinationPreferences sanitized() const;

    friend bool operator==(const CursorDestinationPreferences &, const CursorDestinationPreferences &) = default;
};

// load() and save() never report an error (JsonDocumentStore).
class CursorDestinationStore final : public JsonDocumentStore<CursorDestinationStore, CursorDestinationPreferences> {
public:
    static constexpr QLatin1StringView defaultKey{"Vantrel.cursorDestination.v1"};

    // The defaults must outlive the store.
    explicit CursorDestinationStore(UserDefaults &defaults, QString key = QString(defaultKey))
        : JsonDocumentStore(defaults, std::move(key))
    {
    }

    // {"displayKey": "UUID" (optional, null reads as absent), "selectionShortcut": {...}}.
    // Decoding does not sanitize.
    static std::optional<CursorDestinationPreferences> decode(const QByteArray &data);
    static std::optional<QByteArray> encode(const CursorDestinationPreferences &preferences);
};

namespace CursorDestinationPolicy {
// The position of the one connected display with the saved key; nothing when the key is absent,
// not connected, or connected twice (an ambiguous display counts as not connected).
std::optional<qsizetype> index(const std::optional<QString> &savedKey, const QStringList &connectedKeys);
} // namespace CursorDestinationPolicy

namespace CursorTargetGeometry {
// The point relative to the screen's top-left corner (y down), kept one point inside it (half the
// extent on a screen narrower than two points). The screen is y-up and read standardized; nothing
// for an empty or non-finite screen or a non-finite point.
std::optional<Point> localPoint(const Point &point, const Rect &screen);
} // namespace CursorTargetGeometry

} // namespace vantrel
