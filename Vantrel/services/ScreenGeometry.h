// Screens seen in accessibility coordinates: work areas and the screen holding a window.
#pragma once

#include "core/Geometry.h"
#include "platform/Displays.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace vantrel::ScreenGeometry {

// A screen's work area in accessibility coordinates; `screens` is the list it came from
// (its first screen is the primary one).
Rect visibleFrame(const Screen &screen, const std::vector<Screen> &screens);

// The index of the screen holding the largest part of `frame` (accessibility coordinates),
// the first on ties; none when it lies on no screen or there is none.
std::optional<std::size_t> screenHolding(const Rect &frame, const std::vector<Screen> &screens);

} // namespace vantrel::ScreenGeometry
