// Where a moved window came from: its display's key, its offset in that display's work area, and its size.
#include "core/WindowReturnPlacement.h"

#include "core/WindowGeometry.h"

#include <algorithm>
#include <cmath>

namespace vantrel {

namespace {
// Stores a window's position as an offset from its work area's corner, so that it can be restored
// after that area has moved or shrunk. make() records the offset and size; target() applies them
// to the work area it is given, then shrinks and shifts the frame to stay inside.
// sourceDisplayIndex() separately picks the display a frame overlaps most. Each of them checks its
// rectangles with isValid() before calculating.
constexpr double adjustmentTolerance = 0.5;
} // namespace

bool WindowReturnPlacement::isValid(const Rect &r)
{
    return std::isfinite(r.minX()) && std::isfinite(r.minY()) && std::isfinite(r.absWidth())
           && std::isfinite(r.absHeight()) && r.absWidth() > 0 && r.absHeight() > 0;
}

std::optional<WindowReturnPlacement> WindowReturnPlacement::make(const QString &displayKey, const Rect &frame,
                                                                 const Rect &visibleFrame)
{
    if (displayKey.isEmpty() || !isValid(frame) || !isValid(visibleFrame))
        return std::nullopt;
    const Point offset{frame.minX() - visibleFrame.minX(), frame.minY() - visibleFrame.minY()};
    // Finite inputs far apart can still overflow the difference.
    if (!(std::isfinite(offset.x) && std::isfinite(offset.y)))
        return std::nullopt;
    return WindowReturnPlacement{displayKey, offset, {frame.absWidth(), frame.absHeight()}};
}

std::optional<WindowReturnPlacement::Target> WindowReturnPlacement::target(const Rect &v) const
{
    if (!isValid(v))
        return std::nullopt;
    const Rect desired{v.minX() + offset.x, v.minY() + offset.y, size.width, size.height};
    // A placement built by hand can hold values make() refuses; it has no target.
    if (!(size.width > 0 && size.height > 0) || !isValid(desired))
        return std::nullopt;

    // The size is capped first, so maxX - width below cannot fall left of minX beyond rounding.
    const double width = std::min(v.absWidth(), size.width);
    const double height = std::min(v.absHeight(), size.height);
    // In an area from 0 to 1000, an offset of 900 with width 300 gives min(700, 900) = 700, and
    // the target is marked as adjusted.
    const double x = std::min(v.maxX() - width, std::max(desired.minX(), v.minX()));
    const double y = std::min(v.maxY() - height, std::max(desired.minY(), v.minY()));
    const Rect frame{x, y, width, height};
    return Target{frame, !WindowGeometry::approximatelyEqual(frame, desired, adjustmentTolerance)};
}

std::optional<std::size_t> WindowReturnPlacement::sourceDisplayIndex(const Rect &frame,
                                                                     const std::vector<Rect> &displays)
{
    if (!isValid(frame))
        return std::nullopt;
    double bestArea = 0;
    std::optional<std::size_t> best;
    for (std::size_t i = 0; i < displays.size(); ++i) {
        if (!isValid(displays[i]))
            continue;
        const Rect overlap = intersection(frame, displays[i]);
        const double area = overlap.width * overlap.height;
        // Starting from zero with a strict comparison, a display without overlap is never chosen,
        // and equal overlaps go to the earlier display.
        if (area > bestArea) {
            bestArea = area;
            best = i;
        }
    }
    return best;
}

} // namespace vantrel
