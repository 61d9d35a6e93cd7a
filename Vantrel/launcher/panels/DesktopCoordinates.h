// The one place where screen coordinates (points, y up, origin at the primary display's
// bottom-left) meet Qt's global coordinates (device-independent, y down) on this desktop.
#pragma once

#include "core/Geometry.h"

#include <QPointF>
#include <QRect>

namespace vantrel::DesktopCoordinates {

// Points are root pixels; `primaryRoot` is the primary display's frame in root coordinates
// (PanelWindows::primaryRootFrame()). Where Qt scales a screen (device pixel ratio other than
// 1), root pixels on it are divided by that ratio around the screen's origin, as Qt does.
QRect toQt(const Rect &screenRect, const Rect &primaryRoot);
Rect fromQt(const QRect &qtRect, const Rect &primaryRoot);
Point pointFromQt(const QPointF &global, const Rect &primaryRoot);
// X pixels per logical pixel on the screen that holds the rectangle's centre (1 off every
// screen): what turns the launcher's logical lengths into points on that display.
double pixelRatio(const Rect &screenRect, const Rect &primaryRoot);

} // namespace vantrel::DesktopCoordinates
