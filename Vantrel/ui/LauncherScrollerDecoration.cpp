// Paints the launcher's scroll bar: a flat track, a 1-point dividing line and a rounded knob.
#include "Vantrel/ui/LauncherScrollerDecoration.h"

#include "Vantrel/ui/LauncherListAppearance.h"

#include <QPainter>
#include <QPainterPath>

namespace vantrel::LauncherScrollerDecoration {

void paint(QPainter &painter, const QRectF &bounds, const std::optional<QRectF> &knob, const QPalette &palette)
{
    // Saved so that the antialiasing set for the knob does not leak into the caller's later
    // drawing.
    painter.save();
    painter.fillRect(bounds, LauncherListAppearance::scrollTrack(palette));
    // Drawn after the track because the separator is translucent and has to blend with it.
    painter.fillRect(QRectF(bounds.left(), bounds.top(), 1, bounds.height()),
                     LauncherListAppearance::separator(palette));
    if (knob) {
        const QRectF inset = knob->adjusted(1, 2, -1, -2);
        // The inset uses up 2 points of width and 4 of height, so a knob 4 high or less is left
        // out.
        if (inset.width() > 0 && inset.height() > 0) {
            // Half the width rounds the ends into semicircles: a knob 14 wide is inset to 12 and
            // gets a radius of 6.
            const double radius = inset.width() / 2;
            QPainterPath path;
            path.addRoundedRect(inset, radius, radius);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.fillPath(path, LauncherListAppearance::scrollKnob(palette));
        }
    }
    painter.restore();
}

} // namespace vantrel::LauncherScrollerDecoration
