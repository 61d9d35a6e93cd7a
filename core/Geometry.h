// Plain geometry records in points (64-bit floating point), read the standardized way.
#pragma once

#include <algorithm>
#include <cmath>

namespace vantrel {

struct Point {
    double x = 0;
    double y = 0;

    friend bool operator==(const Point &, const Point &) = default;
};

struct Size {
    double width = 0;
    double height = 0;

    friend bool operator==(const Size &, const Size &) = default;
};

// A rectangle as given; derived values read the standardized rectangle, so a negative
// width or height counts as its absolute value with the min and max edges swapped.
struct Rect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    constexpr Rect() = default;
    constexpr Rect(double x_, double y_, double w, double h) : x(x_), y(y_), width(w), height(h) {}
    constexpr Rect(Point origin, Size size) : x(origin.x), y(origin.y), width(size.width), height(size.height) {}

    double minX() const { return width < 0 ? x + width : x; }
    double minY() const { return height < 0 ? y + height : y; }
    double maxX() const { return width < 0 ? x : x + width; }
    double maxY() const { return height < 0 ? y : y + height; }
    double midX() const { return minX() + absWidth() * 0.5; }
    double midY() const { return minY() + absHeight() * 0.5; }
    double absWidth() const { return std::fabs(width); }
    double absHeight() const { return std::fabs(height); }

    Point origin() const { return {x, y}; }
    Size size() const { return {width, height}; }
    Rect standardized() const { return {minX(), minY(), absWidth(), absHeight()}; }

    bool isFinite() const
    {
        return std::isfinite(x) && std::isfinite(y) && std::isfinite(width) && std::isfinite(height);
    }

    // Exact equality of the stored values (NaN never equals anything).
    friend bool operator==(const Rect &, const Rect &) = default;
};

// The intersection of two standardized rectangles; an empty rectangle when they do not overlap.
inline Rect intersection(const Rect &a, const Rect &b)
{
    const double left = std::max(a.minX(), b.minX());
    const double top = std::max(a.minY(), b.minY());
    const double right = std::min(a.maxX(), b.maxX());
    const double bottom = std::min(a.maxY(), b.maxY());
    if (!(right > left) || !(bottom > top))
        return {};
    return {left, top, right - left, bottom - top};
}

} // namespace vantrel
