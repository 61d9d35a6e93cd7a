/*
 * Checks the arithmetic that remembers where a window stood on a display and puts it back, and the
 * history that stores one such placement per window. WindowReturnPlacement::make turns a frame and
 * a work area into an offset and a size, target() applies them to a possibly different work area,
 * and sourceDisplayIndex picks the display a frame belongs to. Most cases are table rows traced
 * from one sample frame and one work area. WindowReturnHistory is tested with int and QUuid keys
 * for what it keeps and in which order.
 */
#include "core/WindowReturnHistory.h"
#include "core/WindowReturnPlacement.h"

#include <gtest/gtest.h>

#include <QUuid>

#include <limits>

using namespace vantrel;

namespace {
constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
// Spans x 100 to 1540 and y 25 to 900. The origin is away from zero so that a mix-up of offsets
// and absolute positions shows in the results.
const Rect area{100, 25, 1440, 875};
} // namespace

TEST(WindowReturnPlacementTest, MakeKeepsTheOffsetInTheWorkAreaAndTheSize)
{
    const auto p = WindowReturnPlacement::make("DISPLAY-A", {110, 60, 800, 600}, area);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->displayKey, "DISPLAY-A");
    // The offset is the frame's origin less the work area's: 110 - 100 = 10 and 60 - 25 = 35.
    EXPECT_EQ(p->offset, (Point{10, 35}));
    EXPECT_EQ(p->size, (Size{800, 600}));

    // A rectangle given with a negative width counts as its standardized form.
    const auto flipped = WindowReturnPlacement::make("DISPLAY-A", {910, 60, -800, 600}, area);
    EXPECT_EQ(flipped, p);
}

// In the last row each input is finite, but the offset 1.5e308 - (-1.5e308) = 3e308 exceeds the
// largest double and becomes infinite. Checking the inputs alone would miss it; the result has to
// be checked too.
TEST(WindowReturnPlacementTest, MakeRefusesInvalidInput)
{
    const struct {
        const char *name;
        QString key;
        Rect frame, visible;
    } rows[] = {
        {"empty display key", "", {110, 60, 800, 600}, area},
        {"frame of width 0", "A", {110, 60, 0, 600}, area},
        {"frame of height 0", "A", {110, 60, 800, 0}, area},
        {"frame with a value that is not a number", "A", {kNan, 60, 800, 600}, area},
        {"work area with an infinite value", "A", {110, 60, 800, 600}, {0, 25, inf, 875}},
        {"offset too large to represent", "A", {1.5e308, 60, 800, 600}, {-1.5e308, 25, 1440, 875}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(WindowReturnPlacement::make(row.key, row.frame, row.visible), std::nullopt);
    }
}

// The flag in a Target tells whether the window had to be adjusted to fit. In the smaller area,
// 800x600 shrinks to 700x500, and the origin 0 + 10, 25 + 35 is pushed back to 0, 25, since a
// window that fills the area has no room for an offset. With the offset -50, -40 the origin would
// be 50, -15 and is moved to the area's corner at 100, 25.
TEST(WindowReturnPlacementTest, Targets)
{
    using Target = WindowReturnPlacement::Target;
    const auto placement = *WindowReturnPlacement::make("A", {110, 60, 800, 600}, area);
    // Overhangs the work area's right edge (maxX 1540) by the given amount.
    const auto overhanging = [](double by) {
        // For by = 0.4 the frame starts at 740.4 and ends at 1540.4. It is clamped to 740 in
        // either overhang row; the tolerance, somewhere between 0.4 and 0.6 points, affects just
        // the flag.
        return *WindowReturnPlacement::make("A", {1540 - 800 + by, 60, 800, 600}, area);
    };
    const struct {
        const char *name;
        // Some rows build the placement member by member and so bypass the checks in make().
        // target() must therefore refuse empty, negative and non-finite values itself.
        WindowReturnPlacement placement;
        Rect visible;
        std::optional<Target> expected;
    } rows[] = {
        {"same work area: same frame", placement, area, Target{{110, 60, 800, 600}, false}},
        {"moved work area: the offset moves along",
         placement,
         {-1920, 0, 1920, 1050},
         Target{{-1910, 35, 800, 600}, false}},
        {"smaller work area: shrunk and pushed inside", placement, {0, 25, 700, 500}, Target{{0, 25, 700, 500}, true}},
        {"0.4 points over the edge: clamped, not adjusted", overhanging(0.4), area, Target{{740, 60, 800, 600}, false}},
        {"0.6 points over the edge: adjusted", overhanging(0.6), area, Target{{740, 60, 800, 600}, true}},
        {"offset above and left of the area: pushed in",
         {"A", {-50, -40}, {800, 600}},
         area,
         Target{{100, 25, 800, 600}, true}},
        {"work area of zero width", placement, {0, 25, 0, 875}, std::nullopt},
        {"work area that is not a number", placement, {0, kNan, 1440, 875}, std::nullopt},
        {"hand-made placement with an empty size", {"A", {10, 35}, {0, 600}}, area, std::nullopt},
        {"hand-made placement with a negative size", {"A", {10, 35}, {-800, 600}}, area, std::nullopt},
        {"hand-made placement with an offset that is not a number", {"A", {kNan, 35}, {800, 600}}, area, std::nullopt},
        {"hand-made placement with an infinite offset", {"A", {inf, 35}, {800, 600}}, area, std::nullopt},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.placement.target(row.visible), row.expected);
    }
}

// The display with the largest overlap wins. A frame from x 900 to 1900 shares 100 points of width
// with the left display and 900 with the right. At 500 to 1500 both share 500, and the tie goes to
// the earlier display. An edge that merely touches has an overlap of zero and doesn't count.
TEST(WindowReturnPlacementTest, SourceDisplayIndex)
{
    const Rect left{0, 0, 1000, 800};
    const Rect right{1000, 0, 1000, 800};
    const Rect invalid{0, 0, 0, 800};
    const struct {
        const char *name;
        Rect frame;
        std::vector<Rect> displays;
        // An index into the list exactly as passed in. Dropping invalid entries before counting
        // would give 1 instead of 2 in the row that starts with one.
        std::optional<std::size_t> expected;
    } rows[] = {
        {"half on each: the first", {500, 100, 1000, 400}, {left, right}, 0},
        {"mostly on the second", {900, 100, 1000, 400}, {left, right}, 1},
        {"outside every display", {3000, 100, 100, 100}, {left, right}, std::nullopt},
        {"touching only at an edge", {2000, 100, 100, 100}, {left, right}, std::nullopt},
        {"invalid displays are skipped but keep their index", {1100, 100, 100, 100}, {invalid, left, right}, 2},
        {"an invalid display covering the window is skipped", {100, 100, 100, 100}, {invalid}, std::nullopt},
        {"no displays", {100, 100, 100, 100}, {}, std::nullopt},
        {"invalid frame", {100, 100, 0, 100}, {left}, std::nullopt},
        {"frame that is not a number", {kNan, 100, 100, 100}, {left}, std::nullopt},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(WindowReturnPlacement::sourceDisplayIndex(row.frame, row.displays), row.expected);
    }
}

TEST(WindowReturnHistoryTest, KeepsTheFirstPlacementOfAWindowMovedTwice)
{
    const auto first = *WindowReturnPlacement::make("A", {110, 60, 800, 600}, area);
    const auto second = *WindowReturnPlacement::make("B", {0, 0, 640, 480}, {0, 0, 1920, 1080});
    WindowReturnHistory<int> history;
    EXPECT_EQ(history.count(), 0);
    EXPECT_TRUE(history.remember(first, 1));
    // The second call is refused and leaves the entry alone, so a window moved A to B to C can
    // still return to A.
    EXPECT_FALSE(history.remember(second, 1));
    EXPECT_EQ(history[1], first);
    EXPECT_EQ(history.count(), 1);

    EXPECT_TRUE(history.remember(second, 2));
    EXPECT_EQ(history.order(), (QList<int>{1, 2}));
    // Looking up an unknown key gives nothing and must not add an entry.
    EXPECT_EQ(history[3], std::nullopt);
}

TEST(WindowReturnHistoryTest, RemoveAndRememberAgainGoesToTheEnd)
{
    const auto p = *WindowReturnPlacement::make("A", {110, 60, 800, 600}, area);
    // Random identifiers bear no relation to the order of insertion, so a history sorted by key
    // would be unlikely to pass.
    const QUuid a = QUuid::createUuid(), b = QUuid::createUuid(), c = QUuid::createUuid();
    WindowReturnHistory<QUuid> history;
    history.remember(p, a);
    history.remember(p, b);
    history.remember(p, c);

    history.remove(QUuid::createUuid()); // not present: harmless
    EXPECT_EQ(history.count(), 3);

    history.remove(a);
    EXPECT_EQ(history[a], std::nullopt);
    EXPECT_EQ(history.order(), (QList<QUuid>{b, c}));
    EXPECT_TRUE(history.remember(p, a));
    // Removal forgets the old position as well: a was first, and once remembered again it comes
    // after b and c.
    EXPECT_EQ(history.order(), (QList<QUuid>{b, c, a}));
    EXPECT_EQ(history.count(), 3);
}
