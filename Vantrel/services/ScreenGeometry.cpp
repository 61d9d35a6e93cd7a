// Screens seen in accessibility coordinates: work areas and the screen holding a window.
#include "Vantrel/services/ScreenGeometry.h"

#include "core/WindowGeometry.h"
#include "core/WindowReturnPlacement.h"

namespace vantrel::ScreenGeometry {

// Both functions flip screen rectangles into accessibility coordinates against the top edge (maxY)
// of the list's first screen, so the list's order matters and visibleFrame needs a non-empty one.
Rect visibleFrame(const Screen &screen, const std::vector<Screen> &screens)
{
    return WindowGeometry::accessibilityRect(screen.visibleFrame, screens.front().frame.maxY());
}

std::optional<std::size_t> screenHolding(const Rect &frame, const std::vector<Screen> &screens)
{
    // front() is undefined on an empty vector, so this check comes first.
    if (screens.empty())
        return std::nullopt;
    const double primaryTop = screens.front().frame.maxY();
    std::vector<Rect> frames;
    frames.reserve(screens.size());
    for (const Screen &screen : screens)
        frames.push_back(WindowGeometry::accessibilityRect(screen.frame, primaryTop));
    return WindowReturnPlacement::sourceDisplayIndex(frame, frames);
}

} // namespace vantrel::ScreenGeometry
