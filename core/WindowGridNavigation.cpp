// The window grid's column count and arrow-key moves in a row-major grid without wrap-around.
#include "core/WindowGridNavigation.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace vantrel::WindowGridNavigation {

int columnCount(double contentWidth)
{
    if (!(std::isfinite(contentWidth) && contentWidth > 0))
        return 1;
    const double columns = std::floor((contentWidth + spacing) / (minimumCardWidth + spacing));
    constexpr int largest = std::numeric_limits<int>::max();
    if (!(columns < double(largest)))
        return largest;
    return std::max(1, int(columns));
}

int selection(int current, int count, int columns, Direction direction)
{
    if (count <= 0)
        return 0;
    // 64-bit arithmetic: a + cols and the next row's start cannot overflow for any int inputs.
    const std::int64_t n = count;
    const std::int64_t a = std::clamp<std::int64_t>(current, 0, n - 1);
    const std::int64_t cols = std::max(columns, 1);
    std::int64_t next = a;
    switch (direction) {
    case Direction::left:
        if (a % cols != 0)
            next = a - 1;
        break;
    case Direction::right:
        if (a % cols != cols - 1 && a + 1 != n)
            next = a + 1;
        break;
    case Direction::up:
        if (a >= cols)
            next = a - cols;
        break;
    case Direction::down:
        // Moving into a shorter last row lands on its last card.
        if (cols * (a / cols + 1) < n)
            next = std::min(a + cols, n - 1);
        break;
    }
    return int(next);
}

} // namespace vantrel::WindowGridNavigation
