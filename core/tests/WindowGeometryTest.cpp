/*
 * Pins down the rectangle arithmetic behind window placement: normalized edges, comparison with a
 * tolerance, the test for fitting an area, the vertical flip between coordinate systems, and
 * centring. Tables put values exactly on each limit and just past it, so a change from "at most"
 * to "less than" shows up. Values that are not finite have to fail the comparisons instead of
 * slipping through.
 */
#include "core/WindowGeometry.h"

#include <gtest/gtest.h>

#include <limits>

using namespace vantrel;

namespace {
constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
} // namespace

TEST(RectTest, DerivedValuesReadTheStandardizedRectangle)
{
    // A negative size extends to the left and upwards from the origin: x runs from 100 - 40 = 60
    // to 100, and y from 50 - 20 = 30 to 50.
    const Rect r{100, 50, -40, -20};
    EXPECT_EQ(r.minX(), 60);
    EXPECT_EQ(r.maxX(), 100);
    EXPECT_EQ(r.minY(), 30);
    EXPECT_EQ(r.maxY(), 50);
    EXPECT_EQ(r.midX(), 80);
    EXPECT_EQ(r.midY(), 40);
    EXPECT_EQ(r.absWidth(), 40);
    EXPECT_EQ(r.standardized(), (Rect{60, 30, 40, 20}));
}

TEST(WindowGeometryTest, ApproximatelyEqual)
{
    const Rect base{10, 20, 300, 200};
    struct Row {
        Rect other;
        double tolerance;
        bool expected;
    };
    // clang-format off
    const Row rows[] = {
        {base, 0, true},
        {{10.001, 20, 300, 200}, 0, false},
        {{16, 26, 306, 206}, 6, true},   // every value exactly at the tolerance
        {{16.5, 20, 300, 200}, 6, false},
        {{10, 20, 300, 194}, 6, true},
        {{kNan, 20, 300, 200}, 6, false},
        {{10, 20, kNan, 200}, 1e9, false},
        {{10, kInf, 300, 200}, 6, false},
    };
    // clang-format on
    for (const Row &row : rows) {
        // Checked in both argument orders, since the result must not depend on which rectangle is
        // the reference.
        EXPECT_EQ(WindowGeometry::approximatelyEqual(base, row.other, row.tolerance), row.expected)
            << row.other.x << "," << row.other.y << " " << row.other.width << "x" << row.other.height;
        EXPECT_EQ(WindowGeometry::approximatelyEqual(row.other, base, row.tolerance), row.expected);
    }
    // A rectangle with such a value does not even equal itself, so callers cannot use this
    // comparison to detect an unchanged but unusable frame.
    const Rect withNan{kNan, 0, 1, 1};
    EXPECT_FALSE(WindowGeometry::approximatelyEqual(withNan, withNan, 100));
    const Rect withInf{kInf, 0, 1, 1}; // inf - inf is not a number
    EXPECT_FALSE(WindowGeometry::approximatelyEqual(withInf, withInf, kInf));
}

TEST(WindowGeometryTest, Fits)
{
    // The right edge is 1440 and the bottom 900. Two limits apply together: the frame may be at
    // most 2 points larger in each dimension, and each edge may stick out by at most 6. So x = 646
    // with width 800 ends at 1446 and passes, while 646.5 does not.
    const Rect area{0, 25, 1440, 875};
    struct Row {
        Rect frame;
        bool expected;
    };
    // clang-format off
    const Row rows[] = {
        {{-1, 24, 1442, 877}, true},     // 2 points larger, 1 over each edge
        {{-1.25, 24, 1442.5, 877}, false}, // 2.5 points wider
        {{-1, 24, 1442, 877.5}, false},
        {{-6, 125, 800, 600}, true},     // shifted 6 left of the area
        {{-6.5, 125, 800, 600}, false},
        {{100, 19, 800, 600}, true},     // 6 above
        {{100, 18.5, 800, 600}, false},
        {{646, 300, 800, 600}, true},    // right edge 6 over
        {{646.5, 300, 800, 600}, false},
        {{100, 306, 800, 600}, true},    // bottom edge 6 over
        {{100, 306.5, 800, 600}, false},
        {{kNan, 100, 800, 600}, false},
        {{100, 100, kNan, 600}, false},
        {{100, 100, 800, kInf}, false},
    };
    // clang-format on
    for (const Row &row : rows) {
        EXPECT_EQ(WindowGeometry::fits(row.frame, area), row.expected)
            << row.frame.x << "," << row.frame.y << " " << row.frame.width << "x" << row.frame.height;
    }
    EXPECT_FALSE(WindowGeometry::fits({0, 0, 10, 10}, {kNan, 0, 100, 100}));
}

TEST(WindowGeometryTest, AccessibilityRectFlipsAroundThePrimaryTop)
{
    // The new y is the primary height minus y minus the height: 1080 - 0 - 50 = 1030. For the
    // display above it is 1080 - 1080 - 900 = -900. Applying the formula twice restores the
    // rectangle.
    EXPECT_EQ(WindowGeometry::accessibilityRect({0, 0, 100, 50}, 1080), (Rect{0, 1030, 100, 50}));
    // A display above the primary one.
    EXPECT_EQ(WindowGeometry::accessibilityRect({0, 1080, 1920, 900}, 1080).minY(), -900);
    // Its own inverse.
    const Rect r{-1920, 37.5, 640, 480};
    EXPECT_EQ(WindowGeometry::accessibilityRect(WindowGeometry::accessibilityRect(r, 1080), 1080), r);
}

TEST(WindowGeometryTest, CenteredFrame)
{
    // An empty size is raised to 1 by 1, giving (100 - 1) / 2 = 49.5, and a larger one is cut to
    // the area. In the last case the area's width of 0.5 wins over that minimum.
    EXPECT_EQ(WindowGeometry::centeredFrame({0, 0}, {0, 0, 100, 100}), (Rect{49.5, 49.5, 1, 1}));
    EXPECT_EQ(WindowGeometry::centeredFrame({300, 20}, {0, 0, 100, 100}), (Rect{0, 40, 100, 20}));
    EXPECT_EQ(WindowGeometry::centeredFrame({10, 10}, {0, 0, 0.5, 100}), (Rect{0, 45, 0.5, 10}));
}
