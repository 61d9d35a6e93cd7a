// The window grid's column count and arrow-key moves in a row-major grid without wrap-around.
#pragma once

namespace vantrel::WindowGridNavigation {

inline constexpr double minimumCardWidth = 210;
inline constexpr double spacing = 12;

enum class Direction { left, right, up, down };

// How many cards of the minimum width, with spacing between them, fit in the width; at least 1.
// A width that is not a positive finite number gives 1; a huge one saturates at INT_MAX.
int columnCount(double contentWidth);

// The card an arrow key moves to from `current` among `count` cards in `columns` columns.
// An out-of-range index is clamped first; fewer than 1 column counts as 1; no cards gives 0.
int selection(int current, int count, int columns, Direction direction);

} // namespace vantrel::WindowGridNavigation
