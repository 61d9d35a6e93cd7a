// Paints the launcher's scroll bar: a flat track, a 1-point dividing line and a rounded knob.
#pragma once

#include <QPalette>
#include <QRectF>

#include <optional>

class QPainter;

namespace vantrel::LauncherScrollerDecoration {

// Covers `bounds` with the track, draws the line along its left edge, and the knob in
// `knob` (inset by 1 point left and right, 2 top and bottom) when given and still not empty.
void paint(QPainter &painter, const QRectF &bounds, const std::optional<QRectF> &knob, const QPalette &palette);

} // namespace vantrel::LauncherScrollerDecoration
