// Tells a click from a drag the launcher's way: the pointer has to travel 4 points or more.
#pragma once

#include "core/Geometry.h"

namespace vantrel {

class DragTracker final {
public:
    static constexpr double threshold = 4.0;

    // Both in screen coordinates: where the button went down, and the panel's origin then.
    DragTracker(Point startPoint, Point startOrigin) : m_startPoint(startPoint), m_startOrigin(startOrigin) {}

    // The pointer is at `point` now. Returns whether this is a drag: true once the pointer has
    // been `threshold` or farther from the start (inclusive), and from then on, also back at the start.
    bool track(Point point);
    bool isDragging() const { return m_dragging; }
    // The start origin moved by the latest point's distance from the start point.
    Point origin() const { return m_origin; }

private:
    Point m_startPoint;
    Point m_startOrigin;
    Point m_origin = m_startOrigin;
    bool m_dragging = false;
};

} // namespace vantrel
