// Where a launcher panel sits on its display, as fractions of the room its work area leaves it.
#pragma once

#include "core/Geometry.h"

namespace vantrel {

// 0 is the left or lower edge of the allowed area, 1 the right or upper edge.
struct LauncherPosition {
    double x = 0.5;
    double y = 0.5;

    // A non-finite coordinate becomes 0.5; the others are clamped to 0...1.
    LauncherPosition sanitized() const;

    friend bool operator==(const LauncherPosition &, const LauncherPosition &) = default;
};

// Rectangles are work areas in y-up screen coordinates (the minimum edges are left and bottom).
// No function fails: non-finite input lands in the middle of the allowed area.
namespace LauncherPlacement {

// The area a panel's origin may take: 12 points off each edge when the work area has room for
// that, else centred on that axis; a panel larger than the area gets its origin, with no room.
Rect bounds(const Rect &area, const Size &size);
Point constrained(const Point &origin, const Size &size, const Rect &area);
// The relative position of a panel origin, after constraining it.
LauncherPosition position(const Point &origin, const Size &size, const Rect &area);
// The panel origin for a remembered position, sanitized first.
Point origin(const LauncherPosition &position, const Size &size, const Rect &area);

inline constexpr double maxMargin = 12;

} // namespace LauncherPlacement

} // namespace vantrel
