/*
 * Checks the index arithmetic for moving a selection through a grid of cards: how many columns a
 * width holds, and which card an arrow direction leads to. The grid is filled row by row and
 * described only by a count and a column number. Inputs out of range are clamped, and the largest
 * int values must saturate, because signed overflow is undefined behaviour in C++.
 */
#include "core/WindowGridNavigation.h"

#include <gtest/gtest.h>

#include <limits>

using namespace vantrel;
using WindowGridNavigation::Direction;

TEST(WindowGridNavigationTest, ColumnCount)
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    // The result is an int computed from a double, and converting a double beyond the int range is
    // undefined, so the limit has to be applied before the conversion.
    constexpr int largest = std::numeric_limits<int>::max();
    const struct {
        double width;
        int columns;
    } rows[] = {
        {0, 1},
        {-300, 1},
        {inf, 1},
        {-inf, 1},
        {std::numeric_limits<double>::quiet_NaN(), 1},
        {1, 1},
        {209, 1},
        {210, 1},
        {431, 1},
        {432, 2},
        {653.9, 2},
        {654, 3},
        {222.0 * (largest - 1.0), largest - 1},
        {222.0 * largest, largest}, // saturates instead of overflowing
        {std::numeric_limits<double>::max(), largest},
    };
    // The first column is complete at 210 and each further one needs 222 more: 432 gives two, 654
    // three, and 653.9 still two. Zero, negative, infinite and NaN widths give one column, so the
    // result can be used as a divisor.
    for (const auto &row : rows) {
        SCOPED_TRACE(row.width);
        EXPECT_EQ(WindowGridNavigation::columnCount(row.width), row.columns);
    }
}

TEST(WindowGridNavigationTest, Selection)
{
    constexpr int largest = std::numeric_limits<int>::max();
    // Down from card 2 would lead to index 5, past the end, so it lands on card 4; from card 3,
    // already in the last row, it stays. Clamping comes before the move: 10 of 4 cards becomes 3,
    // and left of that is 2.
    const struct {
        const char *name;
        int current, count, columns;
        Direction direction;
        int expected;
    } rows[] = {
        // 5 cards in 3 columns:  0 1 2 / 3 4
        {"down from 1", 1, 5, 3, Direction::down, 4},
        {"down into the shorter last row lands on its last card", 2, 5, 3, Direction::down, 4},
        {"down from the last row stays", 3, 5, 3, Direction::down, 3},
        {"right from the last card stays", 4, 5, 3, Direction::right, 4},
        {"right from the last column stays", 2, 5, 3, Direction::right, 2},
        {"right", 0, 5, 3, Direction::right, 1},
        {"up from 4", 4, 5, 3, Direction::up, 1},
        {"up from the first row stays", 2, 5, 3, Direction::up, 2},
        {"left from the first column stays", 3, 5, 3, Direction::left, 3},
        {"left", 4, 5, 3, Direction::left, 3},
        // Out-of-range indices are clamped first.
        {"current 10 of 4 cards, left", 10, 4, 4, Direction::left, 2},
        {"current -5, right", -5, 4, 4, Direction::right, 1},
        // Fewer than one column counts as one.
        {"0 columns, down moves one card", 1, 5, 0, Direction::down, 2},
        {"negative columns, left never moves", 3, 5, -2, Direction::left, 3},
        {"0 columns, right never moves", 3, 5, 0, Direction::right, 3},
        {"0 columns, up moves one card", 3, 5, 0, Direction::up, 2},
        // Huge counts and column numbers saturate instead of overflowing.
        {"down near the end of a huge grid", largest - 3, largest, 2, Direction::down, largest - 1},
        {"down with one huge row stays", 5, largest, largest, Direction::down, 5},
        {"down across a huge row", largest - 2, largest, largest - 1, Direction::down, largest - 1},
        {"down from the last of two huge rows stays", largest - 1, largest, largest - 1, Direction::down, largest - 1},
        {"right at the last card of a huge grid", largest, largest, largest, Direction::right, largest - 1},
        {"up with huge columns stays", largest - 2, largest, largest, Direction::up, largest - 2},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // For the huge rows a plain current + columns would overflow: (largest - 2) + (largest -
        // 1) exceeds the int range, and the expected answer is the last card, largest - 1.
        EXPECT_EQ(WindowGridNavigation::selection(row.current, row.count, row.columns, row.direction), row.expected);
    }
}

TEST(WindowGridNavigationTest, NoCardsGivesZeroForEveryDirection)
{
    for (auto d : {Direction::left, Direction::right, Direction::up, Direction::down}) {
        // With no cards there is no valid index, so callers must check the count before using the
        // 0. A negative count is treated as empty.
        EXPECT_EQ(WindowGridNavigation::selection(3, 0, 3, d), 0);
        EXPECT_EQ(WindowGridNavigation::selection(-1, -4, 3, d), 0);
    }
}
