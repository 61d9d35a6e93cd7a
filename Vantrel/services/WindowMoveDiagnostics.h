// The in-memory trace of the latest window move, copied by the user for support requests.
#pragma once

#include "core/Geometry.h"

#include <QString>
#include <QStringList>

namespace vantrel {

// Numbers are written the same whatever the user's locale: a period, no grouping.
class WindowMoveDiagnostics final {
public:
    static constexpr int capacity = 160; // lines per move, header included
    static constexpr QLatin1String header{"Window move (AX coordinates, points)"};

    // The one process-wide list the move writes and the diagnostic summary reads.
    static WindowMoveDiagnostics &shared();

    // Starts a move's trace: the list becomes the header line alone.
    void reset();
    // Adds a line while the list holds fewer than `capacity` lines; drops it otherwise.
    void append(const QString &line);
    // Empties the list, as at launch.
    void clear() { m_events.clear(); }
    const QStringList &events() const { return m_events; }

    // "x=%.1f y=%.1f w=%.1f h=%.1f" of the rectangle's min x, min y, width and height.
    static QString rectangle(const Rect &rect);
    // The shortest decimal text that reads back as the same value, ".0" added to whole numbers.
    static QString number(double value);
    static QString boolean(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

private:
    QStringList m_events;
};

} // namespace vantrel
