/*
 * Checks the conversion between a launcher's origin in points and its position as a fraction of
 * the room available. bounds() gives the range of allowed origins, constrained() moves an origin
 * into it, and position() and origin() translate to and from fractions of it. Values that are not
 * finite fall back to the middle, so bad input still gives a usable place.
 */
#include "core/LauncherPlacement.h"

#include <gtest/gtest.h>

#include <limits>

using namespace vantrel;

namespace {
constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
const Size icon{64, 64};
} // namespace

TEST(LauncherPositionTest, Sanitized)
{
    struct Row {
        LauncherPosition in, out;
    };
    // clang-format off
    const Row rows[] = {
        {{0.25, 0.75}, {0.25, 0.75}}, {{-2, 3}, {0, 1}},     {{kNan, 1}, {0.5, 1}},
        {{kInf, -kInf}, {0.5, 0.5}},  {{-0.0, 1e-300}, {0, 1e-300}},
    };
    // clang-format on
    for (const Row &row : rows)
        EXPECT_EQ(row.in.sanitized(), row.out) << row.in.x << "," << row.in.y;
}

TEST(LauncherPlacementTest, Bounds)
{
    struct Row {
        Rect area;
        Size size;
        Rect bounds;
    };
    // clang-format off
    const Row rows[] = {
        {{0, 0, 1000, 800}, icon, {12, 12, 912, 712}},
        {{0, 0, 80, 70}, icon, {8, 3, 0, 0}},             // less than 24 points of slack: centred
        {{0, 0, 88, 88}, icon, {12, 12, 0, 0}},           // exactly 24: the margin reaches 12
        {{100, -500, 50, 40}, icon, {100, -500, 0, 0}},   // larger than the area
        {{0, 100, 1000, -800}, icon, {12, -688, 912, 712}}, // read standardized
        {{0, 0, kNan, 800}, icon, {0, 12, 0, 712}},
    };
    // clang-format on
    for (const Row &row : rows)
        EXPECT_EQ(LauncherPlacement::bounds(row.area, row.size), row.bounds)
            << row.area.x << "," << row.area.y << " " << row.area.width << "x" << row.area.height;
}

TEST(LauncherPlacementTest, ConstrainedAndPosition)
{
    const Rect area{0, 0, 1000, 800};
    struct Row {
        Point origin;
        Point constrained;
        LauncherPosition position;
    };
    // With a range of 12 to 924 across, 468 is (468 - 12) / 912 = 0.5, which is also where NaN and
    // infinity end up.
    const Row rows[] = {
        {{0, 0}, {12, 12}, {0, 0}},
        {{2000, 2000}, {924, 724}, {1, 1}},
        {{468, 12}, {468, 12}, {0.5, 0}},
        {{kNan, 300}, {468, 300}, {0.5, 288.0 / 712}},
        {{-kInf, kInf}, {468, 368}, {0.5, 0.5}},
    };
    for (const Row &row : rows) {
        EXPECT_EQ(LauncherPlacement::constrained(row.origin, icon, area), row.constrained) << row.origin.x;
        EXPECT_EQ(LauncherPlacement::position(row.origin, icon, area), row.position) << row.origin.x;
    }
}

TEST(LauncherPlacementTest, TooLittleRoomGivesTheMiddleAndOneOrigin)
{
    const Rect area{0, 0, 80, 70};
    for (const LauncherPosition &p : {LauncherPosition{0, 0}, LauncherPosition{1, 1}, LauncherPosition{kNan, 7}})
        EXPECT_EQ(LauncherPlacement::origin(p, icon, area), (Point{8, 3}));
    // Here the range has no extent, so a fraction would divide by zero; 0.5 is returned instead.
    EXPECT_EQ(LauncherPlacement::position({70, 0}, icon, area), (LauncherPosition{0.5, 0.5}));
}

TEST(LauncherPlacementTest, OriginSanitizesThePosition)
{
    const Rect area{100, 50, 1000, 800};
    // The range starts at {112, 62}. -3 is clamped to 0 and NaN becomes 0.5, half of the 712
    // points of height.
    EXPECT_EQ(LauncherPlacement::origin({-3, kNan}, icon, area), (Point{112, 62 + 0.5 * 712}));
    EXPECT_EQ(LauncherPlacement::origin({1, 0.25}, icon, area), (Point{1024, 62 + 178}));
}

TEST(LauncherPlacementTest, PositionThenOriginGivesTheConstrainedOrigin)
{
    const Rect areas[] = {{0, 0, 1000, 800}, {-1920, 200, 1920, 1080}, {0, 0, 80, 70}};
    const Point origins[] = {{0, 0}, {300, 400}, {-1000, 900}, {5000, -5000}, {37.25, 91.5}};
    for (const Rect &area : areas) {
        for (const Point &p : origins) {
            const Point expected = LauncherPlacement::constrained(p, icon, area);
            const Point back = LauncherPlacement::origin(LauncherPlacement::position(p, icon, area), icon, area);
            // Going through a fraction divides and multiplies again, so the result may differ by
            // rounding.
            EXPECT_NEAR(back.x, expected.x, 1e-9) << area.x << " " << p.x;
            EXPECT_NEAR(back.y, expected.y, 1e-9) << area.x << " " << p.y;
        }
    }
}
