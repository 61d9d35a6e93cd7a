// The four kinds of launcher panel: their sizes, places, corner radii and key-ability on a display.
#pragma once

#include "core/Geometry.h"
#include "core/LauncherPlacement.h"

#include <optional>

namespace vantrel {

enum class LauncherPanelKind {
    icon,           // one per display, 64 x 64, opens the list
    list,           // the expanded display's icon panel, showing the application list
    displayChooser, // one per display while the destination display is chosen
    waiting,        // while a reopened application's new window is awaited
};

// All rectangles are in screen coordinates (y up, X pixels); V is the display's work area. The
// lengths below are Qt's logical pixels: `scale` (the display's device pixel ratio, X pixels per
// logical pixel; 1 when not finite and positive) turns them into X pixels.
namespace LauncherPanelLayout {

// icon 64 x 64; list min(W - 32, 560) x min(H - 32, 640); chooser min(W - 24, 460) x
// min(H - 24, 420); waiting min(W - 32, 460) x min(H - 32, 230). Never larger than V, never less
// than 1 x 1.
Size contentSize(LauncherPanelKind kind, const Rect &visibleFrame, double scale);

// Where a panel of the size goes with no saved position: the icon centred near the bottom
// (min(12 % of the height, 80) above it), the list and the chooser centred, the waiting panel
// centred 28 above the bottom.
Point defaultOrigin(LauncherPanelKind kind, const Rect &visibleFrame, const Size &size, double scale);

// The origin to use: for the icon and the list the saved position when there is one, else the
// default, kept inside V; the chooser and the waiting panel always at their default.
Point origin(LauncherPanelKind kind, const Rect &visibleFrame, const Size &size,
             const std::optional<LauncherPosition> &saved, double scale);

// Icon 18, list and waiting panel 14, chooser 18 (the radius of the background it draws), in
// logical pixels: the panel's mask and edge are drawn in the widget's own units.
double cornerRadius(LauncherPanelKind kind);
// The list and the chooser take keyboard focus; the icon and the waiting panel never do.
bool acceptsKeys(LauncherPanelKind kind);

} // namespace LauncherPanelLayout
} // namespace vantrel
