// Moving the pointer onto a launcher panel of a given display.
#pragma once

#include "platform/Displays.h"
#include "platform/Pointer.h"

namespace vantrel::CursorMoveService {

// Warps the pointer into the frame (y-up screen coordinates) on the screen: to its horizontal
// middle, 30 points below its top edge (its vertical middle when it is 60 points high or less),
// kept one point inside the display. Throws VantrelError when the display is gone or the warp
// failed; the pointer then stays where it was. Main thread.
void move(Displays &displays, Pointer &pointer, const Screen &screen, const Rect &targetFrame);

} // namespace vantrel::CursorMoveService
