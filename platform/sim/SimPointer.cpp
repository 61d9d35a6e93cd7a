// The simulated pointer: warps onto a display and remembers where it went.
#include "platform/sim/SimPointer.h"

#include "platform/sim/SimDisplays.h"

namespace vantrel::sim {

int SimPointer::moveToPoint(std::uint32_t displayID, Point local)
{
    if (failureCode != 0)
        return failureCode;
    const auto frame = m_displays.accessibilityFrame(displayID);
    if (!frame || !m_displays.isActive(displayID))
        return illegalArgument;
    m_warps.push_back({displayID, local});
    location = Point{frame->x + local.x, frame->y + local.y};
    return 0;
}

} // namespace vantrel::sim
