// Moving the pointer onto a display.
#pragma once

#include "core/Geometry.h"

#include <cstdint>
#include <optional>

namespace vantrel {

class Pointer {
public:
    virtual ~Pointer() = default;

    // Moves the pointer to a point local to the display (origin top-left, y down);
    // returns 0, or a non-zero error code.
    virtual int moveToPoint(std::uint32_t displayID, Point local) = 0;
    // Where the pointer is, in accessibility coordinates; none when unknown.
    virtual std::optional<Point> position() = 0;
};

} // namespace vantrel
