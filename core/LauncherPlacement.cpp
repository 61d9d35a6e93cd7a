// Where a launcher panel sits on its display, as fractions of the room its work area leaves it.
#include "core/LauncherPlacement.h"

#include <algorithm>
#include <cmath>

namespace vantrel {

namespace {

// Converts between a panel's origin on screen and a fraction of the room it can move in, so a
// position can be carried over to an area of another size. Both directions go through bounds(),
// which works out each axis separately. position() and origin() undo each other only while they
// are given the same area and panel size.
double sanitizedCoordinate(double v)
{
    if (!std::isfinite(v))
        return 0.5;
    return std::clamp(v, 0.0, 1.0);
}

struct Axis {
    double margin;
    double extent;
};

// For an area of 1000 and a panel of 300 the slack is 700, the margin 12 and the extent 676. With
// a slack of 10 the margin is 5 and the extent 0, which centres the panel.
Axis axis(double areaExtent, double panelExtent)
{
    const double slack = areaExtent - panelExtent;
    double margin = slack * 0.5;
    if (std::isnan(margin) || margin < 0)
        margin = 0;
    else if (margin >= LauncherPlacement::maxMargin)
        margin = LauncherPlacement::maxMargin;
    double extent = slack - 2 * margin;
    if (std::isnan(extent) || extent < 0)
        extent = 0;
    return {margin, extent};
}

double constrainedCoordinate(double v, double min, double max, double mid)
{
    if (!std::isfinite(v))
        return mid;
    return std::min(std::max(v, min), max);
}

double fraction(double v, double min, double extent)
{
    // Without room any fraction gives the same origin, so the middle stands in and a division by
    // zero is avoided.
    return extent > 0 ? (v - min) / extent : 0.5;
}

} // namespace

LauncherPosition LauncherPosition::sanitized() const
{
    return {sanitizedCoordinate(x), sanitizedCoordinate(y)};
}

namespace LauncherPlacement {

Rect bounds(const Rect &area, const Size &size)
{
    const Axis h = axis(area.absWidth(), size.width);
    const Axis v = axis(area.absHeight(), size.height);
    return {area.minX() + h.margin, area.minY() + v.margin, h.extent, v.extent};
}

Point constrained(const Point &origin, const Size &size, const Rect &area)
{
    const Rect b = bounds(area, size);
    return {constrainedCoordinate(origin.x, b.minX(), b.maxX(), b.midX()),
            constrainedCoordinate(origin.y, b.minY(), b.maxY(), b.midY())};
}

LauncherPosition position(const Point &origin, const Size &size, const Rect &area)
{
    const Rect b = bounds(area, size);
    // Constraining first keeps the fraction within 0...1: with the 676 of room above, an origin
    // 350 from the area's edge gives (350 - 12) / 676 = 0.5.
    const Point c = constrained(origin, size, area);
    return {fraction(c.x, b.minX(), b.width), fraction(c.y, b.minY(), b.height)};
}

Point origin(const LauncherPosition &position, const Size &size, const Rect &area)
{
    const Rect b = bounds(area, size);
    const LauncherPosition p = position.sanitized();
    return {b.minX() + p.x * b.width, b.minY() + p.y * b.height};
}

} // namespace LauncherPlacement

} // namespace vantrel
