// The 1-pixel edge around a launcher panel, so a light panel stands out from a light window behind it.
#include "Vantrel/launcher/panels/PanelEdge.h"

#include "Vantrel/ui/LauncherListAppearance.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace vantrel {

PanelEdge::PanelEdge(QWidget *panel) : QWidget(panel)
{
    setObjectName(QStringLiteral("launcher.panelEdge"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
}

void PanelEdge::setCornerRadius(double radius)
{
    m_radius = std::isfinite(radius) ? std::max(0.0, radius) : 0.0;
    update();
}

void PanelEdge::setCutsCorners(bool cuts)
{
    if (cuts == m_cutsCorners)
        return;
    m_cutsCorners = cuts;
    update();
}

void PanelEdge::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_cutsCorners && m_radius > 0) {
        // Painted last over the panel's pixels: everything outside the rounded shape loses its
        // alpha by how much of the pixel lies outside, which leaves soft corners.
        QPainterPath outside;
        outside.addRect(rect());
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), m_radius, m_radius);
        painter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
        painter.fillPath(outside.subtracted(shape), Qt::black);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    QPen pen(LauncherListAppearance::separator(palette()));
    pen.setWidthF(1.0);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // Half a pixel in, so the whole line lies inside the panel's shape at every scale.
    const QRectF line = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = std::max(0.0, m_radius - 0.5);
    painter.drawRoundedRect(line, radius, radius);
}

} // namespace vantrel
