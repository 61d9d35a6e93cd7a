// Moving the pointer onto a launcher panel of a given display.
#include "Vantrel/services/CursorMoveService.h"

#include "core/CursorDestination.h"
#include "Vantrel/services/L10n.h"
#include "Vantrel/services/VantrelError.h"

#include <algorithm>

namespace vantrel::CursorMoveService {

namespace {
// Checks that the display is still active, picks a point near the top of the target frame,
// converts it to the display's own coordinates and warps the pointer there. A frame for which no
// local point exists is reported in the same way as a lost display, before the pointer is touched.
constexpr double belowTopEdge = 30;

[[noreturn]] void throwDisconnected()
{
    throw VantrelError(L10n::tr("This display is no longer connected. Show the launcher again."));
}
} // namespace

void move(Displays &displays, Pointer &pointer, const Screen &screen, const Rect &targetFrame)
{
    if (!displays.isActive(screen.displayID))
        throwDisconnected();
    // Y grows upwards, so subtracting from maxY() moves down: a frame 400 high gives min(200, 30)
    // = 30 below the top, one 40 high gives 20, its middle.
    const Point target{targetFrame.midX(), targetFrame.maxY() - std::min(targetFrame.absHeight() / 2, belowTopEdge)};
    const std::optional<Point> local = CursorTargetGeometry::localPoint(target, screen.frame);
    if (!local)
        throwDisconnected();
    const int error = pointer.moveToPoint(screen.displayID, *local);
    if (error != 0)
        throw VantrelError(L10n::tr("Could not move the pointer (%1$@). Try again.", {QString::number(error)}));
}

} // namespace vantrel::CursorMoveService
