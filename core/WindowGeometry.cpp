// Rectangle tests and conversions shared by every placement algorithm.
#include "core/WindowGeometry.h"

#include <algorithm>
#include <cmath>

namespace vantrel::WindowGeometry {

namespace {
// Positive inclusive form, so NaN fails.
bool within(double a, double b, double tolerance)
{
    return std::fabs(a - b) <= tolerance;
}
} // namespace

bool approximatelyEqual(const Rect &a, const Rect &b, double tolerance)
{
    // Origin and size are compared, not the far edges: with a tolerance of 6, minX and width may
    // each be 6 larger, leaving maxX 12 off.
    return within(a.minX(), b.minX(), tolerance) && within(a.minY(), b.minY(), tolerance)
           && within(a.absWidth(), b.absWidth(), tolerance) && within(a.absHeight(), b.absHeight(), tolerance);
}

bool fits(const Rect &frame, const Rect &v)
{
    // Neither test covers the other: a frame 10 points wider than the area and centred overhangs
    // by only 5 on each side, yet fails on size.
    return frame.absWidth() <= v.absWidth() + sizeSlack && frame.absHeight() <= v.absHeight() + sizeSlack
           && frame.minX() >= v.minX() - edgeTolerance && frame.minY() >= v.minY() - edgeTolerance
           && frame.maxX() <= v.maxX() + edgeTolerance && frame.maxY() <= v.maxY() + edgeTolerance;
}

Rect accessibilityRect(const Rect &r, double primaryTop)
{
    // With primaryTop 900, y 100 and height 200 give 900 - 300 = 600; converting again gives 900 -
    // 800 = 100.
    return {r.minX(), primaryTop - r.maxY(), r.absWidth(), r.absHeight()};
}

Rect centeredFrame(const Size &size, const Rect &r)
{
    const double width = std::min(std::max(size.width, 1.0), r.absWidth());
    const double height = std::min(std::max(size.height, 1.0), r.absHeight());
    return {r.midX() - width * 0.5, r.midY() - height * 0.5, width, height};
}

} // namespace vantrel::WindowGeometry
