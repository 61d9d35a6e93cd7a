// Rectangle tests and conversions shared by every placement algorithm.
#pragma once

#include "core/Geometry.h"

namespace vantrel::WindowGeometry {

// Inclusive tolerance on minX, minY, width and height; a value that is not a number never compares equal.
bool approximatelyEqual(const Rect &a, const Rect &b, double tolerance);

// A frame fits a work area when it is at most 2 points larger in each dimension and
// overhangs no edge by more than 6 points.
bool fits(const Rect &frame, const Rect &visibleFrame);

// Converts between y-up screen coordinates and y-down accessibility coordinates; its own inverse.
Rect accessibilityRect(const Rect &rect, double primaryTop);

// A frame of the given size (at least 1 point, at most the rectangle's size) centred in the rectangle.
Rect centeredFrame(const Size &size, const Rect &rect);

inline constexpr double sizeSlack = 2;
inline constexpr double edgeTolerance = 6;

} // namespace vantrel::WindowGeometry
