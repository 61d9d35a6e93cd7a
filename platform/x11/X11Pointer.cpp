// The pointer on X11: warps onto a monitor and reads the position back.
#include "platform/x11/X11Pointer.h"

#include "platform/x11/X11Displays.h"
#include "platform/x11/X11WindowControl.h"

#include <cmath>

namespace vantrel::x11 {

X11Pointer::X11Pointer(X11WindowControl &control, X11Displays &displays) : m_control(control), m_displays(displays)
{
}

int X11Pointer::moveToPoint(std::uint32_t displayID, Point local)
{
    const Monitor *monitor = m_displays.monitor(displayID);
    if (!monitor || !std::isfinite(local.x) || !std::isfinite(local.y))
        return noSuchDisplay;
    const Point target{std::round(monitor->frame.x + local.x), std::round(monitor->frame.y + local.y)};
    m_control.warpPointer(target);
    // Read back: the warp has been carried out once the answer comes, and it landed.
    return m_control.pointer() == target ? 0 : warpFailed;
}

std::optional<Point> X11Pointer::position()
{
    const auto root = m_control.pointer();
    if (!root)
        return std::nullopt;
    const Point origin = m_displays.primaryOrigin();
    return Point{root->x - origin.x, root->y - origin.y};
}

} // namespace vantrel::x11
