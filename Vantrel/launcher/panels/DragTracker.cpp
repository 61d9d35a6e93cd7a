// Tells a click from a drag the launcher's way: the pointer has to travel 4 points or more.
#include "Vantrel/launcher/panels/DragTracker.h"

#include <cmath>

namespace vantrel {

bool DragTracker::track(Point point)
{
    const double dx = point.x - m_startPoint.x;
    const double dy = point.y - m_startPoint.y;
    if (std::hypot(dx, dy) >= threshold)
        m_dragging = true;
    m_origin = {m_startOrigin.x + dx, m_startOrigin.y + dy};
    return m_dragging;
}

} // namespace vantrel
